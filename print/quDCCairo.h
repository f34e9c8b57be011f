#pragma once
#include <cairo.h>
#include <wx/dc.h>

#include "labels/quSheetLayout.h"
#include "model/quPaperValues.h"

// The cairo context a device context draws with, in the context's device
// units: the GTK print job's page (the printer's resolution), a preview's
// bitmap, a window. The toolkit's own mapping of the device context (user
// scale, origins) is set aside while it is held, so that cairo's user space
// is the device space. Where the device context has no cairo context of its
// own, the drawing goes onto an image of its size, put onto it when this
// ends.
class quDCCairo
{
public:
    explicit quDCCairo(wxDC& dc);
    ~quDCCairo();
    quDCCairo(const quDCCairo&) = delete;
    quDCCairo& operator=(const quDCCairo&) = delete;

    cairo_t* context() const { return m_cr; }

private:
    wxDC& m_dc;
    cairo_t* m_cr = nullptr;
    cairo_surface_t* m_image = nullptr; // the image drawn on instead, if any
    double m_scaleX = 1, m_scaleY = 1;
    wxPoint m_logicalOrigin, m_deviceOrigin;
};

// Where the logical page (850 x 1100 units) stands on a sheet of
// `paperWidth` x `paperHeight` device units whose top left corner is at
// (`paperX`, `paperY`): scaled alike across and down to fit the sheet, from
// its top left corner; then the paper's printer calibration (a logical
// point (x, y) lands where (x * scale x + offset x, y * scale y + offset y)
// would). `calibrated` receives the whole transformation, `page` the one
// without the calibration (what texts are laid out for).
void quPage_transform(double paperX, double paperY, double paperWidth, double paperHeight, const quPaperValues& paper,
                      cairo_matrix_t& page, cairo_matrix_t& calibrated);
