/*
 * Shows the recorded print jobs with their labels and a drawn sheet, and lets the user find, void
 * and reprint labels. The window filters in two stages: refresh() reads the jobs of the chosen
 * protocol and days from the history, and showFiltered() narrows them in memory by search text and
 * sampling date. selectJob() then loads one job in full, and showJob() passes it to the label list
 * and the preview. The lists keep no texts and ask the window for each cell, so the data must be
 * in place before the row count is set. The reprint dialog works on its own copy of a job and uses
 * the same preview to choose the first cell.
 */
#include "print/quHistoryWindow.h"

#include <algorithm>
#include <cmath>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/datectrl.h>
#include <wx/dateevt.h>
#include <wx/dcclient.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "history/quHistoryDates.h"
#include "history/quHistoryFormat.h"
#include "core/quSampleId.h"
#include "labels/quLabelPainter.h"
#include "job/quJob.h"
#include "core/quUserInput.h"
#include "labels/quPrintM.h"
#include "print/quDCCairo.h"
#include "print/quDialogs.h"
#include "print/quPrintCommands.h"

namespace
{
// Returns the control it was given, so that a button can be created, given its tip and added to a
// sizer in one expression.
template <class W>
W* withTip(W* control, const wxString& tip)
{
    control->SetToolTip(tip);
    return control;
}

// Turns a recorded label back into the form that the sheet drawing code takes, so the preview goes
// through the same drawing as a print.
quPrint toLabel(const quHistoryLabel& l)
{
    quPrint label;
    for (int i = 0; i < quHistoryLabel::LINES; ++i)
    {
        label.setLineLeft(i, l.left[i]);
        label.setLineRight(i, l.right[i]);
    }
    label.setDate(l.date);
    // Its code, ID and reprint mark, as printed.
    label.setSampleId(l.sampleId, l.reprint);
    return label;
}

// A PDF path goes before a printer name; a job with neither went to the default printer.
wxString printedTo(const quHistoryJob& job)
{
    if (!job.pdfPath.empty())
        return job.pdfPath;
    return job.printer.empty() ? wxString("(default printer)") : job.printer;
}
} // namespace

// ---- Sheet preview ----

wxBEGIN_EVENT_TABLE(quSheetPreview, wxPanel)
    EVT_PAINT(quSheetPreview::OnPaint)
    EVT_LEFT_DOWN(quSheetPreview::OnClick)
    EVT_SIZE(quSheetPreview::OnSize)
wxEND_EVENT_TABLE()

quSheetPreview::quSheetPreview(wxWindow* parent, wxWindowID id)
    : wxPanel(parent, id, wxDefaultPosition, wxSize(255, 330), wxFULL_REPAINT_ON_RESIZE, "sheetPreview")
{
    // Tells wxWidgets to leave the background alone. OnPaint clears the whole area itself, which
    // avoids flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetMinSize(wxSize(170, 220));
}

// Goes back to the first sheet and drops the marks, because page and label numbers belong to the
// labels shown before. The used-cell shading is not touched; the reprint dialog sets it again
// after this call.
void quSheetPreview::setSheet(const quPaperValues& paper, int dateOrient, const std::vector<quHistoryLabel>& labels)
{
    m_paper = paper;
    m_iDateOrient = dateOrient;
    m_labels = labels;
    m_iPage = 1;
    m_marked.clear();
    Refresh();
}

// The highest sheet number among the labels, so 0 when there are none. Callers that need a sheet
// to show raise it to 1.
int quSheetPreview::getPageCount() const
{
    int pages = 0;
    for (const quHistoryLabel& l : m_labels)
        pages = std::max(pages, l.page);
    return pages;
}

void quSheetPreview::setPage(int page)
{
    // Kept between 1 and the last sheet: with three sheets, 5 becomes 3 and 0 becomes 1. Without
    // labels the page is 1.
    m_iPage = std::max(1, std::min(page, std::max(1, getPageCount())));
    Refresh();
}

// `firstRow` and `firstCol` count from 0 and name the first free cell; the cells before it are
// shaded on the first sheet.
void quSheetPreview::setUsedBefore(bool show, int firstRow, int firstCol)
{
    m_bShowUsed = show;
    m_iFirstRow = firstRow;
    m_iFirstCol = firstCol;
    Refresh();
}

// The numbers are the labels' `seq`, not their places in the list.
void quSheetPreview::setMarked(const std::set<int>& numbers)
{
    m_marked = numbers;
    Refresh();
}

std::vector<int> quSheetPreview::labelsOnPage() const
{
    std::vector<int> numbers;
    for (const quHistoryLabel& l : m_labels)
        if (l.page == m_iPage)
            numbers.push_back(l.seq);
    return numbers;
}

double quSheetPreview::scale() const
{
    const wxSize size = GetClientSize();
    // The sheet keeps 8 pixels free in each direction and takes the smaller ratio. If the page is
    // 850 x 1100 and the panel 255 x 330, the width gives 247 / 850 = 0.2906 and the height 322 /
    // 1100 = 0.2927, so 0.2906 is used.
    const double s = std::min((size.GetWidth() - 8) / double(quSheetWidth), (size.GetHeight() - 8) / double(quSheetHeight));
    // A panel smaller than its margins would give zero or less; the lower limit keeps the division
    // in cellAt() valid.
    return s > 0.01 ? s : 0.01;
}

wxPoint quSheetPreview::origin() const
{
    const wxSize size = GetClientSize();
    const double s = scale();
    // Centres the sheet. In a panel of 255 x 330, with a page of 850 x 1100, the sheet is 247 x
    // 319.6 pixels and starts at (4, 5).
    return wxPoint(static_cast<int>((size.GetWidth() - quSheetWidth * s) / 2),
                   static_cast<int>((size.GetHeight() - quSheetHeight * s) / 2));
}

bool quSheetPreview::cellAt(const wxPoint& point, int& row, int& col) const
{
    const double s = scale();
    const wxPoint o = origin();
    // Undoes what OnPaint does, which shifts by the origin and scales: a window point becomes a
    // point on the logical page, where the cells are given.
    const double x = (point.x - o.x) / s, y = (point.y - o.y) / s;
    const quSheetLayout layout(m_paper);
    for (int c = 0; c < layout.cols(); ++c)
        for (int r = 0; r < layout.rows(); ++r)
        {
            const quRect& cell = layout.cell(c, r);
            // The left and top edges belong to a cell, the right and bottom ones do not, so a
            // point on the edge between two touching cells finds one of them. When no cell is hit,
            // `row` and `col` stay as they were.
            if (x >= cell.x && x < cell.x + cell.width && y >= cell.y && y < cell.y + cell.height)
            {
                row = r;
                col = c;
                return true;
            }
        }
    return false;
}

wxPoint quSheetPreview::cellCentre(int row, int col) const
{
    const quSheetLayout layout(m_paper);
    // A cell that the paper does not have gives (-1, -1), which lies outside the sheet drawn in
    // the window.
    if (col < 0 || col >= layout.cols() || row < 0 || row >= layout.rows())
        return wxPoint(-1, -1);
    const quRect& cell = layout.cell(col, row);
    const double s = scale();
    const wxPoint o = origin();
    return wxPoint(o.x + static_cast<int>(std::lround((cell.x + cell.width / 2.0) * s)),
                   o.y + static_cast<int>(std::lround((cell.y + cell.height / 2.0) * s)));
}

void quSheetPreview::OnSize(wxSizeEvent& event)
{
    Refresh();
    // Passed on so that the panel's normal size handling still takes place.
    event.Skip();
}

void quSheetPreview::OnClick(wxMouseEvent& event)
{
    int row = 0, col = 0;
    // The callback is optional: the history window sets none and its preview ignores clicks, while
    // the reprint dialog takes the cell as the first free one.
    if (onCellClicked && cellAt(event.GetPosition(), row, col))
        onCellClicked(row, col);
}

void quSheetPreview::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    dc.SetBackground(wxBrush(wxColour(150, 150, 150)));
    dc.Clear();
    const double s = scale();
    const wxPoint o = origin();

    // The sheet drawn as it prints: the painter of every output on the
    // window's cairo context, the logical page scaled into the window.
    quDCCairo cairo(dc);
    cairo_t* cr = cairo.context();
    // The origin is in window pixels, so it is applied before the scale; the other way round it
    // would be shrunk along with the page.
    cairo_translate(cr, o.x, o.y);
    cairo_scale(cr, s, s);
    cairo_set_line_width(cr, 1);
    cairo_rectangle(cr, 0, 0, quSheetWidth, quSheetHeight);
    cairo_set_source_rgb(cr, 1, 1, 1);
    // Keeps the rectangle as the current path, so that the stroke below draws its border without
    // building it again.
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_stroke(cr);

    const quSheetLayout layout(m_paper);
    auto fill = [&](int col, int row, int red, int green, int blue) {
        // Recorded positions may lie outside the layout made from the paper's values; such a cell
        // is left out instead of being looked up.
        if (col < 0 || col >= layout.cols() || row < 0 || row >= layout.rows())
            return;
        const quRect& cell = layout.cell(col, row);
        cairo_rectangle(cr, cell.x, cell.y, cell.width, cell.height);
        cairo_set_source_rgb(cr, red / 255.0, green / 255.0, blue / 255.0);
        cairo_fill(cr);
    };
    // Cells are counted down a column, then on to the next one. With row 2 and column 1 as the
    // first free cell, counted from 0, all of column 0 and rows 0 and 1 of column 1 turn grey.
    if (m_bShowUsed && m_iPage == 1)
        for (int c = 0; c < layout.cols(); ++c)
            for (int r = 0; r < layout.rows(); ++r)
                if (c < m_iFirstCol || (c == m_iFirstCol && r < m_iFirstRow))
                    fill(c, r, 200, 200, 200);
    // Marks come after the grey, so a chosen label shows on a used cell too, and before outlines
    // and texts, which must stay visible on top of them.
    for (const quHistoryLabel& l : m_labels)
        if (l.page == m_iPage && m_marked.count(l.seq))
            fill(l.col, l.row, 255, 240, 150);

    quCairoPainter painter(cr, m_exportPage, m_paper.fontSize, m_shapes);
    cairo_set_source_rgb(cr, 170 / 255.0, 170 / 255.0, 170 / 255.0);
    quSheet_drawOutlines(painter, layout);
    cairo_set_source_rgb(cr, 0, 0, 0);

    // The texts fitted to their labels as every output fits them.
    for (const quHistoryLabel& l : m_labels)
    {
        if (l.page != m_iPage || l.col < 0 || l.col >= layout.cols() || l.row < 0 || l.row >= layout.rows())
            continue;
        quSheet_drawLabel(painter, layout, toLabel(l), l.col, l.row, m_paper.labelLines, m_iDateOrient);
    }
    painter.flush();
}

// ---- Text list ----

quTextList::quTextList(wxWindow* parent, wxWindowID id, long style)
    : wxListCtrl(parent, id, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_VIRTUAL | style)
{
}

void quTextList::setRows(long rows)
{
    // A virtual list knows only how many rows it has. The refresh is needed because the rows may
    // hold other texts while their number stays the same.
    SetItemCount(rows);
    Refresh();
}

wxString quTextList::OnGetItemText(long item, long column) const
{
    // wxListCtrl asks for a cell when it needs it. `text` is a callback that the owner sets; until
    // then the cells are empty.
    return text ? text(item, column) : wxString();
}

void quList_fitColumns(quTextList* list)
{
    // The title and the texts of the first rows (a long list is not read to
    // its end), and room for the list's own margins.
    constexpr long kRowsMeasured = 300;
    constexpr int kMargin = 20, kMost = 480;
    // With fewer rows than the limit all of them are measured; a wider text further down does not
    // widen its column.
    const long rows = std::min(static_cast<long>(list->GetItemCount()), kRowsMeasured);
    for (int column = 0; column < list->GetColumnCount(); ++column)
    {
        wxListItem title;
        title.SetMask(wxLIST_MASK_TEXT);
        list->GetColumn(column, title);
        int width = list->GetTextExtent(title.GetText()).GetWidth();
        for (long row = 0; row < rows && list->text; ++row)
            width = std::max(width, list->GetTextExtent(list->text(row, column)).GetWidth());
        // A widest text of 130 pixels gives a column of 150; one of 600 is held at 480 so that a
        // single long path cannot push the other columns out of view.
        width = std::min(width + kMargin, kMost);
        // An unchanged width is not set again, which spares the list a needless layout.
        if (list->GetColumnWidth(column) != width)
            list->SetColumnWidth(column, width);
    }
}

// ---- History window ----

quHistoryWindow* quHistoryWindow::s_pInstance = nullptr;

// The handlers fall into two groups: protocol and print days lead to refresh(), which reads the
// history, while search text and the sampling box lead to showFiltered(), which does not. The
// picker of the sampling date is bound in the constructor instead.
wxBEGIN_EVENT_TABLE(quHistoryWindow, wxFrame)
    EVT_CHOICE(quHistoryWindow::ID_PROTOCOL, quHistoryWindow::OnFilter)
    EVT_CHECKBOX(quHistoryWindow::ID_FROM_ON, quHistoryWindow::OnFilter)
    EVT_CHECKBOX(quHistoryWindow::ID_TO_ON, quHistoryWindow::OnFilter)
    EVT_DATE_CHANGED(quHistoryWindow::ID_FROM, quHistoryWindow::OnDate)
    EVT_DATE_CHANGED(quHistoryWindow::ID_TO, quHistoryWindow::OnDate)
    EVT_LIST_ITEM_SELECTED(quHistoryWindow::ID_JOBS, quHistoryWindow::OnJobSelected)
    EVT_LIST_ITEM_SELECTED(quHistoryWindow::ID_LABELS, quHistoryWindow::OnLabelsSelected)
    EVT_LIST_ITEM_DESELECTED(quHistoryWindow::ID_LABELS, quHistoryWindow::OnLabelsSelected)
    EVT_SPINCTRL(quHistoryWindow::ID_PAGE, quHistoryWindow::OnPage)
    EVT_BUTTON(quHistoryWindow::ID_REPRINT, quHistoryWindow::OnReprint)
    EVT_BUTTON(quHistoryWindow::ID_REFRESH, quHistoryWindow::OnRefresh)
    EVT_BUTTON(quHistoryWindow::ID_CLOSE, quHistoryWindow::OnCloseButton)
    EVT_CLOSE(quHistoryWindow::OnClose)
    EVT_TEXT(quHistoryWindow::ID_SEARCH, quHistoryWindow::OnSearch)
    EVT_CHECKBOX(quHistoryWindow::ID_SAMPLED_ON, quHistoryWindow::OnSearch)
    EVT_TEXT_ENTER(quHistoryWindow::ID_SAMPLE_ID, quHistoryWindow::OnFind)
    EVT_BUTTON(quHistoryWindow::ID_FIND, quHistoryWindow::OnFind)
    EVT_BUTTON(quHistoryWindow::ID_VOID, quHistoryWindow::OnVoid)
wxEND_EVENT_TABLE()

quHistoryWindow* quHistoryWindow::showWindow(wxWindow* parent)
{
    // There is at most one window to show: an open one is reused with its filters, and its jobs
    // are read again.
    if (!s_pInstance)
        s_pInstance = new quHistoryWindow(parent);
    s_pInstance->refresh();
    s_pInstance->Show();
    s_pInstance->Raise();
    // A code reader types into the field with the focus: the sample ID (also
    // when the window becomes active only after this).
    s_pInstance->m_bFocusSampleId = true;
    s_pInstance->m_pSampleId->SetFocus();
    return s_pInstance;
}

quHistoryWindow::quHistoryWindow(wxWindow* parent)
    : wxFrame(parent, wxID_ANY, "Print History", wxDefaultPosition, wxSize(1000, 700), wxDEFAULT_FRAME_STYLE,
              "printHistory")
{
#ifdef __WXGTK__
    // Shown at once, at its size (see quFrame).
    m_deferShow = false;
#endif
    wxPanel* panel = new wxPanel(this);
    wxBoxSizer* main = new wxBoxSizer(wxVERTICAL);

    // Which protocol: chosen from the list, or searched for by name.
    wxBoxSizer* filters = new wxBoxSizer(wxHORIZONTAL);
    filters->Add(new wxStaticText(panel, wxID_ANY, "Protocol:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    m_pProtocol = new wxChoice(panel, ID_PROTOCOL, wxDefaultPosition, wxSize(280, -1));
    // Entry 0 stands for no filter. refresh() and getProtocolChoices() count on it being the first
    // one.
    m_pProtocol->Append("All protocols");
    m_pProtocol->SetSelection(0);
    m_pProtocol->SetToolTip("Only the jobs that printed this protocol");
    filters->Add(m_pProtocol, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 12);
    filters->Add(new wxStaticText(panel, wxID_ANY, "&Search:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    m_pSearch = new wxTextCtrl(panel, ID_SEARCH, "", wxDefaultPosition, wxSize(200, -1));
    m_pSearch->SetToolTip("Only the jobs of a protocol whose name holds this text (capitals aside), "
                          "such as \"corridor\"");
    filters->Add(m_pSearch, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 12);
    filters->AddStretchSpacer();
    wxButton* refresh = new wxButton(panel, ID_REFRESH, "&Refresh");
    refresh->SetToolTip("Read the print history again (Alt+R)");
    filters->Add(refresh, 0, wxALIGN_CENTER_VERTICAL);
    main->Add(filters, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 6);

    // When: the days printed, and the sampling date on the labels.
    wxBoxSizer* dates = new wxBoxSizer(wxHORIZONTAL);
    dates->Add(new wxStaticText(panel, wxID_ANY, "Printed:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    m_pFromOn = new wxCheckBox(panel, ID_FROM_ON, "From");
    m_pFromOn->SetToolTip("Only the jobs printed on this day or later");
    m_pFrom = new wxDatePickerCtrl(panel, ID_FROM, wxDateTime::Today(), wxDefaultPosition, wxDefaultSize,
                                   wxDP_DROPDOWN | wxDP_SHOWCENTURY);
    m_pToOn = new wxCheckBox(panel, ID_TO_ON, "To");
    m_pToOn->SetToolTip("Only the jobs printed on this day or earlier");
    m_pTo = new wxDatePickerCtrl(panel, ID_TO, wxDateTime::Today(), wxDefaultPosition, wxDefaultSize,
                                 wxDP_DROPDOWN | wxDP_SHOWCENTURY);
    dates->Add(m_pFromOn, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    dates->Add(m_pFrom, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 12);
    dates->Add(m_pToOn, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    dates->Add(m_pTo, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 24);
    m_pSampledOn = new wxCheckBox(panel, ID_SAMPLED_ON, "Sampled on");
    m_pSampledOn->SetToolTip("Only the jobs whose labels carry this sampling date");
    m_pSampled = new wxDatePickerCtrl(panel, ID_SAMPLED, wxDateTime::Today(), wxDefaultPosition, wxDefaultSize,
                                      wxDP_DROPDOWN | wxDP_SHOWCENTURY);
    m_pSampled->SetToolTip("The sampling date printed on the labels");
    dates->Add(m_pSampledOn, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    dates->Add(m_pSampled, 0, wxALIGN_CENTER_VERTICAL);
    // A change of day matters only while the box beside it is ticked. The sampling dates are
    // already in m_dates, so the jobs need not be read again.
    m_pSampled->Bind(wxEVT_DATE_CHANGED, [this](wxDateEvent&) {
        if (m_pSampledOn->IsChecked())
            showFiltered();
    });
    main->Add(dates, 0, wxEXPAND | wxALL, 6);

    // One label by its sample ID, typed or read by a code reader (which
    // types it and Enter): its job and label are shown, and what the
    // history knows of it beside.
    wxBoxSizer* sample = new wxBoxSizer(wxHORIZONTAL);
    sample->Add(new wxStaticText(panel, wxID_ANY, "Sample &ID:"), 0, wxALIGN_TOP | wxTOP | wxRIGHT, 6);
    m_pSampleId = new wxTextCtrl(panel, ID_SAMPLE_ID, "", wxDefaultPosition, wxSize(170, -1), wxTE_PROCESS_ENTER);
    m_pSampleId->SetToolTip("The sample ID of a label, typed or scanned, then Enter: its job and label are shown");
    sample->Add(m_pSampleId, 0, wxALIGN_TOP | wxRIGHT, 4);
    wxButton* find = new wxButton(panel, ID_FIND, "&Find");
    find->SetToolTip("Show the job and the label of this sample ID (Alt+F)");
    sample->Add(find, 0, wxALIGN_TOP | wxRIGHT, 12);
    // Created with five empty lines so that the layout reserves their height, then emptied.
    // Without automatic resizing the field keeps that room for a sample's summary.
    m_pSample = new wxStaticText(panel, wxID_ANY, "\n\n\n\n", wxDefaultPosition, wxDefaultSize, wxST_NO_AUTORESIZE);
    m_pSample->SetLabel("");
    sample->Add(m_pSample, 1, wxEXPAND);
    main->Add(sample, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 6);

    m_pJobs = new quTextList(panel, ID_JOBS, wxLC_SINGLE_SEL);
    // The titles must stand in the order of the COL_ values, because jobText() chooses a cell's
    // text by them. A new column needs both, and JOB_COLUMNS in step.
    const char* jobColumns[JOB_COLUMNS] = {"Job",   "Time",       "Sampled", "Protocol", "Labels", "Sheets",    "Copies",
                                           "Paper", "Printed to", "Command", "User",     "Host",   "Reprint of"};
    for (int i = 0; i < JOB_COLUMNS; ++i)
    {
        const bool number = i == COL_JOB || i == COL_LABELS || i == COL_SHEETS || i == COL_COPIES || i == COL_REPRINT_OF;
        m_pJobs->AppendColumn(jobColumns[i], number ? wxLIST_FORMAT_RIGHT : wxLIST_FORMAT_LEFT);
    }
    // Set before the widths are fitted, as fitting reads the texts through this callback.
    m_pJobs->text = [this](long row, long column) { return jobText(row, column); };
    quList_fitColumns(m_pJobs);
    main->Add(m_pJobs, 2, wxEXPAND | wxLEFT | wxRIGHT, 6);

    wxBoxSizer* job = new wxBoxSizer(wxHORIZONTAL);
    m_pLabels = new quTextList(panel, ID_LABELS, 0);
    // The same rule holds for these titles and the LABEL_ values used in labelText(). The line
    // columns must follow each other without a gap, since the line number is worked out from the
    // column.
    const char* labelColumns[LABEL_COLUMNS] = {"#",      "Sheet",  "Row",    "Col",    "Sample ID", "Voided", "Line 1",
                                               "Line 2", "Line 3", "Line 4", "Line 5", "Line 6",    "Date"};
    // The columns before the sample ID hold numbers and are aligned to the right.
    for (int i = 0; i < LABEL_COLUMNS; ++i)
        m_pLabels->AppendColumn(labelColumns[i], i < LABEL_ID ? wxLIST_FORMAT_RIGHT : wxLIST_FORMAT_LEFT);
    m_pLabels->text = [this](long row, long column) { return labelText(row, column); };
    quList_fitColumns(m_pLabels);
    job->Add(m_pLabels, 1, wxEXPAND | wxRIGHT, 6);

    wxBoxSizer* sheet = new wxBoxSizer(wxVERTICAL);
    m_pPreview = new quSheetPreview(panel);
    sheet->Add(m_pPreview, 1, wxEXPAND);
    wxBoxSizer* pages = new wxBoxSizer(wxHORIZONTAL);
    pages->Add(new wxStaticText(panel, wxID_ANY, "Sheet"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    m_pPage = new wxSpinCtrl(panel, ID_PAGE, "1", wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 1, 1, 1);
    pages->Add(m_pPage, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    m_pPages = new wxStaticText(panel, wxID_ANY, "of 1");
    pages->Add(m_pPages, 0, wxALIGN_CENTER_VERTICAL);
    sheet->Add(pages, 0, wxTOP, 4);
    job->Add(sheet, 0, wxEXPAND);
    main->Add(job, 3, wxEXPAND | wxALL, 6);

    wxBoxSizer* buttons = new wxBoxSizer(wxHORIZONTAL);
    m_pStatus = new wxStaticText(panel, wxID_ANY, "");
    buttons->Add(m_pStatus, 1, wxALIGN_CENTER_VERTICAL);
    m_pVoid = new wxButton(panel, ID_VOID, "&Void...");
    m_pVoid->SetToolTip("Void the sample IDs of the labels chosen, with the reason (Alt+V)");
    buttons->Add(m_pVoid, 0, wxRIGHT, 6);
    m_pReprint = new wxButton(panel, ID_REPRINT, "Re&print...");
    m_pReprint->SetToolTip("Print the labels chosen (or the whole job) again, with the texts and dates they had "
                           "(Alt+P)");
    buttons->Add(m_pReprint, 0, wxRIGHT, 6);
    wxButton* close = new wxButton(panel, ID_CLOSE, "&Close");
    close->SetToolTip("Close the print history (Alt+C)");
    buttons->Add(close, 0);
    main->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 6);

    panel->SetSizer(main);
    // Both buttons wait for something to act on: showJob() enables reprinting for a job with
    // labels, markSelection() voiding for labels with a sample ID.
    m_pReprint->Enable(false);
    m_pVoid->Enable(false);
    m_pPreview->SetMinSize(wxSize(255, 330));
    Bind(wxEVT_ACTIVATE, [this](wxActivateEvent& event) {
        event.Skip();
        if (event.GetActive() && m_bFocusSampleId)
        {
            // Cleared on first use, so that coming back to the window later leaves the focus where
            // the user had it.
            m_bFocusSampleId = false;
            // Run after the activation event is done, so that the focus set here is not overridden
            // while the event is still being handled.
            CallAfter([this] { m_pSampleId->SetFocus(); });
        }
    });
    // Esc closes the window, as it closes a dialog.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_ESCAPE && event.GetModifiers() == wxMOD_NONE)
            Close();
        else
            event.Skip();
    });
    // Small enough for a laptop screen (1366 x 768, with the desktop's panel
    // and the title bar), large enough for both filter rows, the sample ID
    // row and a few rows of each list.
    SetMinSize(wxSize(std::max(760, main->GetMinSize().GetWidth() + 12), 640));
    Layout();
}

// Compared with this window because a newer one may already have taken the place: OnClose() gives
// it up before the closed window is deleted.
quHistoryWindow::~quHistoryWindow()
{
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

void quHistoryWindow::OnClose(wxCloseEvent& event)
{
    // A closed frame is deleted a little later. Giving up the pointer now makes showWindow()
    // create a new window in between instead of raising the one about to go.
    if (s_pInstance == this)
        s_pInstance = nullptr;
    event.Skip();
}

void quHistoryWindow::OnCloseButton(wxCommandEvent&)
{
    Close();
}

void quHistoryWindow::OnRefresh(wxCommandEvent&)
{
    refresh();
}

void quHistoryWindow::OnFilter(wxCommandEvent&)
{
    refresh();
}

void quHistoryWindow::OnDate(wxDateEvent&)
{
    // With both boxes off the days do not limit anything, so turning a picker needs no new query.
    if (m_pFromOn->IsChecked() || m_pToOn->IsChecked())
        refresh();
}

std::vector<wxString> quHistoryWindow::getProtocolChoices() const
{
    std::vector<wxString> names;
    // Starts at 1 to leave out "All protocols".
    for (unsigned i = 1; i < m_pProtocol->GetCount(); ++i)
        names.push_back(m_pProtocol->GetString(i));
    return names;
}

void quHistoryWindow::setProtocolFilter(const wxString& protocol)
{
    // An empty name selects entry 0, which means all protocols.
    int index = 0;
    if (!protocol.empty())
    {
        index = m_pProtocol->FindString(protocol, true);
        // A protocol that is not in the list is added, so the filter can be set to it even when no
        // job has printed it; the job list is then empty.
        if (index == wxNOT_FOUND)
            index = m_pProtocol->Append(protocol);
    }
    m_pProtocol->SetSelection(index);
    refresh();
}

void quHistoryWindow::setDateFilter(bool fromOn, const wxDateTime& from, bool toOn, const wxDateTime& to)
{
    m_pFromOn->SetValue(fromOn);
    m_pToOn->SetValue(toOn);
    // An invalid date leaves the picker on the day it shows, so a filter can be switched off
    // without giving one.
    if (from.IsValid())
        m_pFrom->SetValue(from);
    if (to.IsValid())
        m_pTo->SetValue(to);
    refresh();
}

void quHistoryWindow::refresh()
{
    // Taken before the list is cleared and filled below, which loses the selection.
    const wxString protocol = m_pProtocol->GetSelection() > 0 ? m_pProtocol->GetStringSelection() : wxString();
    quHistory history;
    // Emptied first, so that a history that is absent or cannot be opened leaves no jobs from the
    // last reading on show.
    m_allJobs.clear();
    m_dates.clear();
    m_message.clear();
    // Looking creates nothing: without a history there are no jobs.
    if (wxFileExists(history.path()) || history.pendingCount() > 0)
    {
        if (history.open())
        {
            m_pProtocol->Clear();
            m_pProtocol->Append("All protocols");
            for (const wxString& name : history.protocols())
                m_pProtocol->Append(name.empty() ? wxString() : name);
            // The chosen protocol stays the filter even if the history no longer lists it;
            // otherwise a refresh would quietly widen the view to all jobs.
            int index = protocol.empty() ? 0 : m_pProtocol->FindString(protocol, true);
            if (index == wxNOT_FOUND)
                index = m_pProtocol->Append(protocol);
            m_pProtocol->SetSelection(index);

            quHistoryFilter filter;
            filter.protocol = protocol;
            if (m_pFromOn->IsChecked())
                filter.fromUtc = quHistory_dayStartUtc(m_pFrom->GetValue());
            // The upper limit is the start of the following day, so that jobs printed during the
            // chosen day count too: To 5 March passes the start of 6 March.
            if (m_pToOn->IsChecked())
                filter.toUtc = quHistory_dayStartUtc(m_pTo->GetValue() + wxDateSpan::Day());
            m_allJobs = history.query(filter);
        }
        // Taken whether or not the opening worked; showFiltered() puts it beside the number of
        // jobs.
        m_message = history.takeMessage();
        std::vector<long long> ids;
        for (const quHistoryJob& job : m_allJobs)
            ids.push_back(job.id);
        // Reads the label dates of all the jobs found in one call, so that the sampling filter and
        // the "Sampled" column need no reading for each row.
        m_dates = quHistory_labelDates(wxString(), ids);
    }
    showFiltered();
}

void quHistoryWindow::showFiltered()
{
    // Remembered now because selectJob() at the end replaces m_job.
    const long long shown = m_job.id;
    const wxString search = m_pSearch->GetValue().Lower();
    // The day is compared as text with the dates in m_dates, so it must be formatted in the way
    // the labels' dates are recorded.
    const wxString sampled = m_pSampledOn->IsChecked()
                                 ? quPrintM::getFormattedDate(m_pSampled->GetValue(), false, false, false)
                                 : wxString();
    m_jobs.clear();
    for (const quHistoryJob& job : m_allJobs)
    {
        if (!search.empty())
        {
            bool found = false;
            // One matching protocol is enough for a job that printed several. Both sides are in
            // small letters, so capitals do not matter.
            for (const quHistoryProtocol& p : job.protocols)
                found = found || p.path.Lower().Contains(search);
            // A job without a list of protocols is searched by its single protocol field instead.
            if (job.protocols.empty())
                found = job.protocol.Lower().Contains(search);
            if (!found)
                continue;
        }
        if (!sampled.empty())
        {
            const auto dates = m_dates.find(job.id);
            // While the sampling filter is on, a job without recorded dates is left out too.
            if (dates == m_dates.end() ||
                std::find(dates->second.begin(), dates->second.end(), sampled) == dates->second.end())
                continue;
        }
        m_jobs.push_back(job);
    }
    // Set after m_jobs is complete, because the list reads its cells from there.
    m_pJobs->setRows(static_cast<long>(m_jobs.size()));
    quList_fitColumns(m_pJobs);
    wxString status = wxString::Format(m_jobs.size() == 1 ? "%d job" : "%d jobs", static_cast<int>(m_jobs.size()));
    // With 3 of 12 jobs left by the search the status reads "3 jobs of 12"; when nothing is
    // filtered out the total is not repeated.
    if (m_jobs.size() != m_allJobs.size())
        status += wxString::Format(" of %d", static_cast<int>(m_allJobs.size()));
    // Only the first line of the message fits beside the count; the tooltip has the whole of it.
    if (!m_message.empty())
        status += "   " + m_message.BeforeFirst('\n');
    m_pStatus->SetLabel(status);
    m_pStatus->SetToolTip(m_message);

    // The job shown stays shown when it is still listed.
    int row = m_jobs.empty() ? -1 : 0;
    // When the job shown before is gone, the first row is chosen; with no rows, -1 makes
    // selectJob() clear the view.
    for (size_t i = 0; i < m_jobs.size(); ++i)
        if (m_jobs[i].id == shown)
            row = static_cast<int>(i);
    selectJob(row);
}

void quHistoryWindow::OnSearch(wxCommandEvent&)
{
    showFiltered();
}

void quHistoryWindow::setSearch(const wxString& text)
{
    // ChangeValue sends no text event, so the list is filtered once, by the call below, and not a
    // second time through OnSearch().
    m_pSearch->ChangeValue(text);
    showFiltered();
}

void quHistoryWindow::setSampledFilter(bool on, const wxDateTime& day)
{
    // Setting the box and the day from code does not report a change by itself, hence the explicit
    // call at the end.
    m_pSampledOn->SetValue(on);
    if (day.IsValid())
        m_pSampled->SetValue(day);
    showFiltered();
}

wxString quHistoryWindow::getSampledText(int row) const
{
    if (row < 0 || row >= getJobCount())
        return wxString();
    const auto dates = m_dates.find(m_jobs[row].id);
    if (dates == m_dates.end())
        return wxString();
    wxString text;
    // A job whose labels carry more than one date shows them all, separated by commas.
    for (const wxString& date : dates->second)
        text += (text.empty() ? "" : ", ") + date;
    return text;
}

bool quHistoryWindow::selectJob(int row)
{
    // Emptied first: with a row out of range, or a job that cannot be loaded, the labels and the
    // preview are cleared and the result is false.
    m_job = quHistoryJob();
    // The list may keep a selection from its earlier contents under the same row number, so other
    // rows are deselected explicitly.
    for (long i = m_pJobs->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); i != -1;
         i = m_pJobs->GetNextItem(i, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        if (i != row)
            m_pJobs->SetItemState(i, 0, wxLIST_STATE_SELECTED);
    if (row >= 0 && row < getJobCount())
    {
        // The rows come from a query; the job with its labels is read here, when it is chosen.
        quHistory history;
        if (!history.loadJob(m_jobs[row].id, m_job))
            m_job = quHistoryJob();
        // Selecting the row sends an event to OnJobSelected(). By then m_job is the loaded job, so
        // that handler finds the same id and does not load it again.
        if (!(m_pJobs->GetItemState(row, wxLIST_STATE_SELECTED) & wxLIST_STATE_SELECTED))
        {
            m_pJobs->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                                  wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
            m_pJobs->EnsureVisible(row);
        }
    }
    showJob();
    return m_job.id != 0;
}

void quHistoryWindow::showJob()
{
    // Comes before the rows are set, since the "Voided" column is read from m_voids.
    readVoids();
    m_pLabels->setRows(static_cast<long>(m_job.labels.size()));
    // Selection is kept by row number and would otherwise pass to unrelated labels of the new job.
    for (long i = m_pLabels->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); i != -1;
         i = m_pLabels->GetNextItem(i, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        m_pLabels->SetItemState(i, 0, wxLIST_STATE_SELECTED);
    m_pPreview->setSheet(quPrintJob_paperValues(m_job), m_job.dateOrient, m_job.labels);
    // At least one sheet is shown, even for a job without labels, so the page control has a valid
    // range.
    const int pages = std::max(1, m_pPreview->getPageCount());
    m_pPage->SetRange(1, pages);
    m_pPage->SetValue(1);
    m_pPages->SetLabel(wxString::Format("of %d", pages));
    m_pReprint->Enable(!m_job.labels.empty());
    // No label is chosen at this point; markSelection() enables the button again.
    m_pVoid->Enable(false);
    quList_fitColumns(m_pLabels);
}

void quHistoryWindow::readVoids()
{
    m_voids.clear();
    // Labels without sample IDs cannot be voided, so a job that has none is shown without asking
    // the history again.
    bool ids = false;
    for (const quHistoryLabel& l : m_job.labels)
        ids = ids || !l.sampleId.empty();
    if (!ids)
        return;
    quHistory history;
    m_voids = history.voidsOfJob(m_job.id);
}

void quHistoryWindow::OnJobSelected(wxListEvent& event)
{
    const long row = event.GetIndex();
    // Ignores the event for the job already shown. That covers the selection made by selectJob()
    // itself, which would otherwise load the job twice.
    if (row >= 0 && row < getJobCount() && m_jobs[row].id != m_job.id)
        selectJob(static_cast<int>(row));
}

std::vector<int> quHistoryWindow::getSelectedLabels() const
{
    std::vector<int> numbers;
    for (long i = m_pLabels->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); i != -1;
         i = m_pLabels->GetNextItem(i, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        if (i < static_cast<long>(m_job.labels.size()))
            numbers.push_back(m_job.labels[i].seq);
    return numbers;
}

void quHistoryWindow::selectLabels(const std::vector<int>& numbers)
{
    const std::set<int> wanted(numbers.begin(), numbers.end());
    // Each row is set either way, so a former selection ends with the same pass that makes the new
    // one.
    for (size_t i = 0; i < m_job.labels.size(); ++i)
        m_pLabels->SetItemState(static_cast<long>(i), wanted.count(m_job.labels[i].seq) ? wxLIST_STATE_SELECTED : 0,
                                wxLIST_STATE_SELECTED);
    // Called directly as well, so that the buttons and the preview are right even when no row
    // changed its state and no event came.
    markSelection();
}

void quHistoryWindow::markSelection()
{
    // Both the list's events and selectLabels() end here, which keeps the Void button, the marks
    // and the sheet in step with the selection.
    const std::vector<int> selected = getSelectedLabels();
    m_pVoid->Enable(!selectedIds().empty());
    m_pPreview->setMarked(std::set<int>(selected.begin(), selected.end()));
    // Show the sheet of the first chosen label.
    for (const quHistoryLabel& l : m_job.labels)
        if (!selected.empty() && l.seq == selected.front() && l.page != m_pPreview->getPage())
        {
            // Turned only when the label is on another sheet. The page control is set along with
            // the preview, so both name the same sheet.
            m_pPreview->setPage(l.page);
            m_pPage->SetValue(l.page);
        }
}

void quHistoryWindow::OnLabelsSelected(wxListEvent&)
{
    markSelection();
}

void quHistoryWindow::OnPage(wxSpinEvent&)
{
    m_pPreview->setPage(m_pPage->GetValue());
}

void quHistoryWindow::OnReprint(wxCommandEvent&)
{
    if (m_job.labels.empty())
        return;
    // An empty selection means the whole job: the dialog then proposes all its labels.
    quReprintDialog dialog(this, m_job, getSelectedLabels());
    if (quDialog_show(dialog) == wxID_OK)
    {
        const long long recorded = dialog.getRecordedJob();
        // Reads the list again so that the new job can appear in it, then selects it. If the
        // filters hide it, the selection stays as refresh() left it.
        refresh();
        for (int i = 0; i < getJobCount(); ++i)
            if (m_jobs[i].id == recorded)
                selectJob(i);
    }
}

namespace
{
// `text` as a sentence: its first letter a capital.
wxString sentence(const wxString& text)
{
    return text.empty() ? text : text.Left(1).Upper() + text.Mid(1);
}

wxString joined(const std::vector<wxString>& lines)
{
    wxString text;
    for (const wxString& line : lines)
        text += (text.empty() ? "" : "\n") + line;
    return text;
}
} // namespace

void quHistoryWindow::tellSample(const wxString& text, bool problem)
{
    m_bSampleProblem = problem;
    // The null colour gives the text its normal colour back after a problem in red.
    m_pSample->SetForegroundColour(problem ? wxColour(190, 0, 0) : wxNullColour);
    m_pSample->SetLabel(text);
    // The field has a fixed height, so a text that does not fit can still be read in the tooltip.
    m_pSample->SetToolTip(text);
}

wxString quHistoryWindow::getSampleText() const
{
    return m_pSample->GetLabel();
}

void quHistoryWindow::clearFilters()
{
    // None of these calls sends an event, so the history is read once at the end and not after
    // each control.
    m_pProtocol->SetSelection(0);
    m_pFromOn->SetValue(false);
    m_pToOn->SetValue(false);
    m_pSampledOn->SetValue(false);
    m_pSearch->ChangeValue(wxString());
    refresh();
}

// Takes an ID through four steps: trim it, check its form, bring it into its standard form, look
// it up. True means that the history knows the sample, even if its job could not be shown; each
// way out leaves a fitting text beside the field.
bool quHistoryWindow::findSample(const wxString& typed)
{
    // Works on a copy, as Trim() changes the string it is called on. A code reader or a paste may
    // add blanks at either end.
    const wxString given = wxString(typed).Trim(true).Trim(false);
    if (given.empty())
    {
        tellSample(wxString(), false);
        return false;
    }
    const wxString problem = quHistory_idProblem(given);
    if (!problem.empty())
    {
        tellSample(sentence(problem) + ".", true);
        return false;
    }
    // Done after the check, so only an ID that passed it is normalised and looked up.
    const wxString id = quSampleId::normalize(given);
    quHistory history;
    quHistorySample sample;
    // Looking creates nothing: without a history no label carries it.
    const bool any = wxFileExists(history.path()) || history.pendingCount() > 0;
    if (!any || !history.findSample(id, sample))
    {
        // A failed reading is told apart from an unknown ID, so a broken history does not pass for
        // a label that was never printed.
        if (any && history.readFailed())
            tellSample(history.takeMessage().BeforeFirst('\n'), true);
        else
            tellSample(sentence(quHistory_unknownIdText(id)) + ".", true);
        return false;
    }
    // Finished with here, because clearFilters() and selectJob() below open the history on their
    // own.
    history.close();

    // The job of its first print, listed even when the filters hid it.
    const quHistorySamplePrint& first = sample.prints.front();
    // Gives the row of a job in the filtered list, or -1. It is called again after the filters
    // change, since the rows are new then.
    auto rowOf = [this](long long job) {
        for (int i = 0; i < getJobCount(); ++i)
            if (m_jobs[i].id == job)
                return i;
        return -1;
    };
    int row = rowOf(first.job.id);
    if (row < 0)
    {
        // The filters are dropped only when they hide the job; otherwise the user keeps the view
        // that was set up.
        clearFilters();
        row = rowOf(first.job.id);
    }
    std::vector<wxString> lines = quHistory_sampleSummary(sample);
    // The summary is shown even when the job cannot be; the reason is then added as its last line.
    if (row < 0 || !selectJob(row))
        lines.push_back(wxString::Format("Job %lld cannot be shown.", first.job.id));
    else
    {
        // This selection also marks the label in the preview and turns to its sheet, through
        // markSelection().
        selectLabels({first.label.seq});
        for (size_t i = 0; i < m_job.labels.size(); ++i)
            if (m_job.labels[i].seq == first.label.seq)
            {
                // Selecting does not scroll a long list, so the row also gets the focus and is
                // brought into view.
                m_pLabels->SetItemState(static_cast<long>(i), wxLIST_STATE_FOCUSED, wxLIST_STATE_FOCUSED);
                m_pLabels->EnsureVisible(static_cast<long>(i));
            }
    }
    tellSample(joined(lines), false);
    return true;
}

void quHistoryWindow::OnFind(wxCommandEvent&)
{
    findSample(m_pSampleId->GetValue());
    // Ready for the next label: what is typed or scanned replaces the ID.
    m_pSampleId->SetFocus();
    m_pSampleId->SelectAll();
}

// Gives each sample ID once, in the order of the list, even when several chosen labels carry it.
// Labels without one are left out, so the result may be shorter than the selection or empty.
std::vector<wxString> quHistoryWindow::selectedIds() const
{
    std::vector<wxString> ids;
    for (int seq : getSelectedLabels())
        for (const quHistoryLabel& l : m_job.labels)
            if (l.seq == seq && !l.sampleId.empty() && std::find(ids.begin(), ids.end(), l.sampleId) == ids.end())
                ids.push_back(l.sampleId);
    return ids;
}

// Voids the IDs of the chosen labels under one common reason and returns how many were newly
// voided. IDs voided before are reported and not counted; a cancelled question or an empty reason
// voids nothing and returns 0.
int quHistoryWindow::voidSelected()
{
    const std::vector<wxString> ids = selectedIds();
    if (ids.empty())
    {
        tellSample("The labels chosen carry no sample ID: nothing was voided.", true);
        return 0;
    }
    std::vector<wxString> lines, toVoid;
    for (const wxString& id : ids)
    {
        // Checked against the voids read with the job, so that the user is not asked for a reason
        // for an ID that already has one.
        const auto voided = m_voids.find(id);
        if (voided != m_voids.end())
            lines.push_back(sentence(quHistory_voidedBeforeText(voided->second)) + ".");
        else
            toVoid.push_back(id);
    }
    int count = 0;
    // With nothing left to void the outcome is shown as a problem from the start.
    bool problem = toVoid.empty();
    if (!toVoid.empty())
    {
        wxString list;
        for (const wxString& id : toVoid)
            list += (list.empty() ? "" : ", ") + id;
        // One ID gives "Void the sample ID A", two give "Void 2 sample IDs: A, B"; the request for
        // a reason follows in both cases.
        const wxString question =
            (toVoid.size() == 1 ? "Void the sample ID " + list
                                : wxString::Format("Void %d sample IDs: ", static_cast<int>(toVoid.size())) + list) +
            "\n\nWhy? The reason goes on record with your name and the time.";
        wxString reason;
        if (!quDialog_textEntry(this, question, "Void Labels", reason))
            return 0;
        // Trimmed before the test, so that a reason made of blanks counts as none.
        reason.Trim(true).Trim(false);
        if (reason.empty())
        {
            tellSample("Nothing was voided: a reason is needed.", true);
            return 0;
        }
        quHistory history;
        // After the first failure the remaining IDs are only listed as not voided. The history is
        // not tried again, and the user sees one error box and not one for each ID.
        bool failed = false;
        for (const wxString& id : toVoid)
        {
            if (failed)
            {
                lines.push_back("Not voided: " + id);
                continue;
            }
            quHistorySample sample;
            switch (history.voidSample(id, reason, sample))
            {
            case quHistory::VoidResult::VOIDED:
                lines.push_back("Voided " + id + ": " + reason);
                ++count;
                break;
            // Possible although m_voids was checked above: that map dates from when the job was
            // shown, and the ID may have been voided elsewhere since.
            case quHistory::VoidResult::ALREADY:
                lines.push_back(sentence(quHistory_voidedBeforeText(sample)) + ".");
                problem = true;
                break;
            case quHistory::VoidResult::UNKNOWN:
                lines.push_back(sentence(quHistory_unknownIdText(id)) + ".");
                problem = true;
                break;
            case quHistory::VoidResult::FAILED:
            {
                const wxString why = history.takeMessage();
                lines.push_back("Not voided: " + id);
                quDialog_message(why, "Void Labels", wxOK | wxICON_ERROR, this);
                // Both flags are set: `failed` stops further attempts, `problem` colours the text.
                problem = failed = true;
                break;
            }
            }
        }
    }
    // Read again from the history, so that the "Voided" column shows what is on record. The cells
    // are then redrawn and the column widened for the reasons.
    readVoids();
    m_pLabels->Refresh();
    quList_fitColumns(m_pLabels);
    tellSample(joined(lines), problem);
    return count;
}

void quHistoryWindow::OnVoid(wxCommandEvent&)
{
    voidSelected();
}

namespace
{
// Every protocol of a job, as the list shows them.
wxString protocolsText(const quHistoryJob& job)
{
    wxString text;
    for (const quHistoryProtocol& p : job.protocols)
        text += (text.empty() ? "" : ", ") + (p.path.empty() ? wxString("(not saved)") : p.path);
    // A job with no protocol at all reads the same as one whose protocol has no path.
    return text.empty() ? wxString("(not saved)") : text;
}
} // namespace

wxString quHistoryWindow::jobText(long row, long column) const
{
    // The list may ask for a row that the filtered jobs no longer have; such a cell is empty.
    if (row < 0 || row >= getJobCount())
        return wxString();
    const quHistoryJob& job = m_jobs[row];
    switch (column)
    {
    case COL_JOB: return wxString::Format("%lld", job.id);
    case COL_TIME: return quHistory_localTime(job.timeUtc);
    // Uses the dates read by refresh(), so drawing the list does not reach into the history.
    case COL_SAMPLED: return getSampledText(static_cast<int>(row));
    case COL_USER: return job.user;
    case COL_HOST: return job.host;
    case COL_COMMAND: return job.command;
    case COL_PROTOCOL: return protocolsText(job);
    case COL_PAPER: return job.paperName;
    case COL_PRINTED_TO: return printedTo(job);
    case COL_LABELS: return wxString::Format("%d", job.labelCount);
    case COL_SHEETS: return wxString::Format("%d", job.pages);
    case COL_COPIES: return wxString::Format("%d", job.copies);
    // 0 stands for a job that is not a reprint, and the cell stays empty.
    case COL_REPRINT_OF: return job.reprintOf > 0 ? wxString::Format("%lld", job.reprintOf) : wxString();
    default: return wxString();
    }
}

wxString quHistoryWindow::labelText(long row, long column) const
{
    if (row < 0 || row >= static_cast<long>(m_job.labels.size()))
        return wxString();
    const quHistoryLabel& l = m_job.labels[row];
    switch (column)
    {
    case LABEL_SEQ: return wxString::Format("%d", l.seq);
    case LABEL_SHEET: return wxString::Format("%d", l.page);
    // Rows and columns are recorded from 0 and shown from 1: row 0 reads "1".
    case LABEL_ROW: return wxString::Format("%d", l.row + 1);
    case LABEL_COL: return wxString::Format("%d", l.col + 1);
    case LABEL_ID: return l.sampleId.empty() ? wxString() : l.sampleId + quHistory_reprintMark(l);
    case LABEL_VOIDED:
    {
        // A label without a sample ID is never looked up, so it cannot pick up another label's
        // void.
        const auto voided = l.sampleId.empty() ? m_voids.end() : m_voids.find(l.sampleId);
        return voided == m_voids.end() ? wxString() : "Yes: " + voided->second.voidReason;
    }
    case LABEL_DATE: return l.date;
    default:
        // The line number is the distance from the first line column: LABEL_LINE1 + 2 reads
        // left[2] and right[2]. A label with "a" on the left and "b" on the right shows "a  |  b".
        if (column >= LABEL_LINE1 && column < LABEL_LINE1 + quHistoryLabel::LINES)
        {
            const wxString& left = l.left[column - LABEL_LINE1];
            const wxString& right = l.right[column - LABEL_LINE1];
            return right.empty() ? left : left + "  |  " + right;
        }
        return wxString();
    }
}

// ---- Reprint dialog ----

wxBEGIN_EVENT_TABLE(quReprintDialog, wxDialog)
    EVT_TEXT(quReprintDialog::ID_LABELS, quReprintDialog::OnLabels)
    EVT_SPINCTRL(quReprintDialog::ID_ROW, quReprintDialog::OnCell)
    EVT_SPINCTRL(quReprintDialog::ID_COL, quReprintDialog::OnCell)
    EVT_BUTTON(quReprintDialog::ID_NEXT_CELL, quReprintDialog::OnNextCell)
    EVT_BUTTON(quReprintDialog::ID_PRINT, quReprintDialog::OnPrint)
    EVT_BUTTON(quReprintDialog::ID_EXPORT, quReprintDialog::OnExport)
wxEND_EVENT_TABLE()

quReprintDialog::quReprintDialog(wxWindow* parent, const quHistoryJob& job, const std::vector<int>& selected)
    : wxDialog(parent, wxID_ANY, wxString::Format("Reprint Job %lld", job.id), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER, "reprint"),
      m_job(job), m_paper(quPrintJob_paperValues(job))
{
    wxBoxSizer* main = new wxBoxSizer(wxVERTICAL);
    main->Add(new wxStaticText(this, wxID_ANY,
                               wxString::Format("Prints labels of job %lld again, with the texts and dates they "
                                                "had,\nstarting in a chosen cell of a partly used sheet.",
                                                job.id)),
              0, wxALL, 8);

    wxFlexGridSizer* grid = new wxFlexGridSizer(2, 6, 8);
    grid->Add(new wxStaticText(this, wxID_ANY, "&Labels:"), 0, wxALIGN_CENTER_VERTICAL);
    // Without a selection the whole job is proposed, such as "1-24" for 24 labels; otherwise the
    // chosen numbers are written in the same form as the user types them.
    m_pLabels = new wxTextCtrl(this, ID_LABELS, selected.empty() ? wxString::Format("1-%d", job.labelCount)
                                                                 : quInput_labelNumbersText(selected),
                               wxDefaultPosition, wxSize(220, -1));
    m_pLabels->SetToolTip(wxString::Format("Numbers 1 to %d, ranges like 3-5, separated by commas", job.labelCount));
    grid->Add(m_pLabels, 1, wxEXPAND);
    grid->Add(new wxStaticText(this, wxID_ANY, "First cell:"), 0, wxALIGN_CENTER_VERTICAL);
    wxBoxSizer* cell = new wxBoxSizer(wxHORIZONTAL);
    cell->Add(new wxStaticText(this, wxID_ANY, "&Row"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    // The upper limit is at least 1, so that a recorded paper without rows or columns still gives
    // the control a valid range.
    m_pRow = new wxSpinCtrl(this, ID_ROW, "1", wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 1,
                            std::max(1, m_paper.rows), 1);
    cell->Add(m_pRow, 0, wxRIGHT, 10);
    cell->Add(new wxStaticText(this, wxID_ANY, "C&olumn"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    m_pCol = new wxSpinCtrl(this, ID_COL, "1", wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 1,
                            std::max(1, m_paper.cols), 1);
    cell->Add(m_pCol, 0, wxRIGHT, 10);
    wxButton* next = new wxButton(this, ID_NEXT_CELL, "&Next Free Cell");
    const wxString where = job.printer.empty() ? wxString("in PDF files") : "on the printer \"" + job.printer + "\"";
    next->SetToolTip(job.paperName.empty() ? wxString("The job's paper has no name: its sheets are not followed")
                                           : "The cell after the last label on record on a \"" + job.paperName +
                                                 "\" sheet " + where + " (Alt+N)");
    // The next free cell is looked up by the paper's name, so without one the button has nothing
    // to ask for.
    next->Enable(!job.paperName.empty());
    cell->Add(next, 0);
    grid->Add(cell);
    grid->AddGrowableCol(1);
    main->Add(grid, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);

    m_pPreview = new quSheetPreview(this);
    m_pPreview->SetMinSize(wxSize(300, 390));
    m_pPreview->SetToolTip("Click the first free cell of the sheet");
    // The preview reports a cell counted from 0, which is what setFirstCell() takes.
    m_pPreview->onCellClicked = [this](int row, int col) { setFirstCell(row, col); };
    main->Add(m_pPreview, 1, wxEXPAND | wxALL, 8);
    m_pSummary = new wxStaticText(this, wxID_ANY, "");
    main->Add(m_pSummary, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);

    wxBoxSizer* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(withTip(new wxButton(this, ID_PRINT, "&Print..."), "Print the labels through the print dialog (Alt+P)"),
                 0, wxRIGHT, 6);
    buttons->Add(withTip(new wxButton(this, ID_EXPORT, "&Export PDF..."), "Write the labels into a PDF file (Alt+E)"),
                 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, wxID_CANCEL, "&Cancel"), 0);
    main->Add(buttons, 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(main);
    // Called once all the controls it reads and writes exist; it fills the preview and the summary
    // for the first cell.
    updatePreview();
    // A reprint mostly goes onto the sheet the labels went to: the dialog
    // starts at its next free cell when the history knows one.
    if (!job.paperName.empty())
    {
        // Searched on the job's own paper and printer. If no sheet continues, the dialog stays at
        // row 1, column 1.
        const quHistoryNextCell next =
            quPrint_nextCell(m_job.paperName, m_job.printer, m_paper.cells(), m_paper.rows, this);
        if (next.continues)
            showNextCell(next);
    }
    // The keys choose the cell too: Alt+R and Alt+O go to the spin
    // controls, whose arrows count.
    bindMnemonic('r', m_pRow);
    // The letters are those underlined in the labels "&Row", "C&olumn" and "&Labels"; changing a
    // label means changing its letter here.
    bindMnemonic('o', m_pCol);
    bindMnemonic('l', m_pLabels);
}

void quReprintDialog::bindMnemonic(int letter, wxWindow* control)
{
    // Each call adds one more handler to the dialog. A key that is not its own is skipped and so
    // reaches the others, which lets the three bindings live side by side. Alt must be the only
    // modifier, and capitals do not matter.
    Bind(wxEVT_CHAR_HOOK, [letter, control](wxKeyEvent& event) {
        if (event.GetModifiers() == wxMOD_ALT && wxToupper(event.GetKeyCode()) == wxToupper(letter))
            control->SetFocus();
        else
            event.Skip();
    });
}

wxString quReprintDialog::getLabelsText() const
{
    return m_pLabels->GetValue();
}

void quReprintDialog::setLabelsText(const wxString& text)
{
    // ChangeValue sends no event, so the preview is brought up to date here and only once.
    m_pLabels->ChangeValue(text);
    updatePreview();
}

// The spin controls count from 1, as the user does; the program from 0.
int quReprintDialog::getRow() const
{
    return m_pRow->GetValue() - 1;
}

int quReprintDialog::getCol() const
{
    return m_pCol->GetValue() - 1;
}

void quReprintDialog::setFirstCell(int row, int col)
{
    // Takes the cell counted from 0 and shows it from 1. Setting the controls sends no event, so
    // updatePreview() is called once both are right.
    m_pRow->SetValue(row + 1);
    m_pCol->SetValue(col + 1);
    updatePreview();
}

wxString quReprintDialog::useNextFreeCell()
{
    // The job's own output: a reprint mostly goes where the labels went.
    const quHistoryNextCell next =
        quPrint_nextCell(m_job.paperName, m_job.printer, m_paper.cells(), m_paper.rows, this);
    // Moves to the cell the history names even if no sheet continues, unlike the constructor,
    // because here the user asked for it and gets the answer as text.
    return showNextCell(next);
}

wxString quReprintDialog::showNextCell(const quHistoryNextCell& next)
{
    // `offsetY` is the row and `offsetX` the column. This comes first because it writes the
    // summary afresh; the text about the sheet is added to it afterwards.
    setFirstCell(next.offsetY, next.offsetX);
    const wxString text = next.text.Left(1).Upper() + next.text.Mid(1) + ".";
    m_pSummary->SetLabel(m_pSummary->GetLabel() + "\n" + text);
    // The dialog grows for the second line when it has no room for it.
    InvalidateBestSize();
    wxSize size = GetSize();
    // Takes the larger of the present and the needed size, so a dialog that the user has enlarged
    // is not made smaller.
    size.IncTo(GetBestSize());
    SetSize(size);
    Layout();
    return text;
}

void quReprintDialog::OnNextCell(wxCommandEvent&)
{
    useNextFreeCell();
}

void quReprintDialog::OnLabels(wxCommandEvent&)
{
    updatePreview();
}

void quReprintDialog::OnCell(wxSpinEvent&)
{
    updatePreview();
}

// Reads the label numbers from the text field, up to the number of labels in the job. `tell` is
// false while the user types, when an unfinished entry is normal, and true once the labels are to
// be printed.
bool quReprintDialog::chosen(std::vector<int>& numbers, bool tell)
{
    wxString why;
    if (quInput_labelNumbers(getLabelsText(), static_cast<int>(m_job.labels.size()), numbers, why))
        return true;
    if (tell)
        quDialog_message("Labels " + getLabelsText() + ": " + why + ".", "Reprint", wxOK | wxICON_ERROR, this);
    return false;
}

void quReprintDialog::updatePreview()
{
    std::vector<int> numbers;
    quPaperValues paper;
    wxString why;
    std::vector<quHistoryLabel> placed;
    quJob job;
    // The three steps run in order and stop at the first that fails: reading the numbers, building
    // the reprint job, making its labels. The preview thus rests on the same checks of numbers and
    // first cell as a job made for printing.
    if (chosen(numbers, false) && quJob::reprint(m_job, numbers, getRow(), getCol(), job, why) &&
        job.makeLabels(why))
    {
        // Drawn with the paper of the job just made, while the other branch falls back on the
        // paper recorded with the original.
        paper = job.paper();
        placed = quPrintJob_make(job.labels(), paper, m_job.dateOrient).labels;
        const int sheets = job.sheets();
        const int count = job.labels().size();
        // Five labels starting in the second row of the first column read "5 labels on 1 sheet,
        // from row 2, column 1".
        m_pSummary->SetLabel(wxString::Format("%d label%s on %d sheet%s, from row %d, column %d", count,
                                              count == 1 ? "" : "s", sheets, sheets == 1 ? "" : "s", getRow() + 1,
                                              getCol() + 1));
    }
    else
    {
        paper = m_paper;
        // chosen() keeps its reason to itself, so an empty `why` means that the numbers could not
        // be read, and a hint on their form is shown. A reason from the job itself is shown as it
        // is.
        m_pSummary->SetLabel(why.empty() ? wxString("Give the labels as numbers, like 3-5,9") : why);
    }
    // Reached in both cases. After a failure the sheet is drawn without labels, so its cells stay
    // visible and can still be clicked.
    m_pPreview->setSheet(paper, m_job.dateOrient, placed);
    m_pPreview->setUsedBefore(true, getRow(), getCol());
}

// Common end of printing and exporting: an empty `pdf` means the printer. On success the recorded
// job's number is in m_iRecorded, where the history window fetches it; on failure the dialog stays
// open with its entries.
bool quReprintDialog::reprint(const wxString& pdf)
{
    std::vector<int> numbers;
    if (!chosen(numbers, true))
        return false;
    wxString why;
    if (quPrintCommand_reprint(m_job, numbers, getRow(), getCol(), pdf, this, m_iRecorded, why))
    {
        // EndModal is valid only for a dialog shown modally, and this may also be called while it
        // is not.
        if (IsModal())
            EndModal(wxID_OK);
        return true;
    }
    // A failure without a reason brings up no message; the dialog just stays open.
    if (!why.empty())
        quDialog_message("The labels were not printed:\n" + why, "Reprint", wxOK | wxICON_ERROR, this);
    return false;
}

bool quReprintDialog::printLabels()
{
    return reprint(wxString());
}

bool quReprintDialog::exportLabels()
{
    // Job 12 is proposed as "reprint-job-12.pdf"; the user may change the name.
    const wxString name = wxString::Format("reprint-job-%lld.pdf", m_job.id);
    wxString path;
    // A cancelled file chooser ends the export but not the dialog, so the labels can still be
    // printed instead.
    if (!quDialog_pdfFile(this, "Export Reprint as PDF", name, path))
        return false;
    return reprint(path);
}

void quReprintDialog::OnPrint(wxCommandEvent&)
{
    printLabels();
}

void quReprintDialog::OnExport(wxCommandEvent&)
{
    exportLabels();
}
