#pragma once
#include "labels/quSheetLayout.h"

class quPrintM;

// What drawing a label sheet does, one call per cell outline and per text.
// The printout paints on a device context, the PDF export on cairo, and a
// recording painter shows what would be drawn without either.
class quLabelPainter
{
public:
    virtual ~quLabelPainter() = default;
    virtual void outline(const quRect& cell) = 0;
    virtual void text(const quLabelText& text) = 0;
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
// The labels of one page into their cells. A missing label leaves its cell
// empty.
void quSheet_drawLabels(quLabelPainter& painter, const quSheetLayout& layout, const quPrintM& labels,
                        const quPageRequest& request);

// Pages that `labels` fill on `paper` with its first-page offsets; 0 on a
// paper that labels cannot be printed on (quPaper_problem).
int quSheet_pageCount(const quPrintM& labels, const quPaperValues& paper);
// Why there are no pages ("Nothing to print: ...", the paper's problem
// first), or the empty text when there are.
wxString quSheet_nothingToPrintReason(const quPrintM& labels, const quPaperValues& paper);
