#pragma once
#include <functional>
#include <memory>
#include <vector>

#include <wx/string.h>

#include "history/quHistory.h"
#include "labels/quLabelPainter.h"
#include "labels/quPdfExport.h"
#include "labels/quPrintM.h"
#include "model/quDocument.h"

// A print job, the one road of every print, export, reprint and test sheet,
// whoever starts it (the window's commands, the command line):
//
//   documents (or recorded labels) -> labels -> pages -> one output -> one record
//
// The labels are made once for the whole job; the pages are the job's
// labels laid onto the sheets of its paper from its first cell; the output
// is a PDF file (written through the program's safe writer), a print queue,
// or, in the window, the print dialog; the record puts the job on the print
// history with every protocol it printed. What a guard checks on this road
// it checks for every way to print.

// One protocol of a job: the document as it prints (loaded, with the job's
// options and ticks) and what it added to the job.
struct quJobProtocol
{
    wxString path;       // the protocol file as named (empty: a document never saved)
    quDocument document; // its file stamp holds the SHA-256 of the bytes loaded

    // Set when the labels are made (first copy):
    int firstLabel = 0;     // index of its first label in the job
    int labels = 0;         // labels it added to each copy (blank fill included)
    int printed = 0;        // of those, labels that carry text
    int firstSheet = 0;     // sheets it is on, from 1
    int lastSheet = 0;
    wxString nothingReason; // why it printed nothing (labels is then 0)
};

// Where a job's pages go. Each kind of output sends the pages and says in
// the record where they went.
class quJob;
class quJobOutput
{
public:
    virtual ~quJobOutput() = default;
    // Sends the job's pages. False with the reason, or with an empty reason
    // when the user cancelled.
    virtual bool send(const quJob& job, wxString& why) = 0;
    // Where the pages went, for the record: the printer or the file, the
    // copies, and (after a print of some pages only) the labels printed.
    virtual void describe(quHistoryJob& record) const = 0;
};

// Pages into a PDF file through the safe writer.
class quPdfOutput : public quJobOutput
{
public:
    explicit quPdfOutput(const wxString& path) : m_path(path) {}
    bool send(const quJob& job, wxString& why) override;
    void describe(quHistoryJob& record) const override;
    const wxString& path() const { return m_path; }

private:
    wxString m_path;
};

// Pages to a queue of the system's print service, as a PDF file it takes.
class quQueueOutput : public quJobOutput
{
public:
    // `printer` empty: the service's default queue. `timeoutSeconds` bounds
    // every request to the service.
    quQueueOutput(const wxString& printer, int timeoutSeconds = 60)
        : m_printer(printer), m_timeout(timeoutSeconds)
    {
    }
    bool send(const quJob& job, wxString& why) override;
    void describe(quHistoryJob& record) const override;
    // The queue the pages went to and the service's job number.
    const wxString& queue() const { return m_queue; }
    int serviceJob() const { return m_jobId; }

private:
    wxString m_printer;
    int m_timeout;
    wxString m_queue;
    int m_jobId = 0;
};

class quJob
{
public:
    enum class Kind
    {
        LABELS,    // the labels of documents
        REPRINT,   // recorded labels again
        TEST_SHEET,       // the paper's test sheet
        CALIBRATION_SHEET // a calibration code in every cell of one sheet
    };

    // The labels of `protocols` on `paper` (its first-page offsets are the
    // job's first cell), the date placed by `dateOrient`. Each protocol
    // starts a new sheet unless `continueSheets`; every copy starts on new
    // sheets; the first cell holds for the job's first sheet only.
    static quJob ofDocuments(std::vector<quJobProtocol> protocols, const quPaperValues& paper,
                             const wxString& paperName, int dateOrient, int copies = 1, bool continueSheets = false);
    // Labels `numbers` (from 1; empty: all) of the recorded job `original`
    // again, with the texts and dates they had, on its paper from cell
    // (`row`, `col`) of the first sheet. False with the reason when a number
    // is not a label of the job or the cell is not on its paper.
    static bool reprint(const quHistoryJob& original, const std::vector<int>& numbers, int row, int col,
                        quJob& job, wxString& why);
    // A job of labels made elsewhere, as they are (benchmarks, tests).
    static quJob ofLabels(const quPrintM& labels, const quPaperValues& paper, int dateOrient);
    // One sheet of `paper` with every cell's outline and number and the
    // rulers (no labels, nothing recorded).
    static quJob testSheet(const quPaperValues& paper, const wxString& paperName);
    // One sheet of `paper` with a label in every cell, each with a
    // calibration code (quSampleId::makeCalibrationCode) whatever the paper
    // says of codes, its row and column and the paper's name. It goes on
    // record like labels do, with the paper values and calibration it was
    // printed with, so that a scan of it (scan/quSheetCheck.h) finds every
    // code's cell and proposes the printer's calibration without any other
    // job.
    static quJob calibrationSheet(const quPaperValues& paper, const wxString& paperName);

    Kind kind() const { return m_kind; }
    // What started it, for the record ("Print", the command line as typed).
    wxString command;
    // The title the PDF and the print queue show.
    wxString title = "Quillon Printout";

    // Makes the labels (once; later calls keep them). False when the job
    // has no label to print: `why` names every protocol's reason; with
    // `overflow` set when the options ask for more labels than a job holds.
    bool makeLabels(wxString& why, bool* overflow = nullptr);
    const quPrintM& labels() const { return m_labels; }
    // Labels that carry text (every copy).
    int printed() const { return m_printed; }
    // Sheets the job fills (every copy); one for the test sheet.
    int sheets() const;
    const quPaperValues& paper() const { return m_paper; }
    const wxString& paperName() const { return m_paperName; }
    int dateOrient() const { return m_dateOrient; }
    int copies() const { return m_copies; }
    const std::vector<quJobProtocol>& protocols() const { return m_protocols; }
    // The protocol that made label `index` (-1: blank fill or none).
    int protocolOf(int index) const;

    // Why nothing can be printed on the job's paper (its problem, or no
    // labels), empty when the pages can be drawn.
    wxString nothingToPrint() const;
    // The labels that can only be drawn cut at their edge, measured as the
    // PDF export draws them.
    quFitReport fitReport() const;
    // Moves the job's first cell (first-page offsets), its printed label
    // lines and its date placement; the labels stay as they were made.
    void place(int offsetX, int offsetY, int labelLines, int dateOrient);
    // The PDF request of the job's pages (paper with the first cell, date
    // placement, title).
    quPdfRequest pdfRequest() const;
    // Writes the job's pages as a PDF file through the safe writer.
    bool writePdf(const wxString& path, wxString& why) const;

    // The record of the job: the paper, every protocol (its path relative to
    // `workspace`, empty: the working folder, its SHA-256, options and
    // sampling date), every label in its cell with its sampling point and
    // sample ID; with `output`, where the pages went.
    quHistoryJob record(const wxString& workspace = wxString()) const;
    quHistoryJob record(const quJobOutput& output, const wxString& workspace = wxString()) const;

    // ---- Running it ----
    // What a run asks of whoever started it.
    struct Hooks
    {
        // Labels will be cut at their edge: true goes on. Unset: go on.
        std::function<bool(const quFitReport&)> goOnWithCut;
        // Something about the print history the user should know (it could
        // not be written, pending jobs were added); `problem` when the job
        // is not in the history.
        std::function<void(const wxString& message, bool problem)> tellHistory;
        // A reprint of labels whose sample IDs were voided (named): true
        // prints them again. Unset: they are not printed.
        std::function<bool(const std::vector<wxString>& voided)> goOnWithVoided;
    };
    enum class Result
    {
        DONE,      // sent (and, when it has labels, put on record)
        NOTHING,   // nothing to print (why says why)
        STOPPED,   // the user stopped it (cut labels, voided labels) or cancelled the output
        FAILED,    // the output failed (why says why)
        UNRECORDED // sent, but neither the history nor its pending file took it (the hook was told)
    };
    // Makes the labels, asks about cut labels, announces the job to the
    // print history of `workspace` (empty: the working folder), which gives
    // every label its sample ID, sends the pages to `output` and confirms
    // the job (or takes it off the record when nothing was sent). A history
    // that cannot be written does not stop the print: the labels get IDs
    // all the same and the job waits in the pending file. `recorded`, when
    // given, receives the record (its id 0 when the history could not take
    // it).
    Result run(quJobOutput& output, const Hooks& hooks, wxString& why, quHistoryJob* recorded = nullptr,
               const wxString& workspace = wxString());
    // The sample IDs of the labels, once run() gave them.
    bool hasSampleIds() const;

private:
    Kind m_kind = Kind::LABELS;
    std::vector<quJobProtocol> m_protocols;
    quPaperValues m_paper;
    wxString m_paperName;
    int m_dateOrient = 0;
    int m_copies = 1;
    bool m_continue = false;
    bool m_made = false;
    bool m_bOverflow = false;
    quPrintM m_labels;
    std::vector<int> m_protocolOf; // per label; -1 for blank fill
    int m_printed = 0;
    // A reprint: the original and the recorded labels it prints.
    std::shared_ptr<const quHistoryJob> m_original;
    std::vector<quHistoryLabel> m_reprinted;
};

// ---- Records and the way back ----

// The fifteen paper values and the four of the printer calibration by their
// paper-file keys, in file order.
std::vector<quHistoryPaperValue> quPrintJob_paper(const quPaperValues& paper);
// The paper values of a recorded job; a key of the fifteen that the job
// lacks reads as 0, a calibration key as a paper file without it reads (no
// calibration).
quPaperValues quPrintJob_paperValues(const quHistoryJob& job);
// A record of `labels` as they go onto the sheets of `paper` (first cell
// from its first-page offsets) with the date placed by `dateOrient`: the
// paper values, the first cell, the page count and every label with its
// sequence number, sheet and cell. The caller adds what printed it.
quHistoryJob quPrintJob_make(const quPrintM& labels, const quPaperValues& paper, int dateOrient);
// Appends the texts and dates of recorded labels, in their order, to `list`.
void quPrintJob_appendLabels(const std::vector<quHistoryLabel>& labels, quPrintM& list);
// The options as a protocol's "options" element, as XML text.
wxString quPrintJob_optionsText(const quOptions& options);
