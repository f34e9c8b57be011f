/*
 * Draws label sheets on a cairo PDF surface whose bytes go into a quOutputFile as cairo produces
 * them. quPdfPages keeps the stream, surface, context and painter in one State; the order is
 * open(), then drawing on painter() and endPage() for each sheet, then commit() or discard().
 * writePdf runs that sequence around a drawing callback, and both the label export and the test
 * sheet go through it. The fit report and the font check write no file and measure with
 * quPangoMeasure instead.
 */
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

// Where cairo's PDF stream goes.
struct PdfStream
{
    quOutputFile out;
    bool failed = false; // a write failed: commit() says why
};

// cairo calls this for each piece of the document. The error returned here sticks to the surface,
// so finish() still sees it later, and the failed flag tells commit() that the file holds the
// reason.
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
} // namespace

// cairo holds the address of stream, so the State lives on the heap and the surface must be
// finished before the file is committed or discarded.
struct quPdfPages::State
{
    PdfStream stream;
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    std::unique_ptr<quCairoPainter> painter;

    // Ends the document; its cairo status.
    cairo_status_t finish()
    {
        // A drawing error is kept in the context, so it is read before the context is destroyed.
        cairo_status_t status = cr ? cairo_status(cr) : CAIRO_STATUS_NULL_POINTER;
        painter.reset();
        if (cr)
            cairo_destroy(cr);
        cr = nullptr;
        if (surface)
        {
            // Finishing writes the rest of the PDF, so a write error may first appear here. The
            // surface status is therefore read afterwards, and an earlier context error is not
            // overwritten.
            cairo_surface_finish(surface);
            if (status == CAIRO_STATUS_SUCCESS)
                status = cairo_surface_status(surface);
            cairo_surface_destroy(surface);
        }
        surface = nullptr;
        return status;
    }
};

quPdfPages::quPdfPages() = default;

quPdfPages::~quPdfPages()
{
    discard();
}

bool quPdfPages::open(const wxString& path, const wxString& title, const quPaperValues& paper,
                      const std::shared_ptr<quTextShapes>& shapes, wxString& why)
{
    // A document still in progress is dropped first, so one object can write several files in
    // turn.
    discard();
    m = std::make_unique<State>();
    // Refused before anything is drawn: what is in the way stays as it is.
    if (!m->stream.out.open(path, quOutputKind::PDF, why))
    {
        m.reset();
        return false;
    }
    m->surface = cairo_pdf_surface_create_for_stream(writeToOutput, &m->stream, kPageWidthPt, kPageHeightPt);
    cairo_pdf_surface_set_metadata(m->surface, CAIRO_PDF_METADATA_TITLE, title.utf8_str().data());
    cairo_pdf_surface_set_metadata(m->surface, CAIRO_PDF_METADATA_CREATOR, "Quillon");
    m->cr = cairo_create(m->surface);
    cairo_scale(m->cr, quPdfPointsPerUnit, quPdfPointsPerUnit);
    // Text is laid out as on an uncalibrated page, so the calibration moves
    // and stretches exactly what would be drawn without it: a point (x, y)
    // lands at (x * scale x + offset x, y * scale y + offset y).
    m->painter = std::make_unique<quCairoPainter>(m->cr, paper.fontSize, shapes);
    // cairo applies the latest transform to a point first, so the translation has to be set before
    // the scale. With printScaleX 102 and printOffsetX 5, x = 100 lands at 107 units; the other
    // order would give 107.1.
    cairo_translate(m->cr, paper.printOffsetX, paper.printOffsetY);
    cairo_scale(m->cr, paper.printScaleX / 100.0, paper.printScaleY / 100.0);
    return true;
}

bool quPdfPages::isOpen() const
{
    return m && m->cr;
}

// Call only while isOpen() is true: the painter is dereferenced without a check.
quCairoPainter& quPdfPages::painter()
{
    return *m->painter;
}

void quPdfPages::endPage()
{
    if (!m || !m->cr)
        return;
    m->painter->flush();
    // Ends the page but keeps the context's transform, so the scales and offsets set in open()
    // hold for every sheet.
    cairo_show_page(m->cr);
}

bool quPdfPages::commit(wxString& why)
{
    if (!m)
    {
        why = "no document was started";
        return false;
    }
    // The end of the PDF is written here, so the file cannot be committed any earlier.
    const cairo_status_t status = m->finish();
    bool ok = true;
    if (status != CAIRO_STATUS_SUCCESS && m->stream.failed)
    {
        // A failed write is not committed; the message names the file and
        // the system's reason.
        m->stream.out.commit(why);
        ok = false;
    }
    else if (status != CAIRO_STATUS_SUCCESS)
    {
        // Here cairo failed although every write succeeded. The output file knows of no error, so
        // it is discarded explicitly and the reason comes from cairo.
        m->stream.out.discard();
        why = wxString::Format("the file could not be written (%s)", cairo_status_to_string(status));
        ok = false;
    }
    else
        ok = m->stream.out.commit(why);
    // Success or failure, the document is over: a second commit() reports that none was started.
    m.reset();
    return ok;
}

void quPdfPages::discard()
{
    if (!m)
        return;
    // Finishing still writes to the temporary file, so that file is dropped only afterwards.
    m->finish();
    m->stream.out.discard();
    m.reset();
}

namespace
{
// Writes `pages` pages drawn by `draw` into `path` (see quPdfPages).
bool writePdf(const wxString& path, const wxString& title, const quPaperValues& paper, int pages,
              const std::function<void(quCairoPainter& painter, int pageIndex)>& draw,
              const std::shared_ptr<quTextShapes>& shapes, wxString* why)
{
    // If draw throws, the destructor discards the unfinished file.
    quPdfPages pdf;
    wxString reason;
    if (!pdf.open(path, title, paper, shapes, reason))
    {
        setWhy(why, reason);
        return false;
    }
    for (int page = 0; page < pages; ++page)
    {
        draw(pdf.painter(), page);
        pdf.endPage();
    }
    if (!pdf.commit(reason))
    {
        setWhy(why, reason);
        return false;
    }
    return true;
}
} // namespace

bool quPdf_export(const quPrintM& labels, const quPdfRequest& request, const wxString& path, wxString* why)
{
    // Checked before the file is opened, so a list with nothing to print leaves the target
    // untouched.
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
                        // Outlines go first so that the label texts lie on top of them.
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

wxString quPdf_fontProblem(const quPaperValues& paper, const std::shared_ptr<quTextShapes>& shapes)
{
    // A paper without cells or font opens no font.
    if (paper.cells() == 0 || paper.fontSize < 1)
        return wxString();
    // Without shared shapes a fresh set serves this one check.
    quPangoMeasure measure(paper.fontSize, shapes ? shapes : quTextShapes_new());
    return quFit_fontProblem(paper, measure);
}

bool quPdf_exportTestSheet(const quPaperValues& paper, const wxString& path, wxString* why,
                           const quRect& printable)
{
    const quSheetLayout layout(paper);
    return writePdf(path, "Quillon Test Sheet", paper, 1,
                    [&](quCairoPainter& painter, int) { quSheet_drawTestSheet(painter, layout, printable); },
                    quTextShapes_new(), why);
}
