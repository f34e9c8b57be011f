#pragma once
#include <vector>

#include <wx/arrstr.h>
#include <wx/colour.h>
#include <wx/panel.h>
#include <wx/sizer.h>

class wxCheckListBox;

// The checklist columns: each sample kind shows its four record lists
// (columns 0 to 3) as four titled check list boxes on its notebook page.
// Ticks choose what is printed (a click on a row's box, or Space on the row
// selected); selecting a row makes its column the kind's active column
// (white; the other three light grey, without selection) and tells the
// window (plEVT_RECORD_SELECTED), which shows the record in the kind's
// editor. A record without any text reads "(blank label)": ticked, it prints
// a label with nothing but the date. A record of the linked protocol reads
// its text and " (linked)", and the column's title counts them
// ("Surface 0 (2 linked)").

// What every column panel does, whatever its kind.
class plChecklistColumn : public wxPanel
{
public:
    enum { ID_LIST = 300 };

    // Background of the active column and of the other columns of a kind.
    static const wxColour s_vPanelOn;
    static const wxColour s_vPanelOff;

    // Replaces all rows by `texts` (unticked, nothing selected), then ticks
    // row i wherever checks[i] is true.
    void set(const wxArrayString& texts, const std::vector<bool>& checks);
    bool isChecked(int row) const;
    // The selected row, -1 when none.
    int getSelected() const;
    // Selects `row` (no selection event); -1 or a missing row clears it.
    void setSelected(int row);
    void deselect();
    // Replaces the text of the selected row; nothing when none is selected.
    void setCur(const wxString& text);

    // Rebuilds rows and ticks from the column's record list (no selection).
    virtual void refresh() = 0;
    // Shows the text and tick of one record again; the selection stays.
    virtual void refreshRow(int row) = 0;

    int getIndex() const { return m_iIndex; }
    wxCheckListBox* getListBox() const { return m_pListBox; }

protected:
    plChecklistColumn(wxWindow* parent, int index);
    // The titled box with the check list box, filled with `rows`, unticked.
    void createSizer(const wxString& title, const wxArrayString& rows);
    // Active look (white) or inactive look (grey, selection cleared).
    void showActive(bool active);

private:
    int m_iIndex;
    wxCheckListBox* m_pListBox = nullptr;
};

// The four columns of one kind. D is the kind's column class; what differs
// between the kinds (record list, box title, row texts, which other kinds
// lose their selections) is told in plChecklists.cpp.
template <class D>
class plChecklist : public plChecklistColumn
{
public:
    static D* m_paInstance[4];
    static int s_iColActive;

    // Creates columns 0 to 3 as children of the kind's page.
    static void createInstances(wxWindow* parent);
    static D* instance0() { return m_paInstance[0]; }
    static D* instance1() { return m_paInstance[1]; }
    static D* instance2() { return m_paInstance[2]; }
    static D* instance3() { return m_paInstance[3]; }
    // Column 1, 2 or 3; column 0 for any other value.
    static D* instance(int n) { return m_paInstance[n >= 1 && n <= 3 ? n : 0]; }

    // Makes column n active: clears the selections of the kinds named for
    // this kind, makes column n white and the others grey without selection.
    static void setColActive(int n);
    static int getColActive() { return s_iColActive; }
    // Re-applies the active column's highlighting and selection clearing.
    static void useColActive() { setColActive(getColActive()); }

    // The free functions of the kind: all four columns in column order.
    static void refreshAll();
    static void checkAllColumns(bool on);
    static void deselectAll();

    void refresh() override;
    void refreshRow(int row) override;
    // Ticks or clears every record of the column's list, then refreshes.
    void checkAll(bool on);
    // The column's title, with the number of linked records when it has any.
    void showTitle();

    plChecklist(wxWindow* parent, int index);

    // Row selected: the column becomes active and the window is told. Tick
    // toggled: stored as the record's check flag, and told to the window as
    // an edit (plEVT_RECORD_CHANGED), with a word on what was ticked.
    void OnSelect(wxCommandEvent& event);
    void OnCheckboxToggle(wxCommandEvent& event);

private:
    wxDECLARE_EVENT_TABLE();
};

class plSurface final : public plChecklist<plSurface> { public: using plChecklist::plChecklist; };
class plGown final : public plChecklist<plGown> { public: using plChecklist::plChecklist; };
class plAir final : public plChecklist<plAir> { public: using plChecklist::plChecklist; };
class plWFI final : public plChecklist<plWFI> { public: using plChecklist::plChecklist; };
class plSample final : public plChecklist<plSample> { public: using plChecklist::plChecklist; };

// The five kinds are instantiated once, in plChecklists.cpp.
extern template class plChecklist<plSurface>;
extern template class plChecklist<plGown>;
extern template class plChecklist<plAir>;
extern template class plChecklist<plWFI>;
extern template class plChecklist<plSample>;

// refresh() of columns 0 to 3; clearing the selection of all four columns.
void plSurface_refresh();
void plSurface_deselect();
void plGown_refresh();
void plGown_deselect();
void plAir_refresh();
void plAir_deselect();
void plWFI_refresh();
void plWFI_deselect();
void plSample_refresh();
void plSample_deselect();

// ---- the notebook pages ----

// The notebook pages of the five sample kinds: each lays out the kind's four
// checklist columns side by side, column 0 at the left, sharing the width
// equally. A page has no controls and no state of its own.
template <class D, class Column>
class plPage : public wxPanel
{
public:
    // Creates the page as a child of the notebook and shows it.
    static D* createInstance(wxWindow* parent)
    {
        m_pInstance = new D(parent);
        m_pInstance->Show(true);
        return m_pInstance;
    }
    static D* instance() { return m_pInstance; }

    explicit plPage(wxWindow* parent)
        : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel")
    {
        Column::createInstances(this);
        createMainSizer();
    }

    // The notebook hands the focus to a page it selects. A checklist taking
    // the focus selects its first row as if the user had clicked it, so the
    // focus stays with the notebook instead.
    void SetFocus() override { GetParent()->SetFocus(); }

    void createMainSizer()
    {
        wxBoxSizer* sizer = new wxBoxSizer(wxHORIZONTAL);
        for (int column = 0; column < 4; ++column)
            sizer->Add(Column::instance(column), 1, wxEXPAND, 0);
        SetSizer(sizer);
    }

private:
    static inline D* m_pInstance = nullptr;
};

class plSurfaceM final : public plPage<plSurfaceM, plSurface> { public: using plPage::plPage; };
class plGownM final : public plPage<plGownM, plGown> { public: using plPage::plPage; };
class plAirM final : public plPage<plAirM, plAir> { public: using plPage::plPage; };
class plWFIM final : public plPage<plWFIM, plWFI> { public: using plPage::plPage; };
class plSampleM final : public plPage<plSampleM, plSample> { public: using plPage::plPage; };
