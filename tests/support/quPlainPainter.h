#pragma once
// Label painters for tests on plain numbers: a character is half the font
// size wide, a line 1.25 times it high with the baseline at the font size.
#include <vector>

#include "labels/quLabelPainter.h"

namespace quTest
{
// Measures on plain numbers; what it draws is left to the painter built on it.
struct PlainMeasure : quLabelPainter
{
    quTextExtent measure(const wxString& text, double points) override
    {
        return {text.length() * points / 2, points * 1.25, points};
    }
};

// Keeps everything it is asked to draw.
struct RecordingPainter : PlainMeasure
{
    std::vector<quRect> outlines;
    std::vector<quFittedText> texts;
    std::vector<std::vector<quBox>> fills;
    int lines = 0;
    void outline(const quRect& cell) override { outlines.push_back(cell); }
    void line(const quPoint&, const quPoint&) override { ++lines; }
    void text(const quFittedText& text) override { texts.push_back(text); }
    void fill(const std::vector<quBox>& boxes) override { fills.push_back(boxes); }
};

// Counts what it is asked to draw.
struct CountingPainter : PlainMeasure
{
    long outlines = 0;
    long lines = 0;
    long texts = 0;
    long fills = 0;
    void outline(const quRect&) override { ++outlines; }
    void line(const quPoint&, const quPoint&) override { ++lines; }
    void text(const quFittedText&) override { ++texts; }
    void fill(const std::vector<quBox>&) override { ++fills; }
};

// Whether a text's top left corner lies in `rect`.
inline bool startsIn(const quFittedText& t, const quRect& rect)
{
    return t.at.x >= rect.x && t.at.x < rect.x + rect.width && t.at.y >= rect.y && t.at.y < rect.y + rect.height;
}
} // namespace quTest
