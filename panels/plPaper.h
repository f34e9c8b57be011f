#pragma once
#include <array>
#include <tinyxml.h>
#include <wx/scrolwin.h>

#include "model/quPaperValues.h"

class wxChoice;
class wxListBox;
class wxSpinCtrl;
class wxStaticText;
class wxCommandEvent;

// The number of label lines the paper prints changed (GetInt(): the paper's
// "Label Lines" value). Sent by the main window's Paper page; it travels up
// to the main window.
wxDECLARE_EVENT(plEVT_PAPER_LINES_CHANGED, wxCommandEvent);

// The "Paper" page: the label stock's fifteen values in spin controls, the
// printer calibration beside them and the sample code under it, the three
// built-in stocks, and the list of
// paper files in the "Paper" folder of the working directory. The page shows
// the document's paper values and keeps them up to date with every change.
// Lengths are shown in 1/100 inch (the units of the 850 x 1100 page), the
// font size in points. The page scrolls when the window is smaller than its
// controls.
class plPaper : public wxScrolledWindow
{
public:
    // Positions of the values on the page and in quPaper_fields().
    enum Field
    {
        OFFSET_X = 0, OFFSET_Y, LABEL_LINES, TEXT_BORDER_X, TEXT_BORDER_Y, FONT_SIZE, LINE_TEXT_HEIGHT,
        MARGIN_X, MARGIN_Y, ROW_GAP_X, ROW_GAP_Y, COL_SIZE, ROW_SIZE, ROWS, COLS
    };
    // Control ids, local to the page.
    enum { ID_PAPER_LIST = 0, ID_ZUDIZ, ID_AIR, ID_NOVATEK, ID_SAVE, ID_SAVE_AS, ID_REFRESH };

    // The page of the main window is made by createInstance(); a page built
    // directly stands alone and is not the one instance() returns.
    explicit plPaper(wxWindow* parent);
    static plPaper* createInstance(wxWindow* parent);
    static plPaper* instance() { return m_pInstance; }
    ~plPaper() override;

    int getValue(Field field) const;
    void setValue(Field field, int value);
    quPaperValues getValues() const;
    void setValues(const quPaperValues& values);

    int getOffsetX() const { return getValue(OFFSET_X); }
    int getOffsetY() const { return getValue(OFFSET_Y); }
    int getLabelLines() const { return getValue(LABEL_LINES); }
    int getTextBorderX() const { return getValue(TEXT_BORDER_X); }
    int getTextBorderY() const { return getValue(TEXT_BORDER_Y); }
    int getFontSize() const { return getValue(FONT_SIZE); }
    int getLineTextHeight() const { return getValue(LINE_TEXT_HEIGHT); }
    int getMarginX() const { return getValue(MARGIN_X); }
    int getMarginY() const { return getValue(MARGIN_Y); }
    int getRowGapX() const { return getValue(ROW_GAP_X); }
    int getRowGapY() const { return getValue(ROW_GAP_Y); }
    int getColSize() const { return getValue(COL_SIZE); }
    int getRowSize() const { return getValue(ROW_SIZE); }
    int getRows() const { return getValue(ROWS); }
    int getCols() const { return getValue(COLS); }
    void setOffsetX(int v) { setValue(OFFSET_X, v); }
    void setOffsetY(int v) { setValue(OFFSET_Y, v); }
    void setLabelLines(int v) { setValue(LABEL_LINES, v); }
    void setTextBorderX(int v) { setValue(TEXT_BORDER_X, v); }
    void setTextBorderY(int v) { setValue(TEXT_BORDER_Y, v); }
    void setFontSize(int v) { setValue(FONT_SIZE, v); }
    void setLineTextHeight(int v) { setValue(LINE_TEXT_HEIGHT, v); }
    void setMarginX(int v) { setValue(MARGIN_X, v); }
    void setMarginY(int v) { setValue(MARGIN_Y, v); }
    void setRowGapX(int v) { setValue(ROW_GAP_X, v); }
    void setRowGapY(int v) { setValue(ROW_GAP_Y, v); }
    void setColSize(int v) { setValue(COL_SIZE, v); }
    void setRowSize(int v) { setValue(ROW_SIZE, v); }
    void setRows(int v) { setValue(ROWS, v); }
    void setCols(int v) { setValue(COLS, v); }

    // Built-in stocks; the first-page offsets stay as they are. (The buttons
    // ask first about unsaved values.)
    void use5167() { usePreset(&quPaperValues::use5167); }
    void use5160() { usePreset(&quPaperValues::use5160); }
    void use6570() { usePreset(&quPaperValues::use6570); }

    // Refills the paper list from the "Paper" folder, sorted by name; the list
    // has no selection afterwards.
    void rebuildPresets();
    // The selected list entry, or the empty text.
    wxString getPaperChoiceStr() const;
    // Selects and loads every entry exactly equal to `name` (case counts);
    // nothing changes when none is.
    void setPaperChoiceStr(const wxString& name);
    // Selects entry `index` and loads its file.
    void setPaperChoice(int index);
    // "Paper/<name>.xml"
    static wxString paperPath(const wxString& name);

    bool writeXml(const wxString& path, wxString* why = nullptr);
    void writeXml(TiXmlElement& root);
    bool createXml(const wxString& path);
    bool createXml(TiXmlElement* root);

    wxListBox* getPaperList() const { return m_pPaperList; }
    // The line under the values that says why labels cannot be printed on
    // the values shown (quPaper_problem), empty when they can.
    wxString getProblemText() const;
    wxSpinCtrl* getSpin(Field field) const { return m_paSpin[field]; }
    // The calibration's spin controls, in quPaper_calibrationFields() order.
    wxSpinCtrl* getCalibrationSpin(int index) const { return m_paCalibration[index]; }
    // The sample code: its kind (None, DataMatrix), its side length (0: the
    // stock's own) and the side of the label it stands on (Right, Left); and
    // the hint that says what a size of 0 gives on these cells.
    wxChoice* getCodeChoice() const { return m_pCode; }
    wxSpinCtrl* getCodeSizeSpin() const { return m_pCodeSize; }
    wxChoice* getCodeSideChoice() const { return m_pCodeSide; }
    wxString getCodeSizeHint() const;

    // Unsaved changes: the values shown differ from those of the paper file
    // chosen as it was loaded or last saved (or of the stock last filled in,
    // or of the start): the calibration, the font size, the first cell, any
    // value.
    bool hasUnsavedChanges() const;
    // The values that differ, one a line ("Font Size: 9, was 8").
    wxString describeChanges() const;
    // The values shown are what the paper file holds now.
    void markSaved();
    const quPaperValues& getSavedValues() const { return m_saved; }
    // The paper file the saved values belong to (empty: none chosen).
    const wxString& getSavedName() const { return m_savedName; }
    // Asks before unsaved changes are replaced by `next` ("Choosing the paper
    // ...", "Quillon ends"): saves them, drops them, or keeps them. True when
    // they may be replaced (none, saved, or dropped).
    bool confirmReplace(const wxString& next);
    // The paper file `name` took a new printer calibration (Check Printed
    // Sheet): when it is the paper chosen here, the calibration shown becomes
    // the file's, and what the file holds now counts as saved. Every other
    // value shown stays as it is, so unsaved values stay unsaved.
    void takeCalibration(const wxString& name);

    void OnPaperChoice(wxCommandEvent& event);
    void OnDefaultRodac(wxCommandEvent& event);
    void OnDefaultSma(wxCommandEvent& event);
    void OnDefaultNovatek(wxCommandEvent& event);
    void OnSaveButton(wxCommandEvent& event);
    void OnSaveAsButton(wxCommandEvent& event);
    void OnRefreshButton(wxCommandEvent& event);

protected:
    // A control that takes the focus is scrolled into view only when it is
    // not shown whole: a click on a control shown would otherwise scroll
    // the page under the mouse to bring the control's whole group into view,
    // and miss the control.
    bool ShouldScrollToChildOnFocus(wxWindow* child) override;

private:
    // The main window's page keeps the document's paper values and paper
    // choice equal to what it shows.
    void storeValues();
    void storeChoice();
    // Shows or clears the reason why the values cannot be printed on.
    void showProblem();
    // Brings the sample code's hint and the controls that only a chosen
    // code uses up to date with the values shown.
    void showCode();
    void OnValueEdited(wxEvent& event);
    // Tells the window that the unsaved values changed.
    void tellUnsaved();
    void usePreset(void (quPaperValues::*preset)());
    // A preset button: asks about unsaved changes, fills in the stock.
    bool applyPreset(void (quPaperValues::*preset)(), const wxString& stock);
    // Asks for a file name in the paper folder and saves there; true when
    // saved.
    bool saveAs();
    // Saves to `path`; tells the user when that failed. True when saved.
    bool saveTo(const wxString& path);

    static plPaper* m_pInstance;
    std::array<wxSpinCtrl*, quPaperFieldCount> m_paSpin{};
    std::array<wxSpinCtrl*, quPaperCalibrationCount> m_paCalibration{};
    wxChoice* m_pCode = nullptr;
    wxSpinCtrl* m_pCodeSize = nullptr;
    wxChoice* m_pCodeSide = nullptr;
    wxStaticText* m_pCodeHint = nullptr;
    wxListBox* m_pPaperList = nullptr;
    wxStaticText* m_pProblem = nullptr;
    wxString m_problemText; // as shown, before wrapping
    // The values and the paper chosen when they were loaded, saved or filled
    // in last.
    quPaperValues m_saved;
    wxString m_savedName;

    wxDECLARE_EVENT_TABLE();
};

int plPaper_getOffsetX();
int plPaper_getOffsetY();
int plPaper_getRows();
int plPaper_getCols();
int plPaper_getLabelLines();
// All fifteen values at once (all 0 before the page exists).
quPaperValues plPaper_getValues();
