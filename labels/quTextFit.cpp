#include "labels/quTextFit.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>

const wxChar* const quFitEllipsis = wxT("\u2026");

namespace
{
constexpr double kEps = 1e-6;

// Longer than any sheet by far, and far enough from INT_MAX that sums and
// differences with page positions cannot overflow (a paper file may ask for
// any font size).
constexpr int kLongest = 1 << 24;

// The whole units a measured length takes, rounded up; at most kLongest.
int units(double length)
{
    if (!(length > kEps))
        return 0;
    return length >= kLongest ? kLongest : static_cast<int>(std::ceil(length - kEps));
}

// `v` without its fraction, held within kLongest either way.
int truncated(double v)
{
    if (!(v > -kLongest))
        return -kLongest;
    return v >= kLongest ? kLongest : static_cast<int>(v);
}

// Painters measure in whole numbers of small units of their own (pango in
// 1/1024 point, in an int), which a long text overflows: a text of a few
// hundred thousand characters would measure narrow, or less than nothing,
// and be drawn across the page. So a longer text is measured in pieces of
// kPiece characters, their widths added up, and no further than it takes to
// know it is wider than kWider, more than any place on a sheet: the rule
// needs no more of it. A piece of kPiece characters stays far from any
// painter's limit at any font size a paper may have.
constexpr size_t kPiece = 1024;
constexpr double kWider = 4.0 * 1100;

// An extent a painter could not measure (a width below 0 or not a number)
// counts as wider than anything.
quTextExtent sane(quTextExtent e)
{
    if (!(e.width >= 0) || !std::isfinite(e.width))
        e.width = kLongest;
    if (!(e.height >= 0) || !std::isfinite(e.height))
        e.height = kLongest;
    if (!std::isfinite(e.baseline))
        e.baseline = 0;
    return e;
}

// The extent of `text` at `points` (see kPiece): exact for a text of up to
// kPiece characters, the sum of its pieces for a longer one, and for a text
// wider than kWider only as much as shows that.
quTextExtent extentOf(quTextMeasure& measure, const wxString& text, double points)
{
    if (text.length() <= kPiece)
        return sane(measure.measure(text, points));
    quTextExtent total;
    for (size_t from = 0; from < text.length() && total.width <= kWider; from += kPiece)
    {
        const quTextExtent piece = sane(measure.measure(text.Mid(from, kPiece), points));
        if (from == 0)
            total.baseline = piece.baseline;
        total.width += piece.width;
        total.height = std::max(total.height, piece.height);
    }
    return total;
}

// The largest size from `start` down to `floorPts` at which `text` is at most
// `width` wide and `height` high, as measured; 0 when there is none. Widths
// do not shrink exactly in proportion to the size (painters round glyph
// positions), so every guess is measured again.
double sizeToFit(quTextMeasure& measure, const wxString& text, double start, double floorPts, int width,
                 double height)
{
    if (width <= 0 || height <= kEps)
        return 0;
    double size = start;
    for (int attempt = 0; attempt < 16; ++attempt)
    {
        const quTextExtent e = extentOf(measure, text, size);
        const double over = std::max(units(e.width) / static_cast<double>(width), e.height / height);
        if (over <= 1 + kEps)
            return size;
        if (size <= floorPts + kEps)
            return 0;
        // At least a little smaller each time, and the floor itself is tried.
        size = std::max(std::min(size / over, size * 0.995), floorPts);
    }
    return 0;
}

// The longest start of `text` that, followed by "…", is at most `width` wide
// at `points`: whole characters, trailing blanks dropped. Empty when not
// even "…" fits. `text` itself is known not to fit.
wxString cutToFit(quTextMeasure& measure, const wxString& text, double points, int width)
{
    auto candidate = [&text](size_t keep) {
        wxString part = text.Left(keep);
        part.Trim(true);
        return part + quFitEllipsis;
    };
    auto fits = [&](const wxString& part) { return units(extentOf(measure, part, points).width) <= width; };
    if (width <= 0 || text.empty() || !fits(quFitEllipsis))
        return wxString();
    size_t lo = 0;
    size_t hi = text.length() - 1;
    // What fits of a long text is in its first piece, unless that fits
    // whole: the search stays within it.
    if (hi > kPiece)
    {
        if (fits(candidate(kPiece)))
            lo = kPiece;
        else
            hi = kPiece - 1;
    }
    while (lo < hi)
    {
        const size_t mid = (lo + hi + 1) / 2;
        if (fits(candidate(mid)))
            lo = mid;
        else
            hi = mid - 1;
    }
    return candidate(lo);
}

// Shares `total` out: every part gets what it needs, up to an equal share of
// what the parts needing less leave. Whole units; the sum never exceeds
// `total`.
std::vector<int> shareOut(const std::vector<int>& needs, int total)
{
    std::vector<size_t> order(needs.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(), [&needs](size_t a, size_t b) { return needs[a] < needs[b]; });
    std::vector<int> given(needs.size(), 0);
    int remaining = std::max(total, 0);
    int parts = static_cast<int>(needs.size());
    for (size_t i : order)
    {
        const int share = remaining / parts--;
        given[i] = std::min(needs[i], share);
        remaining -= given[i];
    }
    return given;
}

quFittedText asAsked(const quLabelText& t, double points, const quRect& textRect)
{
    quFittedText f{t.kind, t.text, points, t.kind == quLabelText::ROTATED ? t.anchor : quPoint(t.rect.x, t.rect.y),
                   textRect, t.line, t.date, false, false};
    return f;
}

// The band of the label that the vertical date takes: no line text may come
// into it.
struct Band
{
    int x = 0;
    int top = 0;
    int bottom = 0; // exclusive
};

// Fits the vertical date into the strip along the right edge of the text
// rectangle.
void fitRotated(const quLabelText& t, quFittedText& out, const quRect& textRect, double points, double floorPts,
                quTextMeasure& measure, std::vector<Band>& bands)
{
    const int left = textRect.x, right = textRect.x + textRect.width;
    const int top = textRect.y, bottom = textRect.y + textRect.height;
    const quTextExtent full = extentOf(measure, t.text, points);
    const int length = units(full.width);
    const int across = units(full.height);
    const quPoint anchor = t.anchor;
    if (anchor.x >= left && anchor.x + across <= right && anchor.y - length >= top && anchor.y <= bottom)
    {
        out.clip = quRect(anchor.x, anchor.y - length, across, length);
        bands.push_back({anchor.x, anchor.y - length, anchor.y});
        return;
    }
    const int stripLength = bottom - top;
    const int stripAcross = right - left;
    double size = points;
    wxString text = t.text;
    if (length > stripLength || across > stripAcross)
    {
        size = sizeToFit(measure, text, points, floorPts, stripLength, stripAcross);
        if (size <= 0)
        {
            size = floorPts;
            out.cut = true;
            text = units(extentOf(measure, text, size).height) <= stripAcross
                       ? cutToFit(measure, text, size, stripLength)
                       : wxString();
        }
    }
    const quTextExtent drawn = text.empty() ? quTextExtent() : extentOf(measure, text, size);
    const int drawnLength = units(drawn.width);
    const int drawnAcross = units(drawn.height);
    const int x = std::max(left, std::min(anchor.x, right - drawnAcross));
    const int y = std::min(bottom, std::max(anchor.y, top + drawnLength));
    out.text = text;
    out.points = size;
    out.shrunk = size < points - kEps;
    out.at = quPoint(x, y);
    out.clip = quRect(x, top, right - x, stripLength);
    if (!text.empty())
        bands.push_back({x, y - drawnLength, y});
}

// Fits the texts of one line (indexes into `texts` and `out`).
void fitLine(const std::vector<size_t>& members, const std::vector<quLabelText>& texts,
             std::vector<quFittedText>& out, const quRect& textRect, double points, double floorPts, int gap,
             const std::vector<Band>& bands, quTextMeasure& measure)
{
    // Outermost first on each side: a date keeps its corner.
    std::vector<size_t> leftSide, rightSide;
    for (bool date : {true, false})
        for (size_t i : members)
            if (texts[i].date == date)
                (texts[i].kind == quLabelText::LEFT ? leftSide : rightSide).push_back(i);
    std::vector<size_t> items(leftSide);
    items.insert(items.end(), rightSide.begin(), rightSide.end());

    const int lineTop = texts[members.front()].rect.y;
    const int start = textRect.x;
    const int bottom = textRect.y + textRect.height;
    const double availHeight = bottom - lineTop;
    // A line that cannot be drawn even at the floor: cut to nothing.
    auto drop = [&out, floorPts](size_t i) {
        out[i].text.clear();
        out[i].points = floorPts;
        out[i].shrunk = true;
        out[i].cut = true;
    };
    if (availHeight <= 0)
    {
        for (size_t i : items)
            drop(i);
        return;
    }

    std::vector<quTextExtent> ext;
    double tallest = 0;
    size_t tallestItem = items.front();
    for (size_t i : items)
    {
        ext.push_back(extentOf(measure, texts[i].text, points));
        if (ext.back().height > tallest)
        {
            tallest = ext.back().height;
            tallestItem = i;
        }
    }
    // The line's size: the paper's, or less where the line is too low.
    double lineSize = points;
    if (tallest > availHeight + kEps)
    {
        lineSize = sizeToFit(measure, texts[tallestItem].text, points, floorPts, 1 << 20, availHeight);
        if (lineSize <= 0)
        {
            for (size_t i : items)
                drop(i);
            return;
        }
        for (size_t k = 0; k < items.size(); ++k)
            ext[k] = extentOf(measure, texts[items[k]].text, lineSize);
    }

    // The right end: the rectangle's, or before the vertical date.
    int end = textRect.x + textRect.width;
    const int lineBottom = lineTop + units(tallest);
    for (const Band& band : bands)
        if (band.top < lineBottom && lineTop < band.bottom)
            end = std::min(end, band.x - gap);

    const int n = static_cast<int>(items.size());
    std::vector<int> needs;
    for (const quTextExtent& e : ext)
        needs.push_back(units(e.width));
    const int width = end - start;
    const int needed = std::accumulate(needs.begin(), needs.end(), 0) + gap * (n - 1);
    std::vector<int> space = needed <= width ? needs : shareOut(needs, width - gap * (n - 1));

    for (size_t k = 0; k < items.size(); ++k)
    {
        quFittedText& f = out[items[k]];
        f.points = lineSize;
        if (needs[k] <= space[k])
        {
            space[k] = needs[k];
            continue;
        }
        const double size = sizeToFit(measure, f.text, lineSize, floorPts, space[k], availHeight);
        if (size > 0)
            f.points = size;
        else
        {
            f.points = floorPts;
            f.text = cutToFit(measure, f.text, floorPts, space[k]);
            f.cut = true;
        }
    }

    // Left texts from the left edge, right texts from the right end; a
    // smaller text sits on the line's baseline. On a line narrower than the
    // gaps between its texts nothing fits: every text was cut to nothing,
    // and its place is held at the line's edge, inside the rectangle.
    const double lineBaseline = ext.front().baseline;
    const int last = std::max(start, end);
    auto held = [start, last](int v) { return std::max(start, std::min(v, last)); };
    int x = start;
    int xEnd = last;
    for (size_t k = 0; k < items.size(); ++k)
    {
        quFittedText& f = out[items[k]];
        f.shrunk = f.points < points - kEps;
        // A text kept whole at the line's size was measured so above.
        const bool asMeasured = !f.cut && f.points == lineSize;
        const quTextExtent e = f.text.empty() ? quTextExtent()
                               : asMeasured   ? ext[k]
                                              : extentOf(measure, f.text, f.points);
        const int drawn = units(e.width);
        const int y = !f.text.empty() && f.points < lineSize - kEps
                          ? lineTop + std::max(0, truncated(lineBaseline - e.baseline))
                          : lineTop;
        if (f.kind == quLabelText::LEFT)
        {
            const int from = held(x);
            f.at = quPoint(from, y);
            f.clip = quRect(from, lineTop, held(from + space[k]) - from, bottom - lineTop);
            x += space[k] + gap;
        }
        else
        {
            const int to = held(xEnd);
            const int from = held(to - space[k]);
            f.at = quPoint(to - drawn, y);
            f.clip = quRect(from, lineTop, to - from, bottom - lineTop);
            xEnd -= space[k] + gap;
        }
    }
}
} // namespace

std::vector<quFittedText> quFit_labelTexts(const std::vector<quLabelText>& texts, const quRect& textRect,
                                           double points, quTextMeasure& measure)
{
    std::vector<quFittedText> out;
    out.reserve(texts.size());
    for (const quLabelText& t : texts)
        out.push_back(asAsked(t, points, textRect));
    if (points <= 0)
    {
        // Nothing to scale: right texts end at the right edge, that is all.
        for (size_t i = 0; i < texts.size(); ++i)
            if (texts[i].kind == quLabelText::RIGHT)
                out[i].at.x = texts[i].rect.x + texts[i].rect.width - units(extentOf(measure, texts[i].text, points).width);
        return out;
    }

    const double floorPts = points * quFitFloor;
    std::vector<Band> bands;
    for (size_t i = 0; i < texts.size(); ++i)
        if (texts[i].kind == quLabelText::ROTATED)
            fitRotated(texts[i], out[i], textRect, points, floorPts, measure, bands);

    std::map<int, std::vector<size_t>> lines;
    for (size_t i = 0; i < texts.size(); ++i)
        if (texts[i].kind != quLabelText::ROTATED)
            lines[texts[i].line].push_back(i);
    if (lines.empty())
        return out;
    const int gap = std::max(1, units(extentOf(measure, " ", points).width));
    for (const auto& line : lines)
        fitLine(line.second, texts, out, textRect, points, floorPts, gap, bands, measure);
    return out;
}

bool quFit_anyCut(const std::vector<quFittedText>& texts)
{
    return std::any_of(texts.begin(), texts.end(), [](const quFittedText& t) { return t.cut; });
}

wxString quFit_fontProblem(const quPaperValues& paper, quTextMeasure& measure)
{
    const quSheetLayout layout(paper);
    if (layout.cells() == 0 || paper.fontSize < 1)
        return wxString();
    const quRect textRect = layout.textRect(layout.cell(0, 0));
    const double floorPts = paper.fontSize * quFitFloor;
    // The shortest line a label may be read by: as long as a sampling date.
    const wxString shortest = "00/00/00";
    const quTextExtent line = extentOf(measure, shortest, floorPts);
    const wxString said = "the font size is " + quPaper_valueText(paper, "font_size", paper.fontSize, " pt") +
                          ", and not one line of text fits into a label: ";
    const wxString smallest = wxString::Format("%g pt, the smallest size a text is drawn at", floorPts);
    if (textRect.height <= 0 || line.height > textRect.height * (1 + kEps))
        return said + wxString::Format("a line is %d units high even at %s, and a label has %d units of height "
                                       "for its text (\"Row Size\" %d less the text borders)",
                                       units(line.height), smallest, std::max(textRect.height, 0), paper.rowSize);
    if (textRect.width <= 0 || units(line.width) > textRect.width)
        return said + wxString::Format("a line of %d characters (\"%s\", as long as a sampling date) is %d units "
                                       "wide even at %s, and a label has %d units of width for its text",
                                       static_cast<int>(shortest.length()), shortest, units(line.width), smallest,
                                       std::max(textRect.width, 0));
    return wxString();
}
