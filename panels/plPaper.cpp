/*
 * Lets the user edit the measures of a label sheet, the printer's calibration and the sample code,
 * and load or save them as paper files. A change by the user or the program ends in storeValues,
 * which refreshes the problem text and the code's hint and, on the main window's page only, copies
 * the values into the document. Beside the controls the page keeps a snapshot, m_saved and
 * m_savedName, and unsaved changes are the difference from it. Whatever replaces the values at the
 * user's wish asks confirmReplace first, then sets the new values and calls markSaved last.
 */
#include "panels/plPaper.h"

#include <algorithm>
#include <vector>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dir.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/listbox.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "core/CXLog.h"
#include "core/quText.h"
#include "core/quXmlFile.h"
#include "model/quProtocol.h"
#include "panels/plEvents.h"
#include "panels/plLayout.h"
#include "print/quDialogs.h"

// The main window's page, set by createInstance alone. The storing and telling methods compare it
// with `this`, so a page built directly never touches the document.
plPaper* plPaper::m_pInstance = nullptr;

// Sent by storeValues when the number of printed lines changed, with the paper's labelLines as its
// integer.
wxDEFINE_EVENT(plEVT_PAPER_LINES_CHANGED, wxCommandEvent);

// Only the list and the buttons are routed here, by their ids. The spin and choice controls have
// no fixed ids and are bound in the constructor.
wxBEGIN_EVENT_TABLE(plPaper, wxScrolledWindow)
    EVT_LISTBOX(plPaper::ID_PAPER_LIST, plPaper::OnPaperChoice)
    EVT_BUTTON(plPaper::ID_ZUDIZ, plPaper::OnDefaultRodac)
    EVT_BUTTON(plPaper::ID_AIR, plPaper::OnDefaultSma)
    EVT_BUTTON(plPaper::ID_NOVATEK, plPaper::OnDefaultNovatek)
    EVT_BUTTON(plPaper::ID_SAVE, plPaper::OnSaveButton)
    EVT_BUTTON(plPaper::ID_SAVE_AS, plPaper::OnSaveAsButton)
    EVT_BUTTON(plPaper::ID_REFRESH, plPaper::OnRefreshButton)
wxEND_EVENT_TABLE()

plPaper* plPaper::createInstance(wxWindow* parent)
{
    // While the constructor runs, m_pInstance does not yet point to the new page, so nothing it
    // sets reaches the document. That is why the values and the choice are stored again once the
    // pointer is set; markSaved then makes them the state later edits are compared with.
    m_pInstance = new plPaper(parent);
    m_pInstance->storeValues();
    m_pInstance->storeChoice();
    m_pInstance->markSaved();
    m_pInstance->Show(true);
    return m_pInstance;
}

namespace
{
// What each value means and its unit, in the order of quPaper_fields().
struct plPaperFieldHelp
{
    const char* unit;
    const char* tip;
};
// Matched to quPaper_fields() by index alone: a new field needs its entry at the same place. An
// entry left out would shift the tips after it and leave the last one with null strings.
const plPaperFieldHelp s_aFieldHelp[quPaperFieldCount] = {
    // The first-page offsets count the cells left empty, so 0 is the first
    // row or column (which a user names 1 elsewhere).
    {"skipped", "Columns of the first page left empty before the first label, for a partly used sheet "
                "(0: the labels start in column 1)"},
    {"skipped", "Cells of that column left empty above the first label (0: the labels start in row 1)"},
    {"", "How many of a label's six lines are printed (3 to 6)"},
    {"1/100 in", "Space kept between the text and the left and right edges of a cell"},
    {"1/100 in", "Space kept between the text and the top and bottom edges of a cell"},
    {"pt", "Size of the label font"},
    {"1/100 in", "Distance from one label line to the next"},
    {"1/100 in", "Left edge of the first column of cells, from the sheet's left edge"},
    {"1/100 in", "Top edge of the first row of cells, from the sheet's top edge"},
    {"1/100 in", "The gap between two columns of cells: the horizontal space from a cell's right edge to the left "
                 "edge of the cell beside it"},
    {"1/100 in", "Vertical gap between two rows of cells"},
    {"1/100 in", "Width of a cell"},
    {"1/100 in", "Height of a cell"},
    {"", "Rows of cells on a sheet"},
    {"", "Columns of cells on a sheet"},
};

// The sample code's kinds and sides by their values in the paper file.
const wxString s_aCodeKinds[] = {"None", "DataMatrix"};
// In both arrays the index is the value itself, as getValues takes it from the selection, so
// reordering the words would change what existing paper files mean. The limit of 2 in
// codeValueText and in the two choice controls goes with their length.
const wxString s_aCodeSides[] = {"Right", "Left"};

// What a code size of 0 gives: `side`, the stock's own.
wxString codeHint(int side)
{
    return wxString::Format("0 = this stock's own size: %d (1/100 inch)", side);
}

// A value of the sample code (`index` in quPaper_codeFields() order) in
// words, as the page shows it.
wxString codeValueText(int index, int value)
{
    // A value without a word, such as 7 from a paper file, is shown as the number \"7\" instead of
    // reading past the array.
    switch (index)
    {
    case 0: return value >= 0 && value < 2 ? s_aCodeKinds[value] : wxString::Format("%d", value);
    case 2: return value >= 0 && value < 2 ? s_aCodeSides[value] : wxString::Format("%d", value);
    // Index 1, the size, comes here: 0 reads as the stock's own size, while 35 reads as 35
    // followed by the field's unit.
    default:
        return value == 0 ? wxString("0 (the stock's own size)")
                          : wxString::Format("%d %s", value, quPaper_codeFields()[index].unit);
    }
}
} // namespace

plPaper::plPaper(wxWindow* parent) : wxScrolledWindow(parent, wxID_ANY)
{
    SetScrollRate(10, 10);
    wxBoxSizer* main = new wxBoxSizer(wxHORIZONTAL);

    wxStaticBoxSizer* presets = new wxStaticBoxSizer(wxVERTICAL, this, "Presets");
    m_pPaperList = new wxListBox(presets->GetStaticBox(), ID_PAPER_LIST, wxDefaultPosition,
                                 FromDIP(wxSize(160, 360)), 0, nullptr, wxLB_SINGLE);
    m_pPaperList->SetMinSize(FromDIP(wxSize(160, 120)));
    m_pPaperList->SetToolTip("Paper files of the Paper folder: choosing one loads its values");
    presets->Add(m_pPaperList, 1, wxEXPAND, 0);
    main->Add(presets, 0, wxEXPAND | wxALL, 2);

    wxBoxSizer* right = new wxBoxSizer(wxVERTICAL);
    wxStaticBoxSizer* values = new wxStaticBoxSizer(wxVERTICAL, this, "Values");
    wxWindow* valuesBox = values->GetStaticBox();
    // A GTK spin control with its two buttons needs about 120 pixels to show
    // four digits; its height is the theme's.
    const wxSize spinSize(FromDIP(120), -1);
    // The index ties three things together: the spin control, its field in quPaper_fields() and
    // its help entry. getValues and setValues rely on the same order.
    for (int i = 0; i < quPaperFieldCount; ++i)
    {
        const quPaperField& field = quPaper_fields()[i];
        // Created with a placeholder range of 0 to 100; the field's own maximum follows in the
        // next statement, before any real value is set.
        m_paSpin[i] = new wxSpinCtrl(valuesBox, wxID_ANY, "0", wxDefaultPosition, spinSize, wxSP_ARROW_KEYS,
                                     0, 100, 0);
        m_paSpin[i]->SetRange(0, field.maxValue);
        const plPaperFieldHelp& help = s_aFieldHelp[i];
        m_paSpin[i]->SetToolTip(help.tip);
        wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(m_paSpin[i], 0, wxALIGN_CENTER_VERTICAL, 0);
        // The unit texts all get the width of the longest unit, so the captions behind them line
        // up even where the unit is empty.
        row->Add(4, 4, 0, 0, 0);
        // The unit stands between the value and its caption.
        wxStaticText* unit = new wxStaticText(valuesBox, wxID_ANY, help.unit, wxDefaultPosition,
                                              wxSize(valuesBox->GetTextExtent("1/100 in").GetWidth(), -1));
        unit->SetToolTip(help.tip);
        row->Add(unit, 0, wxALIGN_CENTER_VERTICAL, 0);
        row->Add(6, 4, 0, 0, 0);
        wxStaticText* caption = new wxStaticText(valuesBox, wxID_ANY, field.caption);
        caption->SetToolTip(help.tip);
        row->Add(caption, 0, wxALIGN_CENTER_VERTICAL, 0);
        values->Add(row, 1, wxEXPAND, 0);
    }
    right->Add(values, 0, wxEXPAND | wxALL, 2);

    // Where this printer puts the page, corrected; each value with its unit.
    wxStaticBoxSizer* calibration = new wxStaticBoxSizer(wxVERTICAL, this, "Printer Calibration");
    wxWindow* calibrationBox = calibration->GetStaticBox();
    // Unlike the sheet's fields, these can have a minimum other than 0, and they start at the
    // value that stands for a missing entry.
    for (int i = 0; i < quPaperCalibrationCount; ++i)
    {
        const quPaperCalibrationField& field = quPaper_calibrationFields()[i];
        m_paCalibration[i] = new wxSpinCtrl(calibrationBox, wxID_ANY, wxString::Format("%d", field.missingValue),
                                            wxDefaultPosition, spinSize, wxSP_ARROW_KEYS, field.minValue,
                                            field.maxValue, field.missingValue);
        wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(m_paCalibration[i], 0, wxALIGN_CENTER_VERTICAL, 0);
        row->Add(4, 4, 0, 0, 0);
        // Room after the caption: GTK draws the last glyph a little beyond the
        // width it asks for.
        wxStaticText* caption = new wxStaticText(calibrationBox, wxID_ANY,
                                                 wxString(field.caption) + " (" + field.unit + ")");
        row->Add(caption, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
        // The first two calibration fields are the shifts and the rest are stretches in percent,
        // so the tip depends on the order of quPaper_calibrationFields(). In the example, 8 / 7.92
        // is 1.0101, which gives 101 %.
        const wxString tip = i < 2 ? "Moves everything printed on this printer by this much: a test sheet printed "
                                     "too far right or down needs a negative value"
                                   : "Stretches everything printed on this printer: a ruler of the test sheet that "
                                     "measures 7.92 inches where it says 8 needs 101 %";
        m_paCalibration[i]->SetToolTip(tip);
        caption->SetToolTip(tip);
        calibration->Add(row, 1, wxEXPAND, 0);
    }

    // The sample code printed on each label: which, how large, on which
    // side. Only a chosen code uses its size and side.
    wxStaticBoxSizer* code = new wxStaticBoxSizer(wxVERTICAL, this, "On Each Label");
    wxWindow* codeBox = code->GetStaticBox();
    // Lays out one row: the control, a small gap and its caption, both with the same tip. The
    // control must already be a child of codeBox, and the rows appear in the order of the calls.
    auto addCodeRow = [code, codeBox](wxWindow* control, const wxString& text, const wxString& tip) {
        control->SetToolTip(tip);
        wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(control, 0, wxALIGN_CENTER_VERTICAL, 0);
        row->Add(4, 4, 0, 0, 0);
        wxStaticText* caption = new wxStaticText(codeBox, wxID_ANY, text);
        caption->SetToolTip(tip);
        row->Add(caption, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
        code->Add(row, 0, wxEXPAND | wxTOP, 2);
    };
    // Index 0 is the kind of code, 1 its size and 2 its side; showCode, setValues and
    // codeValueText count on the same order.
    const std::array<quPaperCalibrationField, quPaperCodeCount>& codeFields = quPaper_codeFields();
    m_pCode = new wxChoice(codeBox, wxID_ANY, wxDefaultPosition, spinSize, 2, s_aCodeKinds);
    m_pCode->SetSelection(0);
    addCodeRow(m_pCode, codeFields[0].caption,
               "A DataMatrix of the label's sample ID, with the ID written below it, beside the label's texts");
    m_pCodeSize = new wxSpinCtrl(codeBox, wxID_ANY, "0", wxDefaultPosition, spinSize, wxSP_ARROW_KEYS,
                                 codeFields[1].minValue, codeFields[1].maxValue, codeFields[1].missingValue);
    addCodeRow(m_pCodeSize, wxString(codeFields[1].caption) + " (" + codeFields[1].unit + ")",
               "Side of the code; 0 takes the size that fits this stock's cells: two thirds of a cell's height, "
               "at most a third of its width");
    // Made as wide as any hint (the stock's size has two digits): changed, it
    // needs no new layout.
    m_pCodeHint = new wxStaticText(codeBox, wxID_ANY, codeHint(80));
    code->Add(m_pCodeHint, 0, wxLEFT | wxTOP | wxBOTTOM, 4);
    m_pCodeSide = new wxChoice(codeBox, wxID_ANY, wxDefaultPosition, spinSize, 2, s_aCodeSides);
    m_pCodeSide->SetSelection(0);
    addCodeRow(m_pCodeSide, codeFields[2].caption, "The side of the label the code stands on");

    wxBoxSizer* buttons = new wxBoxSizer(wxHORIZONTAL);
    struct ButtonDef { int id; const char* label; const char* tip; };
    // Builds one titled box of buttons. A button's click travels up through its parents to the
    // page, where the event table finds the handler by the id given here.
    auto addGroup = [this, buttons](const char* title, std::initializer_list<ButtonDef> defs) {
        wxStaticBoxSizer* group = new wxStaticBoxSizer(wxVERTICAL, this, title);
        for (const ButtonDef& def : defs)
        {
            wxButton* button = new wxButton(group->GetStaticBox(), def.id, def.label);
            button->SetToolTip(def.tip);
            group->Add(button, 0, wxEXPAND | wxALL, 1);
        }
        buttons->Add(group, 1, wxALL, 2);
    };
    addGroup("Default",
             {{ID_ZUDIZ, "&Zudiz", "Fill in the 5167 label stock: 4 columns of 20 labels (Alt+Z)"},
              {ID_AIR, "&Air", "Fill in the 5160 label stock: 3 columns of 10 labels (Alt+A)"},
              {ID_NOVATEK, "&Novatek", "Fill in the 6570 label stock: 4 columns of 8 labels (Alt+N)"}});
    addGroup("Save", {{ID_SAVE, "&Save", "Save these values to the paper file chosen in the list (Alt+S)"},
                      {ID_SAVE_AS, "Sa&ve As", "Save these values as a new paper file in the Paper folder (Alt+V)"},
                      {ID_REFRESH, "&Refresh", "List the paper files of the Paper folder again (Alt+R)"}});
    right->Add(buttons, 0, wxEXPAND, 0);
    m_pProblem = new wxStaticText(this, wxID_ANY, "");
    m_pProblem->SetForegroundColour(*wxRED);
    right->Add(m_pProblem, 0, wxEXPAND | wxALL, 4);

    main->Add(right, 0, wxEXPAND, 0);
    // Beside the values rather than under them: the page stays as high as
    // it was. The sample code follows the calibration.
    wxBoxSizer* aside = new wxBoxSizer(wxVERTICAL);
    aside->Add(calibration, 0, wxEXPAND | wxALL, 2);
    aside->Add(code, 0, wxEXPAND | wxALL, 2);
    main->Add(aside, 0, 0, 0);
    SetSizer(main);
    // The page hands its focus to the values, not to the list: a GTK list
    // that takes the focus selects its first entry, which would load that
    // paper file just because the page was opened.
    values->GetStaticBox()->MoveBeforeInTabOrder(presets->GetStaticBox());

    // Both events are needed: the spin event reports the arrows, the text event reports typing, so
    // the document follows while a number is being typed. If both arrive for one change, the
    // second finds the same values stored and sends no further lines event.
    for (wxSpinCtrl* spin : m_paSpin)
    {
        spin->Bind(wxEVT_SPINCTRL, &plPaper::OnValueEdited, this);
        spin->Bind(wxEVT_TEXT, &plPaper::OnValueEdited, this);
    }
    for (wxSpinCtrl* spin : m_paCalibration)
    {
        spin->Bind(wxEVT_SPINCTRL, &plPaper::OnValueEdited, this);
        spin->Bind(wxEVT_TEXT, &plPaper::OnValueEdited, this);
    }
    m_pCode->Bind(wxEVT_CHOICE, &plPaper::OnValueEdited, this);
    m_pCodeSize->Bind(wxEVT_SPINCTRL, &plPaper::OnValueEdited, this);
    m_pCodeSize->Bind(wxEVT_TEXT, &plPaper::OnValueEdited, this);
    m_pCodeSide->Bind(wxEVT_CHOICE, &plPaper::OnValueEdited, this);
    // Storing values writes to the problem text and to the code's controls, so the first values
    // are filled in only after all controls exist.
    use5167();
    rebuildPresets();
    // The notebook may be smaller than the values: the page scrolls.
    SetMinSize(wxSize(200, 150));
}

// A page that stands alone leaves the pointer to the main window's page as it is. Once the main
// page itself is gone, the free functions at the end of the file fall back to their defaults.
plPaper::~plPaper()
{
    if (m_pInstance == this)
        m_pInstance = nullptr;
}

int plPaper::getValue(Field field) const
{
    return m_paSpin[field]->GetValue();
}

// Sets one value and stores it. Unlike an edit by the user it does not call tellUnsaved, though
// the value does count as a change until markSaved is called.
void plPaper::setValue(Field field, int value)
{
    m_paSpin[field]->SetValue(value);
    storeValues();
}

// Reads the controls afresh at each call, so they are the one place where the shown values live.
// The field tables give the member each control belongs to.
quPaperValues plPaper::getValues() const
{
    quPaperValues values;
    for (int i = 0; i < quPaperFieldCount; ++i)
        values.*quPaper_fields()[i].member = m_paSpin[i]->GetValue();
    for (int i = 0; i < quPaperCalibrationCount; ++i)
        values.*quPaper_calibrationFields()[i].member = m_paCalibration[i]->GetValue();
    // A choice with nothing selected returns -1, which is taken as value 0: no code, or the right
    // side.
    values.barcode = std::max(0, m_pCode->GetSelection());
    values.barcodeSize = m_pCodeSize->GetValue();
    values.barcodeSide = std::max(0, m_pCodeSide->GetSelection());
    return values;
}

// Fills all controls first and stores once at the end. It leaves the snapshot alone: a caller that
// replaces the paper calls markSaved afterwards, while takeCalibration sets a snapshot of its own.
void plPaper::setValues(const quPaperValues& values)
{
    for (int i = 0; i < quPaperFieldCount; ++i)
        m_paSpin[i]->SetValue(values.*quPaper_fields()[i].member);
    for (int i = 0; i < quPaperCalibrationCount; ++i)
        m_paCalibration[i]->SetValue(values.*quPaper_calibrationFields()[i].member);
    const std::array<quPaperCalibrationField, quPaperCodeCount>& code = quPaper_codeFields();
    m_pCode->SetSelection(code[0].held(values.barcode));
    m_pCodeSize->SetValue(code[1].held(values.barcodeSize));
    m_pCodeSide->SetSelection(code[2].held(values.barcodeSide));
    storeValues();
}

wxString plPaper::getProblemText() const
{
    return m_problemText;
}

// Compares with the unwrapped text kept in m_problemText, because Wrap puts line breaks into the
// label and the label would then differ from the same message. An unchanged text returns early and
// spares a new layout at each keystroke.
void plPaper::showProblem()
{
    const wxString problem = quPaper_problem(getValues());
    const wxString text = problem.empty() ? wxString() : "Labels cannot be printed on this paper: " + problem + ".";
    if (m_problemText == text)
        return;
    m_problemText = text;
    m_pProblem->SetLabel(text);
    m_pProblem->Wrap(FromDIP(400));
    // The message can take a different number of lines than before, or none, so the page is laid
    // out again.
    Layout();
}

wxString plPaper::getCodeSizeHint() const
{
    return m_pCodeHint->GetLabel();
}

void plPaper::showCode()
{
    // Works on a copy: the size is set to 0 there to ask for the stock's own size, and the size
    // the user entered stays in its control.
    quPaperValues values = getValues();
    const bool on = values.barcode != 0;
    m_pCodeSize->Enable(on);
    m_pCodeSide->Enable(on);
    m_pCodeHint->Enable(on);
    // What a size of 0 gives on the cells shown.
    values.barcodeSize = 0;
    const int stock = quPaper_codeSide(values);
    const wxString hint = codeHint(stock);
    if (m_pCodeHint->GetLabel() != hint)
        m_pCodeHint->SetLabel(hint);
}

// The problem text and the hint come before the test for the main page, so a page that stands
// alone shows them too.
void plPaper::storeValues()
{
    showProblem();
    showCode();
    // Only the main window's page is the document's view; a page built
    // directly stands alone.
    if (m_pInstance != this)
        return;
    // The count is read before the document is overwritten; afterwards there would be nothing to
    // compare with. Other changes, such as a cell's width, are stored without this event.
    const int printed = quProtocol_paper().printedLines();
    quProtocol_paper() = getValues();
    if (quProtocol_paper().printedLines() == printed)
        return;
    wxCommandEvent changed(plEVT_PAPER_LINES_CHANGED, GetId());
    changed.SetEventObject(this);
    changed.SetInt(quProtocol_paper().labelLines);
    // The event is handled before this call returns, and the document already holds the new
    // values, so a handler can read them from there.
    ProcessWindowEvent(changed);
}

// Copies the list's selection, empty when nothing is selected, into the document's options. The
// edit is announced only when the name differs, so repeated calls after a rebuild of the list or a
// reload add no further step.
void plPaper::storeChoice()
{
    if (m_pInstance != this)
        return;
    const wxString choice = getPaperChoiceStr();
    if (quProtocol_options().paperChoice == choice)
        return;
    quProtocol_options().paperChoice = choice;
    // The protocol stores the paper it is printed on.
    plEvents_edited(this, {"Choose paper", wxString(), wxString()});
}

// Makes the shown values and the chosen name the new point of comparison. The telling comes last,
// so that whoever hears it and asks hasUnsavedChanges already gets false.
void plPaper::markSaved()
{
    m_saved = getValues();
    m_savedName = getPaperChoiceStr();
    tellUnsaved();
}

// Brings in the calibration from the file of the paper `name`, but only while that paper is the
// chosen one and its file can be read. Other edits stay on the page.
void plPaper::takeCalibration(const wxString& name)
{
    if (name.empty() || getPaperChoiceStr() != name)
        return;
    quPaperValues file;
    if (!quPaper_loadFile(paperPath(name), file))
        return;
    quPaperValues shown = getValues();
    for (const quPaperCalibrationField& field : quPaper_calibrationFields())
        shown.*field.member = file.*field.member;
    setValues(shown);
    // The whole file becomes the snapshot, not only its calibration. With 19 rows typed and 20 in
    // the file, the page keeps 19, takes the file's calibration, and the rows alone still count as
    // unsaved.
    m_saved = file;
    m_savedName = name;
    tellUnsaved();
}

// Compares values instead of keeping a flag: a number changed from 20 to 19 and back to 20 leaves
// nothing unsaved.
bool plPaper::hasUnsavedChanges() const
{
    return !(getValues() == m_saved);
}

// Gives one line for each value that differs from the snapshot, such as \"caption: 19, was 20\",
// with no line break at the end. Without changes the text is empty.
wxString plPaper::describeChanges() const
{
    const quPaperValues now = getValues();
    wxString text;
    auto add = [&text](const wxString& line) { text += (text.empty() ? "" : "\n") + line; };
    for (const quPaperField& field : quPaper_fields())
        if (now.*field.member != m_saved.*field.member)
            add(wxString::Format("%s: %d, was %d", field.caption, now.*field.member, m_saved.*field.member));
    for (const quPaperCalibrationField& field : quPaper_calibrationFields())
        if (now.*field.member != m_saved.*field.member)
            add(wxString::Format("%s: %d %s, was %d", field.caption, now.*field.member, field.unit,
                                 m_saved.*field.member));
    for (int i = 0; i < quPaperCodeCount; ++i)
    {
        const quPaperCalibrationField& field = quPaper_codeFields()[i];
        if (now.*field.member != m_saved.*field.member)
            add(wxString(field.caption) + ": " + codeValueText(i, now.*field.member) + ", was " +
                codeValueText(i, m_saved.*field.member));
    }
    return text;
}

// Returns true when the caller may replace the shown values: nothing was changed, the user gave
// the changes up, or they were saved. A save that fails or is cancelled gives false, so the values
// stay.
bool plPaper::confirmReplace(const wxString& next)
{
    if (!hasUnsavedChanges())
        return true;
    switch (quDialog_savePaperChanges(this, m_savedName, describeChanges(), next))
    {
    // The name comes from the snapshot rather than from the list, because a click has already
    // moved the list's selection to the next paper when OnPaperChoice asks. A file that has been
    // removed since also leads to Save As.
    case wxYES:
        // Saved where they came from; without a paper file, under a name the
        // user gives.
        return m_savedName.empty() || !wxFileExists(paperPath(m_savedName)) ? saveAs()
                                                                            : saveTo(paperPath(m_savedName));
    case wxNO:
        return true;
    default:
        return false;
    }
}

// Skip lets the control's own handling of the event go on. The values are stored before the
// telling, so listeners find the document up to date.
void plPaper::OnValueEdited(wxEvent& event)
{
    event.Skip();
    storeValues();
    tellUnsaved();
}

void plPaper::tellUnsaved()
{
    // The window keeps unsaved values safe from a crash (its journal); the
    // paper is no edit of the protocol, so nothing is named for Undo.
    if (m_pInstance == this)
        plEvents_edited(this, plEdit());
}

// Starts from the shown values, so whatever the preset does not set keeps what the page shows.
void plPaper::usePreset(void (quPaperValues::*preset)())
{
    quPaperValues values = getValues();
    (values.*preset)();
    setValues(values);
}

bool plPaper::applyPreset(void (quPaperValues::*preset)(), const wxString& stock)
{
    if (!confirmReplace("Filling in the " + stock + " stock"))
        return false;
    usePreset(preset);
    // A stock filled in is no edit: the changes from here on are.
    markSaved();
    plEvents_status(this, "The " + stock + " stock is filled in; Save As keeps it as a paper file");
    return true;
}

// Reads the names again and leaves nothing selected, which also stores an empty choice. A caller
// that wants a paper chosen must remember its name beforehand, select it again and call
// storeChoice.
void plPaper::rebuildPresets()
{
    m_pPaperList->Clear();
    for (const wxString& name : quPaper_names())
        m_pPaperList->Append(name);
    m_pPaperList->SetSelection(wxNOT_FOUND);
    storeChoice();
}

wxString plPaper::getPaperChoiceStr() const
{
    const int selection = m_pPaperList->GetSelection();
    return selection == wxNOT_FOUND ? wxString() : m_pPaperList->GetString(selection);
}

// The name must match exactly, including upper and lower case. A name that is not in the list
// leaves the page unchanged.
void plPaper::setPaperChoiceStr(const wxString& name)
{
    const int count = static_cast<int>(m_pPaperList->GetCount());
    for (int i = 0; i < count; ++i)
        if (m_pPaperList->GetString(i).Cmp(name) == 0)
            setPaperChoice(i);
}

void plPaper::setPaperChoice(int index)
{
    if (index < 0 || index >= static_cast<int>(m_pPaperList->GetCount()))
        return;
    const wxString name = m_pPaperList->GetString(index);
    // Unsaved values are not replaced without asking: kept, the paper stays.
    if (name != getPaperChoiceStr() && !confirmReplace("Choosing the paper \"" + name + "\""))
        return;
    // Selecting an entry from code sends no list event, so OnPaperChoice does not run and the
    // choice, the values and the snapshot are updated here.
    m_pPaperList->SetSelection(index);
    storeChoice();
    createXml(paperPath(name));
    markSaved();
}

wxString plPaper::paperPath(const wxString& name)
{
    return quPaper_path(name);
}

bool plPaper::writeXml(const wxString& path, wxString* why)
{
    return quPaper_saveFile(path, getValues(), why);
}

void plPaper::writeXml(TiXmlElement& root)
{
    quPaper_writeXml(getValues(), root);
}

// The file is read into a copy of the shown values, and the controls change only after the read
// has succeeded; on failure the page stays as it is. The overload for an XML element works the
// same way.
bool plPaper::createXml(const wxString& path)
{
    quPaperValues values = getValues();
    if (!quPaper_loadFile(path, values))
        return false;
    setValues(values);
    return true;
}

bool plPaper::createXml(TiXmlElement* root)
{
    quPaperValues values = getValues();
    if (!quPaper_readXml(root, values))
        return false;
    setValues(values);
    return true;
}

void plPaper::OnPaperChoice(wxCommandEvent&)
{
    const wxString name = getPaperChoiceStr();
    // A click on the paper the values already belong to must not load the file again, as that
    // would throw away the user's edits.
    if (name.empty() || name == m_savedName)
    {
        storeChoice();
        return;
    }
    // Unsaved values are asked about first; kept, the list goes back to the
    // paper they belong to.
    if (!confirmReplace("Choosing the paper \"" + name + "\""))
    {
        // The new choice has not been stored in the document yet, so putting the list back is
        // enough. Values that came from no paper file leave the list without a selection.
        const int back = m_savedName.empty() ? wxNOT_FOUND : m_pPaperList->FindString(m_savedName, true);
        m_pPaperList->SetSelection(back);
        return;
    }
    storeChoice();
    createXml(paperPath(name));
    markSaved();
    plEvents_status(this, "Paper " + name + " chosen");
}

void plPaper::OnDefaultRodac(wxCommandEvent&)
{
    applyPreset(&quPaperValues::use5167, "5167 (Zudiz)");
}

void plPaper::OnDefaultSma(wxCommandEvent&)
{
    applyPreset(&quPaperValues::use5160, "5160 (Air)");
}

void plPaper::OnDefaultNovatek(wxCommandEvent&)
{
    applyPreset(&quPaperValues::use6570, "6570 (Novatek)");
}

void plPaper::OnSaveButton(wxCommandEvent&)
{
    const wxString name = getPaperChoiceStr();
    // Without a chosen paper there is no name to save under: ask for one.
    if (name.empty())
        saveAs();
    else
        saveTo(paperPath(name));
}

void plPaper::OnSaveAsButton(wxCommandEvent&)
{
    saveAs();
}

void plPaper::OnRefreshButton(wxCommandEvent&)
{
    // The paper chosen stays chosen while its file is there.
    const wxString chosen = getPaperChoiceStr();
    // If the chosen file is gone, the values stay on the page and the choice becomes empty. The
    // snapshot keeps the old name, and confirmReplace then finds no such file and asks for a new
    // one.
    rebuildPresets();
    const int index = chosen.empty() ? wxNOT_FOUND : m_pPaperList->FindString(chosen, true);
    if (index != wxNOT_FOUND)
        m_pPaperList->SetSelection(index);
    storeChoice();
    plEvents_status(this, wxString::Format("%u paper files in the Paper folder", m_pPaperList->GetCount()));
}

bool plPaper::saveAs()
{
    // The stock's own name is proposed: a changed copy is saved beside it
    // under a name the user gives.
    const wxString name = getPaperChoiceStr();
    wxFileDialog dialog(this, "Save Paper File", wxGetCwd() + "/Paper/",
                        (name.empty() ? wxString("New paper") : name) + ".xml", "Paper files (*.xml)|*.xml",
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT, wxDefaultPosition, wxDefaultSize, "filedlg");
    wxString path;
    if (!quDialog_file(dialog, path))
    {
        plEvents_status(this, "Paper not saved");
        return false;
    }
    // A name typed as \"Big\" becomes \"Big.xml\", while a name that already has an extension is
    // kept as typed.
    if (!wxFileName(path).HasExt())
        path += ".xml";
    if (!saveTo(path))
        return false;
    // The list shows the new file, chosen when it is one of the Paper folder.
    rebuildPresets();
    const wxString saved = wxFileName(path).GetName();
    const int index = m_pPaperList->FindString(saved, true);
    // The name alone is not enough: a file \"5160.xml\" saved in another folder must not select
    // the 5160 of the Paper folder.
    if (index != wxNOT_FOUND && quXmlSameFile(paperPath(saved), path))
        m_pPaperList->SetSelection(index);
    storeChoice();
    // saveTo has already marked the values, but with the selection from before the list was
    // rebuilt. This second call takes over the new name.
    markSaved();
    return true;
}

// Writes the shown values to `path`. On failure the user is told why and the snapshot stays, so
// the changes still count as unsaved and callers such as confirmReplace stop.
bool plPaper::saveTo(const wxString& path)
{
    wxString why;
    if (!writeXml(path, &why))
    {
        plEvents_status(this, "Paper not saved");
        quDialog_message("The paper file " + path + " was not saved:\n" + why, "Save Paper", wxOK | wxICON_ERROR,
                         this);
        return false;
    }
    markSaved();
    plEvents_status(this, "Saved the paper values to " + path);
    return true;
}

// A focused control that is already shown whole causes no scrolling; otherwise the base class
// decides.
bool plPaper::ShouldScrollToChildOnFocus(wxWindow* child)
{
    return !plLayout::focusShownWhole(this) && wxScrolledWindow::ShouldScrollToChildOnFocus(child);
}

// Without a page these give 0, so a caller that divides by the rows or columns must allow for it.
int plPaper_getOffsetX() { return plPaper::instance() ? plPaper::instance()->getOffsetX() : 0; }
int plPaper_getOffsetY() { return plPaper::instance() ? plPaper::instance()->getOffsetY() : 0; }
int plPaper_getRows() { return plPaper::instance() ? plPaper::instance()->getRows() : 0; }
int plPaper_getCols() { return plPaper::instance() ? plPaper::instance()->getCols() : 0; }
int plPaper_getLabelLines() { return plPaper::instance() ? plPaper::instance()->getLabelLines() : 0; }

// Without a page this gives a default-constructed quPaperValues, not the paper held by the
// document.
quPaperValues plPaper_getValues()
{
    return plPaper::instance() ? plPaper::instance()->getValues() : quPaperValues();
}
