#pragma once
#include <functional>
#include <initializer_list>
#include <map>

#include <tinyxml.h>
#include <wx/datetime.h>
#include <wx/scrolwin.h>
#include <wx/string.h>

#include "model/quOptions.h"
#include "panels/plEvents.h"

class wxCheckBox;
class wxChoice;
class wxDatePickerCtrl;
class wxSpinCtrl;
class wxTextCtrl;
class wxSizer;

// The "Options" page of the notebook: every print option that is not part of
// a sample record. The page shows the document's options (quOptions) and
// keeps them up to date with every change; a subset is stored in the
// protocol as the "options" element. The page scrolls when the window is
// smaller than its groups.
class plOptions : public wxScrolledWindow
{
public:
    // Control ids bound to handlers (the other ids only name controls).
    enum
    {
        ID_DATE_FLAGS = 200,
        ID_RANDOM_GLOVES = 203,
        ID_EXTRA_GOWNS = 204,
        ID_EXTRA_AIRS = 205,
        ID_RANDOM_GOGGLES = 206,
        ID_CHECK_EVERYTHING = 207,
        ID_CHECK_SURFACES = 208,
        ID_CHECK_GOWNS = 209,
        ID_CHECK_AIR = 210,
        ID_UNCHECK_EVERYTHING = 211,
        ID_UNCHECK_SURFACES = 212,
        ID_UNCHECK_GOWNS = 213,
        ID_UNCHECK_AIR = 214,
        ID_EXTRA = 215,
        ID_WO = 216,
        ID_AUTOCLAVE_CODE = 217,
        ID_AUTOCLAVE_NUM = 219,
        ID_28_DAYS_LATER = 220,
        ID_REPEAT_TIMES = 221,
        ID_REPEAT_NEW_PAGE = 222,
        ID_GENERIC_NUM = 223,
        ID_LINK = 224,
        ID_UNLINK = 225,
    };

    // A page built directly stands alone; instance() stays the one page
    // that createInstance made.
    explicit plOptions(wxWindow* parent);
    static plOptions* createInstance(wxWindow* parent);
    static plOptions* instance() { return m_pInstance; }

    wxDateTime getDate() const;
    bool getNoDay() const;
    bool getNoMonth() const;
    bool getNoDate() const;
    bool getMediaFill() const;
    int getDateOrientChoice() const;
    bool getExtra() const;
    int getExtraAirs() const;
    int getExtraGowns() const;
    int getRandomGloves() const;
    int getRandomGoggles() const;
    int getAnaerobeChoice() const;
    bool anaerobeDoubles() const { return getAnaerobeChoice() == 1; }
    bool anaerobeExclusive() const { return getAnaerobeChoice() == 2; }
    wxString getWO() const;
    wxString getAutoclaveCode() const;
    wxDateTime getAutoclaveExpDate() const;
    int getAutoclaveLabelNum() const;
    int getAutoclaveLabelMode() const;
    bool shouldAutoclaveSterDate() const;
    int getGenericSampleNum() const;
    int getGenericSampleChoice() const;
    int getRepeatNumTimes() const;
    bool shouldRepeatOnNewPage() const;
    wxString getLink0() const;

    void setNoDay(bool on);
    void setNoMonth(bool on);
    void setNoDate(bool on);
    void setMediaFill(bool on);
    void setExtra(bool on);
    void setExtraGowns(int n);
    void setExtraAirs(int n);
    void setRandomGloves(int n);
    void setRandomGoggles(int n);
    void setAnaerobeChoice(int choice);
    void setAutoclaveLabelNum(int n);
    void setAutoclaveLabelMode(int mode);
    void setAutoclaveSterDate(bool on);
    void setAutoclaveCode(const wxString& code);
    void setWO(const wxString& wo);
    void setRepeatNumTimes(int n);
    void setRepeatOnNewPage(bool on);
    void setGenericSampleChoice(int choice);
    void setGenericSampleNum(int n);
    void setDateOrientChoice(int choice);
    // The two dates and the link path have no reset value and are not part of
    // the option setters the protocol uses; these set them directly.
    void setDate(const wxDateTime& date);
    void setAutoclaveExpDate(const wxDateTime& date);
    void setLink0(const wxString& path);

    // Reset values for everything except the two dates, the date orientation
    // and the link path.
    void useDefaultVals();

    // All options as the page shows them (the notebook page and the paper
    // choice, which other windows show, as the document has them).
    quOptions getValues() const;
    // Shows `options` without telling anybody: nothing is stored or marked.
    void showValues(const quOptions& options);

    // Appends the "options" element as the last child of `parent`.
    void writeXml(TiXmlElement& parent) const;
    // Reads the first "options" child of `parent`; false when there is none.
    bool createXml(TiXmlElement* parent);

    void OnButtonCheckEverything(wxCommandEvent& event);
    void OnButtonAutoclave28DaysLater(wxCommandEvent& event);
    void OnButtonCheckSurfaces(wxCommandEvent& event);
    void OnButtonCheckGowns(wxCommandEvent& event);
    void OnButtonCheckAir(wxCommandEvent& event);
    void OnButtonUncheckEverything(wxCommandEvent& event);
    void OnButtonUncheckSurfaces(wxCommandEvent& event);
    void OnButtonUncheckGowns(wxCommandEvent& event);
    void OnButtonUncheckAir(wxCommandEvent& event);
    void OnButtonLink0(wxCommandEvent& event);
    void OnButtonUnlink0(wxCommandEvent& event);

protected:
    // A control that takes the focus is scrolled into view only when it is
    // not shown whole: a click on a control shown would otherwise scroll
    // the page under the mouse to bring the control's whole group into view,
    // and miss the control.
    bool ShouldScrollToChildOnFocus(wxWindow* child) override;

private:
    void createPrintSizer();
    void bindEdits();
    void OnValueEdited(wxEvent& event);
    // Tells the main window that the user changed the document (the page
    // of the main window only).
    void tellEdited(const plEdit& edit);
    // The main window's page writes what it shows into the document.
    void storeValues();
    // Ticks or clears whole kinds in the document and says so (`what` names
    // them for the Edit menu).
    void checkKinds(bool on, const wxString& what, std::initializer_list<void (*)(bool)> kinds);
    // Asks the main window to link `path` (unlink when empty).
    void askLink(const wxString& path);

    static plOptions* m_pInstance;
    bool m_bShowing = false;
    // The name of each control's value in the Edit menu.
    std::map<wxObject*, wxString> m_names;
    // Counts the times a control took the focus.
    int m_iFocusCount = 0;

    wxDatePickerCtrl* m_pDate = nullptr;
    wxCheckBox* m_pNoDay = nullptr;
    wxCheckBox* m_pNoMonth = nullptr;
    wxCheckBox* m_pNoDate = nullptr;
    wxCheckBox* m_pMediaFill = nullptr;
    wxChoice* m_pDateOrient = nullptr;
    wxSpinCtrl* m_pExtraAirs = nullptr;
    wxSpinCtrl* m_pExtraGowns = nullptr;
    wxSpinCtrl* m_pRandomGloves = nullptr;
    wxSpinCtrl* m_pRandomGoggles = nullptr;
    wxChoice* m_pAnaerobe = nullptr;
    wxCheckBox* m_pExtra = nullptr;
    wxTextCtrl* m_pWO = nullptr;
    wxTextCtrl* m_pAutoclaveCode = nullptr;
    wxDatePickerCtrl* m_pAutoclaveExpDate = nullptr;
    wxSpinCtrl* m_pAutoclaveNum = nullptr;
    wxChoice* m_pAutoclaveMode = nullptr;
    wxCheckBox* m_pAutoclaveSterDate = nullptr;
    wxSpinCtrl* m_pGenericNum = nullptr;
    wxChoice* m_pGenericChoice = nullptr;
    wxSpinCtrl* m_pRepeatTimes = nullptr;
    wxCheckBox* m_pRepeatNewPage = nullptr;
    wxTextCtrl* m_pLink0 = nullptr;

    wxDECLARE_EVENT_TABLE();
};

// Free forms, forwarding to the page. Without a page they give the
// document's values.
int plOptions_getDateOrientChoice();
bool plOptions_getExtra();
bool plOptions_anaerobeDoubles();
bool plOptions_anaerobeExclusive();
wxString plOptions_getWO();
int plOptions_getAutoclaveNum();
int plOptions_getRepeatNumTimes();

void plOptions_writeXml(TiXmlElement& parent);
bool plOptions_createXml(TiXmlElement* parent);
