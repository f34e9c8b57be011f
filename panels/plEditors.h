#pragma once
#include <initializer_list>
#include <vector>

#include <wx/panel.h>
#include <wx/string.h>

#include "model/quRecords.h"
#include "panels/plEvents.h"

class wxBoxSizer;
class wxCheckBox;
class wxChoice;
class wxSpinCtrl;
class wxStaticBoxSizer;
class wxStaticText;
class wxTextCtrl;

// The record editors: one panel per sample kind beside the notebook. An
// editor shows exactly one record, the one selected in its kind's checklists
// (the window tells it which, showRecord), and writes every change straight
// back into that record; its buttons add, copy, delete, move and tick
// records of the column. With no record selected its fields show what a new
// record gets, and the first text typed there starts that new record where
// "Add" would put it (at the top of the kind's active column, in place of the
// blank placeholder of an empty column), ticked and selected; a box, choice or
// number changed then only sets what that record gets. After "Add" the focus
// is in the new record's first field.
// What it changed it tells the window (plEVT_RECORD_CHANGED,
// panels/plEvents.h) with the edit's name for Undo; the window refreshes the
// checklist.
//
// The "Link" box shows whether the record came from the linked protocol.
// Such a record is not saved with the protocol; unticking the box makes it
// the protocol's own. The box cannot be ticked on a record of the protocol
// itself (that would drop the record at the next save).

// Ids of the buttons that every editor has.
struct plEditorButtonIds
{
    int add, copy, clear, del, up, down, all, none;
};

// What the window asks of every editor, whatever its kind.
class plRecordEditor : public wxPanel
{
public:
    // Shows record `row` of the kind's list of `column` (the kind's active
    // column). With no such record (row -1 for none) the fields show the
    // values of a new record; text typed there, or "Add", puts one at the top
    // of the column. Nothing is written back.
    virtual void showRecord(int column, int row) = 0;
    // The record shown.
    int getColumn() const { return m_iColumn; }
    // -1 when no record is shown.
    int getRow() const { return m_iRow; }
    // The field the keyboard comes to first (F6).
    virtual wxWindow* firstField() const = 0;

protected:
    plRecordEditor(wxWindow* parent, const wxString& caption);

    wxStaticBoxSizer* m_pBox = nullptr;
    int m_iColumn = 0;
    int m_iRow = -1;
};

// What the five editors share. D is the kind's editor class: it builds its
// own value controls, shows a D::Values silently (showValues) and reads one
// back (getValues); plEditors.cpp tells how the kind's values map onto its
// record list.
template <class D>
class plEditor : public plRecordEditor
{
public:
    // Builds the editor, replacing (and deleting) one built before.
    static D* createInstance(wxWindow* parent);
    static D* instance() { return m_pInstance; }

    void showRecord(int column, int row) override;
    wxWindow* firstField() const override { return m_valueControls.empty() ? nullptr : m_valueControls.front(); }

    // Writes the editor's values into the record shown and tells the window;
    // with no record shown they start a new record. `control` is the id of
    // the control changed: changes of one control in a row are one edit.
    void updateValues(int control = wxID_ANY);

    void OnButtonAdd(wxCommandEvent& event);
    void OnButtonCopy(wxCommandEvent& event);
    void OnButtonClear(wxCommandEvent& event);
    void OnButtonDelete(wxCommandEvent& event);
    void OnButtonUp(wxCommandEvent& event);
    void OnButtonDown(wxCommandEvent& event);
    void OnButtonAll(wxCommandEvent& event);
    void OnButtonNone(wxCommandEvent& event);

protected:
    plEditor(wxWindow* parent, const wxString& caption);

    // Parent for the editor's controls.
    wxWindow* box() const;
    // A new row of controls under the last, starting with `lead` pixels.
    wxBoxSizer* addRow(int lead = 4);
    // The two button rows: "Copy", "Up", "All", "Clear" and "Del", "Down",
    // "None", "Add".
    void addButtonRows(const plEditorButtonIds& ids);
    // Every change of these controls by the user is written back at once;
    // they are disabled while no record is shown.
    void writeBackEditsOf(std::initializer_list<wxWindow*> controls);
    // The "Link" box of the kind: it shows the record's link flag and can
    // only take it away.
    void setLinkBox(wxCheckBox* link);
    void OnValueChanged(wxCommandEvent& event);
    // Shows the record now at `row` and tells the window that the column's
    // records changed by `edit`.
    void columnChanged(int row, const plEdit& edit);
    // "surface" or "surfaces".
    wxString noun(bool many = false) const;
    // The column shown, as its checklist is titled ("Surface 1").
    wxString columnName() const;

private:
    // Enables the buttons that need a record and the "Link" box.
    void enableForRecord(bool hasRecord, bool linked);
    // Puts a record of `values` where Add would and shows it.
    template <class V>
    void startRecord(V values, int control);
    wxString mergeKey(int control) const;

    static D* m_pInstance;
    std::vector<wxWindow*> m_valueControls;
    std::vector<wxWindow*> m_recordButtons;
    wxCheckBox* m_pLinkBox = nullptr;
    // Counts the times a value control took the focus.
    int m_iFocusCount = 0;
};

// ---- surface ----

class plSurfaceCtrl final : public plEditor<plSurfaceCtrl>
{
public:
    struct Values
    {
        wxString line[6];
        bool mf = false;
        bool link = false;
    };

    explicit plSurfaceCtrl(wxWindow* parent);

    void setVals(const wxString& line0, const wxString& line1, const wxString& line2,
                 const wxString& line3, const wxString& line4, const wxString& line5, bool mf,
                 bool link);
    bool getMF() const;
    void setMF(bool mf);

    Values getValues() const;
    void showValues(const Values& values);

    // Greys the lines that a paper with this "Label Lines" value does not
    // print (with 3, lines 4 to 6) and says so under them; they stay
    // editable. The main window calls it when the paper's label lines change
    // and when the editor is shown.
    void showPrintedLines(int labelLines);
    // How many lines are shown as printed.
    int getPrintedLines() const { return m_iPrintedLines; }
    wxTextCtrl* getLine(int i) const { return m_paLine[i]; }
    wxStaticText* getLinesNote() const { return m_pLinesNote; }

private:
    wxTextCtrl* m_paLine[6] = {};
    wxCheckBox* m_pMF = nullptr;
    wxCheckBox* m_pLink = nullptr;
    wxStaticText* m_pLinesNote = nullptr;
    int m_iPrintedLines = 6;
};

// ---- gown ----

class plGownCtrl final : public plEditor<plGownCtrl>
{
public:
    enum { ID_ALPHA = 10 };
    struct Values
    {
        wxString name;
        bool mf = false;
        bool link = false;
    };

    explicit plGownCtrl(wxWindow* parent);

    void setVals(const wxString& name, bool mf, bool link);

    Values getValues() const;
    void showValues(const Values& values);

    // Sorts the active column by name, ascending and descending in turn
    // (ascending first).
    void OnButtonAlpha(wxCommandEvent& event);

private:
    wxTextCtrl* m_pName = nullptr;
    wxCheckBox* m_pMF = nullptr;
    wxCheckBox* m_pLink = nullptr;
    bool m_bSortDescending = false;
};

// ---- air ----

class plAirCtrl final : public plEditor<plAirCtrl>
{
public:
    struct Values
    {
        wxString line0;
        bool mf = false;
        bool link = false;
    };

    explicit plAirCtrl(wxWindow* parent);

    void setVals(const wxString& line0, bool mf, bool link);
    bool getMF() const;
    void setMF(bool mf);
    bool getLink() const;
    void setLink(bool link);

    Values getValues() const;
    void showValues(const Values& values);

private:
    wxTextCtrl* m_pLine0 = nullptr;
    wxCheckBox* m_pMF = nullptr;
    wxCheckBox* m_pLink = nullptr;
};

void plAirCtrl_setVals(const wxString& line0, bool mf, bool link);

// ---- water ----

class plWFICtrl final : public plEditor<plWFICtrl>
{
public:
    struct Values
    {
        wxString port;
        int type = 0;
        bool workOrder = true;
        bool link = false;
    };

    explicit plWFICtrl(wxWindow* parent);

    void setVals(const wxString& port, int type, bool workOrder, bool link);
    bool getWorkOrder() const;
    bool getLink() const;
    void setWorkOrder(bool workOrder);
    void setLink(bool link);

    Values getValues() const;
    void showValues(const Values& values);

private:
    wxTextCtrl* m_pPort = nullptr;
    wxChoice* m_pType = nullptr;
    wxCheckBox* m_pWorkOrder = nullptr;
    wxCheckBox* m_pLink = nullptr;
};

// ---- generic sample ----

class plSampleCtrl final : public plEditor<plSampleCtrl>
{
public:
    struct Values
    {
        wxString line0, lot, item;
        int dept = 0;
        int storage = 0;
        int number = 0;
        bool link = false;
    };

    // False until the first sample editor's controls are all built.
    static bool s_bCreated;

    explicit plSampleCtrl(wxWindow* parent);

    void setVals(const wxString& line0, const wxString& lot, const wxString& item, int dept,
                 int storage, int number, bool link);
    int getDeptChoice() const;
    int getStorageChoice() const;
    int getNumber() const;
    bool getLink() const;
    void setDeptChoice(int dept);
    void setStorageChoice(int storage);
    void setNumber(int number);
    void setLink(bool link);

    Values getValues() const;
    void showValues(const Values& values);

    void OnNumberSpin(wxCommandEvent& event);

private:
    wxTextCtrl* m_pLine0 = nullptr;
    wxTextCtrl* m_pLot = nullptr;
    wxTextCtrl* m_pItem = nullptr;
    wxChoice* m_pDept = nullptr;
    wxChoice* m_pStorage = nullptr;
    wxSpinCtrl* m_pNumber = nullptr;
    wxCheckBox* m_pLink = nullptr;
};
