#pragma once
#include <cairo.h>
#include <pango/pangocairo.h>

#include "labels/quLabelPainter.h"

// Paints label sheets on a cairo context whose user space is the printout's
// logical page (850 x 1100 units), laying out text with pango: one layout
// and one font for the whole painter, each text shaped once, and measured
// only where its alignment needs its width. Texts are placed as the window
// toolkit places them when it prints: top-aligned in their line rectangle,
// left- or right-aligned, the vertical date rotated by 90 degrees reading
// upwards from its anchor.
class quCairoPainter : public quLabelPainter
{
public:
    // `fontSize` in points, as the paper gives it.
    quCairoPainter(cairo_t* cr, int fontSize);
    ~quCairoPainter() override;
    quCairoPainter(const quCairoPainter&) = delete;
    quCairoPainter& operator=(const quCairoPainter&) = delete;

    void outline(const quRect& cell) override;
    void text(const quLabelText& text) override;

    // The label font's size in logical units for a size in points: the
    // toolkit lays out a point as 1/72 inch of a 96 dpi screen.
    static double fontUnits(int fontSize) { return fontSize * 96.0 / 72.0; }

private:
    cairo_t* m_cr;
    PangoLayout* m_layout;
};
