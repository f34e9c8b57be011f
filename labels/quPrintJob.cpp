/*
 * Turns a label list and its paper into a print-history job and back. quPrintJob_make walks the
 * sheets cell by cell and records each label's texts, date and position. Both paper conversions
 * loop over the same field table, so values are matched by key and not by place.
 */
#include "labels/quPrintJob.h"

#include "labels/quPrintM.h"
#include "labels/quSheetLayout.h"

std::vector<quHistoryPaperValue> quPrintJob_paper(const quPaperValues& paper)
{
    std::vector<quHistoryPaperValue> values;
    for (const quPaperField& f : quPaper_fields())
        values.push_back({f.key, paper.*f.member});
    return values;
}

quPaperValues quPrintJob_paperValues(const quHistoryJob& job)
{
    quPaperValues paper;
    for (const quPaperField& f : quPaper_fields())
        paper.*f.member = job.paperValue(f.key, 0);
    return paper;
}

quHistoryJob quPrintJob_make(const quPrintM& labels, const quPaperValues& paper, int dateOrient)
{
    quHistoryJob job;
    job.paper = quPrintJob_paper(paper);
    job.dateOrient = dateOrient;
    job.firstRow = paper.offsetY;
    job.firstCol = paper.offsetX;
    const quSheetLayout layout(paper);
    const int count = labels.getPrintNum();
    job.pages = layout.pageCount(count, paper.offsetX, paper.offsetY);
    job.labels.reserve(count);
    for (int page = 0; page < job.pages; ++page)
        for (const quSheetCell& cell : layout.pageCells(page, count, paper.offsetX, paper.offsetY))
        {
            // A label handed to a consumer is counted by getPrintNum() but not kept, so get()
            // gives null and its cell is skipped.
            const quPrint* label = labels.get(cell.label);
            if (!label)
                continue;
            quHistoryLabel l;
            // Sequence and page count from 1: label 0 on page 0 is recorded as 1 and 1.
            l.seq = cell.label + 1;
            l.page = page + 1;
            l.row = cell.row;
            l.col = cell.col;
            for (int i = 0; i < quHistoryLabel::LINES; ++i)
            {
                l.left[i] = label->getLineLeft(i);
                l.right[i] = label->getLineRight(i);
            }
            l.date = label->getDate();
            job.labels.push_back(l);
        }
    // Counts what was recorded, which is less than count when cells were skipped.
    job.labelCount = static_cast<int>(job.labels.size());
    return job;
}

void quPrintJob_appendLabels(const std::vector<quHistoryLabel>& labels, quPrintM& list)
{
    for (const quHistoryLabel& l : labels)
    {
        // Starts blank, so the rebuilt label has no sample ID and no sampling point.
        quPrint label;
        for (int i = 0; i < quHistoryLabel::LINES; ++i)
        {
            label.setLineLeft(i, l.left[i]);
            label.setLineRight(i, l.right[i]);
        }
        label.setDate(l.date);
        list.append(label);
    }
}

