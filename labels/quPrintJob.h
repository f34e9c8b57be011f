#pragma once
#include <vector>

#include "core/quHistory.h"
#include "model/quPaperValues.h"

class quPrintM;

// What the print history keeps of a printout, and the way back: the labels
// of a recorded job as a label list and its paper as paper values.

// A job of `labels` as they go onto the sheets of `paper` (first cell from
// its first-page offsets) with the date placed by `dateOrient`: the paper
// values, the first cell, the page count and every label with its sequence
// number, sheet and cell. The caller adds what printed it and where.
quHistoryJob quPrintJob_make(const quPrintM& labels, const quPaperValues& paper, int dateOrient);

// The fifteen paper values by their paper-file keys, in file order.
std::vector<quHistoryPaperValue> quPrintJob_paper(const quPaperValues& paper);
// The paper values of a recorded job; a key the job lacks reads as 0.
quPaperValues quPrintJob_paperValues(const quHistoryJob& job);

// Appends the texts and dates of `labels`, in their order, to `list`.
void quPrintJob_appendLabels(const std::vector<quHistoryLabel>& labels, quPrintM& list);

