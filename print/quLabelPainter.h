#pragma once
#include <wx/dc.h>

#include "print/quSheetLayout.h"

class quPrintM;

// What drawing a label sheet does, one call per cell outline and per text.
// The printout paints on a device context (quDCPainter); a recording
// painter shows what would be drawn without one.
class quLabelPainter
{
public:
    virtual ~quLabelPainter() = default;
    virtual void outline(const wxRect& cell) = 0;
    virtual void text(const quLabelText& text) = 0;
};

// Paints on a device context with its current pen, brush and font: a text
// with the toolkit's label drawing (top-aligned, left or right, no bitmap,
// not clipped), the date of "Vertical E" as rotated text.
class quDCPainter : public quLabelPainter
{
public:
    explicit quDCPainter(wxDC& dc) : m_dc(dc) {}
    void outline(const wxRect& cell) override;
    void text(const quLabelText& text) override;

private:
    wxDC& m_dc;
};

// What is drawn on one page besides the grid: the first-page offsets and the
// label line count as read from the paper page, the date orientation from
// the options.
struct quPageRequest
{
    int pageIndex = 0; // 0 for the first page
    int offsetX = 0;
    int offsetY = 0;
    int lines = 0;
    int dateOrient = 0;
};

// Every cell outline of the grid, column by column.
void quSheet_drawOutlines(quLabelPainter& painter, const quSheetLayout& layout);
// The labels of one page into their cells. A missing label leaves its cell
// empty.
void quSheet_drawLabels(quLabelPainter& painter, const quSheetLayout& layout, const quPrintM& labels,
                        const quPageRequest& request);
