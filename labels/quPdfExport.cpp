#include "labels/quPdfExport.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <cerrno>
#include <cstdio>
#include <cstring>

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

// Draws every page; the cairo status after the last one.
cairo_status_t drawPages(cairo_surface_t* surface, const quPrintM& labels, const quPdfRequest& request, int pages)
{
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, kPageWidthPt / quSheetWidth, kPageHeightPt / quSheetHeight);
    {
        quCairoPainter painter(cr, request.paper.fontSize);
        const quSheetLayout layout(request.paper);
        quPageRequest page;
        page.offsetX = request.paper.offsetX;
        page.offsetY = request.paper.offsetY;
        page.lines = request.paper.labelLines;
        page.dateOrient = request.dateOrient;
        for (page.pageIndex = 0; page.pageIndex < pages && cairo_status(cr) == CAIRO_STATUS_SUCCESS;
             ++page.pageIndex)
        {
            if (request.outlines)
                quSheet_drawOutlines(painter, layout);
            quSheet_drawLabels(painter, layout, labels, page);
            cairo_show_page(cr);
        }
    }
    const cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    return status;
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

    const wxString partial = path + ".part";
    const std::string partialName = quToFileText(partial);
    cairo_surface_t* surface = cairo_pdf_surface_create(partialName.c_str(), kPageWidthPt, kPageHeightPt);
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, request.title.utf8_str().data());
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "Quillon");
    cairo_status_t status = cairo_surface_status(surface);
    if (status == CAIRO_STATUS_SUCCESS)
        status = drawPages(surface, labels, request, pages);
    cairo_surface_finish(surface);
    if (status == CAIRO_STATUS_SUCCESS)
        status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);

    if (status != CAIRO_STATUS_SUCCESS)
    {
        std::remove(partialName.c_str());
        setWhy(why, wxString::Format("the file could not be written (%s)", cairo_status_to_string(status)));
        return false;
    }
    if (std::rename(partialName.c_str(), quToFileText(path).c_str()) != 0)
    {
        const int err = errno;
        std::remove(partialName.c_str());
        setWhy(why, wxString::Format("the finished file could not be put in its place (%s)", strerror(err)));
        return false;
    }
    return true;
}
