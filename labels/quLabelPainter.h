#pragma once
#include <functional>
#include "labels/quSheetLayout.h"
#include "labels/quTextFit.h"

class quPrintM;

// What drawing a label sheet does, one call per cell outline, per line and
// per text. The printout paints on a device context, the PDF export on
// cairo, and a recording painter shows what would be drawn without either.
// A painter measures its texts as it draws them, so that they are fitted to
// their labels (labels/quTextFit.h) before they are drawn.
class quLabelPainter : public quTextMeasure
{
public:
    virtual void outline(const quRect& cell) = 0;
    // A straight line of the pen's width between two points.
    virtual void line(const quPoint& from, const quPoint& to) = 0;
    // Draws a fitted text at its size and place; a cut text is clipped to
    // its space. An empty text draws nothing.
    virtual void text(const quFittedText& text) = 0;
    // Fills the boxes in ink as one shape (the dark modules of a sample
    // code).
    virtual void fill(const std::vector<quBox>& boxes) = 0;
};

// What is drawn on one page besides the grid: the first-page offsets and the
// label line count as read from the paper, the date orientation from the
// options.
struct quPageRequest
{
    int pageIndex = 0; // 0 for the first page
    int offsetX = 0;
    int offsetY = 0;
    int lines = 0;
    int dateOrient = 0;
};

// Every cell outline of the grid, column by column.
void quSheet_drawOutlines(quLabelPainter& painter, const quSheetLayout& layout);
// One label into cell (`col`, `row`), its texts fitted to the cell's text
// rectangle with the painter's measures, and on a paper with sample codes
// the code of its sample ID with the ID written below it (a label not yet
// printed, without an ID, shows the code's place). True when a text had to
// be cut.
bool quSheet_drawLabel(quLabelPainter& painter, const quSheetLayout& layout, const quPrint& label, int col, int row,
                       int lines, int dateOrient);
// The labels of one page into their cells, each label's texts fitted to its
// text rectangle with the painter's measures. A missing label leaves its cell
// empty. Returns how many labels of the page had to be cut.
int quSheet_drawLabels(quLabelPainter& painter, const quSheetLayout& layout, const quPrintM& labels,
                       const quPageRequest& request);
// The same for labels at hand one page at a time: `labelAt` gives the
// label of a job's index (null: none at hand), `count` is how many labels
// the job has. The labels drawn cut are added to `cut` when given.
using quLabelAt = std::function<const quPrint*(int index)>;
struct quFitReport;
int quSheet_drawLabels(quLabelPainter& painter, const quSheetLayout& layout, const quLabelAt& labelAt, int count,
                       const quPageRequest& request, quFitReport* cut = nullptr);

// The labels whose texts do not fit even at the smallest size: how many, and
// the names of the first few, for the user: a label's first text, or for a
// label without one the point it was made for ("air, column 2, point 3").
struct quFitReport
{
    int cutLabels = 0;
    std::vector<wxString> names; // distinct, in label order, at most s_iNames
    bool moreNames = false;      // other labels with other names were cut too
    static constexpr int s_iNames = 3;

    // "3 labels do not fit: A; B; C ...", or the empty text when all fit.
    wxString message() const;
    // Counts `label` as cut, its name among the first few; `index` is its
    // number in the job (from 0; -1: not known), its name when it has no
    // other.
    void add(const quPrint& label, int index = -1);
};
// Fits every label of the list with `measure`, as a print on `layout` with
// `lines` label lines and date orientation `dateOrient` draws them.
quFitReport quSheet_fitReport(const quPrintM& labels, const quSheetLayout& layout, int lines, int dateOrient,
                              quTextMeasure& measure);

// The test sheet of a paper: every cell's outline with its number in page
// order (column by column, from 1), a one-inch ruler along the top and the
// left edge with tenth-inch ticks, and, when `printable` has a size, the
// printable area of the printer as a dashed rectangle.
void quSheet_drawTestSheet(quLabelPainter& painter, const quSheetLayout& layout, const quRect& printable);

// Pages that `labels` (or `count` labels) fill on `paper` with its
// first-page offsets; 0 on a paper that labels cannot be printed on
// (quPaper_problem).
int quSheet_pageCount(const quPrintM& labels, const quPaperValues& paper);
int quSheet_pageCount(int count, const quPaperValues& paper);
// Why there are no pages ("Nothing to print: ...", the paper's problem
// first), or the empty text when there are; for a list, or for `count`
// labels of a build that stopped at the most labels (`overflow`) or not.
wxString quSheet_nothingToPrintReason(const quPrintM& labels, const quPaperValues& paper);
wxString quSheet_nothingToPrintReason(int count, bool overflow, const quPaperValues& paper);
