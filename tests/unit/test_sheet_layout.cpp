/*
 * Checks the geometry and drawing order of a label sheet with 4 columns and 20 rows. The geometry
 * tests ask a quSheetLayout for cells, page counts and text rectangles, and compare them with
 * plain arithmetic. The page tests draw numbered labels into a recording painter, then turn each
 * recorded position back into a cell. The later tests call quSheet_labelTexts directly, so line
 * count, date position and empty texts are checked without any fitting or painting.
 */
#include <gtest/gtest.h>

#include "labels/quPrintM.h"
#include "labels/quLabelPainter.h"
#include "labels/quSheetLayout.h"
#include "quPlainPainter.h"

namespace
{
// Returns a fresh value each time, so a test can change gaps, borders or counts without touching
// another test's paper.
quPaperValues stock5167()
{
    quPaperValues v;
    v.use5167();
    return v;
}

// A label list of n labels whose line 0 left text is the label's number.
void fill(quPrintM& list, int n)
{
    // Emptied first, so label i in the list always carries the text "L" followed by i.
    list.reset();
    for (int i = 0; i < n; ++i)
    {
        quPrint label;
        label.setLine0Left(wxString::Format("L%d", i));
        list.append(label);
    }
}

// Records what a page draw would put on the sheet.
using Recorder = quTest::RecordingPainter;

// The cell (col, row) of the 5167 grid, worked out from its numbers.
quRect cell5167(int col, int row)
{
    // The step is 205 across (170 wide plus a gap of 35) and 50 down, with no gap between rows.
    // Cell (1, 0) therefore starts at (235, 50), and cell (3, 19) at (645, 1000).
    return quRect(30 + col * (170 + 35), 50 + row * 50, 170, 50);
}

struct Placed { int label; int col; int row; };

// Every label drawn on page `index`, with the cell it was drawn in.
std::vector<Placed> drawnOn(const quSheetLayout& layout, const quPrintM& list, int index, int offsetX,
                            int offsetY)
{
    Recorder rec;
    quSheet_drawLabels(rec, layout, list, {index, offsetX, offsetY, 3, quDATE_NE});
    std::vector<Placed> placed;
    for (const quFittedText& t : rec.texts)
    {
        int label = -1;
        // Skips the leading "L", so "L20" gives 20.
        t.text.Mid(1).ToInt(&label);
        // Find the cell whose text rectangle starts where the text does.
        for (int c = 0; c < layout.cols(); ++c)
            for (int r = 0; r < layout.rows(); ++r)
            {
                // Matching needs the text to start exactly at the corner of the text rectangle. A
                // text that the fitting had moved would match no cell and be missing from the
                // result, which the size checks in the tests would show.
                const quRect text = layout.textRect(layout.cell(c, r));
                if (quPoint(text.x, text.y) == t.at)
                    placed.push_back({label, c, r});
            }
    }
    return placed;
}

// Expects `count` consecutive labels from `firstLabel`, stored from index `at`, going down the
// columns from (col, row). Starting at row 1, label k = 19 gives (1 + 19) / 20 = 1 and remainder
// 0: the top of the next column.
void expectRun(const std::vector<Placed>& placed, size_t at, int firstLabel, int count, int col, int row)
{
    for (int k = 0; k < count; ++k)
    {
        // A failed ASSERT returns from this helper only, before the index is used; the calling
        // test goes on.
        ASSERT_LT(at + k, placed.size());
        const Placed& p = placed[at + k];
        EXPECT_EQ(p.label, firstLabel + k);
        EXPECT_EQ(p.col, col + (row + k) / 20) << "label " << p.label;
        EXPECT_EQ(p.row, (row + k) % 20) << "label " << p.label;
    }
}
} // namespace

TEST(SheetLayout, GridIsColumnFirstFromTheMargins)
{
    const quSheetLayout layout(stock5167());
    ASSERT_EQ(layout.cols(), 4);
    ASSERT_EQ(layout.rows(), 20);
    EXPECT_EQ(layout.cells(), 80);
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 20; ++r)
            EXPECT_EQ(layout.cell(c, r), cell5167(c, r)) << c << "," << r;

    quPaperValues gaps = stock5167();
    gaps.rowGapY = 2; // 20 rows still fit the sheet: 50 + 20 * 50 + 19 * 2 <= 1100
    // The row gap adds to the step, not to the cell: rows are 52 apart while the height stays 50,
    // so row 3 starts at 50 + 156 = 206.
    EXPECT_EQ(quSheetLayout(gaps).cell(2, 3), quRect(30 + 2 * 205, 50 + 3 * 52, 170, 50));

    Recorder rec;
    quSheet_drawOutlines(rec, layout);
    ASSERT_EQ(rec.outlines.size(), 80u);
    EXPECT_EQ(rec.outlines[1], cell5167(0, 1)) << "outlines go down the first column first";
    EXPECT_EQ(rec.outlines[20], cell5167(1, 0));
}

TEST(SheetLayout, EightyOneLabelsFillTwoPages)
{
    const quSheetLayout layout(stock5167());
    quPrintM list;
    fill(list, 81);
    EXPECT_EQ(layout.pageCount(81, 0, 0), 2);

    const auto page1 = drawnOn(layout, list, 0, 0, 0);
    ASSERT_EQ(page1.size(), 80u);
    expectRun(page1, 0, 0, 80, 0, 0);
    // Label 20 starts the second column, not the second row.
    EXPECT_EQ(page1[20].col, 1);
    EXPECT_EQ(page1[20].row, 0);
    EXPECT_EQ(page1[1].col, 0);
    EXPECT_EQ(page1[1].row, 1);

    const auto page2 = drawnOn(layout, list, 1, 0, 0);
    ASSERT_EQ(page2.size(), 1u);
    expectRun(page2, 0, 80, 1, 0, 0);
    EXPECT_TRUE(drawnOn(layout, list, 2, 0, 0).empty()) << "no labels beyond the page count";
}

TEST(SheetLayout, FirstPageOffsetsMoveTheFirstLabel)
{
    // Each page holds one run of labels, filled column by column from its
    // start cell; later pages start at the top left.
    struct Run { int first, count, col, row; };
    struct Case { const char* what; int labels, offsetX, offsetY; std::vector<Run> pages; };
    // The skipped cells are offsetX * 20 + offsetY. Column offset 1 skips 20, leaving 60 cells for
    // the first page. Offsets 1 and 20 skip 40, so label 0 lands at the top of column 2. Column
    // offset 4 skips all 80, yet that empty page still counts, and the labels begin on the second.
    const Case cases[] = {
        {"row offset 1", 81, 0, 1, {{0, 79, 0, 1}, {79, 2, 0, 0}}},
        {"column offset 1", 70, 1, 0, {{0, 60, 1, 0}, {60, 10, 0, 0}}},
        {"row offset past the column leaves it empty", 45, 1, 20, {{0, 40, 2, 0}, {40, 5, 0, 0}}},
        {"column offset past the grid leaves the page empty", 45, 4, 0, {{0, 0, 0, 0}, {0, 45, 0, 0}}},
        {"both offsets in the last cell", 3, 3, 19, {{0, 1, 3, 19}, {1, 2, 0, 0}}},
    };
    const quSheetLayout layout(stock5167());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        quPrintM list;
        fill(list, c.labels);
        EXPECT_EQ(layout.pageCount(c.labels, c.offsetX, c.offsetY), int(c.pages.size()));
        for (size_t page = 0; page < c.pages.size(); ++page)
        {
            // The same offsets are passed for every page, so this also proves that they shift the
            // first page alone.
            const auto placed = drawnOn(layout, list, int(page), c.offsetX, c.offsetY);
            const Run& run = c.pages[page];
            ASSERT_EQ(placed.size(), size_t(run.count)) << "page " << page + 1;
            expectRun(placed, 0, run.first, run.count, run.col, run.row);
        }
        EXPECT_TRUE(drawnOn(layout, list, int(c.pages.size()), c.offsetX, c.offsetY).empty());
    }
    // With row offset 1 the second column still starts at the top.
    quPrintM list;
    fill(list, 81);
    const auto page1 = drawnOn(layout, list, 0, 0, 1);
    ASSERT_GT(page1.size(), 19u);
    // One skipped cell plus 19 labels fills the 20 rows of column 0, so label 19 is the first in
    // column 1.
    EXPECT_EQ(page1[19].col, 1);
    EXPECT_EQ(page1[19].row, 0);
}

TEST(SheetLayout, NothingToPrintMeansNoPages)
{
    quPaperValues noRows = stock5167();
    noRows.rows = 0;
    quPaperValues noCols = stock5167();
    noCols.cols = 0;
    struct Case { quPaperValues paper; int labels; };
    const Case cases[] = {{stock5167(), 0}, {noRows, 81}, {noCols, 81}};
    for (const Case& c : cases)
    {
        const quSheetLayout layout(c.paper);
        // A grid without rows or columns has no cells to divide the labels by; the answer must be
        // 0 pages, even for 81 labels.
        EXPECT_EQ(layout.pageCount(c.labels, 0, 0), 0) << c.paper.rows << "x" << c.paper.cols;
        quPrintM list;
        fill(list, c.labels);
        Recorder rec;
        quSheet_drawOutlines(rec, layout);
        quSheet_drawLabels(rec, layout, list, {0, 0, 0, 6, 0});
        // Outlines depend on the grid, not on the labels, so the case with a full grid and no
        // labels is exempt. The two cases without cells must draw none.
        EXPECT_TRUE(rec.outlines.empty() || c.labels == 0);
        EXPECT_TRUE(rec.texts.empty());
    }
}

TEST(SheetLayout, PageCountIsTheCeilingOfLabelsAndSkipOverCells)
{
    const quSheetLayout layout(stock5167());
    struct Case { int labels, offsetX, offsetY, pages; };
    // Pages are (labels + offsetX * 20 + offsetY) / 80, rounded up. With row offset 19, 61 labels
    // make exactly 80 and need one page, while 62 make 81 and need two.
    const Case cases[] = {{1, 0, 0, 1},  {80, 0, 0, 1},  {81, 0, 0, 2},  {160, 0, 0, 2}, {161, 0, 0, 3},
                          {61, 0, 19, 1}, {62, 0, 19, 2}, {60, 1, 0, 1},  {61, 1, 0, 2},  {1, 3, 19, 1},
                          {2, 3, 19, 2}};
    for (const Case& c : cases)
        EXPECT_EQ(layout.pageCount(c.labels, c.offsetX, c.offsetY), c.pages)
            << c.labels << " labels, offsets " << c.offsetX << "," << c.offsetY;
}

namespace
{
quPrint sixLines()
{
    quPrint label;
    for (int line = 0; line < 6; ++line)
    {
        label.setLineLeft(line, wxString::Format("left%d", line));
        label.setLineRight(line, wxString::Format("right%d", line));
    }
    // The date matches none of the line texts, so the date tests can find it by its text.
    label.setDate("3/14/26");
    return label;
}
} // namespace

TEST(SheetLayout, LabelLinesDecideHowManyLinesAreDrawn)
{
    const quRect text(100, 200, 160, 90);
    struct Case { int lines; int drawn; };
    // The requested count is held between 3 and 6: 0 still draws three lines, and 100 draws six.
    const Case cases[] = {{0, 3}, {1, 3}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 6}, {100, 6}};
    for (const Case& c : cases)
    {
        // Orientation -1 adds no date, which leaves exactly two texts per line, left before right.
        const auto texts = quSheet_labelTexts(sixLines(), text, 15, c.lines, -1);
        ASSERT_EQ(texts.size(), size_t(2 * c.drawn)) << "label lines " << c.lines;
        for (int line = 0; line < c.drawn; ++line)
        {
            const quLabelText& left = texts[2 * line];
            const quLabelText& right = texts[2 * line + 1];
            EXPECT_EQ(left.kind, quLabelText::LEFT);
            EXPECT_EQ(left.text, wxString::Format("left%d", line));
            EXPECT_EQ(right.kind, quLabelText::RIGHT);
            EXPECT_EQ(right.text, wxString::Format("right%d", line));
            // Each line moves down by the line height; its size stays.
            EXPECT_EQ(left.rect, quRect(100, 200 + 15 * line, 160, 90)) << "line " << line;
            EXPECT_EQ(right.rect, left.rect);
        }
    }
}

TEST(SheetLayout, DateGoesWhereTheOrientationSays)
{
    const quRect text(34, 50, 162, 50);
    struct Case { int orient; quLabelText::Kind kind; int line; };
    const Case cases[] = {{quDATE_NE, quLabelText::RIGHT, 0},
                          {quDATE_NW, quLabelText::LEFT, 0},
                          {quDATE_SW, quLabelText::LEFT, 2},
                          {quDATE_SE, quLabelText::RIGHT, 2},
                          {quDATE_VERTICAL_E, quLabelText::ROTATED, 2}};
    for (const Case& c : cases)
    {
        const auto texts = quSheet_labelTexts(sixLines(), text, 15, 3, c.orient);
        ASSERT_EQ(texts.size(), 7u) << c.orient;
        // The date follows its line's own two texts.
        const quLabelText& date = texts[2 * c.line + 2];
        EXPECT_EQ(date.text, "3/14/26") << c.orient;
        EXPECT_EQ(date.kind, c.kind) << c.orient;
        EXPECT_EQ(date.line, c.line);
        // A rotated date is placed by its anchor instead, which the next test checks.
        if (c.kind != quLabelText::ROTATED)
        {
            EXPECT_EQ(date.rect, quRect(34, 50 + 15 * c.line, 162, 50));
        }
    }
    for (int orient : {-1, 5, 99})
        for (const quLabelText& t : quSheet_labelTexts(sixLines(), text, 15, 3, orient))
            EXPECT_NE(t.text, "3/14/26") << "orientation " << orient << " draws no date";
}

TEST(SheetLayout, VerticalDateAnchorSitsBesideLineTwo)
{
    const quRect text(34, 50, 162, 50);
    const auto texts = quSheet_labelTexts(sixLines(), text, 15, 6, quDATE_VERTICAL_E);
    const quLabelText* date = nullptr;
    for (const quLabelText& t : texts)
        if (t.kind == quLabelText::ROTATED)
            date = &t;
    // Stops the test here if no rotated text was found, since the pointer is dereferenced next.
    ASSERT_NE(date, nullptr);
    EXPECT_EQ(date->anchor.x, 34 + 162 - 12) << "12 units left of the text rectangle's right edge";
    EXPECT_EQ(date->anchor.y, 50 + 2 * 15 + 7) << "7 units below the top of line 2";

    const auto tall = quSheet_labelTexts(sixLines(), text, 16, 6, quDATE_VERTICAL_E);
    for (const quLabelText& t : tall)
    {
        if (t.kind == quLabelText::ROTATED)
        {
            EXPECT_EQ(t.anchor, quPoint(34 + 162 - 1 - 16 + 4, 50 + 32 + 8));
        }
    }
}

TEST(SheetLayout, BordersWiderThanTheCellLeaveAZeroWidthTextAtTheCentre)
{
    quPaperValues wide = stock5167();
    wide.textBorderX = 100; // cell width 170
    wide.textBorderY = 30;  // cell height 50
    const quSheetLayout layout(wide);
    const quRect cell = layout.cell(1, 2);
    const quRect text = layout.textRect(cell);
    // Two borders of 100 would leave 170 - 200 = -30, so the width stops at 0 and x falls on the
    // middle, 85. The height does the same: 50 - 60 gives 0, at 25.
    EXPECT_EQ(text.width, 0);
    EXPECT_EQ(text.x, cell.x + 85);
    EXPECT_EQ(text.height, 0);
    EXPECT_EQ(text.y, cell.y + 25);

    quPaperValues normal = stock5167();
    const quRect inner = quSheetLayout(normal).textRect(cell5167(0, 0));
    // The stock border takes 4 units from each side and none from top or bottom: 30 + 4 = 34, and
    // 170 - 8 = 162.
    EXPECT_EQ(inner, quRect(34, 50, 162, 50));
}

TEST(SheetLayout, EmptyTextsAreNotDrawn)
{
    quPrint label;
    label.setLine1Right("R1");
    const auto texts = quSheet_labelTexts(label, quRect(0, 0, 100, 50), 10, 6, quDATE_NE);
    // Neither the empty lines nor the unset date yields an entry, though six lines and a date
    // position are asked for.
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "R1");
    EXPECT_EQ(texts[0].rect.y, 10);
}
