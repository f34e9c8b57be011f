/*
 * Shows the result of checking a scanned sheet against the print history and can write a proposed
 * printer calibration into the paper file. Control starts in quCheckSheet_run(): a file is chosen,
 * openScan() has it checked, and the dialog is shown once that has worked. showSheet() is the one
 * place that derives the state for a sheet (marks, proposal, Apply button), and it must run after
 * m_sheets changes, since the painting, summary() and details() read that state.
 * applyCalibration() then writes the proposal, records it in m_written for details(), and tells
 * the caller through the callback.
 */
#include "print/quCheckSheetDialog.h"

#include <algorithm>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dcbuffer.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "history/quHistory.h"
#include "labels/quSheetLayout.h"
#include "print/quDialogs.h"

namespace
{
// The colour of each mark, and a word for it in the cell.
struct MarkLook
{
    wxColour fill;
    const char* word;
};

// The drawn cells and the legend both take their colour and word from here, so the two cannot
// disagree. The words are string literals, which is why a plain pointer may be copied about.
MarkLook lookOf(quCheckedLabel::Status status)
{
    switch (status)
    {
    case quCheckedLabel::FOUND: return {wxColour(168, 220, 168), "found"};
    case quCheckedLabel::MISSING: return {wxColour(240, 150, 150), "missing"};
    case quCheckedLabel::WRONG_CELL: return {wxColour(250, 200, 110), "wrong cell"};
    case quCheckedLabel::FOREIGN: return {wxColour(200, 170, 235), "foreign"};
    case quCheckedLabel::DUPLICATE: return {wxColour(250, 230, 120), "read twice"};
    }
    // Reached for a status that has no case above: a white cell without a word.
    return {*wxWHITE, ""};
}
} // namespace

// The sheet drawn to fit the panel: every cell of its paper outlined, the
// marked ones filled in their mark's colour with its word.
class quCheckSheetDialog::SheetView : public wxPanel
{
public:
    explicit SheetView(quCheckSheetDialog* owner)
        : wxPanel(owner, wxID_ANY, wxDefaultPosition, wxSize(340, 440), wxFULL_REPAINT_ON_RESIZE, "sheetView"),
          m_owner(owner)
    {
        // wxAutoBufferedPaintDC requires this style. The background is then not erased separately,
        // so onPaint() must clear the whole panel itself.
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Bind(wxEVT_PAINT, &SheetView::onPaint, this);
    }

private:
    void onPaint(wxPaintEvent&)
    {
        wxAutoBufferedPaintDC dc(this);
        dc.SetBackground(wxBrush(GetParent()->GetBackgroundColour()));
        dc.Clear();
        const wxSize size = GetClientSize();
        // One scale serves both directions, so the sheet keeps its proportions, with 4 pixels left
        // free at each side of the tighter one. For an 850 x 1100 sheet in a 340 x 440 panel: 332
        // / 850 = 0.391 and 432 / 1100 = 0.393, so 0.391 is used. A panel 8 pixels wide or high,
        // or smaller, gives 0 or less, and nothing more is drawn.
        const double scale = std::min((size.x - 8) / double(quSheetWidth), (size.y - 8) / double(quSheetHeight));
        if (scale <= 0)
            return;
        const int left = static_cast<int>((size.x - quSheetWidth * scale) / 2);
        const int top = static_cast<int>((size.y - quSheetHeight * scale) / 2);
        auto at = [&](double x, double y) { return wxPoint(left + int(x * scale), top + int(y * scale)); };
        dc.SetPen(*wxGREY_PEN);
        dc.SetBrush(*wxWHITE_BRUSH);
        dc.DrawRectangle(wxRect(at(0, 0), at(quSheetWidth, quSheetHeight)));
        // Without a shown sheet, as before a scan is opened, the empty page stays as drawn so far.
        const quSheetCheck* sheet = m_owner->shownSheet();
        if (!sheet)
            return;
        const quSheetLayout layout(sheet->paper);
        wxFont font = GetFont();
        // The point size follows the scale but stays within 6 to 9: a scale of 0.2 gives 8, 0.39
        // gives 15 and is cut to 9, and 0.1 gives 4 and is raised to 6.
        font.SetPointSize(std::max(6, std::min(9, static_cast<int>(layout.rows() > 0 ? 40 * scale : 9))));
        dc.SetFont(font);
        dc.SetTextForeground(*wxBLACK);
        for (int c = 0; c < layout.cols(); ++c)
            for (int r = 0; r < layout.rows(); ++r)
            {
                const quRect& cell = layout.cell(c, r);
                // Both corners are converted from sheet units separately, so rounding does not add
                // up across the columns, and cells that touch on the sheet share an edge in the
                // drawing.
                wxRect box(at(cell.x, cell.y), at(cell.x + cell.width, cell.y + cell.height));
                // The marks are keyed by (row, column), while layout.cell() takes the column
                // first. Swapping either pair would put marks on the wrong cells.
                const auto mark = m_owner->marks().find({r, c});
                dc.SetPen(wxPen(wxColour(160, 160, 160)));
                if (mark == m_owner->marks().end())
                {
                    dc.SetBrush(*wxWHITE_BRUSH);
                    dc.DrawRectangle(box);
                    continue;
                }
                const MarkLook look = lookOf(mark->second);
                dc.SetBrush(wxBrush(look.fill));
                dc.DrawRectangle(box.Deflate(1));
                // A found label shows by its colour alone; the word is kept for the cells that
                // need attention.
                if (mark->second != quCheckedLabel::FOUND)
                    dc.DrawLabel(look.word, box, wxALIGN_CENTRE);
            }
    }

    // The view holds no copy of the sheet or its marks but asks the owner at each paint, so
    // whoever changes them has to call Refresh(), as showSheet() does.
    quCheckSheetDialog* m_owner;
};

quCheckSheetDialog::quCheckSheetDialog(wxWindow* parent, std::function<void(const wxString&)> applied)
    : wxDialog(parent, wxID_ANY, "Check Printed Sheet", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER, "checkSheet"),
      m_applied(std::move(applied))
{
    wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);
    m_pSummary = new wxStaticText(this, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, 0, "summary");
    wxFont bold = m_pSummary->GetFont();
    bold.SetWeight(wxFONTWEIGHT_BOLD);
    m_pSummary->SetFont(bold);
    m_pPages = new wxChoice(this, wxID_ANY);
    m_pPages->Bind(wxEVT_CHOICE, &quCheckSheetDialog::onChoice, this);
    wxBoxSizer* head = new wxBoxSizer(wxHORIZONTAL);
    head->Add(m_pSummary, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    head->Add(m_pPages, 0, wxALIGN_CENTER_VERTICAL);
    top->Add(head, 0, wxEXPAND | wxALL, 8);

    wxBoxSizer* body = new wxBoxSizer(wxHORIZONTAL);
    m_pView = new SheetView(this);
    body->Add(m_pView, 1, wxEXPAND | wxRIGHT, 8);
    wxBoxSizer* side = new wxBoxSizer(wxVERTICAL);
    wxBoxSizer* legend = new wxBoxSizer(wxHORIZONTAL);
    for (quCheckedLabel::Status status : {quCheckedLabel::FOUND, quCheckedLabel::MISSING, quCheckedLabel::WRONG_CELL,
                                          quCheckedLabel::FOREIGN, quCheckedLabel::DUPLICATE})
    {
        const MarkLook look = lookOf(status);
        wxStaticText* word = new wxStaticText(this, wxID_ANY, wxString(" ") + look.word + " ");
        word->SetBackgroundColour(look.fill);
        word->SetForegroundColour(*wxBLACK);
        legend->Add(word, 0, wxRIGHT, 4);
    }
    side->Add(legend, 0, wxBOTTOM, 6);
    m_pDetails = new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, wxSize(460, 380),
                                wxTE_MULTILINE | wxTE_READONLY | wxTE_WORDWRAP, wxDefaultValidator, "details");
    m_pDetails->SetFont(wxFont(wxFontInfo(9).Family(wxFONTFAMILY_TELETYPE)));
    side->Add(m_pDetails, 1, wxEXPAND);
    body->Add(side, 1, wxEXPAND);
    top->Add(body, 1, wxEXPAND | wxLEFT | wxRIGHT, 8);

    wxBoxSizer* buttons = new wxBoxSizer(wxHORIZONTAL);
    m_pApply = new wxButton(this, wxID_APPLY, "&Apply Calibration", wxDefaultPosition, wxDefaultSize, 0,
                            wxDefaultValidator, "apply");
    m_pApply->Bind(wxEVT_BUTTON, &quCheckSheetDialog::onApply, this);
    // Stays disabled until showSheet() finds both a proposal and a paper file to write it into.
    m_pApply->Enable(false);
    buttons->Add(m_pApply, 0, wxRIGHT, 8);
    buttons->AddStretchSpacer();
    // wxDialog itself handles a button with wxID_CANCEL by closing, so no handler is bound here.
    buttons->Add(new wxButton(this, wxID_CANCEL, "&Close"));
    SetEscapeId(wxID_CANCEL);
    top->Add(buttons, 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(top);
}

bool quCheckSheetDialog::openScan(const wxString& path)
{
    quHistory history;
    wxString why;
    // The results go into a local list first: when the scan cannot be read, the sheets shown
    // before, their marks and the title stay as they were.
    std::vector<quSheetCheck> sheets;
    if (!quSheet_checkScan(path, history, quSheet_workspaceCodeSides(), sheets, why))
    {
        quDialog_message("The scan " + path + " cannot be read:\n" + why, "Check Printed Sheet", wxOK | wxICON_ERROR,
                         this);
        return false;
    }
    m_file = path;
    // Pointers obtained from shownSheet() earlier are invalid once this function returns. The
    // marks and the proposal still belong to the old scan until showSheet(0) below replaces them.
    m_sheets.swap(sheets);
    m_pPages->Clear();
    for (const quSheetCheck& sheet : m_sheets)
        m_pPages->Append(wxString::Format("Page %d", sheet.scanPage));
    // The entries stand in the order of m_sheets, so an entry's position is the sheet's index even
    // where the scan's page numbers have gaps. With a single sheet there is nothing to choose.
    m_pPages->Show(m_sheets.size() > 1);
    SetTitle("Check Printed Sheet - " + wxFileName(path).GetFullName());
    showSheet(0);
    return true;
}

const quSheetCheck* quCheckSheetDialog::shownSheet() const
{
    // The result points into m_sheets and is null when the index is out of range, which includes a
    // dialog without sheets.
    return m_shown < m_sheets.size() ? &m_sheets[m_shown] : nullptr;
}

void quCheckSheetDialog::showSheet(size_t index)
{
    m_shown = index;
    m_marks.clear();
    // What Apply wrote belongs to the sheet shown at that time and must not appear under another
    // one.
    m_written.clear();
    m_hasProposal = false;
    m_proposal = quCalibrationProposal();
    const quSheetCheck* sheet = shownSheet();
    if (sheet)
    {
        // Setting the selection from code sends no wxEVT_CHOICE, so this does not call back into
        // onChoice().
        m_pPages->SetSelection(static_cast<int>(index));
        // What was read in a cell is its mark; a missing label marks its
        // cell when nothing was read there.
        for (const quCheckedLabel& l : sheet->labels)
            if (l.read && l.row >= 0)
                m_marks[{l.row, l.col}] = l.status;
        // insert() leaves an existing mark alone. If the label recorded at (2, 1) is missing but
        // another was read there as WRONG_CELL, the cell stays "wrong cell"; details() still lists
        // both labels.
        for (const quCheckedLabel& l : sheet->labels)
            if (l.status == quCheckedLabel::MISSING)
                m_marks.insert({{l.recordedRow, l.recordedCol}, l.status});
        if (sheet->fit.ok)
        {
            m_proposal = quSheet_proposeCalibration(sheet->fit, sheet->paper);
            // A refused proposal is kept in m_proposal, because details() prints the reason from
            // it.
            m_hasProposal = m_proposal.refused.empty();
        }
    }
    wxString path, why;
    // m_hasProposal is true only when there is a sheet, so testing it first also guards the use of
    // the pointer. The reason for a missing paper file is dropped here; details() asks again and
    // prints it.
    m_pApply->Enable(m_hasProposal && quSheet_paperFile(sheet->paperName, path, why));
    m_pSummary->SetLabel(summary());
    m_pDetails->SetValue(details());
    Layout();
    m_pView->Refresh();
}

wxString quCheckSheetDialog::summary() const
{
    const quSheetCheck* sheet = shownSheet();
    if (!sheet)
        return wxString();
    const wxString text = quSheetCheck_summary(*sheet);
    return text.Left(1).Upper() + text.Mid(1) + (sheet->holdsItsLabels() ? ": as printed" : "");
}

wxString quCheckSheetDialog::details() const
{
    const quSheetCheck* sheet = shownSheet();
    if (!sheet)
        return wxString();
    wxString text;
    for (const quCheckedLabel& l : sheet->labels)
        if (l.status != quCheckedLabel::FOUND)
            text += quCheckedLabel_text(l) + "\n";
    // An empty text at this point means that no label differed. Job 0 gets no such statement, and
    // its text ends with the labels listed above.
    if (sheet->job != 0 && text.empty())
        text = "Every label is in its cell.\n";
    if (sheet->job == 0)
        return text;
    if (sheet->turned != 0)
        text += "\nThe sheet lies " + quSheet_turnText(sheet->turned) + " on the scan: it was checked turned back.\n";
    text += "\nWhere the printer put the labels:\n" + quSheetFit_text(sheet->fit) + "\n";
    if (sheet->fit.ok && !m_proposal.refused.empty())
        text += "\nNo calibration is proposed: " + m_proposal.refused + ".\n";
    if (!m_hasProposal)
        return text;
    text += "\nProposed calibration of \"" + sheet->paperName + "\"\n(printed with " +
            quSheet_calibrationText(sheet->paper) + "):\n";
    for (int i = 0; i < quPaperCalibrationCount; ++i)
    {
        // The left number is the value the sheet was printed with, not what the paper file holds
        // now. The padded columns line up because the constructor gives this control a fixed-width
        // font.
        const quPaperCalibrationField& f = quPaper_calibrationFields()[i];
        text += wxString::Format("  %-15s %5d -> %5d %s\n", f.caption, sheet->paper.*f.member,
                                 m_proposal.values.*f.member, f.unit);
    }
    for (const wxString& note : m_proposal.notes)
        text += "  " + note + "\n";
    wxString path, why;
    if (!quSheet_paperFile(sheet->paperName, path, why))
        text += "It cannot be applied: " + why + ".\n";
    return text + m_written;
}

bool quCheckSheetDialog::applyCalibration()
{
    const quSheetCheck* sheet = shownSheet();
    if (!sheet || !m_hasProposal)
        return false;
    wxString path, why;
    quPaperValues before;
    // The file is looked up anew rather than relying on the check made when the sheet was shown.
    // On failure the button and m_written are left alone, so the user can try again.
    if (!quSheet_paperFile(sheet->paperName, path, why) || !quSheet_applyCalibration(path, m_proposal, before, why))
    {
        // The path is still empty when the lookup itself failed; the paper's name then stands in
        // for it.
        quDialog_message("The calibration was not written into " + (path.empty() ? sheet->paperName : path) + ":\n" +
                             why,
                         "Check Printed Sheet", wxOK | wxICON_ERROR, this);
        return false;
    }
    m_written = "\nWrote " + path + ":\n  " + quSheet_calibrationText(before) + "\n  -> " +
                quSheet_calibrationText(m_proposal.values) + "\n";
    // m_written has to be set before this, since details() appends it. m_hasProposal stays true,
    // so the proposal remains readable above it.
    m_pDetails->SetValue(details());
    m_pApply->Enable(false);
    // The callback may be empty, and calling an empty std::function would throw. It runs after the
    // file has been written, so the receiver can read the new values from it.
    if (m_applied)
        m_applied(sheet->paperName);
    return true;
}

void quCheckSheetDialog::onChoice(wxCommandEvent& event)
{
    // No selection is reported as -1, which would turn into a huge index in the cast.
    if (event.GetSelection() >= 0)
        showSheet(static_cast<size_t>(event.GetSelection()));
}

void quCheckSheetDialog::onApply(wxCommandEvent&)
{
    if (applyCalibration())
    {
        m_pApply->SetLabel("Calibration &Applied");
        // The line is built from summary() again, so the added words do not pile up. shownSheet()
        // cannot be null here, because applyCalibration() returns true only with a sheet shown.
        m_pSummary->SetLabel(summary() + " - calibration applied to \"" + shownSheet()->paperName + "\"");
        Layout();
    }
    // The button that had the focus may be disabled now: the focus goes to
    // Close, so that Esc and Enter still reach the dialog.
    if (wxWindow* close = FindWindow(wxID_CANCEL))
        close->SetFocus();
}

void quCheckSheet_run(wxWindow* parent, std::function<void(const wxString&)> applied)
{
    wxFileDialog chooser(parent, "Check Printed Sheet: Open Scan", wxGetCwd(), "",
                         "Scans (*.png;*.jpg;*.jpeg;*.tif;*.tiff;*.pdf)|*.png;*.PNG;*.jpg;*.JPG;*.jpeg;*.JPEG;*.tif;"
                         "*.TIF;*.tiff;*.TIFF;*.pdf;*.PDF|All files|*",
                         wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    wxString path;
    if (!quDialog_file(chooser, path))
        return;
    quCheckSheetDialog dialog(parent, std::move(applied));
    // The scan is checked before the dialog appears; if that fails, the user has already been told
    // why and no empty dialog is shown.
    if (dialog.openScan(path))
        quDialog_show(dialog);
}
