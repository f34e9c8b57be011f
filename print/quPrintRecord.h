#pragma once
#include <vector>
#include <wx/string.h>

#include "history/quHistory.h"
#include "labels/quPdfExport.h"
#include "print/quDialogs.h"

class quPrintM;
class quPrintout;
class wxPrintDialogData;
class wxPrintout;
class wxWindow;

// Prints `printout` through the print dialog, starting from the program's
// print settings. A finished print keeps the dialog's settings, and gives
// them in `used`.
quPrintResult quPrint_withDialog(wxPrintout& printout, wxWindow* parent, wxPrintDialogData& used);
// What the user is told when the printer failed.
extern const char* const quPrint_failedText;

// What the print commands put on record in the print history of the working
// folder, and reprints of recorded labels. A history that cannot be written
// never stops a print: the user is told in a message (caption "Print
// History") and the job waits in the pending file.

// After a print of the document's printout through the print dialog: the
// labels of the pages printed (all, or the range chosen in the dialog), the
// printer and the number of copies.
void quPrintRecord_print(const wxString& command, const quPrintout& printout, const wxPrintDialogData& data,
                         wxWindow* parent);
// After an export of the document's labels to the PDF file `path`.
void quPrintRecord_export(const wxString& command, const quPrintM& labels, const quPdfRequest& request,
                          const wxString& path, wxWindow* parent);
// Records `job`, telling the user what did not go as usual; the job's id
// when it went into the database, else 0.
long long quPrintRecord_job(quHistoryJob& job, wxWindow* parent);
// At start: adds the jobs that waited in the pending file, when there are.
void quPrintRecord_addPending(wxWindow* parent);

// Prints labels `numbers` (from 1; empty: all) of the recorded job
// `original` again, starting in cell (`row`, `col`) of the first sheet, with
// the texts and dates they had: through the print dialog, or, when `pdf` is
// given, into that PDF file. True when they were printed; the reprint is
// then on record as a new job naming the original, whose id `recorded`
// receives (0 when the history could not take it; the user was told).
// False when nothing was printed: `why` says why, or is empty when the user
// cancelled.
bool quPrintRecord_reprint(const quHistoryJob& original, const std::vector<int>& numbers, int row, int col,
                           const wxString& pdf, wxWindow* parent, long long& recorded, wxString& why);
