#pragma once
#include <wx/dc.h>

#include "labels/quLabelPainter.h"

// Paints on a device context with its current pen, brush and font: a text
// with the toolkit's label drawing (top-aligned, left or right, no bitmap,
// not clipped), the date of "Vertical E" as rotated text.
class quDCPainter : public quLabelPainter
{
public:
    explicit quDCPainter(wxDC& dc) : m_dc(dc) {}
    void outline(const quRect& cell) override;
    void text(const quLabelText& text) override;

private:
    wxDC& m_dc;
};
