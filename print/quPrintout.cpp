#include "print/quPrintout.h"

#include <algorithm>

#include "core/CXLog.h"
#include "labels/quPrintM.h"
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
    m_job.makeLabels(why);
}

quPrintout::quPrintout(const char* title, const quJob& job) : wxPrintout(title ? title : ""), m_job(job)
{
    reset();
    wxString why;
    m_job.makeLabels(why);
}

quPrintout::~quPrintout() = default;

void quPrintout::reset()
{
    const quPaperValues& paper = m_job.paper();
    m_font = wxFont(paper.fontSize, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false,
                    wxEmptyString, wxFONTENCODING_DEFAULT);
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

const quJob& quPrintout::job() const
{
    if (m_bOfWindow)
    {
        const quDocument& document = quDocument_window();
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

quPageRequest quPrintout::pageRequest(int index) const
{
    const quJob& current = job();
    quPageRequest request;
    request.pageIndex = index;
    request.offsetX = current.paper().offsetX;
    request.offsetY = current.paper().offsetY;
    request.lines = current.paper().labelLines;
    request.dateOrient = current.dateOrient();
    return request;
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
    const int count = getPageCount();
    *minPage = 1;
    *maxPage = count;
    *selPageFrom = 1;
    *selPageTo = count;
}

quRect quPrintout_fitPage(wxPrintout& printout, const quPaperValues& paper)
{
    wxDC* dc = printout.GetDC();
    if (!dc)
        return quRect();
    printout.FitThisSizeToPaper(wxSize(quSheetWidth, quSheetHeight));
    const wxRect page = printout.GetLogicalPageRect();

    // The device point of a logical x is (x - logical origin) * scale +
    // device origin. The calibration asks for the device point of
    // x * k + offset instead: the scale becomes scale * k and the device
    // origin moves by (offset + logical origin * (k - 1)) * scale.
    double userX = 1, userY = 1, logicalX = 1, logicalY = 1;
    dc->GetUserScale(&userX, &userY);
    dc->GetLogicalScale(&logicalX, &logicalY);
    const double scaleX = userX * logicalX, scaleY = userY * logicalY;
    const double kx = paper.printScaleX / 100.0, ky = paper.printScaleY / 100.0;
    const wxPoint origin = dc->GetLogicalOrigin();
    const wxPoint device = dc->GetDeviceOrigin();
    dc->SetUserScale(userX * kx, userY * ky);
    dc->SetDeviceOrigin(device.x + wxRound((paper.printOffsetX + origin.x * (kx - 1)) * scaleX),
                        device.y + wxRound((paper.printOffsetY + origin.y * (ky - 1)) * scaleY));

    // The printable area in the calibrated page's units.
    const double left = (page.x - paper.printOffsetX) / kx, top = (page.y - paper.printOffsetY) / ky;
    const double right = (page.x + page.width - paper.printOffsetX) / kx;
    const double bottom = (page.y + page.height - paper.printOffsetY) / ky;
    return quRect(wxRound(left), wxRound(top), wxRound(right - left), wxRound(bottom - top));
}

bool quPrintout::OnPrintPage(int page)
{
    wxDC* dc = GetDC();
    if (!dc)
        return false;
    g_cLog.line("DrawPage(): %i", page);
    quPrintout_fitPage(*this, m_job.paper());
    if (m_bDrawRect)
        drawOutlines(*dc, page - 1);
    drawSamples(page - 1);
    return true;
}

void quPrintout::drawSamples(int index)
{
    if (GetDC())
        drawLabels(*GetDC(), index, m_font);
}

void quPrintout::drawPage(wxDC& dc, int page)
{
    if (m_bDrawRect)
        drawOutlines(dc, page - 1);
    drawLabels(dc, page - 1, m_font);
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
    for (int k = 0; k < skip; ++k)
        cells.push_back(m_layout.cell(k / rows, k % rows));
    return cells;
}

void quPrintout::drawOutlines(wxDC& dc, int index)
{
    // The cells a partly used first sheet has used already: hatched grey.
    const std::vector<quRect> skipped = skippedCells(index);
    if (!skipped.empty())
    {
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(wxColour(224, 224, 224)));
        for (const quRect& cell : skipped)
            dc.DrawRectangle(cell.x, cell.y, cell.width, cell.height);
        dc.SetBrush(wxBrush(wxColour(128, 128, 128), wxBRUSHSTYLE_BDIAGONAL_HATCH));
        for (const quRect& cell : skipped)
            dc.DrawRectangle(cell.x, cell.y, cell.width, cell.height);
        dc.SetPen(*wxBLACK_PEN);
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
    }
    quDCPainter painter(dc, m_job.paper().fontSize);
    quSheet_drawOutlines(painter, m_layout);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
}

void quPrintout::drawLabels(wxDC& dc, int index, const wxFont& font)
{
    if (isStale())
        return;
    const quPageRequest request = pageRequest(index);
    g_cLog.line("quPrintout::drawSamples(): prints: %i", getLabels().getPrintNum());
    if (index == 0)
        g_cLog.line("Drawing page 1, offset: %i %i", request.offsetX, request.offsetY);
    dc.SetFont(font);
    quDCPainter painter(dc, m_job.paper().fontSize);
    const int cut = quSheet_drawLabels(painter, m_layout, getLabels(), request);
    if (cut > 0)
        g_cLog.line("Page %i: %i labels cut at their edge", index + 1, cut);
}

quTestSheetPrintout::quTestSheetPrintout(const quPaperValues& paper)
    : wxPrintout("Quillon Test Sheet"), m_paper(paper), m_layout(paper),
      m_font(paper.fontSize > 0 ? paper.fontSize : 8, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL)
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
    const quRect printable = quPrintout_fitPage(*this, m_paper);
    dc->SetBrush(*wxTRANSPARENT_BRUSH);
    dc->SetFont(m_font);
    quDCPainter painter(*dc, m_font.GetFractionalPointSize());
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
    return quDialog_message(text, caption, wxYES_NO | wxICON_WARNING, parent) == wxYES;
}
