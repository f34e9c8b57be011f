#include "print/quPrintout.h"

#include "core/CXLog.h"
#include "labels/quPrintM.h"
#include "model/quProtocol.h"
#include "print/quDialogs.h"

quPrintout::quPrintout(const char* title) : wxPrintout(title ? title : "")
{
    reset();
    quPrint_create();
}

quPrintout::quPrintout(const char* title, const quPaperValues& paper, int dateOrient, const quPrintM& labels)
    : wxPrintout(title ? title : ""), m_paper(paper), m_pLabels(&labels), m_iDateOrient(dateOrient)
{
    reset();
}

quPrintout::~quPrintout() = default;

void quPrintout::reset()
{
    if (!m_pLabels)
        m_paper = quProtocol_paper();
    m_font = wxFont(m_paper.fontSize, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false,
                    wxEmptyString, wxFONTENCODING_DEFAULT);
    g_cLog.line("MarginX: (30)%i", m_paper.marginX);
    g_cLog.line("MarginY: (50)%i", m_paper.marginY);
    g_cLog.line("RowGapX: (35)%i", m_paper.rowGapX);
    g_cLog.line("RowGapY: (0)%i", m_paper.rowGapY);
    g_cLog.line("ColSize: (170)%i", m_paper.colSize);
    g_cLog.line("RowSize: (50)%i", m_paper.rowSize);
    g_cLog.line("LineTextSize: (16)%i", m_paper.lineTextHeight);
    g_cLog.line("Rows: (20)%i", m_paper.rows);
    g_cLog.line("Cols: (4) %i", m_paper.cols);
    m_layout = quSheetLayout(m_paper);
    m_bDrawRect = true;
}

const quPrintM& quPrintout::labels() const
{
    return m_pLabels ? *m_pLabels : quPrintM::instance();
}

quPageRequest quPrintout::pageRequest(int index) const
{
    quPageRequest request;
    request.pageIndex = index;
    if (m_pLabels)
    {
        request.offsetX = m_paper.offsetX;
        request.offsetY = m_paper.offsetY;
        request.lines = m_paper.labelLines;
        request.dateOrient = m_iDateOrient;
    }
    else
    {
        const quPaperValues& paper = quProtocol_paper();
        request.offsetX = paper.offsetX;
        request.offsetY = paper.offsetY;
        request.lines = paper.labelLines;
        request.dateOrient = quProtocol_options().dateOrient;
    }
    return request;
}

int quPrintout::getPageCount() const
{
    if (!quPaper_problem(m_paper).empty())
        return 0;
    const quPageRequest request = pageRequest(0);
    return m_layout.pageCount(labels().getPrintNum(), request.offsetX, request.offsetY);
}

wxString quPrintout::getNothingToPrintReason() const
{
    quPaperValues paper = m_paper;
    const quPageRequest request = pageRequest(0);
    paper.offsetX = request.offsetX;
    paper.offsetY = request.offsetY;
    return quSheet_nothingToPrintReason(labels(), paper);
}

quPdfRequest quPrintout::pdfRequest() const
{
    const quPageRequest request = pageRequest(0);
    quPdfRequest pdf;
    pdf.paper = m_paper;
    pdf.paper.offsetX = request.offsetX;
    pdf.paper.offsetY = request.offsetY;
    pdf.paper.labelLines = request.lines;
    pdf.dateOrient = request.dateOrient;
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
    quPrintout_fitPage(*this, m_paper);
    if (m_bDrawRect)
        drawOutlines(*dc);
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
        drawOutlines(dc);
    drawLabels(dc, page - 1, m_font);
}

void quPrintout::drawOutlines(wxDC& dc)
{
    quDCPainter painter(dc, m_paper.fontSize);
    quSheet_drawOutlines(painter, m_layout);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
}

void quPrintout::drawLabels(wxDC& dc, int index, const wxFont& font)
{
    const quPageRequest request = pageRequest(index);
    g_cLog.line("quPrintout::drawSamples(): prints: %i", labels().getPrintNum());
    if (index == 0)
        g_cLog.line("Drawing page 1, offset: %i %i", request.offsetX, request.offsetY);
    dc.SetFont(font);
    quDCPainter painter(dc, m_paper.fontSize);
    const int cut = quSheet_drawLabels(painter, m_layout, labels(), request);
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
