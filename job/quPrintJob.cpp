/*
 * Turns labels and a paper into a job record for the print history, and a record back into labels
 * and a paper. quPrintJob_make lays the labels out on sheets and builds the record;
 * quPrintJob_document adds the protocol file and the options to it, quPrintJob_reprintJob what it
 * copies from the original job. For a reprint, quPrintJob_reprintLabels first fills a label list
 * and a paper, which are then the input of quPrintJob_reprintJob.
 */
#include "job/quPrintJob.h"

#include <algorithm>
#include <set>
#include <tinyxml.h>

#include "history/quHistoryFormat.h"
#include "core/quSha256.h"
#include "core/quText.h"
#include "labels/quPrintM.h"
#include "labels/quSheetLayout.h"

// Values are tied to their fields by key, not by position, so quPrintJob_paperValues can read them
// back through the same two field tables.
std::vector<quHistoryPaperValue> quPrintJob_paper(const quPaperValues& paper)
{
    std::vector<quHistoryPaperValue> values;
    for (const quPaperField& f : quPaper_fields())
        values.push_back({f.key, paper.*f.member});
    for (const quPaperCalibrationField& f : quPaper_calibrationFields())
        values.push_back({f.key, paper.*f.member});
    return values;
}

quPaperValues quPrintJob_paperValues(const quHistoryJob& job)
{
    quPaperValues paper;
    for (const quPaperField& f : quPaper_fields())
        paper.*f.member = job.paperValue(f.key, 0);
    // As in a paper file: a job recorded without the calibration was printed
    // without one; a value out of its range is held at its end.
    for (const quPaperCalibrationField& f : quPaper_calibrationFields())
        paper.*f.member = f.held(job.paperValue(f.key, f.missingValue));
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
            const quPrint* label = labels.get(cell.label);
            // A missing label is left out, but the later ones keep their numbers: with the third
            // of four missing, the record holds seq 1, 2 and 4, and labelCount is 3.
            if (!label)
                continue;
            quHistoryLabel l;
            // Label and page count from 0 in the layout and from 1 in the record; row and col are
            // kept as the layout gives them.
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
    job.labelCount = static_cast<int>(job.labels.size());
    return job;
}

// The old seq, page and cell are not carried over: a label gets a new place when the list is laid
// out again.
void quPrintJob_appendLabels(const std::vector<quHistoryLabel>& labels, quPrintM& list)
{
    for (const quHistoryLabel& l : labels)
    {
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

wxString quPrintJob_optionsText(const quOptions& options)
{
    // A throwaway parent for writeXml to add its element to; just the "options" child is printed,
    // without this wrapper.
    TiXmlElement parent("quSample");
    options.writeXml(parent);
    const TiXmlElement* element = parent.FirstChildElement("options");
    if (!element)
        return wxString();
    TiXmlPrinter printer;
    element->Accept(&printer);
    return quFromFileText(printer.CStr());
}

quHistoryJob quPrintJob_document(const quPrintM& labels, const quPaperValues& paper, const quOptions& options,
                                 const wxString& protocolFile, const wxString& workspace)
{
    quHistoryJob job = quPrintJob_make(labels, paper, options.dateOrient);
    if (!protocolFile.empty())
    {
        job.protocol = quHistory_workspacePath(protocolFile, workspace);
        std::string hex;
        // When the digest cannot be made, the job still keeps the protocol's path.
        if (quSha256_file(protocolFile, hex))
            job.protocolSha256 = hex;
    }
    job.options = quPrintJob_optionsText(options);
    job.paperName = options.paperChoice;
    return job;
}

bool quPrintJob_reprintLabels(const quHistoryJob& original, const std::vector<int>& numbers, int firstRow,
                              int firstCol, quPrintM& list, quPaperValues& paper, wxString& why)
{
    // `paper` is overwritten even when a later check fails; `list` stays as it was until the
    // checks have passed.
    paper = quPrintJob_paperValues(original);
    why = quHistory_cellProblem(firstRow, firstCol, paper.rows, paper.cols);
    if (!why.empty())
        return false;
    paper.offsetX = firstCol;
    paper.offsetY = firstRow;
    std::vector<quHistoryLabel> chosen;
    if (numbers.empty())
        chosen = original.labels;
    for (int n : numbers)
    {
        const quHistoryLabel* found = nullptr;
        // Label n normally stands at index n - 1. Where the record has gaps, the search below
        // finds it: with seq 1, 2 and 4, number 4 is beyond the size of 3 and is found at index 2,
        // while 3 is not found and ends the call. A number given twice is added twice.
        if (n >= 1 && n <= static_cast<int>(original.labels.size()) && original.labels[n - 1].seq == n)
            found = &original.labels[n - 1];
        for (size_t i = 0; !found && i < original.labels.size(); ++i)
            if (original.labels[i].seq == n)
                found = &original.labels[i];
        if (!found)
        {
            why = wxString::Format("there is no label %d: job %lld has labels 1 to %d", n, original.id,
                                   static_cast<int>(original.labels.size()));
            return false;
        }
        chosen.push_back(*found);
    }
    // Reached only when no numbers were given and the original has no labels, as a number that is
    // not found has returned already.
    if (chosen.empty())
    {
        why = wxString::Format("job %lld has no labels", original.id);
        return false;
    }
    list.reset();
    quPrintJob_appendLabels(chosen, list);
    return true;
}

quHistoryJob quPrintJob_reprintJob(const quHistoryJob& original, const quPrintM& list, const quPaperValues& paper)
{
    quHistoryJob job = quPrintJob_make(list, paper, original.dateOrient);
    // Values made from the new paper win; from the original come just the keys that
    // quPrintJob_make did not write.
    std::set<wxString> known;
    for (const quHistoryPaperValue& v : job.paper)
        known.insert(v.key);
    for (const quHistoryPaperValue& v : original.paper)
        if (!known.count(v.key))
            job.paper.push_back(v);
    job.protocol = original.protocol;
    job.protocolSha256 = original.protocolSha256;
    job.options = original.options;
    job.paperName = original.paperName;
    // Names the job directly reprinted, so a reprint of a reprint points to that reprint and not
    // to the first job.
    job.reprintOf = original.id;
    return job;
}
