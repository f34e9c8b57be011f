/*
 * Lends out a cairo context for a wxDC and puts the toolkit's mapping back afterwards. The
 * constructor borrows the device context's own cairo context or, failing that, opens a white image
 * of the same size; the destructor undoes whichever was done. quPage_transform stands apart from
 * that object and computes the matrices that place the logical page on a sheet.
 */
#include "print/quDCCairo.h"

#include <algorithm>

#include <wx/bitmap.h>
#include <wx/image.h>

quDCCairo::quDCCairo(wxDC& dc) : m_dc(dc)
{
    dc.GetUserScale(&m_scaleX, &m_scaleY);
    m_logicalOrigin = dc.GetLogicalOrigin();
    m_deviceOrigin = dc.GetDeviceOrigin();
    dc.SetUserScale(1, 1);
    dc.SetLogicalOrigin(0, 0);
    dc.SetDeviceOrigin(0, 0);
    wxDCImpl* impl = dc.GetImpl();
    m_cr = impl ? static_cast<cairo_t*>(impl->GetCairoContext()) : nullptr;
    if (m_cr)
    {
        // Paired with cairo_restore in the destructor: whatever transformation, clip or colour the
        // caller sets does not stay in the borrowed context.
        cairo_save(m_cr);
        return;
    }
    int width = 0, height = 0;
    dc.GetSize(&width, &height);
    m_image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, std::max(width, 1), std::max(height, 1));
    m_cr = cairo_create(m_image);
    cairo_set_source_rgb(m_cr, 1, 1, 1);
    cairo_paint(m_cr);
}

quDCCairo::~quDCCairo()
{
    // m_image tells which way the constructor took: with an image, m_cr was created here and is
    // destroyed; without one it is borrowed and only restored.
    if (m_image)
    {
        cairo_destroy(m_cr);
        cairo_surface_flush(m_image);
        const int width = cairo_image_surface_get_width(m_image), height = cairo_image_surface_get_height(m_image);
        const int stride = cairo_image_surface_get_stride(m_image);
        const unsigned char* data = cairo_image_surface_get_data(m_image);
        wxImage image(width, height);
        unsigned char* rgb = image.GetData();
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                // An RGB24 pixel is one 32-bit number in the machine's byte order, so the colours
                // are taken by shifting, not by byte position.
                const uint32_t pixel = *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
                unsigned char* out = rgb + (y * width + x) * 3;
                out[0] = static_cast<unsigned char>(pixel >> 16);
                out[1] = static_cast<unsigned char>(pixel >> 8);
                out[2] = static_cast<unsigned char>(pixel);
            }
        cairo_surface_destroy(m_image);
        // Drawn before the scale and origins are put back, so that an image pixel lands on one
        // device unit.
        m_dc.DrawBitmap(wxBitmap(image), 0, 0);
    }
    else if (m_cr)
        cairo_restore(m_cr);
    m_dc.SetUserScale(m_scaleX, m_scaleY);
    m_dc.SetLogicalOrigin(m_logicalOrigin.x, m_logicalOrigin.y);
    m_dc.SetDeviceOrigin(m_deviceOrigin.x, m_deviceOrigin.y);
}

void quPage_transform(double paperX, double paperY, double paperWidth, double paperHeight, const quPaperValues& paper,
                      cairo_matrix_t& page, cairo_matrix_t& calibrated)
{
    // The smaller ratio fits both ways: a sheet of 5100 x 6600 device units for a page of 850 x
    // 1100 gives 6.
    const double scale = std::min(paperWidth / quSheetWidth, paperHeight / quSheetHeight);
    cairo_matrix_init_translate(&page, paperX, paperY);
    cairo_matrix_scale(&page, scale, scale);
    calibrated = page;
    // cairo applies the step added last first: a point is scaled, then shifted, so the offset is
    // not itself scaled by the calibration.
    cairo_matrix_translate(&calibrated, paper.printOffsetX, paper.printOffsetY);
    cairo_matrix_scale(&calibrated, paper.printScaleX / 100.0, paper.printScaleY / 100.0);
}
