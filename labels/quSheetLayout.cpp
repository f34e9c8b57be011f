/*
 * Computes where labels, their texts and their sample codes go on a sheet. The constructor builds
 * the cell grid once from the paper; the paging methods then turn a label count and a first-page
 * offset into pages and cells, and the rectangle methods divide one cell between texts and code.
 * quSheet_labelTexts spreads one label's strings over the lines of such a text rectangle. Page
 * numbers and label indexes agree only when the paging methods get the same offsets.
 */
#include "labels/quSheetLayout.h"

#include <algorithm>
#include <climits>

#include "labels/quPrint.h"

quSheetLayout::quSheetLayout(const quPaperValues& paper)
    : m_rows(paper.rows > 0 ? paper.rows : 0),
      m_cols(paper.cols > 0 ? paper.cols : 0),
      m_textBorderX(paper.textBorderX),
      m_textBorderY(paper.textBorderY),
      m_lineTextHeight(paper.lineTextHeight),
      m_fontSize(paper.fontSize),
      m_codeSide(paper.barcode == 1 ? quPaper_codeSide(paper) : 0),
      m_codeLeft(paper.barcodeSide == 1)
{
    // If either count is 0, both become 0: the grid is then empty, pageCells yields nothing and
    // cell() must not be called.
    if (m_rows == 0 || m_cols == 0 || !quPaper_gridProblem(paper).empty())
        m_rows = m_cols = 0;
    m_grid.assign(m_cols, std::vector<quRect>(m_rows));
    // Each step is a cell plus its gap: with marginX 10, colSize 100 and rowGapX 5, column 2
    // starts at 10 + 2 * 105 = 220.
    for (int c = 0; c < m_cols; ++c)
        for (int r = 0; r < m_rows; ++r)
            m_grid[c][r] = quRect(paper.marginX + c * (paper.colSize + paper.rowGapX),
                                  paper.marginY + r * (paper.rowSize + paper.rowGapY), paper.colSize,
                                  paper.rowSize);
}

namespace
{
// Space between the code's column and the label's texts.
constexpr int kCodeGap = 3;
} // namespace

quRect quSheetLayout::textRect(const quRect& cell) const
{
    quRect area = cell.deflated(m_textBorderX, m_textBorderY);
    if (!hasCode())
        return area;
    // Capped at the area's width, so that a narrow label leaves the texts a width of 0 and not a
    // negative one.
    const int taken = std::min(area.width, codeColumn(cell).width + kCodeGap);
    if (!m_codeLeft)
        area.width -= taken;
    else
    {
        area.x += taken;
        area.width -= taken;
    }
    return area;
}

quRect quSheetLayout::codeColumn(const quRect& cell) const
{
    const quRect area = cell.deflated(m_textBorderX, m_textBorderY);
    // The column is as wide as the code, which is at most as high as the
    // label and takes at most half its width.
    const int side = std::max(0, std::min(m_codeSide, std::min(area.height, area.width / 2)));
    // In an area 200 wide and 60 high, a code side of 80 is cut to 60; on the right the column
    // starts 140 in, and textRect leaves 200 - 63 = 137 for the texts.
    return quRect(m_codeLeft ? area.x : area.x + area.width - side, area.y, side, area.height);
}

quBox quSheetLayout::codeSquare(const quRect& cell) const
{
    const quRect column = codeColumn(cell);
    return {static_cast<double>(column.x), static_cast<double>(column.y), static_cast<double>(column.width),
            static_cast<double>(column.width)};
}

quRect quSheetLayout::codeTextRect(const quRect& cell) const
{
    const quRect column = codeColumn(cell);
    // The side never exceeds the area's height, so the space under the square may shrink to 0 but
    // not below.
    return quRect(column.x, column.y + column.width, column.width, column.height - column.width);
}

int quSheetLayout::pageCount(int labels, int offsetX, int offsetY) const
{
    if (labels <= 0 || cells() == 0)
        return 0;
    // Skipped cells count as filled: 30 labels after 5 skipped cells, at 12 cells a page, need (35
    // + 11) / 12 = 3 pages. The sum is taken in long long because it could overflow an int.
    const long long filled = static_cast<long long>(labels) + quPaper_firstPageSkip(m_rows, m_cols, offsetX, offsetY);
    const long long pages = (filled + cells() - 1) / cells();
    return pages > INT_MAX ? INT_MAX : static_cast<int>(pages);
}

int quSheetLayout::firstLabel(int pageIndex, int offsetX, int offsetY) const
{
    if (pageIndex <= 0)
        return 0;
    // The first page holds fewer labels by the skipped cells, so with 12 cells and 5 skipped, page
    // 1 starts at label 7.
    const long long first = static_cast<long long>(pageIndex) * cells() -
                            quPaper_firstPageSkip(m_rows, m_cols, offsetX, offsetY);
    return first > INT_MAX ? INT_MAX : static_cast<int>(first);
}

std::vector<quSheetCell> quSheetLayout::pageCells(int pageIndex, int labels, int offsetX, int offsetY) const
{
    std::vector<quSheetCell> filled;
    if (pageIndex < 0)
        return filled;
    int label = firstLabel(pageIndex, offsetX, offsetY);
    const bool first = pageIndex == 0;
    const int startCol = first ? (offsetX > 0 ? offsetX : 0) : 0;
    for (int c = startCol; c < m_cols && label < labels; ++c)
    {
        // offsetY counts only in the starting column: on 4 rows, offset (1, 2) fills rows 2 and 3
        // of column 1, then column 2 from row 0.
        const int startRow = (first && c == startCol && offsetY > 0) ? offsetY : 0;
        for (int r = startRow; r < m_rows && label < labels; ++r)
            filled.push_back({label++, c, r});
    }
    return filled;
}

std::vector<quLabelText> quSheet_labelTexts(const quPrint& label, const quRect& textRect, int lineTextHeight,
                                            int lines, int dateOrient)
{
    std::vector<quLabelText> texts;
    auto add = [&texts](quLabelText::Kind kind, const wxString& text, const quRect& rect, int line,
                        bool date = false) {
        if (!text.empty())
            texts.push_back({kind, text, rect, quPoint(), line, date});
    };
    const wxString date = label.getDate();
    const int printed = quPaper_printedLines(lines);

    quRect lineRect = textRect;
    for (int line = 0; line < printed; ++line)
    {
        // Only the top moves; the height stays that of textRect, so the rectangles of lower lines
        // reach below it.
        if (line > 0)
            lineRect.y += lineTextHeight;
        add(quLabelText::LEFT, label.getLineLeft(line), lineRect, line);
        add(quLabelText::RIGHT, label.getLineRight(line), lineRect, line);
        // The vertical date bypasses add(), which sets no anchor, and so has its own test for an
        // empty text. A dateOrient matching no case leaves the date out.
        if (line == 0 && dateOrient == quDATE_NE)
            add(quLabelText::RIGHT, date, lineRect, line, true);
        else if (line == 0 && dateOrient == quDATE_NW)
            add(quLabelText::LEFT, date, lineRect, line, true);
        else if (line == 2 && dateOrient == quDATE_SW)
            add(quLabelText::LEFT, date, lineRect, line, true);
        else if (line == 2 && dateOrient == quDATE_SE)
            add(quLabelText::RIGHT, date, lineRect, line, true);
        else if (line == 2 && dateOrient == quDATE_VERTICAL_E && !date.empty())
            texts.push_back({quLabelText::ROTATED, date, lineRect,
                             quPoint(lineRect.right() - lineTextHeight + 4, lineRect.y + lineTextHeight / 2),
                             line, true});
    }
    return texts;
}
