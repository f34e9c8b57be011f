/*
 * Turns a sheet layout into calls on a quLabelPainter. The two quSheet functions work out which
 * cells and texts belong on the sheet, and quDCPainter carries each call out on a wxDC, so another
 * painter can take the same calls.
 */
#include "print/quLabelPainter.h"

#include "labels/quPrintM.h"

void quDCPainter::outline(const wxRect& cell)
{
    m_dc.DrawRectangle(cell);
}

void quDCPainter::text(const quLabelText& text)
{
    switch (text.kind)
    {
    case quLabelText::LEFT:
        m_dc.DrawLabel(text.text, wxNullBitmap, text.rect, wxALIGN_LEFT | wxALIGN_TOP);
        break;
    case quLabelText::RIGHT:
        m_dc.DrawLabel(text.text, wxNullBitmap, text.rect, wxALIGN_RIGHT | wxALIGN_TOP);
        break;
    case quLabelText::ROTATED:
        // Needs a start point, not a rectangle: at 90 degrees the text runs upwards from the
        // anchor.
        m_dc.DrawRotatedText(text.text, text.anchor, 90.0);
        break;
    }
}

void quSheet_drawOutlines(quLabelPainter& painter, const quSheetLayout& layout)
{
    for (int c = 0; c < layout.cols(); ++c)
        for (int r = 0; r < layout.rows(); ++r)
            painter.outline(layout.cell(c, r));
}

void quSheet_drawLabels(quLabelPainter& painter, const quSheetLayout& layout, const quPrintM& labels,
                        const quPageRequest& request)
{
    // pageIndex counts from 0, and the offsets are passed on whatever the page.
    const std::vector<quSheetCell> cells =
        layout.pageCells(request.pageIndex, labels.getPrintNum(), request.offsetX, request.offsetY);
    for (const quSheetCell& cell : cells)
    {
        const quPrint* label = labels.get(cell.label);
        if (!label)
            continue;
        // Column first, then row: both are ints, so a swap would still compile.
        const wxRect textRect = layout.textRect(layout.cell(cell.col, cell.row));
        for (const quLabelText& text :
             quSheet_labelTexts(*label, textRect, layout.lineTextHeight(), request.lines, request.dateOrient))
            painter.text(text);
    }
}
