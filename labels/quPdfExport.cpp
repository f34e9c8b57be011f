#include "labels/quPdfExport.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <functional>

#include <wx/filename.h>

#include "core/quOutputFile.h"
#include "core/quText.h"
#include "labels/quCairoPainter.h"
#include "labels/quPrintM.h"

namespace
{
// US Letter in PDF points.
constexpr double kPageWidthPt = 612.0;
constexpr double kPageHeightPt = 792.0;

void setWhy(wxString* why, const wxString& text)
{
    if (why)
        *why = text;
}

// Draws one page; false stops the document.
using quPdfPage = std::function<void(quCairoPainter& painter, int pageIndex)>;

// Draws `pages` pages in the logical page's units, the printer calibration
// applied: a point (x, y) lands at (x * scale x + offset x, y * scale y +
// offset y). Returns the cairo status after the last page.
cairo_status_t drawPages(cairo_surface_t* surface, const quPaperValues& paper, int pages, const quPdfPage& draw,
                         const std::shared_ptr<quTextShapes>& shapes)
{
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, quPdfPointsPerUnit, quPdfPointsPerUnit);
    {
        // Text is laid out as on an uncalibrated page, so the calibration
        // moves and stretches exactly what would be drawn without it.
        quCairoPainter painter(cr, paper.fontSize, shapes);
        cairo_translate(cr, paper.printOffsetX, paper.printOffsetY);
        cairo_scale(cr, paper.printScaleX / 100.0, paper.printScaleY / 100.0);
        for (int page = 0; page < pages && cairo_status(cr) == CAIRO_STATUS_SUCCESS; ++page)
        {
            draw(painter, page);
            cairo_show_page(cr);
        }
    }
    const cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    return status;
}

// Where cairo's PDF stream goes.
struct PdfStream
{
    quOutputFile out;
    bool failed = false; // a write failed: commit() says why
};

cairo_status_t writeToOutput(void* closure, const unsigned char* data, unsigned int length)
{
    PdfStream& stream = *static_cast<PdfStream*>(closure);
    if (!stream.out.write(data, length))
    {
        stream.failed = true;
        return CAIRO_STATUS_WRITE_ERROR;
    }
    return CAIRO_STATUS_SUCCESS;
}

// Writes the document through an output file that replaces `path` only when
// the document is complete; nothing is left of a document that fails.
bool writePdf(const wxString& path, const wxString& title, const quPaperValues& paper, int pages,
              const quPdfPage& draw, const std::shared_ptr<quTextShapes>& shapes, wxString* why)
{
    PdfStream stream;
    quOutputFile& out = stream.out;
    wxString reason;
    // Refused before anything is drawn: what is in the way stays as it is.
    if (!out.open(path, quOutputKind::PDF, reason))
    {
        setWhy(why, reason);
        return false;
    }
    cairo_surface_t* surface =
        cairo_pdf_surface_create_for_stream(writeToOutput, &stream, kPageWidthPt, kPageHeightPt);
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, title.utf8_str().data());
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "Quillon");
    cairo_status_t status = cairo_surface_status(surface);
    if (status == CAIRO_STATUS_SUCCESS)
        status = drawPages(surface, paper, pages, draw, shapes);
    cairo_surface_finish(surface);
    if (status == CAIRO_STATUS_SUCCESS)
        status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);

    if (status != CAIRO_STATUS_SUCCESS && stream.failed)
    {
        // A failed write is not committed; the message names the file and
        // the system's reason.
        out.commit(reason);
        setWhy(why, reason);
        return false;
    }
    if (status != CAIRO_STATUS_SUCCESS)
    {
        out.discard();
        setWhy(why, wxString::Format("the file could not be written (%s)", cairo_status_to_string(status)));
        return false;
    }
    if (!out.commit(reason))
    {
        setWhy(why, reason);
        return false;
    }
    return true;
}
} // namespace

bool quPdf_export(const quPrintM& labels, const quPdfRequest& request, const wxString& path, wxString* why)
{
    const int pages = quSheet_pageCount(labels, request.paper);
    if (pages <= 0)
    {
        setWhy(why, quSheet_nothingToPrintReason(labels, request.paper));
        return false;
    }
    const quSheetLayout layout(request.paper);
    quPageRequest page;
    page.offsetX = request.paper.offsetX;
    page.offsetY = request.paper.offsetY;
    page.lines = request.paper.labelLines;
    page.dateOrient = request.dateOrient;
    return writePdf(path, request.title, request.paper, pages,
                    [&](quCairoPainter& painter, int index) {
                        if (request.outlines)
                            quSheet_drawOutlines(painter, layout);
                        page.pageIndex = index;
                        quSheet_drawLabels(painter, layout, labels, page);
                    },
                    request.shapes, why);
}

quFitReport quPdf_fitReport(const quPrintM& labels, const quPdfRequest& request)
{
    quPangoMeasure measure(request.paper.fontSize, request.shapes);
    return quSheet_fitReport(labels, quSheetLayout(request.paper), request.paper.labelLines, request.dateOrient,
                             measure);
}

bool quPdf_exportTestSheet(const quPaperValues& paper, const wxString& path, wxString* why,
                           const quRect& printable)
{
    const quSheetLayout layout(paper);
    return writePdf(path, "Quillon Test Sheet", paper, 1,
                    [&](quCairoPainter& painter, int) { quSheet_drawTestSheet(painter, layout, printable); },
                    quTextShapes_new(), why);
}
