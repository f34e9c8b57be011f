/*
 * Draws the pages of a quPrintout one by one through a wxGCDC onto a cairo PDF surface. The
 * surface writes to a ".part" file, which takes the target's name only after cairo has reported
 * success for both context and surface.
 */
#include "print/quPdfExport.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <wx/dcgraph.h>
#include <wx/graphics.h>

#include "core/quText.h"
#include "print/quPrintout.h"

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
} // namespace

bool quPdf_export(quPrintout& printout, const wxString& path, wxString* why)
{
    const int pages = printout.getPageCount();
    if (pages <= 0)
    {
        setWhy(why, printout.getNothingToPrintReason());
        return false;
    }
    // The pages are drawn on a cairo_t, which only the Cairo renderer can wrap.
    wxGraphicsRenderer* renderer = wxGraphicsRenderer::GetCairoRenderer();
    if (!renderer)
    {
        setWhy(why, "this build of the toolkit cannot draw PDF pages");
        return false;
    }

    const wxString partial = path + ".part";
    cairo_surface_t* surface =
        cairo_pdf_surface_create(quToFileText(partial).c_str(), kPageWidthPt, kPageHeightPt);
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, quToFileText(printout.GetTitle()).c_str());
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "Quillon");
    cairo_t* cr = cairo_create(surface);
    // A cairo error sticks to the context, so a failed page ends the loop and still shows in the
    // status read below.
    for (int page = 1; page <= pages && cairo_status(cr) == CAIRO_STATUS_SUCCESS; ++page)
    {
        {
            // The inner block destroys the wxGCDC, completing its drawing, before cairo_show_page
            // emits the page.
            wxGCDC dc(renderer->CreateContextFromNativeContext(cr));
            // Maps sheet units to points: x = quSheetWidth / 2 lands at 306 of 612.
            dc.SetUserScale(kPageWidthPt / quSheetWidth, kPageHeightPt / quSheetHeight);
            printout.drawPage(dc, page);
        }
        cairo_show_page(cr);
    }
    cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    // Finishing writes out the rest of the file, so a write error may appear only in the surface
    // status afterwards.
    cairo_surface_finish(surface);
    if (status == CAIRO_STATUS_SUCCESS)
        status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);

    const std::string partialName = quToFileText(partial);
    if (status != CAIRO_STATUS_SUCCESS)
    {
        std::remove(partialName.c_str());
        setWhy(why, wxString::Format("the file could not be written (%s)", cairo_status_to_string(status)));
        return false;
    }
    if (std::rename(partialName.c_str(), quToFileText(path).c_str()) != 0)
    {
        // Saved first, since std::remove may overwrite errno.
        const int err = errno;
        std::remove(partialName.c_str());
        setWhy(why, wxString::Format("the finished file could not be put in its place (%s)", strerror(err)));
        return false;
    }
    return true;
}
