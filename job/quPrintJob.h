#pragma once
#include <vector>

#include "history/quHistory.h"
#include "model/quOptions.h"
#include "model/quPaperValues.h"

class quPrintM;

// What the print history keeps of a printout, and the way back: the labels
// of a recorded job as a label list and its paper as paper values.

// A job of `labels` as they go onto the sheets of `paper` (first cell from
// its first-page offsets) with the date placed by `dateOrient`: the paper
// values, the first cell, the page count and every label with its sequence
// number, sheet and cell. The caller adds what printed it and where.
quHistoryJob quPrintJob_make(const quPrintM& labels, const quPaperValues& paper, int dateOrient);

// The fifteen paper values and the four of the printer calibration by their
// paper-file keys, in file order.
std::vector<quHistoryPaperValue> quPrintJob_paper(const quPaperValues& paper);
// The paper values of a recorded job; a key of the fifteen that the job
// lacks reads as 0, a calibration key as a paper file without it reads (no
// calibration).
quPaperValues quPrintJob_paperValues(const quHistoryJob& job);

// Appends the texts and dates of `labels`, in their order, to `list`.
void quPrintJob_appendLabels(const std::vector<quHistoryLabel>& labels, quPrintM& list);

// The options as the protocol's "options" element, as XML text.
wxString quPrintJob_optionsText(const quOptions& options);

// A job of the document's labels: quPrintJob_make plus the protocol file
// (path relative to `workspace`, empty: the working folder, and the SHA-256
// of the file as it is now; both empty for a protocol never saved), the
// options text and the chosen paper's name.
quHistoryJob quPrintJob_document(const quPrintM& labels, const quPaperValues& paper, const quOptions& options,
                                 const wxString& protocolFile, const wxString& workspace = wxString());

// A reprint of recorded labels: the labels of `original` numbered in
// `numbers` (from 1; empty: all of them), in that order, into `list`, and
// the original's paper with its first cell set to (`firstRow`, `firstCol`)
// into `paper`. False with the reason when a number is not a label of the
// job or the cell is not on its paper.
bool quPrintJob_reprintLabels(const quHistoryJob& original, const std::vector<int>& numbers, int firstRow,
                              int firstCol, quPrintM& list, quPaperValues& paper, wxString& why);
// The job of such a reprint: the labels as they go onto the sheets with the
// original's date placement, protocol, digest, options and paper name (its
// calibration included, and any other value the original's record holds),
// naming the original.
quHistoryJob quPrintJob_reprintJob(const quHistoryJob& original, const quPrintM& list, const quPaperValues& paper);
