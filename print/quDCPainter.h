#pragma once
#include <wx/dc.h>
#include <wx/font.h>

#include "labels/quLabelPainter.h"

// Paints on a device context with its current pen and brush, in the label
// font the context holds when the painter is made (the paper's font size,
// `points`), scaled for a text fitted smaller. Texts are drawn from their
// top left corner, the date of "Vertical E" as rotated text; a cut text is
// clipped to its space. The context's font is given back when the painter
// ends.
class quDCPainter : public quLabelPainter
{
public:
    quDCPainter(wxDC& dc, double points);
    ~quDCPainter() override;
    quDCPainter(const quDCPainter&) = delete;
    quDCPainter& operator=(const quDCPainter&) = delete;

    quTextExtent measure(const wxString& text, double points) override;
    void outline(const quRect& cell) override;
    void line(const quPoint& from, const quPoint& to) override;
    void text(const quFittedText& text) override;
    // The boxes as filled rectangles, placed to a hundredth of a unit.
    void fill(const std::vector<quBox>& boxes) override;

private:
    void useSize(double points);

    wxDC& m_dc;
    const wxFont m_font; // the label font at the paper's size
    const double m_points;
    double m_current;    // the size the context's font has now
};
