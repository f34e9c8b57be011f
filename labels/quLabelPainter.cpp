#include "labels/quLabelPainter.h"

#include <algorithm>
#include <cmath>

#include "labels/quPrintM.h"
#include "labels/quSampleCode.h"

void quSheet_drawOutlines(quLabelPainter& painter, const quSheetLayout& layout)
{
    for (int c = 0; c < layout.cols(); ++c)
        for (int r = 0; r < layout.rows(); ++r)
            painter.outline(layout.cell(c, r));
}

namespace
{
// A label's texts as they are drawn in `textRect`.
std::vector<quFittedText> fittedTexts(const quPrint& label, const quSheetLayout& layout, const quRect& textRect,
                                      int lines, int dateOrient, quTextMeasure& measure)
{
    return quFit_labelTexts(quSheet_labelTexts(label, textRect, layout.lineTextHeight(), lines, dateOrient),
                            textRect, layout.fontSize(), measure);
}

// What the user knows a label by: its first line's left text; for a label
// without one, the point it was made for ("air, column 2, point 3"), else
// its first text that is more than blanks, its date, or its number in the
// job (`index`, from 0; -1: not known); shortened when long.
wxString labelName(const quPrint& label, int index)
{
    auto trimmed = [](wxString text) { return text.Trim(true).Trim(false); };
    wxString name = trimmed(label.getLine0Left());
    if (name.empty())
        name = quPrint_pointText(label.getPoint());
    for (int line = 0; line < quPrint::LINES && name.empty(); ++line)
    {
        name = trimmed(label.getLineLeft(line));
        if (name.empty())
            name = trimmed(label.getLineRight(line));
    }
    if (name.empty())
        name = trimmed(label.getDate());
    if (name.empty() && index >= 0)
        name = wxString::Format("label %d", index + 1);
    constexpr size_t kLongest = 40;
    if (name.length() > kLongest)
        name = name.Left(kLongest - 1) + quFitEllipsis;
    return name;
}
} // namespace

namespace
{
// The ID of a label as it is written below its code: with its reprint mark.
wxString writtenId(const quPrint& label)
{
    wxString id = label.getSampleId();
    if (label.getReprint() > 0)
        id += wxString::Format(" R%d", label.getReprint());
    return id;
}

// How the ID is written below a code of this layout: the size and whether
// on two lines. Found once for the widest ID there can be (an ID is 11
// characters, a reprint mark up to " R99"): at most 6 points, on one line
// where that is at least 4.5 points, else on two.
struct CodeWriting
{
    double points = 0; // 0: no room for it
    bool twoLines = false;
};

CodeWriting codeWriting(quTextMeasure& measure, const quRect& area)
{
    const wxString oneLine = "WWWWWWWWWWW R99", first = "WWWWWW", second = "WWWWW R99";
    const quTextExtent whole = measure.measure(oneLine, 6);
    const quTextExtent upper = measure.measure(first, 6), lower = measure.measure(second, 6);
    CodeWriting w;
    if (whole.width <= 0 || whole.height <= 0)
        return w;
    const double one = std::min(6.0, std::min(6.0 * area.width / whole.width, 6.0 * area.height / whole.height));
    if (one >= 4.5)
    {
        w.points = one;
        return w;
    }
    const double width = std::max(upper.width, lower.width), height = upper.height + lower.height;
    const double two = std::min(6.0, std::min(6.0 * area.width / width, 6.0 * area.height / height));
    if (two < 3)
        return w;
    w.points = two;
    w.twoLines = true;
    return w;
}

// The sample code of a label in its cell: the symbol, and the ID in writing
// below it.
void drawCode(quLabelPainter& painter, const quSheetLayout& layout, const quPrint& label, const quRect& cell,
              const CodeWriting& writing)
{
    if (!layout.hasCode() || label == quPrint())
        return;
    const quBox square = layout.codeSquare(cell);
    if (label.getSampleId().empty())
    {
        // Not printed yet: the code's place.
        painter.outline(quRect(static_cast<int>(square.x), static_cast<int>(square.y), static_cast<int>(square.width),
                               static_cast<int>(square.height)));
        return;
    }
    quCodeSymbol symbol;
    if (quCode_dataMatrix(std::string(label.getSampleId().utf8_str()), symbol))
        painter.fill(quCode_place(symbol, square));
    if (writing.points <= 0)
        return;
    const quRect area = layout.codeTextRect(cell);
    const wxString whole = writtenId(label);
    const std::vector<wxString> lines =
        writing.twoLines ? std::vector<wxString>{whole.Left(6), whole.Mid(6)} : std::vector<wxString>{whole};
    // Line by line from the top of the space below the code, at its left.
    const double lineHeight = writing.points * 1.25 * 96 / 72;
    for (size_t i = 0; i < lines.size(); ++i)
        painter.text({quLabelText::LEFT, lines[i], writing.points,
                      quPoint(area.x, area.y + static_cast<int>(i * lineHeight)), area, 0, false, false, false});
}
} // namespace

namespace
{
bool drawLabel(quLabelPainter& painter, const quSheetLayout& layout, const quPrint& label, int col, int row, int lines,
               int dateOrient, const CodeWriting& writing)
{
    const quRect cell = layout.cell(col, row);
    const quRect textRect = layout.textRect(cell);
    const std::vector<quFittedText> texts = fittedTexts(label, layout, textRect, lines, dateOrient, painter);
    for (const quFittedText& text : texts)
        painter.text(text);
    drawCode(painter, layout, label, cell, writing);
    return quFit_anyCut(texts);
}

CodeWriting writingOf(quLabelPainter& painter, const quSheetLayout& layout)
{
    if (!layout.hasCode() || layout.cells() == 0)
        return CodeWriting();
    return codeWriting(painter, layout.codeTextRect(layout.cell(0, 0)));
}
} // namespace

bool quSheet_drawLabel(quLabelPainter& painter, const quSheetLayout& layout, const quPrint& label, int col, int row,
                       int lines, int dateOrient)
{
    return drawLabel(painter, layout, label, col, row, lines, dateOrient, writingOf(painter, layout));
}

int quSheet_drawLabels(quLabelPainter& painter, const quSheetLayout& layout, const quPrintM& labels,
                       const quPageRequest& request)
{
    return quSheet_drawLabels(
        painter, layout, [&labels](int index) { return labels.get(index); }, labels.getPrintNum(), request);
}

int quSheet_drawLabels(quLabelPainter& painter, const quSheetLayout& layout, const quLabelAt& labelAt, int count,
                       const quPageRequest& request, quFitReport* cutReport)
{
    int cut = 0;
    const CodeWriting writing = writingOf(painter, layout);
    for (const quSheetCell& cell : layout.pageCells(request.pageIndex, count, request.offsetX, request.offsetY))
    {
        const quPrint* label = labelAt(cell.label);
        if (!label ||
            !drawLabel(painter, layout, *label, cell.col, cell.row, request.lines, request.dateOrient, writing))
            continue;
        ++cut;
        if (cutReport)
            cutReport->add(*label, cell.label);
    }
    return cut;
}

wxString quFitReport::message() const
{
    if (cutLabels <= 0)
        return wxString();
    wxString list;
    for (const wxString& name : names)
        list += (list.empty() ? "" : "; ") + name;
    if (moreNames)
        list += " ...";
    if (cutLabels == 1)
        return "1 label does not fit: " + list;
    return wxString::Format("%d labels do not fit: ", cutLabels) + list;
}

quFitReport quSheet_fitReport(const quPrintM& labels, const quSheetLayout& layout, int lines, int dateOrient,
                              quTextMeasure& measure)
{
    quFitReport report;
    if (layout.cells() == 0)
        return report;
    // Every cell of a paper has the same size: where a label is does not
    // change how it fits.
    const quRect textRect = layout.textRect(layout.cell(0, 0));
    const int count = labels.getPrintNum();
    for (int i = 0; i < count; ++i)
    {
        const quPrint* label = labels.get(i);
        if (!label || !quFit_anyCut(fittedTexts(*label, layout, textRect, lines, dateOrient, measure)))
            continue;
        report.add(*label, i);
    }
    return report;
}

void quFitReport::add(const quPrint& label, int index)
{
    ++cutLabels;
    const wxString name = labelName(label, index);
    if (std::find(names.begin(), names.end(), name) != names.end())
        return;
    if (static_cast<int>(names.size()) < s_iNames)
        names.push_back(name);
    else
        moreNames = true;
}

namespace
{
// A text of the test sheet at a given size, its top left corner at `at`.
quFittedText sheetText(const wxString& text, double points, const quPoint& at)
{
    return {quLabelText::LEFT, text, points, at, quRect(at.x, at.y, quSheetWidth, quSheetHeight), 0, false, false,
            false};
}

// A dashed line, horizontal or vertical.
void dashed(quLabelPainter& painter, const quPoint& from, const quPoint& to)
{
    constexpr int kDash = 6, kSpace = 4;
    const bool across = from.y == to.y;
    const int begin = across ? std::min(from.x, to.x) : std::min(from.y, to.y);
    const int end = across ? std::max(from.x, to.x) : std::max(from.y, to.y);
    for (int p = begin; p < end; p += kDash + kSpace)
    {
        const int q = std::min(p + kDash, end);
        if (across)
            painter.line(quPoint(p, from.y), quPoint(q, from.y));
        else
            painter.line(quPoint(from.x, p), quPoint(from.x, q));
    }
}
} // namespace

void quSheet_drawTestSheet(quLabelPainter& painter, const quSheetLayout& layout, const quRect& printable)
{
    // Each cell: its number in page order, as large as 12 points, and below
    // it the cell as a user names it (row, column, from 1: "3,2"), at half
    // that size; both smaller where a cell is small.
    constexpr double kNumberPoints = 12;
    for (int c = 0; c < layout.cols(); ++c)
        for (int r = 0; r < layout.rows(); ++r)
        {
            const quRect& cell = layout.cell(c, r);
            painter.outline(cell);
            const wxString number = wxString::Format("%d", c * layout.rows() + r + 1);
            const wxString where = wxString::Format("%d,%d", r + 1, c + 1);
            const quTextExtent n = painter.measure(number, kNumberPoints);
            const quTextExtent w = painter.measure(where, kNumberPoints / 2);
            const double width = std::max(n.width, w.width), height = n.height + w.height;
            double scale = 1;
            if (width > 0 && height > 0)
                scale = std::min(1.0, std::min((cell.width - 4) / width, (cell.height - 4) / height));
            if (scale <= 0)
                continue;
            const quTextExtent ns = painter.measure(number, kNumberPoints * scale);
            const quTextExtent ws = painter.measure(where, kNumberPoints / 2 * scale);
            const double top = cell.y + (cell.height - ns.height - ws.height) / 2;
            painter.text(sheetText(number, kNumberPoints * scale,
                                   quPoint(cell.x + static_cast<int>((cell.width - ns.width) / 2),
                                           static_cast<int>(top))));
            painter.text(sheetText(where, kNumberPoints / 2 * scale,
                                   quPoint(cell.x + static_cast<int>((cell.width - ws.width) / 2),
                                           static_cast<int>(top + ns.height))));
        }

    // The rulers: a quarter inch in from the top and the left edge, where a
    // printer prints; a tick every tenth of an inch, longer at the half inch,
    // longest at the inch with its number (1" 2" ...). Lengths are units of
    // 1/100 inch from the sheet's top left corner. The numbers stay off the
    // cells: those of the top ruler above the first row, those of the left
    // ruler left of the first column, ending at the ruler (or before the
    // first column where the cells begin left of the ruler).
    constexpr int kRuler = 25;
    constexpr double kRulerPoints = 7;
    painter.line(quPoint(0, kRuler), quPoint(quSheetWidth, kRuler));
    painter.line(quPoint(kRuler, 0), quPoint(kRuler, quSheetHeight));
    auto tick = [](int at) { return at % 100 == 0 ? 12 : at % 50 == 0 ? 8 : 4; };
    const bool hasCells = layout.cols() > 0 && layout.rows() > 0;
    const int firstTop = hasCells ? layout.cell(0, 0).y : quSheetHeight;
    const int firstLeft = hasCells ? layout.cell(0, 0).x : quSheetWidth;
    for (int x = 0; x <= quSheetWidth; x += 10)
    {
        painter.line(quPoint(x, kRuler), quPoint(x, kRuler + tick(x)));
        if (x % 100 != 0 || x == 0)
            continue;
        const wxString inch = wxString::Format("%d\"", x / 100);
        const quTextExtent size = painter.measure(inch, kRulerPoints);
        // Under the ruler where the first row leaves room, else above it.
        const int below = kRuler + 3;
        const int y = below + size.height < firstTop - 1 ? below : std::max(0, kRuler - 2 - static_cast<int>(size.height));
        painter.text(sheetText(inch, kRulerPoints, quPoint(x + 2, y)));
    }
    const int numbersEnd = std::min(kRuler, firstLeft) - 2;
    for (int y = 0; y <= quSheetHeight; y += 10)
    {
        painter.line(quPoint(kRuler, y), quPoint(kRuler + tick(y), y));
        if (y % 100 != 0 || y == 0)
            continue;
        const wxString inch = wxString::Format("%d\"", y / 100);
        const quTextExtent size = painter.measure(inch, kRulerPoints);
        painter.text(sheetText(inch, kRulerPoints,
                               quPoint(std::max(0, numbersEnd - static_cast<int>(std::ceil(size.width))), y + 2)));
    }

    if (printable.width > 0 && printable.height > 0)
    {
        const int l = printable.x, t = printable.y;
        const int r = printable.x + printable.width - 1, b = printable.y + printable.height - 1;
        dashed(painter, quPoint(l, t), quPoint(r, t));
        dashed(painter, quPoint(l, b), quPoint(r, b));
        dashed(painter, quPoint(l, t), quPoint(l, b));
        dashed(painter, quPoint(r, t), quPoint(r, b));
    }
}

int quSheet_pageCount(const quPrintM& labels, const quPaperValues& paper)
{
    return quSheet_pageCount(labels.getPrintNum(), paper);
}

int quSheet_pageCount(int count, const quPaperValues& paper)
{
    if (!quPaper_problem(paper).empty())
        return 0;
    return quSheetLayout(paper).pageCount(count, paper.offsetX, paper.offsetY);
}

wxString quSheet_nothingToPrintReason(const quPrintM& labels, const quPaperValues& paper)
{
    return quSheet_nothingToPrintReason(labels.getPrintNum(), labels.isOverflow(), paper);
}

wxString quSheet_nothingToPrintReason(int count, bool overflow, const quPaperValues& paper)
{
    const wxString problem = quPaper_problem(paper);
    if (!problem.empty())
        return "Nothing to print on this paper: " + problem +
               ".\nCorrect the values on the Paper page or choose another paper.";
    if (quSheet_pageCount(count, paper) > 0)
        return wxString();
    // What the user must change first: the paper without cells, then the
    // options, then the ticks.
    if (paper.cells() == 0)
        return wxString::Format("Nothing to print: the paper has no label cells (%d rows, %d columns).\n"
                                "Choose a paper or set Rows and Cols on the Paper page.",
                                paper.rows, paper.cols);
    if (overflow)
        return wxString::Format("Nothing to print: the options ask for more than %d labels.\n"
                                "Lower the repeat count or the generic sample and autoclave counts on the Options page.",
                                quPrintM::s_iMaxLabels);
    return "Nothing to print: there are no labels.\n"
           "Tick the sampling points to print, or ask for extra, autoclave or generic labels on the Options page.";
}
