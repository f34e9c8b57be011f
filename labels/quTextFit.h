#pragma once
#include <vector>
#include <wx/string.h>

#include "core/quGeometry.h"
#include "labels/quSheetLayout.h"

// Fitting a label's texts into its text rectangle, on plain numbers: the
// painters measure, this decides. Lengths are units of the logical page
// (1/100 inch), font sizes points.

// The size of a text as a painter draws it in the label font.
struct quTextExtent
{
    double width = 0;    // advance width, as the painter places the text
    double height = 0;   // line height: the font's ascent and descent
    double baseline = 0; // from the top of the line to its baseline
};

// How a painter measures: the printout with its device context, the PDF
// export with pango on cairo, the tests with plain numbers.
class quTextMeasure
{
public:
    virtual ~quTextMeasure() = default;
    virtual quTextExtent measure(const wxString& text, double points) = 0;
};

// No text is drawn smaller than this part of the paper's font size.
constexpr double quFitFloor = 0.6;
// What ends a text that is cut: "…".
extern const wxChar* const quFitEllipsis;

// One text of a label as it is drawn.
struct quFittedText
{
    quLabelText::Kind kind;
    wxString text;  // the label's text, or (cut) the part that fits followed by "…", or nothing
    double points;  // font size
    // LEFT, RIGHT: the text's top left corner. ROTATED: its anchor, the top
    // left corner of the text before it is turned by 90 degrees to read
    // upwards; it then covers x from at.x to at.x + its height and y from
    // at.y - its width to at.y.
    quPoint at;
    quRect clip;    // the space the text was given; a cut text is clipped to it
    int line;       // label line 0 to 5
    bool date;      // the label's date
    bool shrunk;    // drawn smaller than the paper's font size
    bool cut;       // not all of the text is drawn
};

// Where the texts of one label go (texts as quSheet_labelTexts gives them,
// results in the same order), at the paper's font size `points`:
//
// - A text stays inside `textRect`. The left text, the right text and the
//   date of a line keep at least a space apart, and no line text comes near
//   the vertical date.
// - Texts that fit are drawn as the label asks: paper size, left texts at the
//   left edge, right texts ending at the right edge, at the top of their
//   line. A text drawn smaller keeps the baseline of its line.
// - A date that shares its side of a line with a text keeps the corner; the
//   text moves beside it. The vertical date keeps its anchor when it fits
//   between it and the top of the rectangle, else slides down along the
//   right edge, and moves left when its height would leave the rectangle.
// - When the texts of a line are too wide together, the line's width is
//   shared out: every text gets as much as it needs, up to an equal share of
//   what is left by the narrower ones. A text wider than its share is drawn
//   smaller, down to quFitFloor of the paper's size; what still does not fit
//   is cut at its share's edge (whole characters followed by "…"). A line
//   too low for the rectangle is drawn smaller too, or, below the floor, not
//   at all (cut).
//
// Texts of any length are held to this: a text longer than a painter can
// measure in one piece is measured in pieces, so no limit of a painter's
// arithmetic lets it escape the rule.
//
// A paper without a font size (points 0 or less) draws everything as asked.
std::vector<quFittedText> quFit_labelTexts(const std::vector<quLabelText>& texts, const quRect& textRect,
                                           double points, quTextMeasure& measure);

// Whether any text of a fitted label is cut.
bool quFit_anyCut(const std::vector<quFittedText>& texts);

// Why the labels of `paper` cannot be read, as `measure` measures its font:
// not one line of text fits into a label's text rectangle even at quFitFloor
// of the paper's size -- a line is higher than the rectangle, or a line as
// long as a sampling date ("00/00/00") wider -- so every text would be cut
// to nothing or to a character or two. The empty text when a line fits,
// and for a paper without cells or without a font size (quPaper_problem
// says what is wrong with those).
wxString quFit_fontProblem(const quPaperValues& paper, quTextMeasure& measure);
