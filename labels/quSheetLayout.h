#pragma once
#include <vector>
#include <wx/string.h>

#include "core/quGeometry.h"
#include "model/quPaperValues.h"

class quPrint;

// Where the labels go on the sheets, worked out on plain numbers. All lengths
// are units of the printout's logical page of 850 x 1100 units.

// Which label goes into which cell of a page.
struct quSheetCell
{
    int label; // index in the label list
    int col;
    int row;
};

// The cell grid of one paper, filled column by column from the top left.
class quSheetLayout
{
public:
    quSheetLayout() = default;
    // Takes the grid values (margins, gaps, cell size, rows, cols, text
    // borders, line height) of `paper`; the first-page offsets and the label
    // line count are given per call, as they are read when a page is drawn.
    // A paper whose grid does not fit the sheet (quPaper_gridProblem) gives
    // a layout without cells: nothing is laid out, nothing overflows.
    explicit quSheetLayout(const quPaperValues& paper);

    int rows() const { return m_rows; }
    int cols() const { return m_cols; }
    int cells() const { return m_rows * m_cols; }
    int lineTextHeight() const { return m_lineTextHeight; }
    // The label font's size in points.
    int fontSize() const { return m_fontSize; }

    // Cell (col, row); the grid is indexed column first.
    const quRect& cell(int col, int row) const { return m_grid[col][row]; }
    // The cell shrunk by the text borders on each side, and by the sample
    // code's column when the paper has codes; where the borders eat the
    // whole cell the text rectangle has no size and sits at the cell's
    // centre (as the toolkit's rectangle deflation does).
    quRect textRect(const quRect& cell) const;

    // The sample code of a cell, when the paper has codes: the square of the
    // symbol and its quiet zone at the top of the code's column (on the
    // cell's right or left, inside the text borders), and below it the
    // space for the ID in writing.
    bool hasCode() const { return m_codeSide > 0; }
    quBox codeSquare(const quRect& cell) const;
    quRect codeTextRect(const quRect& cell) const;

    // Pages needed for `labels` labels when the first page starts at cell
    // (offsetX, offsetY): 0 without labels or without cells.
    int pageCount(int labels, int offsetX, int offsetY) const;
    // Index of the first label of page `pageIndex` (0 = first page); at
    // most INT_MAX.
    int firstLabel(int pageIndex, int offsetX, int offsetY) const;
    // The filled cells of page `pageIndex`, in drawing order.
    std::vector<quSheetCell> pageCells(int pageIndex, int labels, int offsetX, int offsetY) const;

private:
    int m_rows = 0;
    int m_cols = 0;
    int m_textBorderX = 0;
    int m_textBorderY = 0;
    int m_lineTextHeight = 0;
    int m_fontSize = 0;
    int m_codeSide = 0; // 0: no sample code
    bool m_codeLeft = false;
    // The code's column within the cell's bordered area.
    quRect codeColumn(const quRect& cell) const;
    std::vector<std::vector<quRect>> m_grid;
};

// One text of a label as it is drawn: into a line rectangle, top-aligned and
// left- or right-aligned, or rotated by 90 degrees (reading upwards) at an
// anchor point.
struct quLabelText
{
    enum Kind { LEFT, RIGHT, ROTATED };
    Kind kind;
    wxString text;
    quRect rect;   // LEFT and RIGHT: the line rectangle
    quPoint anchor; // ROTATED: the text's anchor point
    int line;      // label line 0 to 5
    bool date;     // the label's date (not a line's own text)
};

// How the label's date is placed (the options' date orientation).
enum quDateOrient
{
    quDATE_NE = 0, // line 0, right-aligned
    quDATE_NW,     // line 0, left-aligned
    quDATE_SW,     // line 2, left-aligned
    quDATE_SE,     // line 2, right-aligned
    quDATE_VERTICAL_E // rotated along the right edge, beside line 2
};
// The placements by the captions the Options page gives them, in index order.
constexpr int quDateOrientCount = 5;
constexpr const char* quDateOrientCaptions[quDateOrientCount] = {"Horizontal NE", "Horizontal NW", "Horizontal SW",
                                                                 "Horizontal SE", "Vertical E"};

// The texts of one label in drawing order: lines 0 to 2 always, 3 to 5 as
// `lines` allows (more than 3, 4, 5), each line's left then right text, the
// date after the texts of its line. Empty texts are left out. This is where
// the label asks its texts to go; quFit_labelTexts (labels/quTextFit.h)
// decides where they go so that they stay inside the label.
std::vector<quLabelText> quSheet_labelTexts(const quPrint& label, const quRect& textRect, int lineTextHeight,
                                            int lines, int dateOrient);
