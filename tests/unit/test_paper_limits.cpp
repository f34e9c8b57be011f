// Papers that labels cannot be printed on are refused with the reason, and
// no value a paper file may hold makes the layout arithmetic overflow. The
// unit tests also run under UndefinedBehaviorSanitizer (scripts/test.sh),
// which stops on any signed overflow.
#include <climits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "labels/quLabelPainter.h"
#include "labels/quPrintM.h"
#include "labels/quSheetLayout.h"
#include "model/quPaperValues.h"
#include "quPlainPainter.h"
#include "quTestSupport.h"

namespace
{
quPaperValues stock5167()
{
    quPaperValues v;
    v.use5167();
    return v;
}

template <class Change>
quPaperValues changed(Change change)
{
    quPaperValues v = stock5167();
    change(v);
    return v;
}

using Recorder = quTest::CountingPainter;

void fill(quPrintM& list, int n)
{
    list.reset();
    quPrint label;
    for (int line = 0; line < quPrint::LINES; ++line)
    {
        label.setLineLeft(line, "left");
        label.setLineRight(line, "right");
    }
    label.setDate("3/7/09");
    for (int i = 0; i < n; ++i)
        list.append(label);
}
} // namespace

TEST(PaperLimits, PapersThatCannotHoldTheirLabelsAreRefusedWithTheReason)
{
    struct Case
    {
        const char* name;
        quPaperValues paper;
        const char* reason; // null: accepted
    };
    const Case cases[] = {
        {"5167", stock5167(), nullptr},
        {"5160", changed([](quPaperValues& v) { v.use5160(); }), nullptr},
        {"6570", changed([](quPaperValues& v) { v.use6570(); }), nullptr},
        {"font size 1", changed([](quPaperValues& v) { v.fontSize = 1; }), nullptr},
        {"font size 0 (a paper file without the key)", changed([](quPaperValues& v) { v.fontSize = 0; }),
         "the font size is 0 pt"},
        {"negative font size", changed([](quPaperValues& v) { v.fontSize = -4; }), "\"Font Size\" is -4"},
        {"font size 200", changed([](quPaperValues& v) { v.fontSize = 200; }), nullptr},
        {"font size 201", changed([](quPaperValues& v) { v.fontSize = 201; }),
         "the font size is 201 pt, and a label font is at most 200 pt"},
        {"font size past what the PDF font can hold", changed([](quPaperValues& v) { v.fontSize = 2097152; }),
         "the font size is 2097152 pt"},
        {"largest font size", changed([](quPaperValues& v) { v.fontSize = INT_MAX; }), "is at most 200 pt"},
        {"100 rows on the 5167 stock", changed([](quPaperValues& v) { v.rows = 100; }),
         "its 100 rows of cells reach 5050 units from the top of the sheet, which is 1100 units high"},
        {"one column too many", changed([](quPaperValues& v) { v.cols = 5; }),
         "its 5 columns of cells reach 1020 units from the left edge of the sheet, which is 850 units wide"},
        {"grid exactly as wide as the sheet",
         changed([](quPaperValues& v) { v.marginX = 0; v.colSize = 200; v.rowGapX = 10; v.cols = 4; v.marginX = 20; }),
         nullptr},
        {"one unit too wide",
         changed([](quPaperValues& v) { v.marginX = 21; v.colSize = 200; v.rowGapX = 10; v.cols = 4; }),
         "reach 851 units"},
        {"grid exactly as high as the sheet", changed([](quPaperValues& v) { v.marginY = 100; }), nullptr},
        {"one unit too high", changed([](quPaperValues& v) { v.marginY = 101; }), "reach 1101 units"},
        {"negative margin", changed([](quPaperValues& v) { v.marginX = -1; }), "\"Margin X\" is -1"},
        {"negative offset", changed([](quPaperValues& v) { v.offsetY = -2; }), "\"Page1 Row Offset\" is -2"},
        {"negative rows", changed([](quPaperValues& v) { v.rows = -20; }), "\"Rows\" is -20"},
        {"cells without width", changed([](quPaperValues& v) { v.colSize = 0; }), "no width"},
        {"cells without height", changed([](quPaperValues& v) { v.rowSize = 0; }), "no height"},
        {"line height taller than the sheet", changed([](quPaperValues& v) { v.lineTextHeight = 1101; }),
         "line height"},
        {"huge values", changed([](quPaperValues& v) { v.rows = v.rowSize = v.rowGapY = v.marginY = INT_MAX; }),
         "rows of cells reach"},
        {"no rows: nothing to print, not a paper problem", changed([](quPaperValues& v) { v.rows = 0; }), nullptr},
    };
    for (const Case& c : cases)
    {
        const wxString problem = quPaper_problem(c.paper);
        if (!c.reason)
        {
            EXPECT_TRUE(problem.empty()) << c.name << ": " << problem;
            continue;
        }
        EXPECT_NE(problem.Find(c.reason), wxNOT_FOUND) << c.name << ": " << problem;
        // Nothing is printed on it, and the reason for the user says why.
        quPrintM list;
        fill(list, 10);
        EXPECT_EQ(quSheet_pageCount(list, c.paper), 0) << c.name;
        const wxString reason = quSheet_nothingToPrintReason(list, c.paper);
        EXPECT_TRUE(reason.StartsWith("Nothing to print")) << c.name << ": " << reason;
        EXPECT_NE(reason.Find(problem), wxNOT_FOUND) << c.name << ": " << reason;
    }
}

// Every paper value at the edges of what a paper file can hold, one at a
// time and all together, through everything that computes with them: the
// layout, the page count, the cells of a page, the text rectangles, the
// texts of a label, the first-page skip and the label rules that count
// cells. Under UndefinedBehaviorSanitizer an overflow stops the test.
TEST(PaperLimits, NoPaperValueMakesTheLayoutArithmeticOverflow)
{
    const int extremes[] = {INT_MIN, INT_MIN + 1, -1000000, -1, 0, 1, 2, 7, 849, 850, 851, 1100, 1101,
                            46341, 65536, 1000000, INT_MAX / 2, INT_MAX - 1, INT_MAX};
    quPrintM list;
    fill(list, 500);
    std::vector<quPaperValues> papers;
    for (const quPaperField& field : quPaper_fields())
        for (int value : extremes)
        {
            quPaperValues v = stock5167();
            v.*field.member = value;
            papers.push_back(v);
        }
    for (int value : extremes)
    {
        quPaperValues v;
        for (const quPaperField& field : quPaper_fields())
            v.*field.member = value;
        papers.push_back(v);
        // A grid of single units at its largest, then each value pushed.
        quPaperValues tiny;
        tiny.fontSize = 1;
        tiny.colSize = tiny.rowSize = 1;
        tiny.rows = quSheetHeight;
        tiny.cols = quSheetWidth;
        tiny.offsetX = tiny.offsetY = value;
        tiny.lineTextHeight = value;
        tiny.textBorderX = tiny.textBorderY = value;
        papers.push_back(tiny);
    }

    int printable = 0;
    for (const quPaperValues& paper : papers)
    {
        const bool refused = !quPaper_problem(paper).empty();
        const quSheetLayout layout(paper);
        EXPECT_GE(layout.cells(), 0);
        EXPECT_LE(layout.cells(), quSheetWidth * quSheetHeight);
        const int pages = quSheet_pageCount(list, paper);
        if (refused)
        {
            EXPECT_EQ(pages, 0);
            continue;
        }
        ++printable;
        // Every drawn cell lies on the sheet.
        Recorder painter;
        quSheet_drawOutlines(painter, layout);
        for (int c = 0; c < layout.cols(); ++c)
            for (int r = 0; r < layout.rows(); ++r)
            {
                const quRect& cell = layout.cell(c, r);
                ASSERT_GE(cell.x, 0);
                ASSERT_LE(cell.x + cell.width, quSheetWidth);
                ASSERT_LE(cell.y + cell.height, quSheetHeight);
            }
        for (int page : {0, 1, pages - 1, pages, pages + 1, INT_MAX / 2, INT_MAX})
        {
            for (int lines : {INT_MIN, 3, 6, INT_MAX})
                for (int orient = quDATE_NE; orient <= quDATE_VERTICAL_E; ++orient)
                    quSheet_drawLabels(painter, layout, list, {page, paper.offsetX, paper.offsetY, lines, orient});
            EXPECT_GE(layout.firstLabel(page, paper.offsetX, paper.offsetY), 0);
        }
        EXPECT_GE(layout.pageCount(INT_MAX, paper.offsetX, paper.offsetY), layout.cells() > 0 ? 1 : 0);
    }
    EXPECT_GT(printable, 100) << "most single changes still print";

    // The first-page skip and the cell count on raw numbers.
    for (int rows : extremes)
        for (int cols : extremes)
        {
            quPaperValues v;
            v.rows = rows;
            v.cols = cols;
            EXPECT_GE(v.cells(), 0);
            for (int x : extremes)
                for (int y : {INT_MIN, 0, 5, INT_MAX})
                    EXPECT_GE(quPaper_firstPageSkip(rows, cols, x, y), 0);
        }
}

// The label rules multiply counts by the cells of a sheet and fill pages;
// with any paper they stop at the label limit instead of overflowing.
TEST(PaperLimits, LabelRulesCountCellsWithoutOverflow)
{
    // Products either small or far beyond the limit: a build of a million
    // labels proves nothing here and takes long.
    const int extremes[] = {INT_MIN, -1, 0, 1, 5, 3000, INT_MAX};
    quPrintM list;
    for (int rows : extremes)
        for (int cols : extremes)
        {
            quLabelInputs in;
            in.paper = stock5167();
            in.paper.rows = rows;
            in.paper.cols = cols;
            in.paper.offsetX = INT_MAX;
            in.paper.offsetY = INT_MAX;
            in.genericSampleNum = 3;
            in.genericSampleChoice = 1;
            in.autoclaveLabelNum = 2;
            in.autoclaveLabelMode = 1;
            in.repeatNumTimes = 1;
            in.repeatOnNewPage = true;
            const bool built = list.create(in);
            EXPECT_EQ(built, !list.isOverflow()) << rows << " x " << cols;
            EXPECT_LE(list.size(), quPrintM::s_iMaxLabels);
            // Forms and autoclave labels on every cell of two passes, each
            // pass on new pages: small sheets build, huge ones stop.
            const long long cells = rows > 0 && cols > 0 ? static_cast<long long>(rows) * cols : 0;
            if (cells <= 15000)
            {
                EXPECT_TRUE(built) << rows << " x " << cols;
            }
            if (cells >= quPrintM::s_iMaxLabels)
            {
                EXPECT_FALSE(built) << rows << " x " << cols;
            }
        }
}
