// Fuzz target for paper files and everything that computes with their raw
// values: the paper is loaded, judged, laid out as a grid, its pages filled
// with labels, and label generation counts its cells. Nothing may overflow
// (the fuzz build checks for undefined behaviour), no drawn cell may leave
// the sheet, and a paper must save and load again to the same values.
#include <climits>

#include "fuzzSupport.h"
#include "labels/quLabelPainter.h"
#include "labels/quPrintM.h"
#include "labels/quSheetLayout.h"
#include "model/quPaperValues.h"
#include "quPlainPainter.h"

namespace
{
struct Checker : quTest::PlainMeasure
{
    void outline(const quRect& cell) override { check(cell); }
    void line(const quPoint&, const quPoint&) override {}
    void fill(const std::vector<quBox>& boxes) override
    {
        for (const quBox& b : boxes)
            if (!(b.width >= 0 && b.height >= 0))
                quFuzz::fail("a code's module has a negative size");
    }
    void text(const quFittedText& text) override
    {
        if (text.kind != quLabelText::ROTATED)
            check(text.clip);
        if (!(text.points >= 0))
            quFuzz::fail("a text is drawn at no size");
    }
    static void check(const quRect& r)
    {
        if (r.x < 0 || r.y < 0 || r.width < 0 || r.height < 0 || r.x + r.width > quSheetWidth ||
            r.y > quSheetHeight * 8)
            quFuzz::fail("a drawn rectangle lies off the sheet");
    }
};

const quPrintM& labels()
{
    static quPrintM s_list;
    if (s_list.size() == 0)
    {
        quPrint label;
        for (int line = 0; line < quPrint::LINES; ++line)
        {
            label.setLineLeft(line, "left");
            label.setLineRight(line, "right");
        }
        label.setDate("3/7/09");
        for (int i = 0; i < 250; ++i)
            s_list.append(label);
    }
    return s_list;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    quFuzz::setUp({"paper.xml", "saved.xml"});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const quFuzz::InFolder inFolder;
    quFuzz::writeBytes("paper.xml", data, size);
    quPaperValues paper;
    if (!quPaper_loadFile("paper.xml", paper))
        return 0;

    const bool refused = !quPaper_problem(paper).empty();
    const quSheetLayout layout(paper);
    const int pages = quSheet_pageCount(labels(), paper);
    if (refused && pages != 0)
        quFuzz::fail("a refused paper has pages");
    quSheet_nothingToPrintReason(labels(), paper);
    Checker painter;
    if (!refused)
        quSheet_drawOutlines(painter, layout);
    for (int page : {0, 1, pages - 1, pages, INT_MAX})
    {
        quSheet_drawLabels(painter, layout, labels(), {page, paper.offsetX, paper.offsetY, paper.labelLines, page & 7});
        layout.firstLabel(page, paper.offsetX, paper.offsetY);
    }
    layout.pageCount(INT_MAX, paper.offsetX, paper.offsetY);
    paper.cells();
    quPaper_firstPageSkip(paper);

    quPaperValues again;
    if (!quPaper_saveFile("saved.xml", paper) || !quPaper_loadFile("saved.xml", again) || again != paper)
        quFuzz::fail("a paper does not save and load again to the same values");

    // Label generation with this paper: forms and autoclave labels on every
    // cell, each pass starting a new sheet. (A sheet of more cells only makes
    // more labels, up to the limit of a build, which takes seconds here.)
    if (paper.cells() > 2000 && paper.cells() < 4 * quPrintM::s_iMaxLabels)
        return 0;
    quLabelInputs in;
    in.paper = paper;
    in.genericSampleNum = 2;
    in.genericSampleChoice = 1;
    in.autoclaveLabelNum = 1;
    in.autoclaveLabelMode = 1;
    in.repeatNumTimes = 1;
    in.repeatOnNewPage = true;
    static quPrintM s_built;
    s_built.create(in);
    return 0;
}
