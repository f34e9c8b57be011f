#include "panels/plChecklists.h"

#include <wx/checklst.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

#include "core/CXLog.h"
#include "core/quXml.h"
#include "model/quLists.h"
#include "panels/plEvents.h"
#include "panels/plLayout.h"

// ---- the list box of a column ----

namespace
{
// A check list box that forgets a selection the program takes away. The
// toolkit reports a click on a row of a single-selection list only when the
// row differs from the one the user chose last in that list, and a
// selection cleared or set by the program does not count. A row chosen
// before, then cleared because another column became active, would stay
// silent when the user clicks it again: highlighted, but not shown in the
// editor. Every change of the selection here is therefore remembered as the
// list's own.
//
// It also tells a row the user chose from a row the toolkit selects by
// itself: a GTK list that receives the keyboard focus without a current row
// selects its first row (for example when the user comes back to the page by
// its tab). Such a selection is no choice of the user's.
class plCheckListBox : public wxCheckListBox
{
public:
    plCheckListBox(wxWindow* parent, int id, const wxSize& size, const wxArrayString& rows, long style,
                   const wxString& name)
        : wxCheckListBox(parent, id, wxDefaultPosition, size, rows, style, wxDefaultValidator, name)
    {
        Bind(wxEVT_SET_FOCUS, &plCheckListBox::OnFocus, this);
        Bind(wxEVT_LEFT_DOWN, &plCheckListBox::OnInput, this);
        Bind(wxEVT_KEY_DOWN, &plCheckListBox::OnInput, this);
        Bind(wxEVT_KEY_DOWN, &plCheckListBox::OnSpace, this);
    }

    void rememberSelection()
    {
        m_oldSelections.clear();
        const int selected = GetSelection();
        if (selected != wxNOT_FOUND)
            m_oldSelections.push_back(selected);
    }

    // True while the list takes the focus without a click or key of the
    // user's in it: a selection now is the toolkit's.
    bool isTakingFocus() const { return m_bTakingFocus && !m_bUserInput; }

private:
    // Space ticks or unticks the row selected, the one the user sees
    // highlighted (the toolkit's list would tick the row of its keyboard
    // cursor, which need not be that one: a row selected by a click on
    // another column, or an empty column's blank row); with no row selected
    // it ticks nothing.
    void OnSpace(wxKeyEvent& event)
    {
        if (event.GetKeyCode() != WXK_SPACE || event.GetModifiers() != wxMOD_NONE)
        {
            event.Skip();
            return;
        }
        const int row = GetSelection();
        if (row == wxNOT_FOUND)
            return;
        Check(static_cast<unsigned>(row), !IsChecked(static_cast<unsigned>(row)));
        wxCommandEvent toggled(wxEVT_CHECKLISTBOX, GetId());
        toggled.SetEventObject(this);
        toggled.SetInt(row);
        ProcessWindowEvent(toggled);
    }
    void OnFocus(wxFocusEvent& event)
    {
        event.Skip();
        m_bTakingFocus = true;
        CallAfter([this] { m_bTakingFocus = false; });
    }
    void OnInput(wxEvent& event)
    {
        event.Skip();
        m_bUserInput = true;
        CallAfter([this] { m_bUserInput = false; });
    }

    bool m_bTakingFocus = false;
    bool m_bUserInput = false;
};

plCheckListBox* listBoxOf(wxCheckListBox* list)
{
    return static_cast<plCheckListBox*>(list);
}

// The smallest list a column shows: a few rows, and never less than the
// toolkit needs for the list's frame and scroll bars.
const wxSize s_listMinSize(120, 120);
// What a list asks for when there is room.
const wxSize s_listSize(160, 360);
} // namespace

// ---- what every column does ----

const wxColour plChecklistColumn::s_vPanelOn(255, 255, 255);
const wxColour plChecklistColumn::s_vPanelOff(192, 192, 192);

plChecklistColumn::plChecklistColumn(wxWindow* parent, int index)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel"),
      m_iIndex(index)
{
}

void plChecklistColumn::createSizer(const wxString& title, const wxArrayString& rows)
{
    wxStaticBoxSizer* box = plLayout::makeBox(this, wxVERTICAL, title);
    wxBoxSizer* inner = new wxBoxSizer(wxVERTICAL);
    inner->SetMinSize(s_listMinSize);
    m_pListBox = new plCheckListBox(box->GetStaticBox(), ID_LIST, s_listSize, rows, wxLB_SINGLE | wxLB_HSCROLL,
                                    "listBox");
    m_pListBox->SetMinSize(s_listMinSize);
    inner->Add(m_pListBox, 1, wxEXPAND, 0);
    box->Add(inner, 1, wxEXPAND, 0);
    SetSizer(box);
    // A panel starts at the toolkit's default size of 20 x 20 pixels, and a
    // layout at that size gives the list less height than its own frame and
    // scroll bars (GTK then warns about negative sizes). The column starts
    // at the size its contents ask for; the page sizes it from there.
    SetSize(GetBestSize());
}

void plChecklistColumn::set(const wxArrayString& texts, const std::vector<bool>& checks)
{
    m_pListBox->Set(texts);
    const size_t rows = std::min(checks.size(), static_cast<size_t>(texts.size()));
    for (size_t i = 0; i < rows; ++i)
        if (checks[i])
            m_pListBox->Check(static_cast<unsigned>(i), true);
    listBoxOf(m_pListBox)->rememberSelection();
}

bool plChecklistColumn::isChecked(int row) const
{
    return row >= 0 && row < static_cast<int>(m_pListBox->GetCount()) &&
           m_pListBox->IsChecked(static_cast<unsigned>(row));
}

int plChecklistColumn::getSelected() const
{
    return m_pListBox->GetSelection();
}

void plChecklistColumn::setSelected(int row)
{
    if (row >= 0 && row < static_cast<int>(m_pListBox->GetCount()))
    {
        m_pListBox->SetSelection(row);
        listBoxOf(m_pListBox)->rememberSelection();
    }
    else
        deselect();
}

void plChecklistColumn::deselect()
{
    const int selected = m_pListBox->GetSelection();
    if (selected != wxNOT_FOUND)
        m_pListBox->Deselect(selected);
    listBoxOf(m_pListBox)->rememberSelection();
}

void plChecklistColumn::setCur(const wxString& text)
{
    const int selected = m_pListBox->GetSelection();
    if (selected != wxNOT_FOUND)
        m_pListBox->SetString(static_cast<unsigned>(selected), text);
}

void plChecklistColumn::showActive(bool active)
{
    SetBackgroundColour(active ? s_vPanelOn : s_vPanelOff);
    if (!active)
        deselect();
    Refresh();
}

// ---- what differs between the kinds ----

namespace
{
template <class D>
struct plKind;

// Diagnostic lines of a selection; only the surface columns write them.
struct plKindDefaults
{
    static void logSelection(int /*row*/) {}
    template <class Record>
    static void logShowing(int /*row*/, const Record& /*record*/)
    {
    }
};

template <>
struct plKind<plSurface> : plKindDefaults
{
    static constexpr int id = quKIND_SURFACE;
    using List = quSurfaceM;
    static constexpr const char* title = "Surface ";
    static constexpr const char* noun = "surface";
    static constexpr const char* untitled = "(line 1 empty)";
    template <class R>
    static wxString rowText(const R& record) { return record.getLine0(); }
    static void logSelection(int row) { g_cLog.line("OnSelectSurface(): Surface Selected: %i", row); }
    static void logShowing(int row, const quSurface& record)
    {
        g_cLog.line("OnSelectSurface(): Setting line %i MF to: %i", row, record.getMF() ? 1 : 0);
    }
    static void clearOtherKinds()
    {
        plGown_deselect();
        plAir_deselect();
        plWFI_deselect();
    }
};

template <>
struct plKind<plGown> : plKindDefaults
{
    static constexpr int id = quKIND_GOWN;
    using List = quGownM;
    static constexpr const char* title = "Gown ";
    static constexpr const char* noun = "gown operator";
    static constexpr const char* untitled = "(no name)";
    template <class R>
    static wxString rowText(const R& record) { return record.getName(); }
    static void clearOtherKinds()
    {
        plAir_deselect();
        plSurface_deselect();
        plWFI_deselect();
    }
};

template <>
struct plKind<plAir> : plKindDefaults
{
    static constexpr int id = quKIND_AIR;
    using List = quAirM;
    static constexpr const char* title = "Air ";
    static constexpr const char* noun = "air position";
    static constexpr const char* untitled = "(no position)";
    template <class R>
    static wxString rowText(const R& record) { return record.getLine0(); }
    static void clearOtherKinds()
    {
        plGown_deselect();
        plSurface_deselect();
    }
};

template <>
struct plKind<plWFI> : plKindDefaults
{
    static constexpr int id = quKIND_WFI;
    using List = quWFIM;
    static constexpr const char* title = "WFI ";
    static constexpr const char* noun = "water port";
    static constexpr const char* untitled = "(no port)";
    template <class R>
    static wxString rowText(const R& record) { return record.getPort(); }
    static void clearOtherKinds()
    {
        plGown_deselect();
        plAir_deselect();
        plSurface_deselect();
    }
};

// No kind clears the generic sample columns.
template <>
struct plKind<plSample> : plKindDefaults
{
    static constexpr int id = quKIND_SAMPLE;
    using List = quSampleM;
    static constexpr const char* title = "Sample ";
    static constexpr const char* noun = "sample";
    static constexpr const char* untitled = "(no text)";
    template <class R>
    static wxString rowText(const R& record) { return record.getLine0(); }
    static void clearOtherKinds()
    {
        plGown_deselect();
        plAir_deselect();
        plWFI_deselect();
    }
};

template <class D>
typename plKind<D>::List* listOf(int column)
{
    return plKind<D>::List::instance(column);
}

// What a row shows: the record's text; a record without any text (an empty
// column's placeholder among them) says that it prints a blank label. A
// record of the linked protocol says so after its text: it is not saved with
// this protocol.
const char* const s_szBlankRow = "(blank label)";
const char* const s_szLinkedMark = " (linked)";

template <class D, class R>
wxString shownText(const R& record)
{
    const wxString mark = record.isLink() ? s_szLinkedMark : "";
    if (record.isBlank())
        return s_szBlankRow + mark;
    const wxString text = plKind<D>::rowText(record);
    return (text.empty() ? wxString(plKind<D>::untitled) : text) + mark;
}

template <class D, class L>
wxArrayString shownTexts(const L& list)
{
    wxArrayString texts;
    for (int i = 0; i < list.size(); ++i)
        texts.Add(shownText<D>(*list.get(i)));
    return texts;
}
} // namespace

// ---- the four columns of a kind ----

template <class D>
D* plChecklist<D>::m_paInstance[4] = {nullptr, nullptr, nullptr, nullptr};
template <class D>
int plChecklist<D>::s_iColActive = 0;

wxBEGIN_EVENT_TABLE_TEMPLATE1(plChecklist, plChecklistColumn, D)
    EVT_CHECKLISTBOX(plChecklistColumn::ID_LIST, plChecklist<D>::OnCheckboxToggle)
    EVT_LISTBOX(plChecklistColumn::ID_LIST, plChecklist<D>::OnSelect)
wxEND_EVENT_TABLE()

template <class D>
plChecklist<D>::plChecklist(wxWindow* parent, int index) : plChecklistColumn(parent, index)
{
    createSizer(plKind<D>::title + quToString(index), shownTexts<D>(*listOf<D>(index)));
}

template <class D>
void plChecklist<D>::createInstances(wxWindow* parent)
{
    for (int i = 0; i < 4; ++i)
    {
        m_paInstance[i] = new D(parent, i);
        m_paInstance[i]->Show(true);
    }
}

template <class D>
void plChecklist<D>::setColActive(int n)
{
    s_iColActive = n;
    plKind<D>::clearOtherKinds();
    for (int i = 0; i < 4; ++i)
        if (D* column = m_paInstance[i])
            column->showActive(i == n);
}

template <class D>
void plChecklist<D>::refreshAll()
{
    for (D* column : m_paInstance)
        if (column)
            column->refresh();
}

template <class D>
void plChecklist<D>::checkAllColumns(bool on)
{
    for (int i = 0; i < 4; ++i)
    {
        listOf<D>(i)->setCheckAll(on);
        if (m_paInstance[i])
            m_paInstance[i]->refresh();
    }
}

template <class D>
void plChecklist<D>::deselectAll()
{
    for (D* column : m_paInstance)
        if (column)
            column->deselect();
}

template <class D>
void plChecklist<D>::refresh()
{
    const auto* list = listOf<D>(getIndex());
    set(shownTexts<D>(*list), list->getChecks());
    showTitle();
}

template <class D>
void plChecklist<D>::showTitle()
{
    // The title counts the linked protocol's records of the column.
    const auto* list = listOf<D>(getIndex());
    int linked = 0;
    for (int i = 0; i < list->size(); ++i)
        linked += list->get(i)->isLink() ? 1 : 0;
    wxString title = plKind<D>::title + quToString(getIndex());
    if (linked > 0)
        title += wxString::Format(" (%d linked)", linked);
    auto* box = dynamic_cast<wxStaticBoxSizer*>(GetSizer());
    if (box && box->GetStaticBox()->GetLabel() != title)
        box->GetStaticBox()->SetLabel(title);
}

template <class D>
void plChecklist<D>::refreshRow(int row)
{
    const auto* record = listOf<D>(getIndex())->get(row);
    wxCheckListBox* list = getListBox();
    if (!record || row >= static_cast<int>(list->GetCount()))
        return;
    const unsigned item = static_cast<unsigned>(row);
    const wxString text = shownText<D>(*record);
    if (list->GetString(item) != text)
        list->SetString(item, text);
    if (list->IsChecked(item) != record->isCheck())
        list->Check(item, record->isCheck());
    // The record may have become this protocol's own.
    showTitle();
}

template <class D>
void plChecklist<D>::checkAll(bool on)
{
    listOf<D>(getIndex())->setCheckAll(on);
    refresh();
}

template <class D>
void plChecklist<D>::OnSelect(wxCommandEvent& event)
{
    const int row = event.GetInt();
    if (listBoxOf(getListBox())->isTakingFocus())
    {
        // Not the user's choice: the list stays without a selection.
        deselect();
        return;
    }
    plKind<D>::logSelection(row);
    setColActive(getIndex());
    if (const auto* record = listOf<D>(getIndex())->get(row))
        plKind<D>::logShowing(row, *record);
    plRecordEvent selected(plEVT_RECORD_SELECTED, plKind<D>::id, getIndex(), row);
    selected.SetEventObject(this);
    ProcessWindowEvent(selected);
}

template <class D>
void plChecklist<D>::OnCheckboxToggle(wxCommandEvent& event)
{
    const int row = event.GetInt();
    const auto* record = listOf<D>(getIndex())->get(row);
    if (!record)
        return;
    const bool on = isChecked(row);
    listOf<D>(getIndex())->setCheck(row, on);
    // The tick is saved with the protocol: an edit like any other.
    plEdit edit;
    edit.what = wxString(on ? "Tick " : "Untick ") + plKind<D>::noun;
    if (record->isBlank())
        edit.status = on ? "Ticked a blank label: it prints with nothing on it but the date"
                         : "Unticked a blank label";
    else
        edit.status = (on ? "Ticked \"" : "Unticked \"") + plKind<D>::rowText(*record) + "\"";
    plRecordEvent changed(plEVT_RECORD_CHANGED, plKind<D>::id, getIndex(), row, false);
    changed.SetEventObject(this);
    changed.setEdit(edit);
    ProcessWindowEvent(changed);
}

template class plChecklist<plSurface>;
template class plChecklist<plGown>;
template class plChecklist<plAir>;
template class plChecklist<plWFI>;
template class plChecklist<plSample>;

// ---- free functions of the kinds ----

void plSurface_refresh() { plSurface::refreshAll(); }
void plSurface_deselect() { plSurface::deselectAll(); }
void plGown_refresh() { plGown::refreshAll(); }
void plGown_deselect() { plGown::deselectAll(); }
void plAir_refresh() { plAir::refreshAll(); }
void plAir_deselect() { plAir::deselectAll(); }
void plWFI_refresh() { plWFI::refreshAll(); }
void plWFI_deselect() { plWFI::deselectAll(); }
void plSample_refresh() { plSample::refreshAll(); }
void plSample_deselect() { plSample::deselectAll(); }
