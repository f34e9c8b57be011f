/*
 * Shows one record of a sample kind in a form and writes each change straight back to the record
 * list. The shared editor template does the work, and a traits struct per kind tells it which list
 * to use and how to read, insert, update and move records. The window calls showRecord(), which
 * sets the column and row that later edits and buttons act on. A change in a control goes through
 * updateValues(), which updates that record or, when text is typed with nothing selected, starts a
 * new one. Changes are then told to the window as record events carrying an edit description.
 */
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
#include "model/quDocState.h"
#include "model/quLists.h"
#include "model/quPaperValues.h"
#include "panels/plEvents.h"
#include "panels/plLayout.h"

using namespace plLayout;

// ---- what differs between the kinds ----
//
// For each editor: its kind, its record lists, the values of a record added
// with "Add" and of an editor without a record, how a record's values are
// read, inserted and updated, and how records move.

namespace
{
// Declared but not defined, so an editor class without its own specialization below fails to
// compile instead of getting some default behaviour.
template <class D>
struct plEditorKind;

// What the kinds share: an editor without a record shows a default-made
// Values.
template <class Editor, int KindId, class ListClass, class RecordClass>
struct plEditorKindOf
{
    // The id also picks the row of s_aNoun and goes out with every record event, so the nouns have
    // to stay in the order of the quKIND_ values.
    static constexpr int id = KindId;
    using List = ListClass;
    using Record = RecordClass;
    using Values = typename Editor::Values;
};

// A record of the kind in words, one and many ("surface", "surfaces").
const char* const s_aNoun[quKIND_COUNT][2] = {{"surface", "surfaces"},
                                              {"gown operator", "gown operators"},
                                              {"air position", "air positions"},
                                              {"water port", "water ports"},
                                              {"sample", "samples"}};

template <>
struct plEditorKind<plSurfaceCtrl> : plEditorKindOf<plSurfaceCtrl, quKIND_SURFACE, quSurfaceM, quSurface>
{
    // Used in two places: showRecord() shows these values when there is no record, and
    // OnButtonAdd() inserts them. Changing them changes both what an empty editor offers and what
    // Add creates.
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
    // The closing true does not come from the values: every insert passes it, and startRecord()
    // tells the user that the new record is ticked for printing.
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
    // Callers keep the row in range: OnButtonUp() moves only rows above 0, and OnButtonDown() only
    // rows before the last one.
    static void up(List& list, int row) { list.surfaceUp(row); }
    static void down(List& list, int row) { list.surfaceDown(row); }
};

template <>
struct plEditorKind<plGownCtrl> : plEditorKindOf<plGownCtrl, quKIND_GOWN, quGownM, quGown>
{
    // The braces fill the values by position: name, mf, link. The last two are both bool, so a
    // swapped pair would still compile and exchange the flags without a word.
    static Values added() { return {wxString(), true, false}; }
    static Values of(const Record& record) { return {record.getName(), record.getMF(), record.isLink()}; }
    static void insert(List& list, int pos, const Values& v) { list.add(pos, v.name, v.mf, v.link, true); }
    static void update(List& list, int row, const Values& v) { list.set(row, v.name, v.mf, v.link); }
    static void up(List& list, int row) { list.gownUp(row); }
    static void down(List& list, int row) { list.gownDown(row); }
};

// The air list's insert and update carry no link flag: new air records are
// never linked, and the editor sets the flag on the record itself.
template <>
struct plEditorKind<plAirCtrl> : plEditorKindOf<plAirCtrl, quKIND_AIR, quAirM, quAir>
{
    static Values added() { return {wxString(), true, false}; }
    static Values of(const Record& record) { return {record.getLine0(), record.getMF(), record.getLink()}; }
    static void insert(List& list, int pos, const Values& v) { list.createAir(pos, v.line0, v.mf, true); }
    // The link flag is dropped here, so for air records the setLink() call that follows
    // Kind::update() in updateValues() is the one that stores it.
    static void update(List& list, int row, const Values& v) { list.setAir(row, v.line0, v.mf); }
    static void up(List& list, int row) { list.airUp(row); }
    static void down(List& list, int row) { list.airDown(row); }
};

template <>
struct plEditorKind<plWFICtrl> : plEditorKindOf<plWFICtrl, quKIND_WFI, quWFIM, quWFI>
{
    // The type is a position in the choice list that plWFICtrl builds, so 0 is its first entry,
    // "WFI MQC". Reordering that list would change what the numbers held by existing records mean.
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
    static void up(List& list, int row) { list.wfiUp(row); }
    static void down(List& list, int row) { list.wfiDown(row); }
};

template <>
struct plEditorKind<plSampleCtrl> : plEditorKindOf<plSampleCtrl, quKIND_SAMPLE, quSampleM, quSample>
{
    static Values added()
    {
        Values values;
        // The number is how many labels the sample gets, so a new sample starts with one label
        // rather than with none.
        values.number = 1;
        return values;
    }
    static Values of(const Record& r)
    {
        // Filled by position. Dept, storage and number are all plain numbers side by side, so a
        // wrong order here would compile and mix them up.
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
    static void up(List& list, int row) { list.sampleUp(row); }
    static void down(List& list, int row) { list.sampleDown(row); }
};

// ---- controls ----

// Text fields are initially empty.
wxTextCtrl* makeText(wxWindow* parent, int id, int width)
{
    // The id has to be unique within its editor: updateValues() looks the control up again by it,
    // and buttons are bound by id. The height of -1 leaves the height to the toolkit.
    return new wxTextCtrl(parent, id, "", wxDefaultPosition, wxSize(width, -1));
}

// Shows `text` in a field; a field that shows it already is left alone, so
// that the cursor of the field being typed in stays where it is.
void showText(wxTextCtrl* field, const wxString& text)
{
    // ChangeValue() sends no wxEVT_TEXT, which SetValue() would. With SetValue(), showing a record
    // would come back through OnValueChanged() as if the user had typed it.
    if (field->GetValue() != text)
        field->ChangeValue(text);
}

// Buttons are at least 40 pixels wide and as wide as their label needs; the
// four of a row share the row's width.
wxButton* makeButton(wxWindow* parent, int id, const wxString& label)
{
    wxButton* button = new wxButton(parent, id, label, wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    // wxBU_EXACTFIT lets the best size follow the label alone. A label that needs 28 pixels gives
    // a button of 40, one that needs 63 keeps 63.
    button->SetMinSize(wxSize(std::max(40, button->GetBestSize().GetWidth()), -1));
    return button;
}

// What the six lines of a surface's label are for.
const char* const s_aLineTips[6] = {
    "Label line 1: the sampling site (\"Floor at airlock 1.05\"), printed beside the date",
    "Label line 2, such as the room or corridor",
    "Label line 3, such as the grade or zone",
    "Label line 4: printed when the paper prints 4 or more lines (Label Lines on the Paper page)",
    "Label line 5: printed when the paper prints 5 or more lines (Label Lines on the Paper page)",
    "Label line 6: printed when the paper prints 6 lines (Label Lines on the Paper page)",
};

const char* const s_szMFTip =
    "Media fill: when \"MediaFill\" is ticked on the Options page, this point's labels are marked (MF)";

// The "MF" and "Link" boxes (or "Work Order" and "Link") side by side.
void addFlagRow(wxBoxSizer* row, wxCheckBox* first, wxCheckBox* second)
{
    row->Add(first, 0, wxALIGN_CENTER_VERTICAL);
    row->AddSpacer(8);
    row->Add(second, 0, wxALIGN_CENTER_VERTICAL);
}

} // namespace

// ---- the shared editor ----

plRecordEditor::plRecordEditor(wxWindow* parent, const wxString& caption) : wxPanel(parent, wxID_ANY)
{
    // The box and its sizer are set up in this base constructor because the constructors of the
    // kinds add their rows to it right afterwards.
    m_pBox = plLayout::makeBox(this, wxVERTICAL, caption);
    SetSizer(m_pBox);
}

template <class D>
D* plEditor<D>::m_pInstance = nullptr;

template <class D>
plEditor<D>::plEditor(wxWindow* parent, const wxString& caption) : plRecordEditor(parent, caption)
{
}

// Creates the kind's single editor, or replaces the one that exists. A replacement starts without
// a record, so the window has to name the record to show again.
template <class D>
D* plEditor<D>::createInstance(wxWindow* parent)
{
    D* previous = m_pInstance;
    // While the new editor is being built, instance() gives null rather than the old editor or a
    // half-built one.
    m_pInstance = nullptr;
    D* editor = new D(parent);
    if (previous)
    {
        // The new editor takes the old one's place in its parent's layout.
        if (wxSizer* sizer = previous->GetContainingSizer())
            sizer->Replace(previous, editor);
        // The children go first, while the editor is still whole: their events are bound to its
        // methods, and the window's own destructor would delete them only after the derived parts
        // are gone.
        previous->DestroyChildren();
        previous->Destroy();
    }
    m_pInstance = editor;
    // No record is shown until the window names one.
    editor->showRecord(0, -1);
    editor->Show(true);
    return editor;
}

// Controls are children of the static box, not of the editor panel. Their command events climb
// from there to the editor, which is how handlers bound on the editor itself are reached.
template <class D>
wxWindow* plEditor<D>::box() const
{
    return m_pBox->GetStaticBox();
}

template <class D>
wxBoxSizer* plEditor<D>::addRow(int lead)
{
    // The qualification is needed: inside the class the method of the same name hides the layout
    // function, in spite of the using directive above.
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
        const char* tip;
        // Marks the buttons that act on the record shown. They are collected in m_recordButtons
        // and greyed while there is none; All, None and Add work on the column and stay enabled.
        bool needsRecord;
    };
    // The letter after each & is the button's Alt key and is repeated in its tip, so the two
    // change together. The letters must differ within an editor: C, U, L, R, D, O, N and A are
    // taken here, and the gown editor adds S.
    const Button rows[2][4] = {
        {{ids.copy, "&Copy", &plEditor::OnButtonCopy, "Insert a copy of this record below it (Alt+C)", true},
         {ids.up, "&Up", &plEditor::OnButtonUp, "Move this record one row up (Alt+U)", true},
         {ids.all, "A&ll", &plEditor::OnButtonAll, "Tick every record of this column for printing (Alt+L)", false},
         {ids.clear, "Clea&r", &plEditor::OnButtonClear,
          "Let go of this record without changing it: nothing is selected and the fields are empty, ready to "
          "type a new record (nothing is deleted; Alt+R)",
          true}},
        {{ids.del, "&Del", &plEditor::OnButtonDelete, "Delete this record (Edit > Undo brings it back; Alt+D)",
          true},
         {ids.down, "D&own", &plEditor::OnButtonDown, "Move this record one row down (Alt+O)", true},
         {ids.none, "&None", &plEditor::OnButtonNone, "Untick every record of this column (Alt+N)", false},
         {ids.add, "&Add", &plEditor::OnButtonAdd,
          "Insert a new record below the selected one (at the top of the column when none is selected; Alt+A)",
          false}},
    };
    for (const auto& buttons : rows)
    {
        wxBoxSizer* row = addRow();
        for (const Button& button : buttons)
        {
            wxButton* control = makeButton(box(), button.id, button.label);
            control->SetToolTip(button.tip);
            row->Add(control, 1);
            // Bound on the editor with the button's id as filter, so two buttons of one editor
            // sharing an id would each run both handlers' actions or the wrong one.
            Bind(wxEVT_BUTTON, button.handler, this, button.id);
            if (button.needsRecord)
                m_recordButtons.push_back(control);
        }
    }
}

// Registers the controls whose changes are written to the record. The type of each control decides
// which event is bound; one that fits none of the three types, such as the sample's number field,
// only gets the focus counter and needs its own binding.
template <class D>
void plEditor<D>::writeBackEditsOf(std::initializer_list<wxWindow*> controls)
{
    for (wxWindow* control : controls)
    {
        m_valueControls.push_back(control);
        if (dynamic_cast<wxTextCtrl*>(control))
            control->Bind(wxEVT_TEXT, &plEditor::OnValueChanged, this);
        else if (dynamic_cast<wxCheckBox*>(control))
            control->Bind(wxEVT_CHECKBOX, &plEditor::OnValueChanged, this);
        else if (dynamic_cast<wxChoice*>(control))
            control->Bind(wxEVT_CHOICE, &plEditor::OnValueChanged, this);
        // What is typed into a field until it loses the focus is one edit.
        control->Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& event) {
            ++m_iFocusCount;
            // Without Skip() the toolkit's own handling of the focus would not run.
            event.Skip();
        });
    }
}

// The link box is kept out of m_valueControls because those are always enabled, while this box is
// open only for a linked record.
template <class D>
void plEditor<D>::setLinkBox(wxCheckBox* link)
{
    m_pLinkBox = link;
    link->SetToolTip("Ticked: the record comes from the linked protocol (Options page) and is not saved "
                     "with this protocol.\nUntick it to make the record this protocol's own; it is then "
                     "kept at the next Save.\nA record of this protocol cannot be ticked.");
    link->Bind(wxEVT_CHECKBOX, &plEditor::OnValueChanged, this);
}

template <class D>
void plEditor<D>::OnValueChanged(wxCommandEvent& event)
{
    updateValues(event.GetId());
}

template <class D>
void plEditor<D>::enableForRecord(bool hasRecord, bool linked)
{
    // The fields stay open without a record: what is typed there starts a
    // new one.
    for (wxWindow* control : m_valueControls)
        control->Enable(true);
    // Called each time a record is shown, so the buttons follow the selection. Several handlers
    // still test for a missing record themselves and do not rely on the greying.
    for (wxWindow* button : m_recordButtons)
        button->Enable(hasRecord);
    // The box can only take the link flag away.
    if (m_pLinkBox)
        m_pLinkBox->Enable(hasRecord && linked);
}

template <class D>
void plEditor<D>::showRecord(int column, int row)
{
    using Kind = plEditorKind<D>;
    // A column outside 0 to 3 falls back to column 0: both -1 and 4 give 0.
    m_iColumn = column >= 0 && column <= 3 ? column : 0;
    const typename Kind::Record* record = Kind::List::instance(m_iColumn)->get(row);
    // The list decides whether the row exists. Whenever it gives no record, whatever row was asked
    // for, m_iRow becomes -1, and the other methods read that as nothing selected.
    m_iRow = record ? row : -1;
    // Without a record the fields show what a new record gets.
    static_cast<D*>(this)->showValues(record ? Kind::of(*record) : Kind::added());
    enableForRecord(record != nullptr, record && record->isLink());
}

template <class D>
wxString plEditor<D>::noun(bool many) const
{
    return s_aNoun[plEditorKind<D>::id][many ? 1 : 0];
}

template <class D>
wxString plEditor<D>::columnName() const
{
    // The box label and the column number, for example "Surface 2", the same words the checklist
    // column has as its title.
    return m_pBox->GetStaticBox()->GetLabel() + wxString::Format(" %d", m_iColumn);
}

// Every change by the user ends here, with the id of the control changed. All values are read from
// the fields and written together, so the fields must already show the whole record; showRecord()
// sees to that.
template <class D>
void plEditor<D>::updateValues(int control)
{
    using Kind = plEditorKind<D>;
    typename Kind::List* list = Kind::List::instance(m_iColumn);
    typename Kind::Record* record = list->get(m_iRow);
    typename Kind::Values values = static_cast<D*>(this)->getValues();
    if (!record)
    {
        // Only text typed starts a record: a box ticked, a choice or a
        // number changed with nothing selected sets what the record typed
        // next gets, and adds nothing that would print.
        if (!dynamic_cast<wxTextCtrl*>(FindWindow(control)))
        {
            // The setting is kept only in the control itself. It reaches a record when text is
            // typed next, because startRecord() is given everything the fields hold at that
            // moment.
            plEvents_status(this, "Nothing selected: the " + noun() + " typed next in " + columnName() +
                                      " gets this setting (select a record to change it)");
            return;
        }
        startRecord(values, control);
        return;
    }
    // The box takes a record from the linked protocol into this one; it
    // never turns one of this protocol's records into a linked one (the
    // record would not be saved).
    const bool wasLinked = record->isLink();
    // Of the four combinations only this one is refused: an own record with the box ticked. The
    // box is set back, which sends no event, and nothing is stored or marked as modified.
    if (!wasLinked && values.link)
    {
        m_pLinkBox->SetValue(false);
        return;
    }
    Kind::update(*list, m_iRow, values);
    record->setLink(values.link);
    // Once the record is this protocol's own, its box is disabled, so the step cannot be taken
    // back by ticking it again.
    if (wasLinked != values.link)
        enableForRecord(true, values.link);
    quDoc_markModified();
    // The closing false goes with a change inside one row; columnChanged() passes true, for edits
    // that can touch the column's other rows. The document is marked before the event, so handlers
    // already find it modified.
    plRecordEvent changed(plEVT_RECORD_CHANGED, Kind::id, m_iColumn, m_iRow, false);
    changed.SetEventObject(this);
    changed.setEdit({"Edit " + noun(), mergeKey(control), wxString()});
    ProcessWindowEvent(changed);
}

// Names one stretch of typing: kind, column, row, control and focus visit. Kind 0, column 1, row
// 2, control 0 at the seventh focus gives "0:1:2:0:7"; each further letter typed there gives the
// same key, and any other record, field or visit a different one.
template <class D>
wxString plEditor<D>::mergeKey(int control) const
{
    return wxString::Format("%d:%d:%d:%d:%d", plEditorKind<D>::id, m_iColumn, m_iRow, control, m_iFocusCount);
}

// V stands for the kind's Values. The editor class is still incomplete when this template is
// instantiated as its base, so the class declaration cannot name the nested type. The values are
// taken by copy because the link flag is changed below.
template <class D>
template <class V>
void plEditor<D>::startRecord(V values, int control)
{
    using Kind = plEditorKind<D>;
    typename Kind::List* list = Kind::List::instance(m_iColumn);
    // Where Add puts a record without a selection: at the top of the column,
    // in place of the blank placeholder of an empty column.
    if (list->size() == 1 && list->get(0)->isBlank() && !list->get(0)->isLink())
        list->free(0);
    // A record typed here belongs to this protocol; with the link flag set it would not be saved.
    values.link = false;
    Kind::insert(*list, 0, values);
    quDoc_markModified();
    // Has to come before mergeKey() on the next line. The key then names row 0, as it will for the
    // next letter typed into the same field; with -1 the first letter would have a key of its own.
    m_iRow = 0;
    columnChanged(0, {"Add " + noun(), mergeKey(control),
                      "New " + noun() + " at the top of " + columnName() + ", ticked for printing"});
}

// Last step of each edit that adds, removes, moves or ticks records. The editor shows the row
// first, which corrects m_iRow to -1 if there is no such record, and the event then reports that
// row rather than the one passed in.
template <class D>
void plEditor<D>::columnChanged(int row, const plEdit& edit)
{
    showRecord(m_iColumn, row);
    plRecordEvent changed(plEVT_RECORD_CHANGED, plEditorKind<D>::id, m_iColumn, m_iRow, true);
    changed.SetEventObject(this);
    changed.setEdit(edit);
    ProcessWindowEvent(changed);
}

template <class D>
void plEditor<D>::OnButtonAdd(wxCommandEvent&)
{
    using Kind = plEditorKind<D>;
    typename Kind::List* list = Kind::List::instance(m_iColumn);
    // After the record shown, or at the top of the column (in place of the
    // blank placeholder of an empty column).
    int pos = m_iRow + 1;
    // Only with nothing selected is the placeholder replaced. If the user has selected it, m_iRow
    // is 0, it stays, and the new record goes to row 1. Without a selection the position is -1 + 1
    // = 0, the top of the column.
    if (m_iRow < 0 && list->size() == 1 && list->get(0)->isBlank() && !list->get(0)->isLink())
        list->free(0);
    // Inserts the kind's starting values, not what the fields hold; only startRecord() and
    // OnButtonCopy() take over the fields.
    Kind::insert(*list, pos, Kind::added());
    quDoc_markModified();
    columnChanged(pos, {"Add " + noun(), wxString(), "New " + noun() + " in " + columnName() + ": type its text"});
    // The new record's text is typed next: the focus leaves the button, which
    // would take a space typed for another record.
    if (wxWindow* first = firstField())
        first->SetFocus();
}

template <class D>
void plEditor<D>::OnButtonCopy(wxCommandEvent&)
{
    using Kind = plEditorKind<D>;
    // No record is shown, so the fields hold only starting values and there is nothing to copy.
    if (m_iRow < 0)
        return;
    // The copy is a new record of this protocol, also of a linked record:
    // a linked copy would not be saved.
    typename Kind::Values values = static_cast<D*>(this)->getValues();
    values.link = false;
    // The copy goes directly below and becomes the record shown: copying row 2 shows row 3, and
    // further typing changes the copy, not the record it came from.
    const int pos = m_iRow + 1;
    Kind::insert(*Kind::List::instance(m_iColumn), pos, values);
    quDoc_markModified();
    columnChanged(pos, {"Copy " + noun(), wxString(), "Copied the " + noun() + " below it"});
}

template <class D>
void plEditor<D>::OnButtonClear(wxCommandEvent&)
{
    // No list is touched, so the document is not marked as modified. The event with row -1 tells
    // the window that nothing is selected any more.
    showRecord(m_iColumn, -1);
    plRecordEvent selected(plEVT_RECORD_SELECTED, plEditorKind<D>::id, m_iColumn, -1);
    selected.SetEventObject(this);
    ProcessWindowEvent(selected);
    plEvents_status(this, "Nothing selected: what you type now is a new " + noun() + " in " + columnName() +
                              " (nothing was deleted)");
}

template <class D>
void plEditor<D>::OnButtonDelete(wxCommandEvent&)
{
    using Kind = plEditorKind<D>;
    typename Kind::List* list = Kind::List::instance(m_iColumn);
    if (!list->get(m_iRow))
        return;
    // The list is asked again after this for the same row. In a column of three, deleting row 1
    // shows the former row 2, now at row 1; deleting row 2 leaves no record there, so nothing is
    // selected.
    list->free(m_iRow);
    quDoc_markModified();
    // The record that moved into the deleted row, if any, is shown.
    columnChanged(list->get(m_iRow) ? m_iRow : -1,
                  {"Delete " + noun(), wxString(), "Deleted the " + noun() + " (Edit > Undo brings it back)"});
}

template <class D>
void plEditor<D>::OnButtonUp(wxCommandEvent&)
{
    using Kind = plEditorKind<D>;
    typename Kind::List* list = Kind::List::instance(m_iColumn);
    if (!list->get(m_iRow))
        return;
    if (m_iRow > 0)
    {
        Kind::up(*list, m_iRow);
        quDoc_markModified();
    }
    // The editor follows the record it moved: row 3 becomes row 2. The first row has nowhere to
    // go, so the list is left alone and row 0 is shown again.
    columnChanged(m_iRow > 0 ? m_iRow - 1 : 0, {"Move " + noun(), wxString(), wxString()});
}

template <class D>
void plEditor<D>::OnButtonDown(wxCommandEvent&)
{
    using Kind = plEditorKind<D>;
    typename Kind::List* list = Kind::List::instance(m_iColumn);
    if (!list->get(m_iRow))
        return;
    const int size = list->size();
    if (m_iRow < size - 1)
    {
        Kind::down(*list, m_iRow);
        quDoc_markModified();
    }
    // Follows the record down, but not past the end: with four records, row 1 becomes row 2 and
    // row 3 stays row 3.
    columnChanged(m_iRow + 1 < size ? m_iRow + 1 : size - 1, {"Move " + noun(), wxString(), wxString()});
}

template <class D>
void plEditor<D>::OnButtonAll(wxCommandEvent&)
{
    // Applies to the whole column and needs no selection. m_iRow is passed on unchanged, so the
    // record shown stays shown, or still none if it was -1.
    plEditorKind<D>::List::instance(m_iColumn)->setCheckAll(true);
    columnChanged(m_iRow, {"Tick " + columnName(), wxString(), "Ticked every " + noun() + " of " + columnName()});
}

template <class D>
void plEditor<D>::OnButtonNone(wxCommandEvent&)
{
    plEditorKind<D>::List::instance(m_iColumn)->setCheckAll(false);
    columnChanged(m_iRow,
                  {"Untick " + columnName(), wxString(), "Unticked every " + noun() + " of " + columnName()});
}

// The method bodies live in this .cpp, so other files can link against them only through these
// instantiations. They come after the kinds' specializations and the method definitions, which
// they need; a new kind needs a line of its own.
template class plEditor<plSurfaceCtrl>;
template class plEditor<plGownCtrl>;
template class plEditor<plAirCtrl>;
template class plEditor<plWFICtrl>;
template class plEditor<plSampleCtrl>;

// ---- surface ----

plSurfaceCtrl::plSurfaceCtrl(wxWindow* parent) : plEditor(parent, "Surface")
{
    for (int i = 0; i < 6; ++i)
    {
        // The control's id is the line's index, 0 to 5. The buttons and boxes below share the rest
        // of 0 to 15, each number used once.
        m_paLine[i] = makeText(box(), i, 160);
        m_paLine[i]->SetToolTip(s_aLineTips[i]);
        addCaptioned(addRow(), m_paLine[i], wxString::Format("Line %d", i + 1));
    }
    m_pLinesNote = new wxStaticText(box(), wxID_ANY, "");
    addRow()->Add(m_pLinesNote);
    m_pLinesNote->Hide();
    m_pMF = new wxCheckBox(box(), 13, "MF");
    m_pLink = new wxCheckBox(box(), 14, "Link");
    addFlagRow(addRow(), m_pMF, m_pLink);
    m_pMF->SetToolTip(s_szMFTip);
    addButtonRows({6, 15, 7, 8, 9, 10, 11, 12});
    // The link box is left out here and handed to setLinkBox() instead, which binds it and gives
    // it its own enabling rule.
    writeBackEditsOf({m_paLine[0], m_paLine[1], m_paLine[2], m_paLine[3], m_paLine[4], m_paLine[5], m_pMF});
    setLinkBox(m_pLink);
}

// Changes only what the editor displays. No event is sent, so the record stays as it is until the
// user's next change, which writes all the fields back.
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
        showText(m_paLine[i], values.line[i]);
    // Unlike SetValue() of a text field, that of a check box sends no event, so it needs no
    // counterpart to showText().
    m_pMF->SetValue(values.mf);
    m_pLink->SetValue(values.link);
}

// Greys the lines the paper does not print and says so in a note. The fields remain editable, and
// their text is still stored with the record.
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
        // wxNullColour gives the field its default colour back, so the grey does not stick when
        // the paper later prints more lines.
        m_paLine[i]->SetBackgroundColour(greyed ? wxColour(214, 214, 214) : wxNullColour);
        m_paLine[i]->SetForegroundColour(greyed ? wxColour(96, 96, 96) : wxNullColour);
        m_paLine[i]->SetToolTip(greyed ? tip + "\n" + s_aLineTips[i] : wxString(s_aLineTips[i]));
        m_paLine[i]->Refresh();
    }
    if (printed < 6)
        m_pLinesNote->SetLabel(printed == 5 ? wxString("Line 6 not printed")
                                            : wxString::Format("Lines %d-6 not printed", printed + 1));
    m_pLinesNote->Show(printed < 6);
    // The note takes its row or gives it back.
    Layout();
    // Showing or hiding the note changes the height the editor needs, so the parent has to divide
    // its space anew as well.
    if (GetParent())
        GetParent()->Layout();
}

// ---- gown ----

plGownCtrl::plGownCtrl(wxWindow* parent) : plEditor(parent, "Gown")
{
    m_pName = makeText(box(), 0, 160);
    m_pName->SetToolTip("The operator whose gown is sampled (a name or a badge number); each ticked operator "
                        "gets a label for every gown site");
    addCaptioned(addRow(), m_pName, "Name");
    m_pMF = new wxCheckBox(box(), 11, "MF");
    m_pLink = new wxCheckBox(box(), 12, "Link");
    addFlagRow(addRow(), m_pMF, m_pLink);
    m_pMF->SetToolTip(s_szMFTip);
    addButtonRows({1, 9, 2, 3, 5, 6, 7, 8});
    wxButton* alpha = makeButton(box(), ID_ALPHA, "&Sort");
    alpha->SetToolTip("Sort this column by name: A to Z, and Z to A at the next press (Alt+S)");
    addRow()->Add(alpha);
    // Bound apart from the shared buttons and not added to m_recordButtons: sorting concerns the
    // whole column and stays possible without a selection.
    Bind(wxEVT_BUTTON, &plGownCtrl::OnButtonAlpha, this, ID_ALPHA);
    writeBackEditsOf({m_pName, m_pMF});
    setLinkBox(m_pLink);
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
    showText(m_pName, values.name);
    m_pMF->SetValue(values.mf);
    m_pLink->SetValue(values.link);
}

void plGownCtrl::OnButtonAlpha(wxCommandEvent&)
{
    quGownM* list = quGownM::instance(m_iColumn);
    // The record shown stays shown wherever the sort puts it.
    const quGown* shown = list->get(m_iRow);
    // The record shown is found again by its address, so this relies on the sort moving the
    // records themselves and not copying their contents between them. With nothing selected the
    // pointer is null, matches no row, and the row stays -1.
    list->sort(m_bSortDescending);
    // The direction belongs to the editor, not to a column: it turns over at each press, whichever
    // column was sorted.
    m_bSortDescending = !m_bSortDescending;
    int row = -1;
    for (int i = 0; i < list->size(); ++i)
        if (list->get(i) == shown)
            row = i;
    quDoc_markModified();
    columnChanged(row, {"Sort " + columnName(), wxString(), "Sorted " + columnName() + " by name"});
}

// ---- air ----

plAirCtrl::plAirCtrl(wxWindow* parent) : plEditor(parent, "Air")
{
    m_pLine0 = makeText(box(), 0, 160);
    m_pLine0->SetToolTip("The air sampling position, printed on its labels");
    addCaptioned(addRow(), m_pLine0, "Position");
    m_pMF = new wxCheckBox(box(), 10, "MF");
    m_pLink = new wxCheckBox(box(), 11, "Link");
    addFlagRow(addRow(), m_pMF, m_pLink);
    m_pMF->SetToolTip(s_szMFTip);
    addButtonRows({1, 2, 3, 4, 6, 7, 8, 9});
    writeBackEditsOf({m_pLine0, m_pMF});
    setLinkBox(m_pLink);
}

void plAirCtrl::setVals(const wxString& line0, bool mf, bool link)
{
    showValues({line0, mf, link});
}

// These four read or set the boxes alone. Setting one sends no event and leaves the record
// unchanged.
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
    showText(m_pLine0, values.line0);
    m_pMF->SetValue(values.mf);
    m_pLink->SetValue(values.link);
}

// Does nothing while there is no air editor, which includes the time createInstance() takes to
// build a replacement.
void plAirCtrl_setVals(const wxString& line0, bool mf, bool link)
{
    if (plAirCtrl::instance())
        plAirCtrl::instance()->setVals(line0, mf, link);
}

// ---- water ----

plWFICtrl::plWFICtrl(wxWindow* parent) : plEditor(parent, "WFI")
{
    m_pPort = makeText(box(), 0, 160);
    m_pPort->SetToolTip("The water or clean-steam port (point of use), printed on its labels");
    addCaptioned(addRow(), m_pPort, "Port");
    // The position of an entry is the type number stored in the record: "Clean Steam" is 2. New
    // entries therefore belong at the end.
    m_pType = makeChoice(box(), 1, {"WFI MQC", "WFI Full EP", "Clean Steam", "Drinking Water", "RO Sample"});
    m_pType->SetToolTip("What the port gives: it decides the labels of the port");
    addChoiceCaptioned(addRow(3), m_pType, "Type");
    m_pWorkOrder = new wxCheckBox(box(), 11, "Work Order");
    m_pLink = new wxCheckBox(box(), 12, "Link");
    addFlagRow(addRow(), m_pWorkOrder, m_pLink);
    m_pWorkOrder->SetToolTip("Print the work order number (WO# on the Options page) on this port's labels");
    addButtonRows({2, 3, 4, 5, 7, 8, 9, 10});
    writeBackEditsOf({m_pPort, m_pType, m_pWorkOrder});
    setLinkBox(m_pLink);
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
    // Filled by position like the record values: port, type, work order, link. The type is the
    // choice's selected position, not its text.
    return {m_pPort->GetValue(), m_pType->GetSelection(), m_pWorkOrder->GetValue(), m_pLink->GetValue()};
}

void plWFICtrl::showValues(const Values& values)
{
    showText(m_pPort, values.port);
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
    m_pLine0->SetToolTip("What the sample is, printed on its labels");
    addCaptioned(addRow(), m_pLine0, "Name");
    m_pLot = withTip(makeText(box(), 1, 72), "CPR/Lot number of the sample");
    m_pItem = withTip(makeText(box(), 2, 60), "Item number of the sample");
    wxBoxSizer* row = addRow();
    addCaptioned(row, m_pLot, "Lot", 3);
    row->AddSpacer(8);
    addCaptioned(row, m_pItem, "Item", 3);
    // As with the port types, dept and storage are stored as positions: AQC is 0 and MQC 1, RT is
    // 0 and 2-8C is 1.
    m_pDept = withTip(makeChoice(box(), 12, {"AQC", "MQC"}), "Department the sample goes to: AQC or MQC");
    m_pStorage = withTip(makeChoice(box(), 13, {"RT", "2-8C"}),
                         "Storage of the sample: room temperature (RT) or 2 to 8 degrees C");
    row = addRow(3);
    addChoiceCaptioned(row, m_pDept, "Dept");
    row->AddSpacer(8);
    addChoiceCaptioned(row, m_pStorage, "Storage");
    m_pNumber = withTip(makeSpin(box(), 3), "How many labels this sample gets");
    addCaptioned(addRow(3), m_pNumber, "Samples", 3);
    m_pLink = new wxCheckBox(box(), 15, "Link");
    addRow()->Add(m_pLink);
    addButtonRows({4, 5, 6, 7, 8, 9, 10, 11});
    writeBackEditsOf({m_pLine0, m_pLot, m_pItem, m_pDept, m_pStorage, m_pNumber});
    setLinkBox(m_pLink);
    // The number field is neither a text field, a check box nor a choice, so writeBackEditsOf()
    // binds no change event for it and it is done here.
    m_pNumber->Bind(wxEVT_SPINCTRL, &plSampleCtrl::OnNumberSpin, this);
    // Set as the last step: until then OnNumberSpin() ignores the number field, because
    // updateValues() reads every control and all of them have to exist.
    s_bCreated = true;
}

// Joins the path of the other controls. With nothing selected, a changed number starts no record,
// since the control is not a text field; it waits in the field for the record typed next.
void plSampleCtrl::OnNumberSpin(wxCommandEvent& event)
{
    if (s_bCreated)
        updateValues(event.GetId());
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
// The setters from here on change only the display, and showValues() is built on them; storing is
// left to updateValues().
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
    showText(m_pLine0, values.line0);
    showText(m_pLot, values.lot);
    showText(m_pItem, values.item);
    setDeptChoice(values.dept);
    setStorageChoice(values.storage);
    setNumber(values.number);
    setLink(values.link);
}
