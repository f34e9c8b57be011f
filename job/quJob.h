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
// The labels flow through the job a page at a time: the rules make them,
// the layout places a page, the page gets its sample IDs and goes on record,
// the painter draws it into the output's file and its labels are let go, so
// that what a job holds does not grow with its labels. The output is a PDF
// file (written through the program's safe writer), a print queue, or, in
// the window, the print dialog, which prints from the job's labels made and
// kept beforehand (makeLabels). The record puts the job on the print history
// with every protocol it printed. What a guard checks on this road it checks
// for every way to print.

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
    // The PDF file the job draws its pages into, one by one, before send()
    // delivers them. Null when the output makes the pages itself in send()
    // from the job's labels; null with a reason when it cannot take them
    // (the target is refused, there is no such printer): the job stops
    // there, before anything is on record.
    virtual quPdfPages* startPages(const quJob& job, wxString& why);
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
    quPdfPages* startPages(const quJob& job, wxString& why) override;
    bool send(const quJob& job, wxString& why) override;
    void describe(quHistoryJob& record) const override;
    const wxString& path() const { return m_path; }

private:
    wxString m_path;
    std::unique_ptr<quPdfPages> m_pages;
};

// Pages to a queue of the system's print service, as a PDF file it takes.
struct quPrinterInfo;
class quQueueOutput : public quJobOutput
{
public:
    // `printer` empty: the service's default queue. `timeoutSeconds` bounds
    // every request to the service.
    explicit quQueueOutput(const wxString& printer, int timeoutSeconds = 60);
    ~quQueueOutput() override;
    // Finds the queue first (a print that no queue takes makes no pages);
    // the pages go to a PDF file in a temporary folder of their own.
    quPdfPages* startPages(const quJob& job, wxString& why) override;
    bool send(const quJob& job, wxString& why) override;
    void describe(quHistoryJob& record) const override;
    // The queue the pages went to and the service's job number.
    const wxString& queue() const { return m_queue; }
    int serviceJob() const { return m_jobId; }

private:
    // Removes the temporary folder and what is in it.
    void removeFolder();

    wxString m_printer;
    int m_timeout;
    wxString m_queue;
    int m_jobId = 0;
    wxString m_folder; // the temporary folder of the pages, while there is one
    std::unique_ptr<quPdfPages> m_pages;
    std::unique_ptr<quPrinterInfo> m_found; // the queue found for the pages
};

// The labels of one page of a job as the job makes them: its labels in
// order and the protocol each was made from (-1: blank fill).
struct quJobPage
{
    int index = 0; // page of the job, from 0
    int first = 0; // the job's index of labels[0]
    std::vector<quPrint> labels;
    std::vector<int> protocols;

    // The label of the job's index `i`, when it is on this page.
    quPrint* at(int i)
    {
        i -= first;
        return i >= 0 && i < static_cast<int>(labels.size()) ? &labels[i] : nullptr;
    }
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

    // Counts the labels as the rules make them, keeping none, and notes what
    // each protocol adds (quJobProtocol). False when the job has no label
    // to print: `why` names every protocol's reason; with `overflow` set
    // when the options ask for more labels than a job holds.
    bool countLabels(wxString& why, bool* overflow = nullptr);
    // The same, keeping every label (once; later calls keep them): for the
    // window, which shows and prints the labels themselves.
    bool makeLabels(wxString& why, bool* overflow = nullptr);
    // The labels kept by makeLabels() (empty before).
    const quPrintM& labels() const { return m_labels; }
    // The job's labels, every copy, blank fill included (once counted).
    int labelCount() const { return m_count; }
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

    // Why nothing can be printed on the job's paper (its problem, a font
    // too large for its labels, or no labels), empty when the pages can be
    // drawn.
    wxString nothingToPrint() const;
    // Why no label of the job's paper can show a text: its font does not fit
    // one line into a label even at the smallest size (quPdf_fontProblem,
    // measured as the export draws). Empty when a line fits, and for test
    // and calibration sheets.
    wxString fontProblem() const;
    // The labels that can only be drawn cut at their edge, measured as the
    // PDF export draws them (once counted).
    quFitReport fitReport();
    // Moves the job's first cell (first-page offsets), its printed label
    // lines and its date placement; the labels stay as they were made.
    void place(int offsetX, int offsetY, int labelLines, int dateOrient);
    // The PDF request of the job's pages (paper with the first cell, date
    // placement, title).
    quPdfRequest pdfRequest() const;
    // Draws page `pageIndex` (from 0) of the labels kept by makeLabels()
    // on `painter`, as every output of the job draws its pages: the labels
    // fitted to their cells with the job's shaped texts, their codes, IDs
    // and reprint marks placed; the cell outlines first when `outlines`.
    // The labels drawn cut are added to `cut` when given; returns how many.
    int drawPage(quLabelPainter& painter, int pageIndex, bool outlines = false, quFitReport* cut = nullptr) const;
    // The texts shaped for the job's pages, shared by its fit report and
    // every painter that draws them.
    const std::shared_ptr<quTextShapes>& shapes() const { return m_shapes; }
    // Writes the job's pages as a PDF file through the safe writer (nothing
    // on record).
    bool writePdf(const wxString& path, wxString& why);
    // Goes through the job's pages in order, each made from the labels as
    // the rules give them, until `page` returns false (once counted).
    bool forEachPage(const std::function<bool(quJobPage& page)>& page);

    // The record of the job: the paper, every protocol (its path relative to
    // `workspace`, empty: the working folder, its SHA-256, options and
    // sampling date), every label in its cell with its sampling point and
    // sample ID; with `output`, where the pages went.
    quHistoryJob record(const wxString& workspace = wxString());
    quHistoryJob record(const quJobOutput& output, const wxString& workspace = wxString());

    // ---- Running it ----
    // What a run asks of whoever started it.
    struct Hooks
    {
        // Labels will be cut at their edge: true goes on. Asked before the
        // pages are made (the labels are measured first). Unset: go on.
        std::function<bool(const quFitReport&)> goOnWithCut;
        // Labels were cut at their edge: told once the pages are made and
        // before they are sent, for whoever does not ask beforehand.
        std::function<void(const quFitReport&)> tellCut;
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
    // Counts the labels, asks about cut labels, and goes through the pages:
    // each page's labels get their sample IDs from the print history of
    // `workspace` (empty: the working folder) and are put on record within
    // the job's announcement, then drawn into the output's file. Once the
    // announcement is complete the pages are sent to `output` and the job is
    // confirmed (or taken off the record when nothing was sent): nothing
    // leaves the program before its job is on record. A history that cannot
    // be written does not stop the print: the labels get IDs all the same
    // and the job waits in the pending file. `recorded`, when given,
    // receives the record (its id 0 when the history could not take it).
    Result run(quJobOutput& output, const Hooks& hooks, wxString& why, quHistoryJob* recorded = nullptr,
               const wxString& workspace = wxString());

private:
    // Hands every label of the job to `sink` in order, with the protocol
    // it was made from (-1: blank fill), and notes what each protocol adds.
    // False when the job has no label to print (see countLabels).
    using Sink = std::function<void(const quPrint& label, int protocol)>;
    bool walk(const Sink& sink, wxString& why, bool* overflow);
    // The record without its labels; the labels of one page.
    quHistoryJob recordHeader(const wxString& workspace) const;
    std::vector<quHistoryLabel> recordLabels(quJobPage& page) const;
    quPageRequest pageRequest(int pageIndex) const;
    // The labels of page `pageIndex` (`labelAt` gives them by the job's
    // index) on `painter`.
    int drawLabels(quLabelPainter& painter, const quLabelAt& labelAt, int pageIndex, quFitReport* cut) const;

    Kind m_kind = Kind::LABELS;
    std::vector<quJobProtocol> m_protocols;
    quPaperValues m_paper;
    wxString m_paperName;
    int m_dateOrient = 0;
    int m_copies = 1;
    bool m_continue = false;
    bool m_counted = false;
    bool m_made = false; // the labels are kept in m_labels
    bool m_bOverflow = false;
    quPrintM m_labels;
    std::vector<int> m_protocolOf; // per label kept; -1 for blank fill
    int m_count = 0;
    int m_printed = 0;
    // The texts shaped for the job's pages: the fit report and the pages
    // share them.
    std::shared_ptr<quTextShapes> m_shapes = quTextShapes_new();
    // The font measured against the paper's labels (fontProblem).
    mutable bool m_bFontChecked = false;
    mutable quPaperValues m_fontChecked;
    mutable wxString m_fontProblem;
    // A reprint: the original and the recorded labels it prints.
    std::shared_ptr<const quHistoryJob> m_original;
    std::vector<quHistoryLabel> m_reprinted;
    std::vector<int> m_marks; // the reprint mark of each reprinted label, once run() counted them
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
// The record of `label` in `cell` of page `pageIndex` (from 0): its
// texts, sequence number, sheet and cell.
quHistoryLabel quPrintJob_label(const quPrint& label, const quSheetCell& cell, int pageIndex);
// Appends the texts and dates of recorded labels, in their order, to `list`.
void quPrintJob_appendLabels(const std::vector<quHistoryLabel>& labels, quPrintM& list);
// The options as a protocol's "options" element, as XML text.
wxString quPrintJob_optionsText(const quOptions& options);
