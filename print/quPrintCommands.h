#pragma once
#include <functional>
#include <vector>
#include <wx/string.h>

#include "history/quHistory.h"
#include "job/quJob.h"
#include "print/quDialogs.h"

class quDocument;
class wxPrintDialogData;
class wxPrintout;
class wxWindow;

// The commands of the Print menu, on the window's document, and the reprint
// of the print history window. Each runs one print job (job/quJob.h), the
// road the command line's jobs take too: labels, pages, the output, the
// record. Their dialogs go through print/quDialogs.h; what they did is said
// in the window's status bar (quPrintCommand_setStatusSink).

// Where the commands say what they did (the main window's status bar).
void quPrintCommand_setStatusSink(std::function<void(const wxString&)> sink);

// Print: the print dialog, then the pages; a finished print is on record.
void quPrintCommand_print(wxWindow* parent);
// Print Preview: the pages in the toolkit's preview window, whose own Print
// button prints and records like Print.
void quPrintCommand_preview(wxWindow* parent);
// Page Setup on the program's print settings.
void quPrintCommand_pageSetup(wxWindow* parent);
// Export PDF: a PDF file chosen in a file dialog, proposed as the
// protocol's name and the sampling date (quPrint_exportName); on record. A
// file that is no PDF (the open protocol, a paper file, the print history)
// is refused with the reason before anything is drawn.
void quPrintCommand_exportPdf(wxWindow* parent);
// "Corridor B1 2026-12-17.pdf": the name Export PDF proposes for `document`
// ("labels ..." without a file).
wxString quPrint_exportName(const quDocument& document);
// The test sheet of the current paper, printed or exported.
void quPrintCommand_printTestSheet(wxWindow* parent);
void quPrintCommand_exportTestSheet(wxWindow* parent);
// The calibration sheet of the current paper, printed and on record.
void quPrintCommand_printCalibrationSheet(wxWindow* parent);
// Whether Print and Export PDF offer to start at the next free cell `next`
// of the paper's last sheet on their output rather than at the first cell
// set on the Paper page, column `offsetX` and row `offsetY`: when that
// sheet goes on, at another cell.
bool quPrint_offersNextCell(const quHistoryNextCell& next, int offsetX, int offsetY);
// The next free cell of the last sheet of paper `paperName` on `printer`
// (empty: PDF files) in the print history of the working folder, for a
// paper of `cells` cells in `rows` rows; a new sheet when the history has
// none on record or cannot be read (nothing is created to find out).
quHistoryNextCell quPrint_nextCell(const wxString& paperName, const wxString& printer, int cells, int rows,
                                   wxWindow* parent);
// At start: adds the jobs that waited in the pending file, when there are.
void quPrintCommand_addPendingJobs(wxWindow* parent);

// Prints labels `numbers` (from 1; empty: all) of the recorded job
// `original` again, starting in cell (`row`, `col`), counted from 0, of the
// first sheet, with the texts and dates they had: through the print dialog,
// or, when `pdf` is given, into that PDF file. True when they were printed;
// the reprint is then on record as a new job naming the original, whose id
// `recorded` receives (0 when the history could not take it; the user was
// told). Labels whose sample IDs were voided are printed again only when
// the user says so (quDialog_reprintVoided). False when nothing was
// printed: `why` says why, or is empty when the user cancelled.
bool quPrintCommand_reprint(const quHistoryJob& original, const std::vector<int>& numbers, int row, int col,
                            const wxString& pdf, wxWindow* parent, long long& recorded, wxString& why);

// The print dialog as a job's output: the dialog first, then the pages on
// the printer chosen; the record takes the printer, the copies and the pages
// printed from the dialog.
class quDialogOutput : public quJobOutput
{
public:
    explicit quDialogOutput(wxWindow* parent);
    ~quDialogOutput() override;
    bool send(const quJob& job, wxString& why) override;
    void describe(quHistoryJob& record) const override;
    // The dialog's choices of a print made elsewhere (the preview's Print).
    void setUsed(const wxPrintDialogData& used);
    // Whether the user cancelled the print dialog.
    bool wasCancelled() const { return m_bCancelled; }

private:
    wxWindow* m_pParent;
    wxPrintDialogData* m_pUsed;
    bool m_bCancelled = false;
};

// Prints `printout` through the print dialog, starting from the program's
// print settings. A finished print keeps the dialog's settings, and gives
// them in `used`.
quPrintResult quPrint_withDialog(wxPrintout& printout, wxWindow* parent, wxPrintDialogData& used);
// What the user is told when the printer failed.
extern const char* const quPrint_failedText;
