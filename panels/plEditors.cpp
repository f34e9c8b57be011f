#include "panels/plEditors.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "core/CXLog.h"
#include "core/quDocState.h"
#include "model/quLists.h"
#include "model/quPaperValues.h"
#include "panels/plChecklists.h"
#include "panels/plLayout.h"

using namespace plLayout;

// ---- what differs between the kinds ----
//
// For each editor: its checklist columns and record lists, the values of a
// record added with "Add" and of a cleared editor, how a record's values are
// read, inserted and updated, the row text, and two differences of flow:
// whether "Add" shows the new record's values, whether "Clear" also clears
// the column's selection.

namespace
{
template <class D>
struct plEditorKind;

// What most kinds share: "Add" shows the new record, "Clear" also clears the
// column's selection, a cleared editor shows a default-made Values.
template <class Editor, class ColumnClass, class ListClass, class RecordClass>
struct plEditorKindOf
{
    using Column = ColumnClass;
    using List = ListClass;
    using Record = RecordClass;
    using Values = typename Editor::Values;
    static constexpr bool showsAddedRecord = true;
    static constexpr bool clearDeselects = true;
    static Values cleared() { return Values(); }
};

template <>
struct plEditorKind<plSurfaceCtrl> : plEditorKindOf<plSurfaceCtrl, plSurface, quSurfaceM, quSurface>
{
    static Values added()
    {
        Values values;
        values.mf = true;
        return values;
    }
    static Values of(const Record& record)
    {
        Values values;
        for (int i = 0; i < 6; ++i)
            values.line[i] = record.getLine(i);
        values.mf = record.getMF();
        values.link = record.isLink();
        return values;
    }
    static void insert(List& list, int pos, const Values& v)
    {
        list.createSurface(pos, v.line[0], v.line[1], v.line[2], v.line[3], v.line[4], v.line[5], v.mf,
                           v.link, true);
    }
    static void update(List& list, int row, const Values& v)
    {
        g_cLog.line("plSurfaceCtrl::updateValues(): line: %i MF: %i", row, v.mf ? 1 : 0);
        list.setSurface(row, v.line[0], v.line[1], v.line[2], v.line[3], v.line[4], v.line[5], v.mf, v.link);
    }
    static wxString rowText(const Values& v) { return v.line[0]; }
    static void up(List& list, int row) { list.surfaceUp(row); }
    static void down(List& list, int row) { list.surfaceDown(row); }
};

template <>
struct plEditorKind<plGownCtrl> : plEditorKindOf<plGownCtrl, plGown, quGownM, quGown>
{
    static Values added() { return {wxString(), true, false}; }
    static Values of(const Record& record) { return {record.getName(), record.getMF(), record.isLink()}; }
    static void insert(List& list, int pos, const Values& v) { list.add(pos, v.name, v.mf, v.link, true); }
    static void update(List& list, int row, const Values& v) { list.set(row, v.name, v.mf, v.link); }
    static wxString rowText(const Values& v) { return v.name; }
    static void up(List& list, int row) { list.gownUp(row); }
    static void down(List& list, int row) { list.gownDown(row); }
};

// New and copied air records are never linked, and the editor's "Link" box
// is not written back.
template <>
struct plEditorKind<plAirCtrl> : plEditorKindOf<plAirCtrl, plAir, quAirM, quAir>
{
    static constexpr bool clearDeselects = false;

    static Values added() { return {wxString(), true, false}; }
    static Values of(const Record& record) { return {record.getLine0(), record.getMF(), record.getLink()}; }
    static void insert(List& list, int pos, const Values& v) { list.createAir(pos, v.line0, v.mf, true); }
    static void update(List& list, int row, const Values& v) { list.setAir(row, v.line0, v.mf); }
    static wxString rowText(const Values& v) { return v.line0; }
    static void up(List& list, int row) { list.airUp(row); }
    static void down(List& list, int row) { list.airDown(row); }
};

// "Add" leaves the editor showing the values it showed before.
template <>
struct plEditorKind<plWFICtrl> : plEditorKindOf<plWFICtrl, plWFI, quWFIM, quWFI>
{
    static constexpr bool showsAddedRecord = false;

    static Values added() { return {wxString(), 0, false, false}; }
    static Values of(const Record& record)
    {
        return {record.getPort(), record.getUtilSampleType(), record.isWorkOrder(), record.isLink()};
    }
    static void insert(List& list, int pos, const Values& v)
    {
        list.add(pos, v.port, v.type, v.workOrder, v.link, true);
    }
    static void update(List& list, int row, const Values& v) { list.set(row, v.port, v.type, v.workOrder, v.link); }
    static wxString rowText(const Values& v) { return v.port; }
    static void up(List& list, int row) { list.wfiUp(row); }
    static void down(List& list, int row) { list.wfiDown(row); }
};

// "Add" leaves the editor showing the values it showed before.
template <>
struct plEditorKind<plSampleCtrl> : plEditorKindOf<plSampleCtrl, plSample, quSampleM, quSample>
{
    static constexpr bool showsAddedRecord = false;

    static Values added()
    {
        Values values;
        values.number = 1;
        return values;
    }
    static Values of(const Record& r)
    {
        return {r.getLine0(), r.getLot(), r.getItem(), r.getDept(), r.getStorage(), r.getNumber(), r.isLink()};
    }
    static void insert(List& list, int pos, const Values& v)
    {
        list.createSample(pos, v.line0, v.lot, v.item, v.dept, v.storage, v.number, v.link, true);
    }
    static void update(List& list, int row, const Values& v)
    {
        list.setSample(row, v.line0, v.lot, v.item, v.dept, v.storage, v.number, v.link);
    }
    static wxString rowText(const Values& v) { return v.line0; }
    static void up(List& list, int row) { list.sampleUp(row); }
    static void down(List& list, int row) { list.sampleDown(row); }
};

// The record an editor works on: the selected row of its kind's active
// column (-1 when none).
template <class D>
struct Target
{
    using Kind = plEditorKind<D>;
    typename Kind::List* list;
    typename Kind::Column* column;
    int row;

    Target()
        : list(Kind::List::instance(Kind::Column::getColActive())),
          column(Kind::Column::instance(Kind::Column::getColActive())),
          row(column ? column->getSelected() : -1)
    {
    }
    // Where "Add" and "Copy" insert: after the selected row, or at the top.
    int insertPos() const { return row + 1; }
    // Rebuilds the column's rows and selects `selected`.
    void refreshAndSelect(int selected) const
    {
        if (!column)
            return;
        column->refresh();
        column->setSelected(selected);
    }
};

// ---- controls ----

// Text fields are initially empty.
wxTextCtrl* makeText(wxWindow* parent, int id, int width)
{
    return new wxTextCtrl(parent, id, "", wxDefaultPosition, wxSize(width, -1));
}

// Buttons are at least 40 pixels wide and as wide as their label needs; the
// four of a row share the row's width.
wxButton* makeButton(wxWindow* parent, int id, const wxString& label)
{
    wxButton* button = new wxButton(parent, id, label, wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    button->SetMinSize(wxSize(std::max(40, button->GetBestSize().GetWidth()), -1));
    return button;
}

// The "MF" and "Link" boxes (or "Work Order" and "Link") side by side.
void addFlagRow(wxBoxSizer* row, wxCheckBox* first, wxCheckBox* second)
{
    row->Add(first, 0, wxALIGN_CENTER_VERTICAL);
    row->AddSpacer(8);
    row->Add(second, 0, wxALIGN_CENTER_VERTICAL);
}

} // namespace

// ---- the shared editor ----

template <class D>
D* plEditor<D>::m_pInstance = nullptr;

template <class D>
plEditor<D>::plEditor(wxWindow* parent, const wxString& caption) : wxPanel(parent, wxID_ANY)
{
    m_pBox = new wxStaticBoxSizer(wxVERTICAL, this, caption);
    SetSizer(m_pBox);
}

template <class D>
D* plEditor<D>::createInstance(wxWindow* parent)
{
    D* previous = m_pInstance;
    m_pInstance = nullptr;
    D* editor = new D(parent);
    if (previous)
    {
        // The new editor takes the old one's place in its parent's layout.
        if (wxSizer* sizer = previous->GetContainingSizer())
            sizer->Replace(previous, editor);
        previous->DestroyChildren();
        previous->Destroy();
    }
    m_pInstance = editor;
    editor->Show(true);
    return editor;
}

template <class D>
wxWindow* plEditor<D>::box() const
{
    return m_pBox->GetStaticBox();
}

template <class D>
wxBoxSizer* plEditor<D>::addRow(int lead)
{
    return plLayout::addRow(m_pBox, lead);
}

template <class D>
void plEditor<D>::addButtonRows(const plEditorButtonIds& ids)
{
    struct Button
    {
        int id;
        const char* label;
        void (plEditor::*handler)(wxCommandEvent&);
    };
    const Button rows[2][4] = {
        {{ids.copy, "Copy", &plEditor::OnButtonCopy},
         {ids.up, "Up", &plEditor::OnButtonUp},
         {ids.all, "All", &plEditor::OnButtonAll},
         {ids.clear, "Clear", &plEditor::OnButtonClear}},
        {{ids.del, "Del", &plEditor::OnButtonDelete},
         {ids.down, "Down", &plEditor::OnButtonDown},
         {ids.none, "None", &plEditor::OnButtonNone},
         {ids.add, "Add", &plEditor::OnButtonAdd}},
    };
    for (const auto& buttons : rows)
    {
        wxBoxSizer* row = addRow();
        for (const Button& button : buttons)
        {
            row->Add(makeButton(box(), button.id, button.label), 1);
            Bind(wxEVT_BUTTON, button.handler, this, button.id);
        }
    }
}

template <class D>
void plEditor<D>::writeBackEditsOf(std::initializer_list<wxWindow*> controls)
{
    for (wxWindow* control : controls)
    {
        if (dynamic_cast<wxTextCtrl*>(control))
            control->Bind(wxEVT_TEXT, &plEditor::OnValueChanged, this);
        else if (dynamic_cast<wxCheckBox*>(control))
            control->Bind(wxEVT_CHECKBOX, &plEditor::OnValueChanged, this);
        else if (dynamic_cast<wxChoice*>(control))
            control->Bind(wxEVT_CHOICE, &plEditor::OnValueChanged, this);
    }
}

template <class D>
void plEditor<D>::OnValueChanged(wxCommandEvent&)
{
    updateValues();
}

template <class D>
void plEditor<D>::updateValues()
{
    using Kind = plEditorKind<D>;
    const typename Kind::Values values = static_cast<D*>(this)->getValues();
    const Target<D> target;
    Kind::update(*target.list, target.row, values);
    if (target.column)
        target.column->setCur(Kind::rowText(values));
    if (target.list->get(target.row))
        quDoc_markModified();
}

template <class D>
void plEditor<D>::OnButtonAdd(wxCommandEvent&)
{
    using Kind = plEditorKind<D>;
    const Target<D> target;
    const int pos = target.insertPos();
    Kind::insert(*target.list, pos, Kind::added());
    if (Kind::showsAddedRecord)
        static_cast<D*>(this)->showValues(Kind::added());
    target.refreshAndSelect(pos);
    quDoc_markModified();
}

template <class D>
void plEditor<D>::OnButtonCopy(wxCommandEvent&)
{
    using Kind = plEditorKind<D>;
    const Target<D> target;
    const int pos = target.insertPos();
    Kind::insert(*target.list, pos, static_cast<D*>(this)->getValues());
    target.refreshAndSelect(pos);
    quDoc_markModified();
}

template <class D>
void plEditor<D>::OnButtonClear(wxCommandEvent&)
{
    using Kind = plEditorKind<D>;
    static_cast<D*>(this)->showValues(Kind::cleared());
    if (Kind::clearDeselects)
        if (typename Kind::Column* column = Target<D>().column)
            column->deselect();
}

template <class D>
void plEditor<D>::OnButtonDelete(wxCommandEvent&)
{
    using Kind = plEditorKind<D>;
    const Target<D> target;
    if (target.row < 0)
        return;
    target.list->free(target.row);
    target.refreshAndSelect(target.row);
    // The record that moved into the deleted row, if any, is shown.
    if (const typename Kind::Record* next = target.list->get(target.row))
        static_cast<D*>(this)->showValues(Kind::of(*next));
    else
    {
        static_cast<D*>(this)->showValues(Kind::cleared());
        if (target.column)
            target.column->deselect();
    }
    quDoc_markModified();
}

template <class D>
void plEditor<D>::OnButtonUp(wxCommandEvent&)
{
    using Kind = plEditorKind<D>;
    const Target<D> target;
    const bool moves = target.row > 0 && target.list->get(target.row);
    Kind::up(*target.list, target.row);
    target.refreshAndSelect(target.row > 0 ? target.row - 1 : 0);
    if (moves)
        quDoc_markModified();
}

template <class D>
void plEditor<D>::OnButtonDown(wxCommandEvent&)
{
    using Kind = plEditorKind<D>;
    const Target<D> target;
    const int size = target.list->size();
    const bool moves = target.row >= 0 && target.row < size - 1;
    Kind::down(*target.list, target.row);
    target.refreshAndSelect(target.row + 1 < size ? target.row + 1 : size - 1);
    if (moves)
        quDoc_markModified();
}

template <class D>
void plEditor<D>::OnButtonAll(wxCommandEvent&)
{
    const Target<D> target;
    target.list->setCheckAll(true);
    if (target.column)
        target.column->refresh();
}

template <class D>
void plEditor<D>::OnButtonNone(wxCommandEvent&)
{
    const Target<D> target;
    target.list->setCheckAll(false);
    if (target.column)
        target.column->refresh();
}

template class plEditor<plSurfaceCtrl>;
template class plEditor<plGownCtrl>;
template class plEditor<plAirCtrl>;
template class plEditor<plWFICtrl>;
template class plEditor<plSampleCtrl>;

void plEditor_show(const quSurface& record)
{
    if (plSurfaceCtrl* editor = plSurfaceCtrl::instance())
        editor->showValues(plEditorKind<plSurfaceCtrl>::of(record));
}

void plEditor_show(const quGown& record)
{
    if (plGownCtrl* editor = plGownCtrl::instance())
        editor->showValues(plEditorKind<plGownCtrl>::of(record));
}

void plEditor_show(const quAir& record)
{
    if (plAirCtrl* editor = plAirCtrl::instance())
        editor->showValues(plEditorKind<plAirCtrl>::of(record));
}

void plEditor_show(const quWFI& record)
{
    if (plWFICtrl* editor = plWFICtrl::instance())
        editor->showValues(plEditorKind<plWFICtrl>::of(record));
}

void plEditor_show(const quSample& record)
{
    if (plSampleCtrl* editor = plSampleCtrl::instance())
        editor->showValues(plEditorKind<plSampleCtrl>::of(record));
}

// ---- surface ----

plSurfaceCtrl::plSurfaceCtrl(wxWindow* parent) : plEditor(parent, "Surface")
{
    for (int i = 0; i < 6; ++i)
    {
        m_paLine[i] = makeText(box(), i, 160);
        addRow()->Add(m_paLine[i]);
    }
    m_pLinesNote = new wxStaticText(box(), wxID_ANY, "");
    addRow()->Add(m_pLinesNote);
    m_pLinesNote->Hide();
    m_pMF = new wxCheckBox(box(), 13, "MF");
    m_pLink = new wxCheckBox(box(), 14, "Link");
    addFlagRow(addRow(), m_pMF, m_pLink);
    addButtonRows({6, 15, 7, 8, 9, 10, 11, 12});
    writeBackEditsOf({m_paLine[0], m_paLine[1], m_paLine[2], m_paLine[3], m_paLine[4], m_paLine[5], m_pMF, m_pLink});
}

void plSurfaceCtrl::setVals(const wxString& line0, const wxString& line1, const wxString& line2,
                            const wxString& line3, const wxString& line4, const wxString& line5, bool mf,
                            bool link)
{
    showValues({{line0, line1, line2, line3, line4, line5}, mf, link});
}

bool plSurfaceCtrl::getMF() const { return m_pMF->GetValue(); }
void plSurfaceCtrl::setMF(bool mf) { m_pMF->SetValue(mf); }

plSurfaceCtrl::Values plSurfaceCtrl::getValues() const
{
    Values values;
    for (int i = 0; i < 6; ++i)
        values.line[i] = m_paLine[i]->GetValue();
    values.mf = m_pMF->GetValue();
    values.link = m_pLink->GetValue();
    return values;
}

void plSurfaceCtrl::showValues(const Values& values)
{
    for (int i = 0; i < 6; ++i)
        m_paLine[i]->ChangeValue(values.line[i]);
    m_pMF->SetValue(values.mf);
    m_pLink->SetValue(values.link);
}

void plSurfaceCtrl::showPrintedLines(int labelLines)
{
    const int printed = quPaper_printedLines(labelLines);
    if (printed == m_iPrintedLines)
        return;
    m_iPrintedLines = printed;
    const wxString tip = wxString::Format("Not printed: the paper prints %d label lines", printed);
    for (int i = 0; i < 6; ++i)
    {
        const bool greyed = i >= printed;
        m_paLine[i]->SetBackgroundColour(greyed ? wxColour(214, 214, 214) : wxNullColour);
        m_paLine[i]->SetForegroundColour(greyed ? wxColour(96, 96, 96) : wxNullColour);
        m_paLine[i]->SetToolTip(greyed ? tip : wxString());
        m_paLine[i]->Refresh();
    }
    if (printed < 6)
        m_pLinesNote->SetLabel(printed == 5 ? wxString("Line 6 not printed")
                                            : wxString::Format("Lines %d-6 not printed", printed + 1));
    m_pLinesNote->Show(printed < 6);
    // The note takes its row or gives it back.
    Layout();
    if (GetParent())
        GetParent()->Layout();
}

// ---- gown ----

plGownCtrl::plGownCtrl(wxWindow* parent) : plEditor(parent, "Gown")
{
    m_pName = makeText(box(), 0, 160);
    addRow()->Add(m_pName);
    m_pMF = new wxCheckBox(box(), 11, "MF");
    m_pLink = new wxCheckBox(box(), 12, "Link");
    addFlagRow(addRow(), m_pMF, m_pLink);
    addButtonRows({1, 9, 2, 3, 5, 6, 7, 8});
    addRow()->Add(makeButton(box(), ID_ALPHA, "Alpha"));
    Bind(wxEVT_BUTTON, &plGownCtrl::OnButtonAlpha, this, ID_ALPHA);
    writeBackEditsOf({m_pName, m_pMF, m_pLink});
}

void plGownCtrl::setVals(const wxString& name, bool mf, bool link)
{
    showValues({name, mf, link});
}

plGownCtrl::Values plGownCtrl::getValues() const
{
    return {m_pName->GetValue(), m_pMF->GetValue(), m_pLink->GetValue()};
}

void plGownCtrl::showValues(const Values& values)
{
    m_pName->ChangeValue(values.name);
    m_pMF->SetValue(values.mf);
    m_pLink->SetValue(values.link);
}

void plGownCtrl::OnButtonAlpha(wxCommandEvent&)
{
    const Target<plGownCtrl> target;
    target.list->sort(m_bSortDescending);
    m_bSortDescending = !m_bSortDescending;
    if (target.column)
        target.column->refresh();
    quDoc_markModified();
}

// ---- air ----

plAirCtrl::plAirCtrl(wxWindow* parent) : plEditor(parent, "Air")
{
    m_pLine0 = makeText(box(), 0, 160);
    addRow()->Add(m_pLine0);
    m_pMF = new wxCheckBox(box(), 10, "MF");
    m_pLink = new wxCheckBox(box(), 11, "Link");
    addFlagRow(addRow(), m_pMF, m_pLink);
    addButtonRows({1, 2, 3, 4, 6, 7, 8, 9});
    writeBackEditsOf({m_pLine0, m_pMF, m_pLink});
}

void plAirCtrl::setVals(const wxString& line0, bool mf, bool link)
{
    showValues({line0, mf, link});
}

bool plAirCtrl::getMF() const { return m_pMF->GetValue(); }
void plAirCtrl::setMF(bool mf) { m_pMF->SetValue(mf); }
bool plAirCtrl::getLink() const { return m_pLink->GetValue(); }
void plAirCtrl::setLink(bool link) { m_pLink->SetValue(link); }

plAirCtrl::Values plAirCtrl::getValues() const
{
    return {m_pLine0->GetValue(), m_pMF->GetValue(), m_pLink->GetValue()};
}

void plAirCtrl::showValues(const Values& values)
{
    m_pLine0->ChangeValue(values.line0);
    m_pMF->SetValue(values.mf);
    m_pLink->SetValue(values.link);
}

void plAirCtrl_setVals(const wxString& line0, bool mf, bool link)
{
    if (plAirCtrl::instance())
        plAirCtrl::instance()->setVals(line0, mf, link);
}

// ---- water ----

plWFICtrl::plWFICtrl(wxWindow* parent) : plEditor(parent, "WFI")
{
    m_pPort = makeText(box(), 0, 160);
    addRow()->Add(m_pPort);
    m_pType = makeChoice(box(), 1, {"WFI MQC", "WFI Full EP", "Clean Steam", "Drinking Water", "RO Sample"});
    addChoiceCaptioned(addRow(3), m_pType, "Type");
    m_pWorkOrder = new wxCheckBox(box(), 11, "Work Order");
    m_pLink = new wxCheckBox(box(), 12, "Link");
    addFlagRow(addRow(), m_pWorkOrder, m_pLink);
    addButtonRows({2, 3, 4, 5, 7, 8, 9, 10});
    writeBackEditsOf({m_pPort, m_pType, m_pWorkOrder, m_pLink});
}

void plWFICtrl::setVals(const wxString& port, int type, bool workOrder, bool link)
{
    showValues({port, type, workOrder, link});
}

bool plWFICtrl::getWorkOrder() const { return m_pWorkOrder->GetValue(); }
bool plWFICtrl::getLink() const { return m_pLink->GetValue(); }
void plWFICtrl::setWorkOrder(bool workOrder) { m_pWorkOrder->SetValue(workOrder); }
void plWFICtrl::setLink(bool link) { m_pLink->SetValue(link); }

plWFICtrl::Values plWFICtrl::getValues() const
{
    return {m_pPort->GetValue(), m_pType->GetSelection(), m_pWorkOrder->GetValue(), m_pLink->GetValue()};
}

void plWFICtrl::showValues(const Values& values)
{
    m_pPort->ChangeValue(values.port);
    selectChoice(m_pType, values.type);
    m_pWorkOrder->SetValue(values.workOrder);
    m_pLink->SetValue(values.link);
    Refresh();
}

// ---- generic sample ----

bool plSampleCtrl::s_bCreated = false;

plSampleCtrl::plSampleCtrl(wxWindow* parent) : plEditor(parent, "Sample")
{
    m_pLine0 = makeText(box(), 0, 160);
    addRow()->Add(m_pLine0);
    m_pLot = makeText(box(), 1, 64);
    m_pItem = makeText(box(), 2, 52);
    wxBoxSizer* row = addRow();
    row->Add(m_pLot, 0, wxALIGN_CENTER_VERTICAL);
    row->AddSpacer(4);
    addCaptioned(row, m_pItem, "Lot/Item", 3);
    m_pDept = makeChoice(box(), 12, {"AQC", "MQC"});
    m_pStorage = makeChoice(box(), 13, {"RT", "2-8C"});
    row = addRow(3);
    row->Add(m_pDept);
    row->Add(m_pStorage);
    m_pNumber = makeSpin(box(), 3);
    addCaptioned(addRow(3), m_pNumber, "Samples", 3);
    m_pLink = new wxCheckBox(box(), 15, "Link");
    addRow()->Add(m_pLink);
    addButtonRows({4, 5, 6, 7, 8, 9, 10, 11});
    writeBackEditsOf({m_pLine0, m_pLot, m_pItem, m_pDept, m_pStorage, m_pLink});
    m_pNumber->Bind(wxEVT_SPINCTRL, &plSampleCtrl::OnNumberSpin, this);
    s_bCreated = true;
}

void plSampleCtrl::OnNumberSpin(wxCommandEvent&)
{
    if (s_bCreated)
        updateValues();
}

void plSampleCtrl::setVals(const wxString& line0, const wxString& lot, const wxString& item, int dept,
                           int storage, int number, bool link)
{
    showValues({line0, lot, item, dept, storage, number, link});
}

int plSampleCtrl::getDeptChoice() const { return m_pDept->GetSelection(); }
int plSampleCtrl::getStorageChoice() const { return m_pStorage->GetSelection(); }
int plSampleCtrl::getNumber() const { return m_pNumber->GetValue(); }
bool plSampleCtrl::getLink() const { return m_pLink->GetValue(); }
void plSampleCtrl::setDeptChoice(int dept) { selectChoice(m_pDept, dept); }
void plSampleCtrl::setStorageChoice(int storage) { selectChoice(m_pStorage, storage); }
void plSampleCtrl::setNumber(int number) { m_pNumber->SetValue(number); }
void plSampleCtrl::setLink(bool link) { m_pLink->SetValue(link); }

plSampleCtrl::Values plSampleCtrl::getValues() const
{
    return {m_pLine0->GetValue(), m_pLot->GetValue(), m_pItem->GetValue(), getDeptChoice(),
            getStorageChoice(), getNumber(), getLink()};
}

void plSampleCtrl::showValues(const Values& values)
{
    m_pLine0->ChangeValue(values.line0);
    m_pLot->ChangeValue(values.lot);
    m_pItem->ChangeValue(values.item);
    setDeptChoice(values.dept);
    setStorageChoice(values.storage);
    setNumber(values.number);
    setLink(values.link);
}
