#pragma once
#include <array>
#include <map>
#include <string>
#include <vector>
#include <wx/string.h>

struct sqlite3;

// The print history: every label the program printed or exported, on record
// in one SQLite database of the workspace, History/history.sqlite, created on
// first use. Plain values in, plain values out; no window is involved, so
// the command line, the print commands and the tests share it.
//
// A job is written in one transaction. When the database cannot be written
// (read-only, locked for longer than the busy timeout, disk full, a file
// that is no database), the job is added at the end of a small pending file
// beside it, History/history.pending (the file is replaced as a whole, so a
// program killed meanwhile leaves it as it was), and added to the database
// the next time it is opened for writing. Nothing of this stops a print: the caller shows the
// message the store leaves.

// One label of a job as it was printed.
struct quHistoryLabel
{
    static constexpr int LINES = 6;

    int seq = 0;  // position in the job, from 1
    int protocol = 0; // the job's protocol it was made from (index in quHistoryJob::protocols)
    wxString sampleId; // the label's sample ID (core/quSampleId.h); empty for a blank cell or an older job
    int reprint = 0;   // 0 when first printed; n for the n-th reprint of sampleId
    wxString point;    // the sampling point it labels (its first text)
    int page = 0; // sheet of the job, from 1
    int row = 0;  // cell row from the top, from 0
    int col = 0;  // cell column from the left, from 0
    std::array<wxString, LINES> left;
    std::array<wxString, LINES> right;
    wxString date;

    bool operator==(const quHistoryLabel& o) const
    {
        return seq == o.seq && protocol == o.protocol && page == o.page && row == o.row && col == o.col &&
               left == o.left && right == o.right && date == o.date && sampleId == o.sampleId &&
               reprint == o.reprint && point == o.point;
    }
    bool operator!=(const quHistoryLabel& o) const { return !(*this == o); }
};

// One value of the paper a job was printed on, by its paper-file key: the
// fifteen layout values and, where the paper has them, its calibration.
struct quHistoryPaperValue
{
    wxString key;
    int value = 0;

    bool operator==(const quHistoryPaperValue& o) const { return key == o.key && value == o.value; }
};

// One protocol of a job: its file, the SHA-256 of the bytes that were loaded,
// its options, and which of the job's labels it made.
struct quHistoryProtocol
{
    wxString path;    // workspace-relative path of the protocol file (empty: never saved)
    wxString sha256;  // hex digest of the bytes loaded
    wxString options; // its "options" element as XML text, with the job's changes
    int firstLabel = 0; // sequence number of its first label (0: it printed none)
    int labels = 0;     // labels it made in each copy (blank fill between protocols included)
    wxString samplingDate; // the sampling date of its labels, YYYY-MM-DD (empty: not known)

    bool operator==(const quHistoryProtocol& o) const
    {
        return path == o.path && sha256 == o.sha256 && options == o.options && firstLabel == o.firstLabel &&
               labels == o.labels && samplingDate == o.samplingDate;
    }
};

// One print job: who printed what from where, on which paper and printer,
// and every label with its place on the sheets.
struct quHistoryJob
{
    long long id = 0;        // number in the history; 0 until recorded
    wxString uid;            // unique name of the job, set when recorded
    wxString timeUtc;        // "2026-05-01T09:30:12.345Z"; set when recorded if empty
    wxString user;           // login name; set when recorded if empty
    wxString host;           // computer name; set when recorded if empty
    wxString command;        // what printed it ("Print", "Export PDF", the command line, ...)
    // Every protocol of the job, in printing order. The first one's path,
    // digest and options are also kept in `protocol`, `protocolSha256` and
    // `options` (a job of older programs has only those).
    std::vector<quHistoryProtocol> protocols;
    wxString protocol;       // workspace-relative path of the (first) protocol file
    wxString protocolSha256; // hex digest of its bytes when they were loaded
    wxString options;        // its "options" element as XML text
    wxString paperName;      // the chosen paper file's name (may be empty)
    std::vector<quHistoryPaperValue> paper;
    int dateOrient = 0;      // where the date sits on a label (0 to 4)
    wxString printer;        // print queue, for a print
    wxString pdfPath;        // file written, for an export
    int firstRow = 0;        // first cell used on the first sheet
    int firstCol = 0;
    int copies = 1;
    int pages = 0;
    int labelCount = 0;      // number of labels; set from `labels` when recorded
    long long reprintOf = 0; // the job this one printed again, or 0
    // False for a job announced before its pages were made and never
    // confirmed: the program printing it ended (was killed) in between, so
    // whether its pages came out is not known.
    bool confirmed = true;
    std::vector<quHistoryLabel> labels; // in order; left empty by queries

    // The paper value of `key`, or `fallback` when the job has none.
    int paperValue(const wxString& key, int fallback = 0) const;
};

// Which jobs a query returns. Times compare as the recorded UTC texts, so a
// bound may be a date ("2026-05-01") or a full time.
struct quHistoryFilter
{
    wxString protocol; // workspace-relative path of any protocol of the job; empty: every protocol
    wxString fromUtc;  // first time included; empty: no lower bound
    wxString toUtc;    // first time no longer included; empty: no upper bound
    int limit = 0;     // at most this many jobs; 0: all
};

// Where a recorded job went.
// One print of a sample ID: the job (without its labels) and the label.
struct quHistorySamplePrint
{
    quHistoryJob job;
    quHistoryLabel label;
};

// What the history knows of a sample ID: every print of it, first print
// first, and whether it was voided.
struct quHistorySample
{
    wxString id;
    std::vector<quHistorySamplePrint> prints;
    bool voided = false;
    wxString voidedUtc, voidedBy, voidedOn, voidReason; // time, user, computer, why
};

// Labels of one protocol and sampling date: printed first, printed again,
// voided; and of jobs not confirmed.
struct quHistoryReconcileRow
{
    wxString protocol;
    wxString samplingDate;
    int printed = 0;
    int reprinted = 0;
    int voided = 0;
    int notConfirmed = 0;
};

// The last sheet of a stock on one output: how many of its cells, in
// filling order, the last job there used.
struct quHistorySheetUse
{
    long long job = 0; // the job that used it last (0: none on record)
    int cells = 0;     // the sheet's cells
    int used = 0;      // cells used, from the first one (cells: the sheet is full)
    int rows = 0;      // the sheet's rows, to name the next free cell
};

// Where the next job on a paper starts, after what the history knows of
// its last sheet on an output: the next free cell of that sheet, or a new
// sheet. `continues` is false for a new sheet (offsets 0); `text` says why,
// for example "start at row 2, column 2: the last \"5167 Zudiz\" sheet on
// the printer \"Lab\" has 21 labels used (job 7)".
struct quHistoryNextCell
{
    bool continues = false;
    int offsetX = 0; // the column of the first cell, from 0
    int offsetY = 0; // its row, from 0
    wxString text;
};
// `cells` and `rows` are the paper's now: a sheet of another layout is not
// continued. `printer` empty: PDF files.
quHistoryNextCell quHistory_nextCell(const quHistorySheetUse& use, const wxString& paperName, const wxString& printer,
                                     int cells, int rows);

enum quHistoryRecorded
{
    quHISTORY_RECORDED, // in the database
    quHISTORY_PENDING,  // in the pending file, added at the next open
    quHISTORY_LOST,     // neither could be written; the message says so
    quHISTORY_NOT_KEPT  // the installed example folder keeps no history; the message says so
};

class quHistory
{
public:
    // Version of the database layout this program writes (PRAGMA
    // user_version). Older databases are brought forward on open; a newer
    // one is opened read-only.
    static constexpr int s_iSchemaVersion = 3;
    static const char* const s_pFolder;  // "History"
    static const char* const s_pFile;    // "history.sqlite"
    static const char* const s_pPending; // "history.pending"

    // The history of the workspace `workspace` (empty: the working folder).
    // Nothing is opened yet.
    explicit quHistory(const wxString& workspace = wxString());
    ~quHistory();
    quHistory(const quHistory&) = delete;
    quHistory& operator=(const quHistory&) = delete;

    // Opens the database, creating the folder and the file when missing,
    // brings its layout forward and adds the jobs of the pending file. False
    // when it cannot be read at all. Open leaves a message for the user when
    // something was not as usual (see message()).
    bool open();
    void close();
    bool isOpen() const { return m_pDb != nullptr; }
    // Open, but new jobs cannot be written into it (they go to the pending
    // file).
    bool isReadOnly() const { return m_bReadOnly; }
    // Why it is read-only, when it is ("you may not write in its folder
    // ... (Permission denied)", "the file is read-only", ...).
    const wxString& readOnlyWhy() const { return m_readOnlyWhy; }
    // The layout version found in the file at open.
    int fileVersion() const { return m_iFileVersion; }

    // The workspace's History folder, and the database and pending file in it.
    wxString folder() const;
    wxString path() const;
    wxString pendingPath() const;
    // How long a write waits for another program holding the database.
    void setBusyTimeout(int milliseconds);

    // The example data installed with the program: a workspace to look at,
    // not one to write into. No history is made there; a job printed there
    // is not kept, and the message says so. Empty: none.
    static void setInstalledDataFolder(const wxString& folder);

    // Records a job in one transaction (opening the database first when it
    // is not open). Fills in the id (when recorded), uid, time, user, host
    // and label count; a job with `protocol` set and no `protocols` gets that
    // one protocol, and the first of `protocols` is its `protocol`. A job
    // that cannot be written goes to the pending file.
    quHistoryRecorded record(quHistoryJob& job);

    // ---- A job on record before its pages are made ----
    // Announces `job` before its pages are made: in one transaction, gives
    // every label that carries text and has no sample ID a new one (unique
    // in the history, never given again) and puts the job on record as not
    // confirmed. False (nothing written) when the history cannot be written;
    // the message says why.
    bool announce(quHistoryJob& job);
    // The same in steps, for a job whose labels are made a page at a time:
    // beginAnnounce() puts the job (its labels aside) on record within a
    // transaction that stays open, announceLabels() gives the labels their
    // IDs and adds them, endAnnounce() sets the job's label count from
    // `job.labelCount` and ends the transaction: only then is the job on
    // record. Nothing is on record after cancelAnnounce(), or after a step
    // that failed (the message says why). Another program writing to the
    // history meanwhile waits for the end (up to the busy timeout).
    bool beginAnnounce(quHistoryJob& job);
    bool announceLabels(quHistoryJob& job, std::vector<quHistoryLabel>& labels);
    bool endAnnounce(quHistoryJob& job);
    void cancelAnnounce();
    // The pages of an announced job were made: the job is confirmed, with
    // where they went and the labels printed (when `job` holds its labels,
    // labels no longer in it are taken off; a job whose labels were made a
    // page at a time holds none and keeps them all). A job that was not
    // announced is recorded (record()).
    quHistoryRecorded confirm(quHistoryJob& job);
    // The pages of an announced job were not made (a cancelled or failed
    // print): the job is taken off the record; its sample IDs are not given
    // again.
    void withdraw(const quHistoryJob& job);

    // Jobs newest first, without their labels.
    std::vector<quHistoryJob> query(const quHistoryFilter& filter = quHistoryFilter());
    // One job with its labels; false when there is no such job.
    bool loadJob(long long id, quHistoryJob& job);
    // The protocols that have jobs, in name order.
    std::vector<wxString> protocols();

    // ---- Sample IDs ----
    // What the history knows of sample ID `id` (written as quSampleId
    // writes it); false when no label carries it.
    bool findSample(const wxString& id, quHistorySample& sample);
    enum class VoidResult
    {
        VOIDED,
        UNKNOWN, // no label carries it
        ALREADY, // voided before (`sample` says when and why)
        FAILED   // the history cannot be written (the message says why)
    };
    // Voids sample ID `id` for `reason`, on record with who, when and why.
    VoidResult voidSample(const wxString& id, const wxString& reason, quHistorySample& sample);
    // The voided sample IDs among the labels of job `jobId`, each with when,
    // by whom, on which computer and why (its prints left empty).
    std::map<wxString, quHistorySample> voidsOfJob(long long jobId);
    // Labels per protocol and sampling date (`samplingDate` YYYY-MM-DD, or
    // every date when empty), in protocol and date order.
    std::vector<quHistoryReconcileRow> reconcile(const wxString& samplingDate = wxString());
    // The last sheet of paper `paperName` printed to `printer`, or exported
    // to a PDF file when `printer` is empty.
    quHistorySheetUse lastSheet(const wxString& paperName, const wxString& printer);

    // Whether the last read (query, loadJob, findSample, reconcile) failed:
    // the history could not be read, and what was returned is not all.
    bool readFailed() const { return m_bReadFailed; }
    // Jobs waiting in the pending file.
    int pendingCount() const;

    // What the user should be told since the last call (empty when all went
    // well); the text is then forgotten.
    wxString takeMessage();
    // The same, without forgetting it.
    const wxString& message() const { return m_message; }

    // The current time as the history writes it.
    static wxString nowUtc();

private:
    bool openFile(bool readOnly, wxString& why);
    // True, with the reason, when the workspace is the installed data.
    bool inInstalledData(wxString& why) const;
    bool migrate(wxString& why);
    // Whether every table and column this program reads is there.
    bool checkLayout(wxString& why);
    // Says which jobs were announced by programs that ended before they
    // confirmed them, and keeps them as not confirmed.
    void tellUnconfirmed();
    // Writes `job` in one transaction; `announced`: as not confirmed, giving
    // sample IDs to the labels with text that have none.
    bool insert(quHistoryJob& job, long long* id, wxString& why, bool announced = false);
    // The steps of insert(), within one transaction: the job without its
    // labels (`known`: a job of that uid is on record already, as `id`; the
    // transaction is then open with nothing written), its labels, and the
    // label count (-1: as it is) with the end of the transaction. A step
    // that fails rolls the whole job back.
    bool beginInsert(quHistoryJob& job, long long* id, bool& known, wxString& why, bool announced);
    bool insertLabels(long long jobId, std::vector<quHistoryLabel>& labels, bool announced, wxString& why);
    bool endInsert(long long jobId, long long labelCount, wxString& why);
    // Rolls the transaction back; false, with the reason of the failure.
    bool rollback(wxString& why);
    void stamp(quHistoryJob& job);
    bool keepPending(const quHistoryJob& job, wxString& why);
    void addPending();
    void say(const wxString& text);
    wxString lastError() const;

    wxString m_workspace;
    sqlite3* m_pDb = nullptr;
    bool m_bReadOnly = false;
    bool m_bImmutable = false; // read as the file holds it (SQLite's immutable open)
    wxString m_readOnlyWhy;
    wxString m_openWhy; // why the last open failed
    int m_iFileVersion = 0;
    int m_iBusyTimeout = 5000;
    wxString m_message;
    bool m_bReadFailed = false;
    long long m_announcing = 0; // the job being announced in steps
};

// Whether `folder` lies on a network share (NFS, SMB, FUSE and the like),
// where the history keeps SQLite's rollback journal instead of its log.
bool quHistory_onNetworkShare(const wxString& folder);

// Whether a label carries any text or date (a blank cell does not).
bool quHistory_hasText(const quHistoryLabel& label);

// A job's protocols and its own protocol fields made to agree: a job with
// none in `protocols` gets the one its fields name (when they name one),
// otherwise the fields take the first of `protocols`.
void quHistory_settleProtocols(quHistoryJob& job);

// ---- Pending file: jobs in a line-based text form, appended one by one ----
// A job as one block of text lines (ends with a newline).
std::string quHistory_pendingText(const quHistoryJob& job);
// Every complete job block of a pending file's text; a block cut short (the
// program killed while writing it) is skipped.
std::vector<quHistoryJob> quHistory_parsePending(const std::string& text);
