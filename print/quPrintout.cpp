/*
 * Turns a print job into drawn sheets for the printer, the preview and the PDF request. A printout
 * holds its own copy of a job and makes the labels when it is built; after that, page counts and
 * pages go through job(), which first brings the placement up to date when the printout belongs to
 * the window's document. Printing fits the logical page to the device with quPrintout_fitPage(),
 * then hands a cairo context to drawPage(), which draws skipped cells, outlines and labels in
 * logical units. The load count seen at construction decides whether the printout still has pages.
 * The test sheet uses the same fitting but has no job.
 */
#include "print/quPrintout.h"

#include <algorithm>

#include "core/CXLog.h"
#include "labels/quPrintM.h"
#include "print/quDCCairo.h"
#include "print/quDialogs.h"

namespace
{
// A job of the window's document as it is now.
quJob windowJob(const wxString& title)
{
    const quDocument& document = quDocument_window();
    quJobProtocol protocol;
    protocol.path = document.file();
    protocol.document = document;
    std::vector<quJobProtocol> protocols;
    // The protocol is moved away here, so the paper and options below are read from the live
    // document, not from this copy.
    protocols.push_back(std::move(protocol));
    quJob job = quJob::ofDocuments(std::move(protocols), document.paper, document.options.paperChoice,
                                   document.options.dateOrient);
    job.title = title;
    return job;
}
} // namespace

quPrintout::quPrintout(const char* title)
    : wxPrintout(title ? title : ""), m_job(windowJob(title ? title : "")), m_bOfWindow(true),
      m_iLoadsSeen(quPrint_loadCount())
{
    reset();
    quPrint_create();
    wxString why;
    // The reason is dropped here; getNothingToPrintReason() asks the job for it later.
    m_job.makeLabels(why);
}

// m_bOfWindow stays false, so this printout never goes stale and job() returns the given job
// without looking at the window's document.
quPrintout::quPrintout(const char* title, const quJob& job) : wxPrintout(title ? title : ""), m_job(job)
{
    reset();
    wxString why;
    m_job.makeLabels(why);
}

quPrintout::~quPrintout() = default;

// Besides the grid this turns the outlines back on, so a caller that wants none must call
// setDrawRect(false) after it.
void quPrintout::reset()
{
    const quPaperValues& paper = m_job.paper();
    g_cLog.line("MarginX: (30)%i", paper.marginX);
    g_cLog.line("MarginY: (50)%i", paper.marginY);
    g_cLog.line("RowGapX: (35)%i", paper.rowGapX);
    g_cLog.line("RowGapY: (0)%i", paper.rowGapY);
    g_cLog.line("ColSize: (170)%i", paper.colSize);
    g_cLog.line("RowSize: (50)%i", paper.rowSize);
    g_cLog.line("LineTextSize: (16)%i", paper.lineTextHeight);
    g_cLog.line("Rows: (20)%i", paper.rows);
    g_cLog.line("Cols: (4) %i", paper.cols);
    m_layout = quSheetLayout(paper);
    m_bDrawRect = true;
}

bool quPrintout::isStale() const
{
    return m_bOfWindow && quPrint_loadCount() != m_iLoadsSeen;
}

// Const for its callers, yet it updates the mutable m_job. Only the placement follows the
// document: m_layout keeps the grid computed by reset().
const quJob& quPrintout::job() const
{
    if (m_bOfWindow)
    {
        const quDocument& document = quDocument_window();
        // A cell given to setFirstCell() wins over the document's offsets, while the label lines
        // and the date placement still follow the document.
        m_job.place(m_bOwnFirstCell ? m_iFirstX : document.paper.offsetX,
                    m_bOwnFirstCell ? m_iFirstY : document.paper.offsetY, document.paper.labelLines,
                    document.options.dateOrient);
    }
    return m_job;
}

void quPrintout::setFirstCell(int offsetX, int offsetY)
{
    m_bOwnFirstCell = true;
    m_iFirstX = offsetX;
    m_iFirstY = offsetY;
    // The job takes it at once: it may be run without being asked for again.
    if (m_bOfWindow)
        job();
    else
        m_job.place(offsetX, offsetY, m_job.paper().labelLines, m_job.dateOrient());
}

int quPrintout::getPageCount() const
{
    if (isStale())
        return 0;
    return job().sheets();
}

wxString quPrintout::getNothingToPrintReason() const
{
    if (isStale())
        return "Nothing to print: another protocol was opened since these labels were made.\n"
               "Print or preview again.";
    return job().nothingToPrint();
}

quPdfRequest quPrintout::pdfRequest() const
{
    quPdfRequest pdf = job().pdfRequest();
    pdf.outlines = m_bDrawRect;
    pdf.title = GetTitle();
    return pdf;
}

bool quPrintout::OnBeginDocument(int startPage, int endPage)
{
    return wxPrintout::OnBeginDocument(startPage, endPage);
}

bool quPrintout::HasPage(int page)
{
    return page >= 1 && page <= getPageCount();
}

void quPrintout::GetPageInfo(int* minPage, int* maxPage, int* selPageFrom, int* selPageTo)
{
    // With no pages the range becomes 1 to 0, which is empty, and HasPage() refuses page 1 as
    // well.
    const int count = getPageCount();
    *minPage = 1;
    *maxPage = count;
    *selPageFrom = 1;
    *selPageTo = count;
}

quRect quPrintout_fitPage(wxPrintout& printout, wxDC& dc, const quPaperValues& paper, cairo_matrix_t& calibrated)
{
    // The sheet as the printing framework gives it: the paper's rectangle
    // and the page's size in the printer's pixels, the device context's
    // size in its own units (a preview draws a smaller picture of the page).
    const wxRect paperRect = printout.GetPaperRectPixels();
    int pageWidth = 0, pageHeight = 0, width = 0, height = 0;
    printout.GetPageSizePixels(&pageWidth, &pageHeight);
    dc.GetSize(&width, &height);
    // Example: a page 5100 pixels wide shown on a context 850 wide gives 1/6, so a paper edge at
    // -120 pixels lands at -20. A page size of zero falls back to 1 instead of dividing by it.
    const double toDeviceX = pageWidth > 0 ? static_cast<double>(width) / pageWidth : 1;
    const double toDeviceY = pageHeight > 0 ? static_cast<double>(height) / pageHeight : 1;
    cairo_matrix_t page;
    quPage_transform(paperRect.x * toDeviceX, paperRect.y * toDeviceY, paperRect.width * toDeviceX,
                     paperRect.height * toDeviceY, paper, page, calibrated);

    // The printable area (the device context's whole size) in the
    // calibrated page's units.
    cairo_matrix_t back = calibrated;
    // A calibration that cannot be inverted, such as a scale of 0, gives an empty printable area;
    // `calibrated` is set all the same.
    if (cairo_matrix_invert(&back) != CAIRO_STATUS_SUCCESS)
        return quRect();
    double left = 0, top = 0, right = width, bottom = height;
    cairo_matrix_transform_point(&back, &left, &top);
    cairo_matrix_transform_point(&back, &right, &bottom);
    // The size is rounded from the exact edges, not from the rounded ones: edges 12.4 and 837.6
    // give x 12 and width 825.
    return quRect(wxRound(left), wxRound(top), wxRound(right - left), wxRound(bottom - top));
}

bool quPrintout::OnPrintPage(int page)
{
    wxDC* dc = GetDC();
    if (!dc)
        return false;
    g_cLog.line("DrawPage(): %i", page);
    quDCCairo cairo(*dc);
    cairo_matrix_t calibrated;
    // Only the matrix is needed here; the printable area returned is ignored.
    quPrintout_fitPage(*this, *dc, m_job.paper(), calibrated);
    cairo_transform(cairo.context(), &calibrated);
    drawPage(cairo.context(), page);
    return true;
}

void quPrintout::drawPage(wxDC& dc, int page)
{
    int width = 0, height = 0;
    dc.GetSize(&width, &height);
    quDCCairo cairo(dc);
    cairo_matrix_t fitted, calibrated;
    // The context's whole size is taken as the sheet, with no margins around it.
    quPage_transform(0, 0, width, height, m_job.paper(), fitted, calibrated);
    cairo_transform(cairo.context(), &calibrated);
    drawPage(cairo.context(), page);
}

void quPrintout::drawPage(cairo_t* cr, int page)
{
    cairo_save(cr);
    // Drawn first, so that outlines and labels lie on top of the hatching. Pages count from 1,
    // sheet indexes from 0.
    if (m_bDrawRect)
        drawSkipped(cr, page - 1);
    // The job's painter: the texts shaped as the export shapes them.
    const quJob& current = job();
    quCairoPainter painter(cr, m_exportPage, current.paper().fontSize, current.shapes());
    // A stale printout shows the bare grid at most, and none of its old labels.
    if (isStale())
    {
        if (m_bDrawRect)
            quSheet_drawOutlines(painter, m_layout);
    }
    else
    {
        g_cLog.line("quPrintout::drawSamples(): prints: %i", getLabels().getPrintNum());
        if (page == 1)
            g_cLog.line("Drawing page 1, offset: %i %i", current.paper().offsetX, current.paper().offsetY);
        const int cut = current.drawPage(painter, page - 1, m_bDrawRect);
        if (cut > 0)
            g_cLog.line("Page %i: %i labels cut at their edge", page, cut);
    }
    // Flushed before the restore, while the page's cairo state is still in force.
    painter.flush();
    cairo_restore(cr);
}

std::vector<quRect> quPrintout::skippedCells(int index) const
{
    std::vector<quRect> cells;
    if (index != 0 || isStale())
        return cells;
    const quPaperValues& paper = job().paper();
    const int rows = m_layout.rows(), cols = m_layout.cols();
    if (rows <= 0 || cols <= 0)
        return cells;
    // Column by column, as the labels fill the sheet.
    const int skip = std::min(quPaper_firstPageSkip(rows, cols, paper.offsetX, paper.offsetY), rows * cols);
    // k / rows is the column and k % rows the row: with 20 rows, k = 23 is column 1, row 3.
    for (int k = 0; k < skip; ++k)
        cells.push_back(m_layout.cell(k / rows, k % rows));
    return cells;
}

void quPrintout::drawSkipped(cairo_t* cr, int index) const
{
    // The cells a partly used first sheet has used already: hatched grey.
    const std::vector<quRect> skipped = skippedCells(index);
    if (skipped.empty())
        return;
    cairo_save(cr);
    // Drops any path left on the context, which would otherwise be filled and clipped along with
    // the cells.
    cairo_new_path(cr);
    for (const quRect& cell : skipped)
        cairo_rectangle(cr, cell.x, cell.y, cell.width, cell.height);
    cairo_set_source_rgb(cr, 224 / 255.0, 224 / 255.0, 224 / 255.0);
    // The path is kept for the clip that follows, which holds the hatching inside the skipped
    // cells.
    cairo_fill_preserve(cr);
    cairo_clip(cr);
    // Lines from bottom left to top right, ten units apart.
    cairo_set_source_rgb(cr, 128 / 255.0, 128 / 255.0, 128 / 255.0);
    cairo_set_line_width(cr, 1);
    // Each line joins the points where x + y = d, so d has to run up to width plus height to reach
    // the bottom right corner: 1950 on a page of 850 x 1100.
    for (int d = 0; d < quSheetWidth + quSheetHeight; d += 10)
    {
        cairo_move_to(cr, 0, d);
        cairo_line_to(cr, d, 0);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
}

quTestSheetPrintout::quTestSheetPrintout(const quPaperValues& paper)
    : wxPrintout("Quillon Test Sheet"), m_paper(paper), m_layout(paper)
{
}

bool quTestSheetPrintout::HasPage(int page)
{
    return page == 1;
}

void quTestSheetPrintout::GetPageInfo(int* minPage, int* maxPage, int* selPageFrom, int* selPageTo)
{
    *minPage = *maxPage = *selPageFrom = *selPageTo = 1;
}

bool quTestSheetPrintout::OnPrintPage(int page)
{
    wxDC* dc = GetDC();
    if (!dc || page != 1)
        return false;
    quDCCairo cairo(*dc);
    cairo_matrix_t calibrated;
    // Here the returned area is used too: it is drawn on the sheet in the same calibrated units as
    // the cells.
    const quRect printable = quPrintout_fitPage(*this, *dc, m_paper, calibrated);
    cairo_transform(cairo.context(), &calibrated);
    // Drawn as the test sheet's export draws it.
    quCairoPainter painter(cairo.context(), m_exportPage, m_paper.fontSize, quTextShapes_new());
    quSheet_drawTestSheet(painter, m_layout, printable);
    return true;
}

bool quPrintout_goOnWithCutLabels(const quPrintM& labels, const quPdfRequest& request, const wxString& caption,
                                  const wxString& question, wxWindow* parent)
{
    const wxString cut = quPdf_fitReport(labels, request).message();
    if (cut.empty())
        return true;
    const wxString text = cut + ".\nTheir texts are drawn at the smallest size and cut at the label's edge.\n\n" +
                          question;
    // Any answer other than Yes counts as not going on.
    return quDialog_message(text, caption, wxYES_NO | wxICON_WARNING, parent) == wxYES;
}
