#include "labels/quLabelPainter.h"

#include "labels/quPrintM.h"

void quSheet_drawOutlines(quLabelPainter& painter, const quSheetLayout& layout)
{
    for (int c = 0; c < layout.cols(); ++c)
        for (int r = 0; r < layout.rows(); ++r)
            painter.outline(layout.cell(c, r));
}

void quSheet_drawLabels(quLabelPainter& painter, const quSheetLayout& layout, const quPrintM& labels,
                        const quPageRequest& request)
{
    const std::vector<quSheetCell> cells =
        layout.pageCells(request.pageIndex, labels.getPrintNum(), request.offsetX, request.offsetY);
    for (const quSheetCell& cell : cells)
    {
        const quPrint* label = labels.get(cell.label);
        if (!label)
            continue;
        const quRect textRect = layout.textRect(layout.cell(cell.col, cell.row));
        for (const quLabelText& text :
             quSheet_labelTexts(*label, textRect, layout.lineTextHeight(), request.lines, request.dateOrient))
            painter.text(text);
    }
}

int quSheet_pageCount(const quPrintM& labels, const quPaperValues& paper)
{
    if (!quPaper_problem(paper).empty())
        return 0;
    return quSheetLayout(paper).pageCount(labels.getPrintNum(), paper.offsetX, paper.offsetY);
}

wxString quSheet_nothingToPrintReason(const quPrintM& labels, const quPaperValues& paper)
{
    const wxString problem = quPaper_problem(paper);
    if (!problem.empty())
        return "Nothing to print on this paper: " + problem +
               ".\nCorrect the values on the Paper page or choose another paper.";
    if (quSheet_pageCount(labels, paper) > 0)
        return wxString();
    if (labels.isOverflow())
        return wxString::Format("Nothing to print: the options ask for more than %d labels.\n"
                                "Lower the repeat count or the generic sample and autoclave counts on the Options page.",
                                quPrintM::s_iMaxLabels);
    if (labels.getPrintNum() == 0)
        return "Nothing to print: there are no labels.\n"
               "Tick the sampling points to print, or ask for extra, autoclave or generic labels on the Options page.";
    return wxString::Format("Nothing to print: the paper has no label cells (%d rows, %d columns).\n"
                            "Choose a paper or set Rows and Cols on the Paper page.",
                            paper.rows, paper.cols);
}
