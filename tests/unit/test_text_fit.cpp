#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>

#include <gtest/gtest.h>

#include "labels/quCairoPainter.h"
#include "labels/quLabelPainter.h"
#include "labels/quPrintM.h"
#include "labels/quTextFit.h"

namespace
{
// Plain numbers: a character is half the font size wide, a line 1.25 times
// the font size high with its baseline at the font size. At 10 points a
// character is 5 units, a space (the gap between texts) too; at the floor of
// 6 points a character is 3 units.
struct HalfWidth : quTextMeasure
{
    int calls = 0;
    quTextExtent measure(const wxString& text, double points) override
    {
        ++calls;
        return {text.length() * points / 2, points * 1.25, points};
    }
};

// The text rectangle of the cases: 100 x 50 at (10, 20), lines 15 apart.
const quRect kRect(10, 20, 100, 50);
constexpr int kLine = 15;

quRect lineRect(int line)
{
    return quRect(kRect.x, kRect.y + line * kLine, kRect.width, kRect.height);
}
quLabelText left(int line, const wxString& text, bool date = false)
{
    return {quLabelText::LEFT, text, lineRect(line), quPoint(), line, date};
}
quLabelText right(int line, const wxString& text, bool date = false)
{
    return {quLabelText::RIGHT, text, lineRect(line), quPoint(), line, date};
}
quLabelText vertical(int x, int y, const wxString& text)
{
    return {quLabelText::ROTATED, text, lineRect(2), quPoint(x, y), 2, true};
}
wxString repeat(char c, int n)
{
    return wxString(c, n);
}

// What a fitted text must be.
struct Expect
{
    wxString text;
    double points;
    quPoint at;
    bool shrunk;
    bool cut;
};
} // namespace

TEST(TextFit, DecidesSizePlaceAndCutOnPlainNumbers)
{
    const wxString x32 = repeat('x', 32) + quFitEllipsis;
    struct Case
    {
        const char* what;
        std::vector<quLabelText> texts;
        std::vector<Expect> expected; // in the order of the texts
        quRect rect = kRect;
    };
    const Case cases[] = {
        {"texts that fit stay where the label puts them",
         {left(0, "abc"), right(0, "de")},
         {{"abc", 10, {10, 20}, false, false}, {"de", 10, {100, 20}, false, false}}},
        {"a text too wide is drawn smaller, on the line's baseline",
         {left(0, repeat('x', 25))},
         {{repeat('x', 25), 8, {10, 22}, true, false}}},
        {"below the floor the text is cut at the edge with an ellipsis",
         {left(0, repeat('x', 40))},
         {{x32, 6, {10, 24}, true, true}}},
        {"left and right text share the line; each exactly fits its share, the left one at the floor",
         {left(0, repeat('a', 16)), right(0, repeat('b', 10))},
         {{repeat('a', 16), 6, {10, 24}, true, false}, {repeat('b', 10), 9.4, {63, 20}, true, false}}},
        {"the date on the right of line 0 and a short left text fit as asked",
         {left(0, "abc"), right(0, "1/2/26", true)},
         {{"abc", 10, {10, 20}, false, false}, {"1/2/26", 10, {80, 20}, false, false}}},
        {"a left date keeps the corner, the left text moves beside it",
         {left(0, "abcdefgh"), left(0, "1/2/26", true)},
         {{"abcdefgh", 10, {45, 20}, false, false}, {"1/2/26", 10, {10, 20}, false, false}}},
        {"beside a left date a long text is cut, the short date keeps its size",
         {left(0, repeat('a', 30)), left(0, "1/2/26", true)},
         {{repeat('a', 20) + quFitEllipsis, 6, {45, 24}, true, true}, {"1/2/26", 10, {10, 20}, false, false}}},
        {"a right date keeps the corner, the mark of line 2 moves beside it",
         {left(2, "abc"), right(2, "(MF)"), right(2, "1/2/26", true)},
         {{"abc", 10, {10, 50}, false, false},
          {"(MF)", 10, {55, 50}, false, false},
          {"1/2/26", 10, {80, 50}, false, false}}},
        {"a vertical date that fits stays at its anchor",
         {vertical(90, 57, "1/2")},
         {{"1/2", 10, {90, 57}, false, false}}},
        {"a vertical date that would leave the top slides down the right edge",
         {vertical(90, 30, "1/2/26")},
         {{"1/2/26", 10, {90, 50}, false, false}}},
        {"a vertical date longer than the label is drawn smaller, as long as the label",
         {vertical(90, 57, "12/31/2026/x")},
         {{"12/31/2026/x", 10.0 * 50 / 60, {90, 70}, true, false}}},
        {"a vertical date too thick for the edge moves left",
         {vertical(100, 57, "1/2")},
         {{"1/2", 10, {97, 57}, false, false}}},
        {"a vertical date too long even at the floor is cut",
         {vertical(90, 57, repeat('x', 20))},
         {{repeat('x', 15) + quFitEllipsis, 6, {90, 68}, true, true}}},
        {"right texts of the lines beside the vertical date end before it",
         {right(0, "de"), right(1, "xy"), right(2, "(MF)"), vertical(90, 57, "1/2")},
         {{"de", 10, {100, 20}, false, false},
          {"xy", 10, {75, 35}, false, false},
          {"(MF)", 10, {65, 50}, false, false},
          {"1/2", 10, {90, 57}, false, false}}},
        {"a line below the label is not drawn",
         {left(0, "abc"), left(3, "def")},
         {{"abc", 10, {10, 20}, false, false}, {"", 6, {10, 65}, true, true}}},
        {"a line too low for the label at the paper size is drawn smaller",
         {left(3, "def"), right(3, "gh")},
         {{"def", 8, {10, 65}, true, false}, {"gh", 8, {102, 65}, true, false}},
         quRect(10, 20, 100, 55)},
        {"a label without width draws nothing",
         {left(0, "abc")},
         {{"", 6, {10, 20}, true, true}},
         quRect(10, 20, 0, 50)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        HalfWidth measure;
        std::vector<quLabelText> texts = c.texts;
        for (quLabelText& t : texts)
            if (t.kind != quLabelText::ROTATED)
                t.rect = quRect(c.rect.x, t.rect.y, c.rect.width, c.rect.height);
        const std::vector<quFittedText> fitted = quFit_labelTexts(texts, c.rect, 10, measure);
        ASSERT_EQ(fitted.size(), c.expected.size());
        for (size_t i = 0; i < fitted.size(); ++i)
        {
            SCOPED_TRACE(i);
            EXPECT_EQ(fitted[i].text, c.expected[i].text);
            EXPECT_NEAR(fitted[i].points, c.expected[i].points, 1e-6);
            EXPECT_EQ(fitted[i].at, c.expected[i].at);
            EXPECT_EQ(fitted[i].shrunk, c.expected[i].shrunk);
            EXPECT_EQ(fitted[i].cut, c.expected[i].cut);
            EXPECT_EQ(fitted[i].kind, texts[i].kind);
            EXPECT_EQ(fitted[i].line, texts[i].line);
        }
        EXPECT_EQ(quFit_anyCut(fitted),
                  std::any_of(c.expected.begin(), c.expected.end(), [](const Expect& e) { return e.cut; }));
    }
}

TEST(TextFit, WithoutAFontSizeTextsAreDrawnAsAsked)
{
    HalfWidth measure;
    const auto fitted = quFit_labelTexts({left(0, repeat('x', 50)), right(0, "de")}, kRect, 0, measure);
    ASSERT_EQ(fitted.size(), 2u);
    EXPECT_EQ(fitted[0].at, quPoint(10, 20));
    EXPECT_EQ(fitted[1].at, quPoint(110, 20)) << "texts without a size have no width";
    EXPECT_FALSE(fitted[0].cut);
}

namespace
{
// Widths that do not shrink in proportion: whole units, one unit more at
// sizes that are not whole points (as a painter that rounds glyph positions
// and hints its fonts).
struct Uneven : quTextMeasure
{
    quTextExtent measure(const wxString& text, double points) override
    {
        double width = std::ceil(text.length() * points * 0.55);
        if (points != std::floor(points))
            width += 1;
        return {width, points * 1.2, points * 0.95};
    }
};

struct Box
{
    double x0, y0, x1, y1;
};

// Where a fitted text's ink goes, as measured.
Box boxOf(const quFittedText& t, quTextMeasure& measure)
{
    const quTextExtent e = measure.measure(t.text, t.points);
    if (t.kind == quLabelText::ROTATED)
        return {double(t.at.x), t.at.y - e.width, t.at.x + e.height, double(t.at.y)};
    return {double(t.at.x), double(t.at.y), t.at.x + e.width, t.at.y + e.height};
}
} // namespace

TEST(TextFit, NoTextLeavesItsLabelOrMeetsAnotherWhateverTheTexts)
{
    // Random labels of random texts on random small rectangles: every drawn
    // text lies inside the rectangle, no two overlap, none is drawn below
    // the floor, and a text is only cut when it is at the floor. Every fifth
    // rectangle is narrower than the gap between two texts: nothing fits
    // there, and the space each text is given must still lie inside.
    std::mt19937 random(13);
    auto pick = [&random](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    Uneven measure;
    for (int round = 0; round < 400; ++round)
    {
        const quRect rect(pick(0, 50), pick(0, 50), round % 5 == 0 ? pick(0, 12) : pick(40, 260), pick(30, 120));
        const int lineHeight = pick(10, 18);
        quPrint label;
        for (int line = 0; line < 6; ++line)
        {
            if (pick(0, 3) > 0)
                label.setLineLeft(line, repeat('a' + line, pick(1, 60)));
            if (pick(0, 2) == 0)
                label.setLineRight(line, repeat('n' + line, pick(1, 30)));
        }
        label.setDate(repeat('0', pick(5, 9)));
        const int orient = pick(0, 4);
        const double points = pick(6, 12);
        const auto texts = quSheet_labelTexts(label, rect, lineHeight, 6, orient);
        const auto fitted = quFit_labelTexts(texts, rect, points, measure);
        ASSERT_EQ(fitted.size(), texts.size());
        struct Drawn
        {
            Box box;
            const quFittedText* text;
        };
        std::vector<Drawn> drawn;
        for (size_t i = 0; i < fitted.size(); ++i)
        {
            const quFittedText& t = fitted[i];
            SCOPED_TRACE(::testing::Message() << "round " << round << " text " << i << " \"" << t.text << "\"");
            EXPECT_GE(t.points, points * quFitFloor - 1e-9);
            EXPECT_LE(t.points, points + 1e-9);
            if (t.cut)
            {
                EXPECT_NEAR(t.points, points * quFitFloor, 1e-9) << "cut only at the floor";
                // ... and only where the whole text does not fit there (a
                // line below the label is not drawn at all).
                const quTextExtent whole = measure.measure(texts[i].text, t.points);
                if (!t.text.empty() && t.kind == quLabelText::ROTATED)
                {
                    EXPECT_TRUE(whole.width > t.clip.height || whole.height > t.clip.width);
                }
                else if (!t.text.empty())
                {
                    EXPECT_GT(whole.width, t.clip.width);
                }
            }
            else
            {
                EXPECT_EQ(t.text, texts[i].text);
            }
            EXPECT_GE(t.clip.x, rect.x);
            EXPECT_GE(t.clip.y, rect.y);
            EXPECT_GE(t.clip.width, 0);
            EXPECT_LE(t.clip.x + t.clip.width, rect.x + rect.width);
            EXPECT_LE(t.clip.y + t.clip.height, rect.y + rect.height);
            if (t.text.empty())
                continue;
            const Box b = boxOf(t, measure);
            EXPECT_GE(b.x0, rect.x);
            EXPECT_GE(b.y0, rect.y);
            EXPECT_LE(b.x1, rect.x + rect.width + 1e-9);
            EXPECT_LE(b.y1, rect.y + rect.height + 1e-9);
            for (const Drawn& o : drawn)
            {
                const Box& a = o.box;
                const bool across = a.x0 < b.x1 && b.x0 < a.x1;
                // The paper's lines may lie closer than a line is high: texts
                // of different lines may share height, not the vertical date.
                if (t.kind == quLabelText::ROTATED || o.text->kind == quLabelText::ROTATED)
                {
                    EXPECT_FALSE(across && a.y0 < b.y1 && b.y0 < a.y1) << "meets the vertical date";
                }
                else if (o.text->line == t.line)
                {
                    EXPECT_FALSE(across) << "meets \"" << o.text->text << "\" on its line";
                }
            }
            drawn.push_back({b, &t});
        }
    }
}

TEST(TextFit, ReportCountsCutLabelsAndNamesTheFirstFew)
{
    struct Case
    {
        std::vector<const char*> names; // line 0 left of each label; "" = a label that fits
        const char* message;
    };
    const wxString longName = repeat('L', 45);
    const Case cases[] = {
        {{"ok", "fits"}, ""},
        {{"ok", "CUT Settle plate RABS zone 1"}, "1 label does not fit: CUT Settle plate RABS zone 1"},
        {{"CUT a", "CUT a", "CUT b"}, "3 labels do not fit: CUT a; CUT b"},
        {{"CUT a", "CUT b", "CUT c", "CUT d", "CUT a"}, "5 labels do not fit: CUT a; CUT b; CUT c ..."},
    };
    // A label is cut when its line 1 holds a text far too wide.
    quPaperValues paper;
    paper.use5167();
    const quSheetLayout layout(paper);
    for (const Case& c : cases)
    {
        quPrintM list;
        for (const char* name : c.names)
        {
            quPrint label;
            label.setLine0Left(name);
            if (wxString(name).StartsWith("CUT"))
                label.setLine1Left(repeat('w', 200));
            list.append(label);
        }
        HalfWidth measure;
        const quFitReport report = quSheet_fitReport(list, layout, 3, quDATE_NE, measure);
        EXPECT_EQ(report.message(), c.message);
    }
    // Long names are shortened; a label without a first line is known by its
    // first text.
    quPrintM list;
    quPrint named;
    named.setLine0Left(longName);
    named.setLine1Left(repeat('w', 200));
    list.append(named);
    quPrint unnamed;
    unnamed.setLine1Left(repeat('w', 200));
    list.append(unnamed);
    HalfWidth measure;
    const quFitReport report = quSheet_fitReport(list, layout, 3, quDATE_NE, measure);
    ASSERT_EQ(report.names.size(), 2u);
    EXPECT_EQ(report.names[0], repeat('L', 39) + quFitEllipsis);
    EXPECT_EQ(report.names[1], repeat('w', 39) + quFitEllipsis);
}

TEST(TextFit, DrawingAPageCountsItsCutLabels)
{
    quPaperValues paper;
    paper.use5167();
    const quSheetLayout layout(paper);
    quPrintM list;
    for (int i = 0; i < 5; ++i)
    {
        quPrint label;
        label.setLine0Left(i % 2 ? repeat('w', 100) : wxString("short"));
        list.append(label);
    }
    struct Painter : quLabelPainter
    {
        HalfWidth half;
        std::vector<quFittedText> texts;
        quTextExtent measure(const wxString& text, double points) override { return half.measure(text, points); }
        void outline(const quRect&) override {}
        void line(const quPoint&, const quPoint&) override {}
        void text(const quFittedText& text) override { texts.push_back(text); }
        void fill(const std::vector<quBox>&) override {}
    } painter;
    EXPECT_EQ(quSheet_drawLabels(painter, layout, list, {0, 0, 0, 3, quDATE_NE}), 2);
    ASSERT_EQ(painter.texts.size(), 5u);
    EXPECT_EQ(painter.texts[0].text, "short");
    EXPECT_TRUE(painter.texts[1].cut);
    EXPECT_TRUE(painter.texts[1].text.EndsWith(quFitEllipsis));
}

namespace
{
// Plain numbers measured as pango measures: in 1/1024 of a unit, in a 32-bit
// int that wraps past its largest value. At 22 points a character is 11
// units, and a text of 200,000 characters measures less than nothing.
struct WrappingWidth : quTextMeasure
{
    quTextExtent measure(const wxString& text, double points) override
    {
        const long long fine = static_cast<long long>(text.length() * points / 2 * 1024);
        const int32_t wrapped = static_cast<int32_t>(static_cast<uint32_t>(fine));
        return {wrapped / 1024.0, points * 1.25, points};
    }
};
} // namespace

// A text far longer than any label, handed to the fitting directly (the
// protocol loader refuses one): with plain numbers that wrap as a painter's
// arithmetic does, and with the PDF export's own measuring, it is cut at its
// label's edge like any text too long, and the fitting measures no more of
// it than it needs to.
TEST(TextFit, ATextOfAnyLengthIsCutAtItsLabelsEdge)
{
    WrappingWidth wrapping;
    quPangoMeasure pango(22);
    struct Case
    {
        const char* what;
        quTextMeasure* measure;
    };
    const Case cases[] = {{"a measure that wraps", &wrapping}, {"the PDF export's measure", &pango}};
    const wxString longest(wxT('x'), 200000);
    const wxString longRight(wxT('n'), 200000);
    ASSERT_LT(wrapping.measure(longest, 22).width, 0) << "the measure of the case wraps";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::vector<quLabelText> texts = {left(0, longest), right(0, longRight), left(1, "short")};
        const std::vector<quFittedText> fitted = quFit_labelTexts(texts, kRect, 22, *c.measure);
        ASSERT_EQ(fitted.size(), 3u);
        for (size_t i = 0; i < 2; ++i)
        {
            const quFittedText& t = fitted[i];
            EXPECT_TRUE(t.cut);
            EXPECT_NEAR(t.points, 22 * quFitFloor, 1e-9);
            EXPECT_LT(t.text.length(), 100u);
            if (!t.text.empty())
            {
                EXPECT_TRUE(t.text.EndsWith(quFitEllipsis)) << t.text.Left(80);
                EXPECT_TRUE(texts[i].text.StartsWith(t.text.Left(t.text.length() - 1))) << t.text.Left(80);
                const double width = c.measure->measure(t.text, t.points).width;
                EXPECT_GE(t.at.x, kRect.x);
                EXPECT_LE(t.at.x + width, kRect.x + kRect.width + 1e-9);
            }
            EXPECT_GE(t.clip.x, kRect.x);
            EXPECT_LE(t.clip.x + t.clip.width, kRect.x + kRect.width);
        }
        EXPECT_FALSE(fitted[2].cut);
        EXPECT_EQ(fitted[2].text, "short");
    }
}
