/*
 * Keeps a workspace's print jobs, with their labels, protocols and sample IDs, in an SQLite
 * database, and falls back to a text file of waiting jobs when the database cannot be written. A
 * job is either recorded in one go after printing, or announced before its pages are made and then
 * confirmed or withdrawn. Both ways share beginInsert, insertLabels and endInsert, which must run
 * in that order because they work inside one open transaction and roll it back on failure. Opening
 * the database migrates it, checks its layout, settles jobs whose program ended and takes in the
 * waiting jobs. What the user should know gathers in m_message until takeMessage() hands it over.
 */
#include "history/quHistory.h"

#include <cerrno>
#include <cstdio>
#include <cstdint>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sqlite3.h>
#include <set>
#include <sys/file.h>
#include <sys/vfs.h>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/datetime.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include "core/CXLog.h"
#include "core/quFileIo.h"
#include "core/quSampleId.h"
#include "core/quOutputFile.h"
#include "core/quText.h"
#include "history/quHistoryFormat.h"

// Names on disk: after a change here an existing history, or the jobs waiting beside it, would no
// longer be found.
const char* const quHistory::s_pFolder = "History";
const char* const quHistory::s_pFile = "history.sqlite";
const char* const quHistory::s_pPending = "history.pending";

// The first entry with the key wins. lastSheet() passes 0 as the fallback, so that a job recorded
// without its rows and columns is told apart from one with a usable sheet.
int quHistoryJob::paperValue(const wxString& key, int fallback) const
{
    for (const quHistoryPaperValue& v : paper)
        if (v.key == key)
            return v.value;
    return fallback;
}

namespace
{
// The database layout, one step per version: step i brings a database of
// version i to version i + 1. A step is only ever added, never changed.
const char* const s_migrations[] = {
    // Version 1: jobs, their paper values and their labels.
    "CREATE TABLE jobs("
    " id INTEGER PRIMARY KEY,"
    " uid TEXT NOT NULL UNIQUE,"
    " time_utc TEXT NOT NULL,"
    " user TEXT NOT NULL,"
    " host TEXT NOT NULL,"
    " command TEXT NOT NULL,"
    " protocol TEXT NOT NULL,"
    " protocol_sha256 TEXT NOT NULL,"
    " options TEXT NOT NULL,"
    " paper_name TEXT NOT NULL,"
    " date_orient INTEGER NOT NULL,"
    " printer TEXT NOT NULL,"
    " pdf_path TEXT NOT NULL,"
    " first_row INTEGER NOT NULL,"
    " first_col INTEGER NOT NULL,"
    " copies INTEGER NOT NULL,"
    " pages INTEGER NOT NULL,"
    " label_count INTEGER NOT NULL,"
    " reprint_of INTEGER REFERENCES jobs(id));"
    "CREATE INDEX jobs_by_time ON jobs(time_utc);"
    "CREATE INDEX jobs_by_protocol ON jobs(protocol, time_utc);"
    "CREATE TABLE job_paper("
    " job_id INTEGER NOT NULL REFERENCES jobs(id),"
    " position INTEGER NOT NULL,"
    " key TEXT NOT NULL,"
    " value INTEGER NOT NULL,"
    " PRIMARY KEY(job_id, position)) WITHOUT ROWID;"
    "CREATE TABLE labels("
    " job_id INTEGER NOT NULL REFERENCES jobs(id),"
    " seq INTEGER NOT NULL,"
    " page INTEGER NOT NULL,"
    " row INTEGER NOT NULL,"
    " col INTEGER NOT NULL,"
    " left0 TEXT NOT NULL, left1 TEXT NOT NULL, left2 TEXT NOT NULL,"
    " left3 TEXT NOT NULL, left4 TEXT NOT NULL, left5 TEXT NOT NULL,"
    " right0 TEXT NOT NULL, right1 TEXT NOT NULL, right2 TEXT NOT NULL,"
    " right3 TEXT NOT NULL, right4 TEXT NOT NULL, right5 TEXT NOT NULL,"
    " date TEXT NOT NULL,"
    " PRIMARY KEY(job_id, seq)) WITHOUT ROWID;",
    // Version 2: every protocol of a job, and the protocol each label was
    // made from.
    "CREATE TABLE job_protocols("
    " job_id INTEGER NOT NULL REFERENCES jobs(id),"
    " position INTEGER NOT NULL,"
    " protocol TEXT NOT NULL,"
    " protocol_sha256 TEXT NOT NULL,"
    " options TEXT NOT NULL,"
    " first_label INTEGER NOT NULL,"
    " labels INTEGER NOT NULL,"
    " PRIMARY KEY(job_id, position)) WITHOUT ROWID;"
    "CREATE INDEX job_protocols_by_protocol ON job_protocols(protocol);"
    "INSERT INTO job_protocols(job_id, position, protocol, protocol_sha256, options, first_label, labels)"
    " SELECT id, 0, protocol, protocol_sha256, options, CASE WHEN label_count > 0 THEN 1 ELSE 0 END,"
    " label_count FROM jobs;"
    "ALTER TABLE labels ADD COLUMN protocol INTEGER NOT NULL DEFAULT 0;",
    // Version 3: jobs announced before their pages are made and confirmed
    // after, sample IDs (every one ever given kept, so that none is given
    // twice), reprints of a label, the sampling point of a label, the
    // sampling date of a protocol, voided labels.
    "ALTER TABLE jobs ADD COLUMN state TEXT NOT NULL DEFAULT 'confirmed';"
    "ALTER TABLE jobs ADD COLUMN pid INTEGER NOT NULL DEFAULT 0;"
    "ALTER TABLE labels ADD COLUMN sample_id TEXT NOT NULL DEFAULT '';"
    "ALTER TABLE labels ADD COLUMN reprint INTEGER NOT NULL DEFAULT 0;"
    "ALTER TABLE labels ADD COLUMN point TEXT NOT NULL DEFAULT '';"
    "CREATE INDEX labels_by_sample_id ON labels(sample_id) WHERE sample_id <> '';"
    "ALTER TABLE job_protocols ADD COLUMN sampling_date TEXT NOT NULL DEFAULT '';"
    "CREATE TABLE sample_ids(sample_id TEXT PRIMARY KEY, job_id INTEGER NOT NULL) WITHOUT ROWID;"
    "CREATE TABLE voids("
    " sample_id TEXT PRIMARY KEY,"
    " time_utc TEXT NOT NULL,"
    " user TEXT NOT NULL,"
    " host TEXT NOT NULL,"
    " reason TEXT NOT NULL) WITHOUT ROWID;",
};
// migrate() indexes the array with the version found in the file, so a step and s_iSchemaVersion
// have to be added together. A file of version 1 runs s_migrations[1] and s_migrations[2] and ends
// at version 3.
static_assert(sizeof s_migrations / sizeof s_migrations[0] == quHistory::s_iSchemaVersion,
              "one migration step per layout version");

// The order is a contract with readJobRow(), which reads these twenty columns by index 0 to 19.
// tellUnconfirmed() appends pid, which is then column 20. A column added here shifts both.
const char* const s_jobColumns =
    "id, uid, time_utc, user, host, command, protocol, protocol_sha256, options, paper_name, date_orient,"
    " printer, pdf_path, first_row, first_col, copies, pages, label_count, reprint_of, state";

// Text of the database: UTF-8 as written, but a damaged file's bytes (and
// SQLite's messages quoting them) are read as Windows-1252 rather than lost.
wxString fromUtf8(const unsigned char* text)
{
    // SQLite gives a null pointer for a NULL column, which becomes the empty text.
    return text ? quFromFileText(reinterpret_cast<const char*>(text)) : wxString();
}

// The UTF-8 bytes of `text` into `out` (its memory reused). Characters that
// UTF-8 cannot carry (lone surrogates, beyond U+10FFFF) become U+FFFD.
void toUtf8(const wxString& text, std::string& out)
{
    out.clear();
    const size_t length = text.length();
    const wchar_t* p = text.wc_str();
    for (size_t i = 0; i < length; ++i)
    {
        // Each wchar_t is taken as one whole code point, so surrogate pairs are not joined here.
        uint32_t c = static_cast<uint32_t>(p[i]);
        if (c < 0x80)
        {
            out += static_cast<char>(c);
            continue;
        }
        // Replaced before the length is chosen, so the substitute takes the three-byte branch and
        // comes out as EF BF BD.
        if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
            c = 0xFFFD;
        // Two bytes: U+00E9 gives 0xC0 | 3 = C3 here, and the shared last line adds 0x80 | 0x29 =
        // A9.
        if (c < 0x800)
        {
            out += static_cast<char>(0xC0 | (c >> 6));
        }
        else if (c < 0x10000)
        {
            // Three bytes: U+20AC gives E2 and 82 here and AC from the shared last line.
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        }
        else
        {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        }
        // The lowest six bits end each form longer than one byte. ASCII has left the loop body
        // before this through continue.
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// A prepared statement, finalized when it goes.
class Statement
{
public:
    // A failed prepare leaves the statement null and the reason in the connection, where
    // lastError() finds it. Callers test ok() before they bind or step. SQLite compiles just the
    // first statement of the text; scripts of several go through exec().
    Statement(sqlite3* db, const char* sql)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK)
            m_stmt = nullptr;
    }
    // Finalizing a null statement does nothing, so a failed prepare needs no special case.
    ~Statement() { sqlite3_finalize(m_stmt); }
    // A copy would finalize the same statement a second time.
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return m_stmt != nullptr; }
    void text(int i, const wxString& value)
    {
        // The bytes live until this method returns, so SQLITE_TRANSIENT makes SQLite take its own
        // copy at once.
        const std::string bytes = quToFileText(value);
        sqlite3_bind_text(m_stmt, i, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
    }
    // Binds `value` through `buffer`, which must stay unchanged until the
    // statement has run: no copy is made (a job binds tens of thousands of
    // texts).
    void text(int i, const wxString& value, std::string& buffer)
    {
        // The buffer is overwritten here, so two parameters of one run must not share a buffer:
        // SQLite would read the later text for both.
        toUtf8(value, buffer);
        sqlite3_bind_text(m_stmt, i, buffer.data(), static_cast<int>(buffer.size()), SQLITE_STATIC);
    }
    void integer(int i, long long value) { sqlite3_bind_int64(m_stmt, i, value); }
    void null(int i) { sqlite3_bind_null(m_stmt, i); }
    int step() { return sqlite3_step(m_stmt); }
    // Runs a statement that returns no rows; true when it succeeded.
    bool run()
    {
        // The reset makes the statement ready for the next round of a loop. Bound values survive a
        // reset, so a caller that loops has to bind each parameter that changes. A statement that
        // returns a row counts as failed, since the first step then gives SQLITE_ROW.
        const int rc = sqlite3_step(m_stmt);
        sqlite3_reset(m_stmt);
        return rc == SQLITE_DONE;
    }
    wxString columnText(int i) const { return fromUtf8(sqlite3_column_text(m_stmt, i)); }
    // A NULL column reads as 0. That is how a job that reprints nothing gets reprintOf 0.
    long long columnInt(int i) const { return sqlite3_column_int64(m_stmt, i); }

private:
    sqlite3_stmt* m_stmt = nullptr;
};

// Runs each statement of a script separated by semicolons, as the migration steps need, and stops
// at the first that fails. What ran before it stays in effect unless the caller rolls back.
bool exec(sqlite3* db, const char* sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// A database just created reports version 0, which is also what a failed read returns; `ok` tells
// the two apart. Without it a file that is no database would be taken for a new one.
int userVersion(sqlite3* db, bool& ok)
{
    Statement stmt(db, "PRAGMA user_version");
    ok = stmt.ok() && stmt.step() == SQLITE_ROW;
    return ok ? static_cast<int>(stmt.columnInt(0)) : 0;
}

// The row must come from a SELECT that starts with s_jobColumns. Paper values, protocols and
// labels live in tables of their own and are not touched.
void readJobRow(const Statement& s, quHistoryJob& job)
{
    job.id = s.columnInt(0);
    job.uid = s.columnText(1);
    job.timeUtc = s.columnText(2);
    job.user = s.columnText(3);
    job.host = s.columnText(4);
    job.command = s.columnText(5);
    job.protocol = s.columnText(6);
    job.protocolSha256 = s.columnText(7);
    job.options = s.columnText(8);
    job.paperName = s.columnText(9);
    job.dateOrient = static_cast<int>(s.columnInt(10));
    job.printer = s.columnText(11);
    job.pdfPath = s.columnText(12);
    job.firstRow = static_cast<int>(s.columnInt(13));
    job.firstCol = static_cast<int>(s.columnInt(14));
    job.copies = static_cast<int>(s.columnInt(15));
    job.pages = static_cast<int>(s.columnInt(16));
    job.labelCount = static_cast<int>(s.columnInt(17));
    job.reprintOf = s.columnInt(18);
    // The states 'intent' and 'unconfirmed' both read as not confirmed.
    job.confirmed = s.columnText(19) == "confirmed";
}

// The protocols of job `job.id`; a job without rows of its own (it cannot
// happen after the layout step that made them, but a damaged history may
// lack them) keeps the one protocol of its own columns.
void readProtocols(sqlite3* db, quHistoryJob& job)
{
    Statement protocols(db, "SELECT protocol, protocol_sha256, options, first_label, labels, sampling_date"
                            " FROM job_protocols WHERE job_id = ?1 ORDER BY position");
    if (protocols.ok())
    {
        // Rows are appended, so the job must come in without protocols. Both callers read into a
        // fresh job.
        protocols.integer(1, job.id);
        while (protocols.step() == SQLITE_ROW)
            job.protocols.push_back({protocols.columnText(0), protocols.columnText(1), protocols.columnText(2),
                                     static_cast<int>(protocols.columnInt(3)),
                                     static_cast<int>(protocols.columnInt(4)), protocols.columnText(5)});
    }
    quHistory_settleProtocols(job);
}

// Four draws of 32 bits, each padded to eight hex digits, give 32 characters. beginInsert() looks
// a job up by this text, so it has to be unique across the programs and computers that share a
// history.
wxString newUid()
{
    std::random_device random;
    wxString uid;
    for (int i = 0; i < 4; ++i)
        uid += wxString::Format("%08x", static_cast<unsigned>(random()));
    return uid;
}

// ---- Pending file text ----

std::string escape(const wxString& value)
{
    const std::string bytes = quToFileText(value);
    std::string out;
    out.reserve(bytes.size());
    // Tabs part the fields and newlines part the lines of the pending file, so neither may appear
    // raw in a value. The backslash is doubled as well: a value holding a backslash followed by
    // the letter t would otherwise come back as a tab.
    for (char c : bytes)
        switch (c)
        {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += c; break;
        }
    return out;
}

// Undoes escape(). An escape that is not known yields its second character alone, which is also
// how a doubled backslash becomes a single one.
wxString unescape(const std::string& field)
{
    std::string out;
    out.reserve(field.size());
    for (size_t i = 0; i < field.size(); ++i)
    {
        // A backslash that ends the field has nothing to escape and is kept, so the switch below
        // has a character to read.
        if (field[i] != '\\' || i + 1 == field.size())
        {
            out += field[i];
            continue;
        }
        // Steps over the backslash; the loop's own increment then passes the escaped character.
        switch (field[++i])
        {
        case 't': out += '\t'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        default: out += field[i]; break;
        }
    }
    return quFromFileText(out);
}

// Gives at least one field, even for an empty line, so callers may read f[0] without a test. Empty
// fields are kept: two tabs in a row make an empty field between them, which the exact field
// counts of readPendingLine() depend on.
std::vector<std::string> splitTabs(const std::string& line)
{
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;)
    {
        const size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos)
            return fields;
        start = tab + 1;
    }
}

// The whole text has to be a number: "12x" is refused because `end` stops at the x. `value` may be
// changed even when the result is false.
bool toInt(const std::string& text, long long& value)
{
    // strtoll reads an empty text as 0 and reports no error, so it is refused beforehand.
    if (text.empty())
        return false;
    char* end = nullptr;
    // strtoll sets errno when the number is out of range but does not clear it on success, so a
    // value left from an earlier call would look like a failure.
    errno = 0;
    value = strtoll(text.c_str(), &end, 10);
    return errno == 0 && end && *end == '\0';
}

// A block starts with "job N": N is the block's layout. Layout 2 adds the
// job's protocols and each label's protocol, layout 3 the labels' sample IDs,
// reprints and points and the protocols' sampling dates (lines of their own,
// after the lines they add to). Blocks of the layouts before are read too.
const char* const s_pendingStart = "job 3";
// 0 means a layout this program does not know. The whole line is compared, so "job 10" is not
// mistaken for layout 1.
int pendingLayout(const std::string& line)
{
    return line == "job 3" ? 3 : line == "job 2" ? 2 : line == "job 1" ? 1 : 0;
}

// A block of the pending file: a job this program can read, or the text of
// one it cannot (written by a newer program), kept as it is.
struct PendingBlock
{
    // When false, `job` is not filled in and `text` alone counts: addPending() writes it back
    // unchanged.
    bool known = false;
    int layout = 2;
    quHistoryJob job;
    std::string text;
};

// Reads one line of a job block into `job`; false when the line is not
// understood.
bool readPendingLine(const std::string& line, int layout, quHistoryJob& job)
{
    // splitTabs() gives at least one field, so the key can be read directly. Field counts are
    // checked before any other field is used.
    const std::vector<std::string> f = splitTabs(line);
    const std::string& key = f[0];
    long long n = 0;
    if (key == "label")
    {
        // seq, page, row, col (layout 2: protocol), the texts, the date
        const size_t numbers = layout >= 2 ? 5 : 4;
        // The count is exact: the key, the numbers, the left and right texts and the date. With
        // six lines a side, layout 1 has 2 + 4 + 12 = 18 fields and the later layouts have 19.
        if (f.size() != 2 + numbers + 2 * quHistoryLabel::LINES)
            return false;
        quHistoryLabel label;
        // In layout 1 the fifth number is absent and stays 0, so the label belongs to the first
        // protocol. Layout step 2 gives old rows of the database the same default.
        long long v[5] = {0, 0, 0, 0, 0};
        for (size_t i = 0; i < numbers; ++i)
            if (!toInt(f[1 + i], v[i]))
                return false;
        label.seq = static_cast<int>(v[0]);
        label.page = static_cast<int>(v[1]);
        label.row = static_cast<int>(v[2]);
        label.col = static_cast<int>(v[3]);
        label.protocol = static_cast<int>(v[4]);
        // Index of the first text. In layouts 2 and 3 it is 6: left texts at 6 to 11, right texts
        // at 12 to 17, the date at 18.
        const size_t texts = 1 + numbers;
        for (int i = 0; i < quHistoryLabel::LINES; ++i)
        {
            label.left[i] = unescape(f[texts + i]);
            label.right[i] = unescape(f[texts + quHistoryLabel::LINES + i]);
        }
        label.date = unescape(f[texts + 2 * quHistoryLabel::LINES]);
        job.labels.push_back(label);
        return true;
    }
    // Adds to the label read last, so the line has to follow its label. Without a label before it
    // the block counts as damaged.
    if (key == "label_id")
    {
        // the sample ID, reprint and point of the label just read
        long long reprint = 0;
        if (f.size() != 4 || job.labels.empty() || !toInt(f[2], reprint))
            return false;
        job.labels.back().sampleId = unescape(f[1]);
        job.labels.back().reprint = static_cast<int>(reprint);
        job.labels.back().point = unescape(f[3]);
        return true;
    }
    // The protocols keep the order of their lines, and the protocol number of a label counts in
    // that order from 0.
    if (key == "job_protocol")
    {
        long long first = 0, count = 0;
        if (f.size() != 6 || !toInt(f[4], first) || !toInt(f[5], count))
            return false;
        quHistoryProtocol protocol;
        protocol.path = unescape(f[1]);
        protocol.sha256 = unescape(f[2]);
        protocol.options = unescape(f[3]);
        protocol.firstLabel = static_cast<int>(first);
        protocol.labels = static_cast<int>(count);
        job.protocols.push_back(protocol);
        return true;
    }
    // Adds to the protocol read last, as label_id does for a label.
    if (key == "sampling_date")
    {
        if (f.size() != 2 || job.protocols.empty())
            return false;
        job.protocols.back().samplingDate = unescape(f[1]);
        return true;
    }
    if (key == "paper")
    {
        if (f.size() != 3 || !toInt(f[2], n))
            return false;
        job.paper.push_back({unescape(f[1]), static_cast<int>(n)});
        return true;
    }
    // The remaining keys carry exactly one value. They are looked up in the two tables below,
    // first the texts, then the numbers.
    if (f.size() != 2)
        return false;
    const wxString text = unescape(f[1]);
    // Pairs a key of the file with the job member it fills. The keys must match those
    // quHistory_pendingText() writes: one that differs would pass as an unknown field, and its
    // value would be lost without an error.
    struct TextField { const char* key; wxString quHistoryJob::*member; };
    static const TextField texts[] = {
        {"uid", &quHistoryJob::uid},           {"time", &quHistoryJob::timeUtc},
        {"user", &quHistoryJob::user},         {"host", &quHistoryJob::host},
        {"command", &quHistoryJob::command},   {"protocol", &quHistoryJob::protocol},
        {"sha256", &quHistoryJob::protocolSha256}, {"options", &quHistoryJob::options},
        {"paper_name", &quHistoryJob::paperName}, {"printer", &quHistoryJob::printer},
        {"pdf", &quHistoryJob::pdfPath},
    };
    for (const TextField& t : texts)
        if (key == t.key)
        {
            job.*t.member = text;
            return true;
        }
    struct IntField { const char* key; int quHistoryJob::*member; };
    static const IntField ints[] = {
        {"date_orient", &quHistoryJob::dateOrient}, {"first_row", &quHistoryJob::firstRow},
        {"first_col", &quHistoryJob::firstCol},     {"copies", &quHistoryJob::copies},
        {"pages", &quHistoryJob::pages},
    };
    for (const IntField& i : ints)
        if (key == i.key)
        {
            if (!toInt(f[1], n))
                return false;
            job.*i.member = static_cast<int>(n);
            return true;
        }
    // Read straight into the member, which is a long long already, so nothing is narrowed as with
    // the int fields above.
    if (key == "reprint_of")
        return toInt(f[1], job.reprintOf);
    return true; // a field of a later program: not ours to read
}

// Walks the text line by line and returns the blocks that have both a "job N" line and a complete
// "end" line. A block of an unknown layout is collected as text without its lines being read; in a
// known one the first line that is not understood ends the block.
std::vector<PendingBlock> splitPending(const std::string& text)
{
    std::vector<PendingBlock> blocks;
    PendingBlock current;
    bool inBlock = false;
    size_t start = 0;
    while (start < text.size())
    {
        // The last line may lack its newline when the writing was cut short. It then runs to the
        // end of the text and is marked incomplete.
        size_t end = text.find('\n', start);
        const bool complete = end != std::string::npos;
        if (!complete)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        // The space matters: a "job_protocol" line inside a block does not match. A value cannot
        // start a line either, because escape() writes newlines as two characters.
        if (line.compare(0, 4, "job ") == 0)
        {
            // A new block; one still open was cut short and is dropped.
            current = PendingBlock();
            current.layout = pendingLayout(line);
            current.known = current.layout > 0;
            current.text = line + "\n";
            inBlock = true;
            continue;
        }
        // Skips what stands outside a block, which includes the rest of a damaged block up to the
        // next "job " line.
        if (!inBlock)
            continue;
        // An "end" without its newline does not close the block, as the line itself may have been
        // cut.
        if (line == "end" && complete)
        {
            current.text += "end\n";
            // The number of labels is not in the file; it is counted from the labels read.
            current.job.labelCount = static_cast<int>(current.job.labels.size());
            blocks.push_back(current);
            inBlock = false;
            continue;
        }
        current.text += line + "\n";
        if (current.known && !readPendingLine(line, current.layout, current.job))
            inBlock = false; // a damaged block: dropped
    }
    return blocks;
}
} // namespace

// Decides what a blank cell is, for two callers: insertLabels() gives no new sample ID to a blank
// label, and lastSheet() passes over blank cells at the end of a sheet.
bool quHistory_hasText(const quHistoryLabel& label)
{
    if (!label.date.empty())
        return true;
    for (int i = 0; i < quHistoryLabel::LINES; ++i)
        if (!label.left[i].empty() || !label.right[i].empty())
            return true;
    return false;
}

// Keeps the job's own protocol fields and its protocol list in step, in whichever direction is
// needed. With an empty list the single protocol of the job becomes the first entry; otherwise the
// first entry overwrites the job's fields. Running it twice changes nothing more.
void quHistory_settleProtocols(quHistoryJob& job)
{
    if (job.protocols.empty())
    {
        // A job with no path, hash or options has no protocol to speak of, and its list stays
        // empty.
        if (!job.protocol.empty() || !job.protocolSha256.empty() || !job.options.empty())
        {
            quHistoryProtocol protocol;
            protocol.path = job.protocol;
            protocol.sha256 = job.protocolSha256;
            protocol.options = job.options;
            // Labels count from 1, and 0 stands for no labels. Layout step 2 fills first_label by
            // the same rule.
            protocol.firstLabel = job.labelCount > 0 ? 1 : 0;
            protocol.labels = job.labelCount;
            job.protocols.push_back(protocol);
        }
        return;
    }
    // The list wins over the job's own fields, which the jobs table still stores for the first
    // protocol.
    job.protocol = job.protocols.front().path;
    job.protocolSha256 = job.protocols.front().sha256;
    job.options = job.protocols.front().options;
}

// Writes the job as one block that readPendingLine() reads back, each line ended by a newline. The
// database id, the label count and the confirmed state are left out: the first is given on
// insertion, the second is counted again, and a waiting job is inserted anew. The uid must be
// there, since it keeps the job from being added twice.
std::string quHistory_pendingText(const quHistoryJob& job)
{
    std::string out = std::string(s_pendingStart) + "\n";
    auto field = [&out](const char* key, const wxString& value) {
        out += key;
        out += '\t';
        out += escape(value);
        out += '\n';
    };
    auto number = [&out](const char* key, long long value) {
        out += key;
        out += '\t';
        out += std::to_string(value);
        out += '\n';
    };
    field("uid", job.uid);
    field("time", job.timeUtc);
    field("user", job.user);
    field("host", job.host);
    field("command", job.command);
    field("protocol", job.protocol);
    field("sha256", job.protocolSha256);
    field("options", job.options);
    field("paper_name", job.paperName);
    number("date_orient", job.dateOrient);
    field("printer", job.printer);
    field("pdf", job.pdfPath);
    number("first_row", job.firstRow);
    number("first_col", job.firstCol);
    number("copies", job.copies);
    number("pages", job.pages);
    number("reprint_of", job.reprintOf);
    for (const quHistoryPaperValue& v : job.paper)
        out += "paper\t" + escape(v.key) + "\t" + std::to_string(v.value) + "\n";
    for (const quHistoryProtocol& p : job.protocols)
    {
        out += "job_protocol\t" + escape(p.path) + "\t" + escape(p.sha256) + "\t" + escape(p.options) + "\t" +
               std::to_string(p.firstLabel) + "\t" + std::to_string(p.labels) + "\n";
        // Has to follow its job_protocol line at once, because the reader adds it to the protocol
        // read last.
        out += "sampling_date\t" + escape(p.samplingDate) + "\n";
    }
    for (const quHistoryLabel& l : job.labels)
    {
        // Five numbers, then the left texts, the right texts and the date. The reader finds them
        // by position, so another order or number of fields needs a new layout.
        out += "label\t" + std::to_string(l.seq) + "\t" + std::to_string(l.page) + "\t" + std::to_string(l.row) +
               "\t" + std::to_string(l.col) + "\t" + std::to_string(l.protocol);
        for (const wxString& t : l.left)
            out += "\t" + escape(t);
        for (const wxString& t : l.right)
            out += "\t" + escape(t);
        out += "\t" + escape(l.date) + "\n";
        // Has to follow its label line, for the same reason as the sampling date above.
        out += "label_id\t" + escape(l.sampleId) + "\t" + std::to_string(l.reprint) + "\t" + escape(l.point) + "\n";
    }
    out += "end\n";
    return out;
}

// Blocks of an unknown layout are left out, so the result may be shorter than the number of blocks
// in the text.
std::vector<quHistoryJob> quHistory_parsePending(const std::string& text)
{
    std::vector<quHistoryJob> jobs;
    for (const PendingBlock& block : splitPending(text))
        if (block.known)
            jobs.push_back(block.job);
    return jobs;
}

namespace
{
// Reads from offset 0 to the end whatever the position of the descriptor, since pread takes its
// own offset. When it fails errno holds the reason and `text` may hold a part of the file.
bool readWhole(int fd, std::string& text)
{
    text.clear();
    char buffer[65536];
    off_t offset = 0;
    for (;;)
    {
        const ssize_t got = pread(fd, buffer, sizeof buffer, offset);
        // A signal interrupted the read before any data came; the same offset is read again.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        text.append(buffer, static_cast<size_t>(got));
        offset += got;
    }
}

// Opens and locks the pending file at `path` (created empty when `create`),
// making sure the locked file is still the one of that name: whoever adds a
// job or takes the jobs into the database replaces or removes the file while
// holding the lock. The file is only read through what this returns (it is
// written through quOutputFile), and one that is not a regular file is not
// kept open. -1 with errno set when it cannot be opened.
int openLocked(const std::string& path, bool create)
{
    // Between open and flock another program may replace or remove the file, and the lock would
    // then be on a file that no longer has the name. Such a lock is dropped and the open tried
    // again, a hundred times at most. Without this, two programs could each hold a lock and
    // overwrite each other's jobs.
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        // O_NONBLOCK keeps the open from waiting forever on a named pipe that has no writer; the
        // check below then turns the pipe away. It does not affect flock, which still waits for
        // its turn.
        const int fd =
            ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (create ? O_CREAT : 0), 0666);
        if (fd < 0)
            return -1;
        struct stat opened, named;
        // Checked before locking, so that a device or a folder is not held. errno is set
        // afterwards because close may change it.
        if (fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode))
        {
            ::close(fd);
            errno = EINVAL;
            return -1;
        }
        // Waits until the other holder closes its descriptor. The error is saved across close,
        // which may set errno itself.
        if (flock(fd, LOCK_EX) != 0)
        {
            const int err = errno;
            ::close(fd);
            errno = err;
            return -1;
        }
        // Device and inode together identify a file. Both sides are read after the lock was
        // gained, since an earlier answer could be out of date.
        if (fstat(fd, &opened) == 0 && stat(path.c_str(), &named) == 0 && opened.st_ino == named.st_ino &&
            opened.st_dev == named.st_dev)
            return fd;
        ::close(fd);
        // Without `create` there is no second try: a file that was taken away or replaced while
        // this program waited is reported as not there.
        if (!create)
        {
            errno = ENOENT;
            return -1;
        }
    }
    errno = EAGAIN;
    return -1;
}
} // namespace

// ---- The store ----

namespace
{
// One value for the whole program, shared by its stores, and made on first use so that it does not
// depend on the order in which globals are set up.
wxString& installedDataFolder()
{
    static wxString s_folder;
    return s_folder;
}

// The folder with links resolved, or the empty text when it is not there.
std::string realFolder(const wxString& folder)
{
    // An empty folder stands for the current one. realpath fails for a folder that does not exist,
    // which gives the empty text.
    char resolved[PATH_MAX];
    if (!realpath(quToFileText(folder.empty() ? wxString(".") : folder).c_str(), resolved))
        return std::string();
    return resolved;
}
} // namespace

// Kept with its links resolved when the folder exists, otherwise as given, to be resolved when it
// is compared. An empty folder turns the check off.
void quHistory::setInstalledDataFolder(const wxString& folder)
{
    const std::string real = folder.empty() ? std::string() : realFolder(folder);
    installedDataFolder() = real.empty() ? folder : quFromFileText(real);
}

// True, with the reason in `why`, when the workspace is the installed folder itself. Both sides
// are compared with links resolved, so a relative path or a link to the folder is recognised as
// well.
bool quHistory::inInstalledData(wxString& why) const
{
    if (installedDataFolder().empty())
        return false;
    const std::string data = realFolder(installedDataFolder());
    // The test for empty comes first: two folders that are both missing would resolve to the same
    // empty text and seem equal.
    if (data.empty() || realFolder(m_workspace) != data)
        return false;
    why = installedDataFolder() + " is the example folder installed with Quillon, not a workspace to keep a "
                                  "history in; work in a copy of it (such as ~/Quillon) to keep one";
    return true;
}

// Touches no file. The methods that need the database call open() themselves when it is not open
// yet.
quHistory::quHistory(const wxString& workspace) : m_workspace(workspace) {}

quHistory::~quHistory()
{
    close();
}

// An empty workspace gives a path relative to the current folder; joining with a slash would point
// to the root of the file system.
wxString quHistory::folder() const
{
    return m_workspace.empty() ? wxString(s_pFolder) : m_workspace + "/" + s_pFolder;
}

wxString quHistory::path() const
{
    return folder() + "/" + s_pFile;
}

wxString quHistory::pendingPath() const
{
    return folder() + "/" + s_pPending;
}

// Remembered as well as applied, since openFile() sets it on each new connection.
void quHistory::setBusyTimeout(int milliseconds)
{
    m_iBusyTimeout = milliseconds;
    if (m_pDb)
        sqlite3_busy_timeout(m_pDb, m_iBusyTimeout);
}

// Logs the text each time, but adds it to the user's message just once. Paragraphs are parted by
// an empty line, and the test looks for the text as the whole message, its first paragraph or a
// later one.
void quHistory::say(const wxString& text)
{
    g_cLog.line("quHistory: %s", quLogText(text).c_str());
    // A second try that fails the same way is told once.
    if (m_message == text || m_message.StartsWith(text + "\n\n") || m_message.Contains("\n\n" + text))
        return;
    if (!m_message.empty())
        m_message += "\n\n";
    m_message += text;
}

// Hands the message over and leaves it empty, so the same text can be told again after the next
// failure.
wxString quHistory::takeMessage()
{
    wxString message;
    message.swap(m_message);
    return message;
}

// Speaks of the latest SQLite call on this connection, so it has to be asked before a ROLLBACK or
// another statement replaces the error.
wxString quHistory::lastError() const
{
    if (!m_pDb)
        return "the database is not open";
    // SQLite's message may quote a damaged file's bytes, which are no UTF-8:
    // the reason is never lost to them.
    const wxString message = quFromFileText(sqlite3_errmsg(m_pDb));
    // An empty message would leave the user without a reason, so the error number stands in for
    // it.
    return message.empty() ? wxString::Format("SQLite error %d", sqlite3_extended_errcode(m_pDb)) : message;
}

// Fixed width with the largest unit first, so comparing two of these as text compares their times.
// The ORDER BY clauses, the time filters of query() and tellUnconfirmed() rest on this.
wxString quHistory::nowUtc()
{
    return wxDateTime::UNow().Format("%Y-%m-%dT%H:%M:%S.%lZ", wxDateTime::UTC);
}

// Forgets what belongs to the connection. m_openWhy is left alone, since record() reads it after a
// failed open() to explain why the job had to wait.
void quHistory::close()
{
    if (m_pDb)
        sqlite3_close_v2(m_pDb);
    m_pDb = nullptr;
    m_bReadOnly = false;
    m_bImmutable = false;
    m_readOnlyWhy.clear();
    m_iFileVersion = 0;
}

namespace
{
// Why the user may not write the database at `file` in `folder` (SQLite
// writes its journal or log beside it), or empty.
wxString whyNotWritable(const wxString& file, const wxString& folder)
{
    if (::access(quToFileText(file).c_str(), W_OK) != 0)
        return "you may not write to " + file + " (" + quFromFileText(std::strerror(errno)) + ")";
    if (::access(quToFileText(folder.empty() ? wxString(".") : folder).c_str(), W_OK) != 0)
        return "you may not write in its folder " + folder + " (" + quFromFileText(std::strerror(errno)) + ")";
    return wxString();
}

// Whether the database reads: a reader of a database in write-ahead-log
// mode needs the log's shared-memory file, which it cannot make in a folder
// it may not write in.
bool readable(sqlite3* db)
{
    // Opening alone does not read the database file, so a small query is needed to bring such
    // trouble to light.
    return sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) == SQLITE_OK;
}

// `path` as an SQLite file URI.
std::string fileUri(const wxString& path)
{
    std::string uri = "file:";
    for (char c : quToFileText(path))
    {
        // In a URI these start an escape, the parameters and the fragment. A folder named "a?b" is
        // written as "a%3fb"; left raw, the path would end at the question mark.
        if (c == '%' || c == '?' || c == '#')
        {
            // Room for the percent sign, two hex digits and the closing NUL.
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02x", static_cast<unsigned char>(c));
            uri += hex;
        }
        else
            uri += c;
    }
    return uri;
}
} // namespace

// Makes the connection and decides whether it may write, but neither reads the version nor checks
// the tables; open() does that next. On failure m_pDb is null again and `why` is set. A reader
// falls back to an immutable open when the normal one cannot read.
bool quHistory::openFile(bool readOnly, wxString& why)
{
    // A user who may only read the file or its folder (a reviewer, an
    // auditor) reads it read-only: writing would fail at the first page
    // SQLite must journal, or at switching to the write-ahead log.
    const wxString mayNotWrite = !readOnly && wxFileExists(path()) ? whyNotWritable(path(), folder()) : wxString();
    const bool reader = readOnly || !mayNotWrite.empty();
    // One connection per store, used by one thread at a time: no locking
    // inside SQLite between threads (the file locks between programs stay).
    const int flags = reader ? SQLITE_OPEN_READONLY : (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    int rc = sqlite3_open_v2(quToFileText(path()).c_str(), &m_pDb, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    m_bImmutable = false;
    // The open succeeded but a query did not, so the handle is closed and replaced by a second
    // one.
    if (rc == SQLITE_OK && reader && !readable(m_pDb))
    {
        // Read as the file holds it, without the locks and the log's shared
        // memory that need a folder one may write in.
        sqlite3_close_v2(m_pDb);
        m_pDb = nullptr;
        // immutable=1 tells SQLite that the file will not change. It then takes no locks and does
        // not look at the log, so jobs still in the log of another program are not seen; open()
        // tells the user so through m_bImmutable.
        rc = sqlite3_open_v2((fileUri(path()) + "?immutable=1").c_str(), &m_pDb,
                             SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
        m_bImmutable = rc == SQLITE_OK;
    }
    if (rc != SQLITE_OK)
    {
        // SQLite usually gives a handle even when the open fails, and that handle holds the
        // message and has to be closed. Without a handle the text for the code has to do.
        why = m_pDb ? lastError() : wxString(sqlite3_errstr(rc));
        sqlite3_close_v2(m_pDb);
        m_pDb = nullptr;
        return false;
    }
    sqlite3_busy_timeout(m_pDb, m_iBusyTimeout);
    sqlite3_extended_result_codes(m_pDb, 1);
    // A file opened for writing that the user may only read is opened
    // read-only by SQLite.
    m_bReadOnly = reader || sqlite3_db_readonly(m_pDb, "main") == 1;
    // The reason found beforehand is the more exact one and goes first. When the caller asked for
    // read-only, it sets the reason itself.
    if (!mayNotWrite.empty())
        m_readOnlyWhy = mayNotWrite;
    else if (m_bReadOnly && !readOnly)
        m_readOnlyWhy = "the file is read-only";
    if (!m_bReadOnly)
    {
        // Every commit on the disk before it counts as done. On a local disk
        // the write-ahead log (readers never wait for a writer); on a network
        // share the rollback journal, since the log needs memory shared
        // between the programs, which computers on a network do not share.
        if (!quHistory_onNetworkShare(folder()))
            exec(m_pDb, "PRAGMA journal_mode=WAL");
        // The setting belongs to the connection, not to the file, so it is made on each open.
        exec(m_pDb, "PRAGMA synchronous=FULL");
    }
    return true;
}

// Does nothing when already open. After a failure the database is closed again, so the next call
// tries from the start. The order matters: the version decides between read-only and migration,
// the layout can be checked only after migrating, and jobs are changed or added only in a layout
// that passed the check.
bool quHistory::open()
{
    if (m_pDb)
        return true;
    // Tells the user and keeps the reason for the jobs that then cannot be
    // written.
    auto fail = [this](const wxString& what, wxString why) {
        // Asked before close(), because the message goes with the connection.
        if (why.empty())
            why = m_pDb ? lastError() : wxString("no reason was given");
        close();
        m_openWhy = why;
        say("The print history " + path() + " " + what + " (" + why + ").");
        return false;
    };
    const wxString folder = this->folder();
    wxString why;
    if (inInstalledData(why))
        return fail("is not kept", why);
    if (!quMakeFolder(folder, why))
        return fail("cannot be kept", why);
    if (!openFile(false, why))
        return fail("cannot be opened", why);
    // Tells a user without write permission why no job can be added. The plain read-only case is
    // not announced here; its reason waits in m_readOnlyWhy for the first job that has to be
    // written.
    if (!m_readOnlyWhy.empty() && m_readOnlyWhy != "the file is read-only")
        say("The print history " + path() + " was read read-only: " + m_readOnlyWhy +
            (m_bImmutable ? "; it was read as the file holds it, without the jobs another program may be writing "
                            "into it at this moment"
                          : "") +
            ".");
    bool ok = false;
    m_iFileVersion = userVersion(m_pDb, ok);
    if (!ok)
        return fail("cannot be read", lastError());
    if (m_iFileVersion > s_iSchemaVersion)
    {
        // close() sets the version back to 0, so it is carried over the second open.
        const int version = m_iFileVersion;
        close();
        if (!openFile(true, why))
            return fail("cannot be opened", why);
        m_iFileVersion = version;
        m_readOnlyWhy = "it was written by a newer version of Quillon";
        say(wxString::Format("The print history %s was written by a newer version of Quillon (layout version %d; "
                             "this version knows versions up to %d). It is shown read-only; jobs printed now are "
                             "kept in %s and added to it by a version that can write it.",
                             path(), version, s_iSchemaVersion, pendingPath()));
        return true;
    }
    // A new file has version 0 and runs through all the steps, so creating and updating a database
    // are one path.
    if (m_iFileVersion < s_iSchemaVersion)
    {
        // An older layout lacks columns the queries name, so a file that cannot be migrated is not
        // opened for reading either.
        if (m_bReadOnly)
            return fail("cannot be set up", m_readOnlyWhy);
        if (!migrate(why))
            return fail("cannot be brought up to date", why);
    }
    // A history whose tables or columns are gone is never read as empty.
    if (!checkLayout(why))
        return fail("is damaged", why);
    m_openWhy.clear();
    if (!m_bReadOnly)
    {
        // Both run before any caller starts work of its own. addPending() begins a transaction for
        // each job, and SQLite does not nest them, so it could not run inside one a caller had
        // begun.
        tellUnconfirmed();
        addPending();
    }
    return true;
}

// Tests that the listed tables and columns are there; further ones are accepted. For the label
// texts the first and the last of each side stand for the six. False comes with the reason, for a
// missing part as well as for a read error.
bool quHistory::checkLayout(wxString& why)
{
    struct Table { const char* name; std::vector<const char*> columns; };
    static const Table tables[] = {
        {"jobs", {"id", "uid", "time_utc", "user", "host", "command", "protocol", "protocol_sha256", "options",
                  "paper_name", "date_orient", "printer", "pdf_path", "first_row", "first_col", "copies", "pages",
                  "label_count", "reprint_of", "state", "pid"}},
        {"job_paper", {"job_id", "position", "key", "value"}},
        {"job_protocols", {"job_id", "position", "protocol", "protocol_sha256", "options", "first_label", "labels",
                           "sampling_date"}},
        {"labels", {"job_id", "seq", "page", "row", "col", "left0", "left5", "right0", "right5", "date", "protocol",
                    "sample_id", "reprint", "point"}},
        {"sample_ids", {"sample_id", "job_id"}},
        {"voids", {"sample_id", "time_utc", "user", "host", "reason"}},
    };
    // A newer layout has what this program reads, and perhaps more.
    for (const Table& table : tables)
    {
        Statement info(m_pDb, (std::string("PRAGMA table_info(") + table.name + ")").c_str());
        if (!info.ok())
        {
            why = lastError();
            return false;
        }
        std::set<wxString> columns;
        int rc;
        while ((rc = info.step()) == SQLITE_ROW)
            columns.insert(info.columnText(1));
        // Tells a read error from a table that merely ended, which would otherwise be reported as
        // missing columns.
        if (rc != SQLITE_DONE)
        {
            why = lastError();
            return false;
        }
        // table_info gives no rows and no error for a table that does not exist.
        if (columns.empty())
        {
            why = wxString("its table \"") + table.name + "\" is missing";
            return false;
        }
        for (const char* column : table.columns)
            if (!columns.count(column))
            {
                why = wxString("the column \"") + column + "\" of its table \"" + table.name + "\" is missing";
                return false;
            }
    }
    return true;
}

// Settles announced jobs left by programs that ended between announcing and confirming. The
// candidates are collected first; the reading statement is finalized before the updates begin.
void quHistory::tellUnconfirmed()
{
    // Jobs announced by a program that no longer runs: whether their pages
    // came out is not known. They are said once, then kept as not confirmed.
    std::vector<quHistoryJob> ended;
    {
        Statement intents(m_pDb, (std::string("SELECT ") + s_jobColumns + ", pid FROM jobs WHERE state = 'intent'")
                                     .c_str());
        const wxString host = wxGetHostName();
        while (intents.ok() && intents.step() == SQLITE_ROW)
        {
            quHistoryJob job;
            readJobRow(intents, job);
            // pid follows the twenty columns 0 to 19 of s_jobColumns.
            const long long pid = intents.columnInt(20);
            // Signal 0 sends nothing and just tests whether the process exists; EPERM means that
            // it exists but belongs to another user. Process numbers mean something on their own
            // computer only, hence the test of the host. A row with this program's own number does
            // not count as running.
            const bool running = job.host == host && pid > 0 && pid != ::getpid() &&
                                 (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
            // A process on another computer cannot be asked, so its job counts as ended once it
            // was announced before the start of the current day in UTC.
            const bool old = job.timeUtc < quHistory::nowUtc().Left(10) + "T00:00:00" && job.host != host;
            if ((job.host == host && !running) || old)
                ended.push_back(job);
        }
    }
    for (quHistoryJob& job : ended)
    {
        // The state is tested again in the UPDATE, since another program may settle or confirm the
        // job between the reading and this statement.
        Statement mark(m_pDb, "UPDATE jobs SET state = 'unconfirmed' WHERE id = ?1 AND state = 'intent'");
        if (!mark.ok())
            return;
        mark.integer(1, job.id);
        // No row changed means that another program was first and tells its own user; so the job
        // is said once.
        if (!mark.run() || sqlite3_changes(m_pDb) != 1)
            continue;
        say(wxString::Format("Job %lld (%s, %s) was being printed when its program ended: whether its %d labels "
                             "came out is not known. The print history shows it as not confirmed.",
                             job.id, job.protocol.empty() ? wxString("a protocol never saved") : job.protocol,
                             quHistory_localTime(job.timeUtc), job.labelCount));
    }
}

// Runs the missing steps and sets the new version in one transaction. SQLite rolls back table
// changes too, so a program killed halfway leaves the old layout with its old version number.
bool quHistory::migrate(wxString& why)
{
    // IMMEDIATE takes the write lock now, before the version is read, so two programs cannot both
    // decide to run the same step.
    if (!exec(m_pDb, "BEGIN IMMEDIATE"))
    {
        why = lastError();
        return false;
    }
    // Another program may have brought it forward meanwhile.
    bool ok = false;
    int version = userVersion(m_pDb, ok);
    // When another program has finished the work, the version is already current and no step runs.
    for (; ok && version < s_iSchemaVersion; ++version)
        ok = exec(m_pDb, s_migrations[version]);
    if (ok)
        ok = exec(m_pDb, wxString::Format("PRAGMA user_version = %d", version).utf8_str().data());
    if (ok)
        ok = exec(m_pDb, "COMMIT");
    if (!ok)
    {
        why = lastError();
        exec(m_pDb, "ROLLBACK");
        return false;
    }
    m_iFileVersion = version;
    return true;
}

// Adds a whole job in one transaction. A true result also covers a job already on record, whose id
// is then given back. insertLabels() may fill in sample IDs, which is why the job is not const.
bool quHistory::insert(quHistoryJob& job, long long* id, wxString& why, bool announced)
{
    bool known = false;
    if (!beginInsert(job, id, known, why, announced))
        return false;
    // Nothing was added, so the commit just ends the transaction; -1 leaves the stored label count
    // as it is.
    if (known)
        return endInsert(*id, -1, why);
    return insertLabels(*id, job.labels, announced, why) &&
           endInsert(*id, static_cast<long long>(job.labels.size()), why);
}

// Returns false so that a failing caller can end with a single return. The reason is taken before
// the ROLLBACK, which would replace it, and whatever `why` held is overwritten.
bool quHistory::rollback(wxString& why)
{
    why = lastError();
    exec(m_pDb, "ROLLBACK");
    return false;
}

// Begins the transaction and adds the job with its paper values and protocols. On success the
// transaction stays open, also when the job was known, and the caller has to end it. On failure it
// is ended already.
bool quHistory::beginInsert(quHistoryJob& job, long long* id, bool& known, wxString& why, bool announced)
{
    known = false;
    if (!exec(m_pDb, "BEGIN IMMEDIATE"))
    {
        why = lastError();
        return false;
    }
    {
        // A job from the pending file may be in already.
        Statement found(m_pDb, "SELECT id FROM jobs WHERE uid = ?1");
        // Looked up inside the write transaction, so no other program can add the same uid between
        // this test and the INSERT.
        if (!found.ok())
            return rollback(why);
        found.text(1, job.uid);
        const int rc = found.step();
        if (rc == SQLITE_ROW)
        {
            *id = found.columnInt(0);
            known = true;
            return true;
        }
        if (rc != SQLITE_DONE)
            return rollback(why);
    }
    Statement add(m_pDb, "INSERT INTO jobs(uid, time_utc, user, host, command, protocol, protocol_sha256, options,"
                         " paper_name, date_orient, printer, pdf_path, first_row, first_col, copies, pages,"
                         " label_count, reprint_of, state, pid) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10,"
                         " ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19, ?20)");
    if (!add.ok())
        return rollback(why);
    add.text(1, job.uid);
    add.text(2, job.timeUtc);
    add.text(3, job.user);
    add.text(4, job.host);
    add.text(5, job.command);
    add.text(6, job.protocol);
    add.text(7, job.protocolSha256);
    add.text(8, job.options);
    add.text(9, job.paperName);
    add.integer(10, job.dateOrient);
    add.text(11, job.printer);
    add.text(12, job.pdfPath);
    add.integer(13, job.firstRow);
    add.integer(14, job.firstCol);
    add.integer(15, job.copies);
    add.integer(16, job.pages);
    // Provisional for a job whose labels follow a page at a time; endInsert() stores the final
    // number.
    add.integer(17, job.labelCount);
    // 0 stands for no reprint and is stored as NULL, since the column refers to a job. Reading
    // turns NULL back into 0.
    if (job.reprintOf > 0)
        add.integer(18, job.reprintOf);
    else
        add.null(18);
    // An announced job carries the number of this process, so that a later open can tell whether
    // the program still runs. A confirmed job has nothing to wait for and gets 0.
    add.text(19, announced ? "intent" : "confirmed");
    add.integer(20, announced ? static_cast<long long>(::getpid()) : 0);
    if (!add.run())
        return rollback(why);
    // id is the table's rowid, so this is the id SQLite has just given to the job.
    const long long jobId = sqlite3_last_insert_rowid(m_pDb);

    Statement paper(m_pDb, "INSERT INTO job_paper(job_id, position, key, value) VALUES(?1, ?2, ?3, ?4)");
    if (!paper.ok())
        return rollback(why);
    // The index becomes the position, and loadJob() sorts by it to restore the order.
    for (size_t i = 0; i < job.paper.size(); ++i)
    {
        paper.integer(1, jobId);
        paper.integer(2, static_cast<long long>(i));
        paper.text(3, job.paper[i].key);
        paper.integer(4, job.paper[i].value);
        if (!paper.run())
            return rollback(why);
    }

    Statement protocol(m_pDb, "INSERT INTO job_protocols(job_id, position, protocol, protocol_sha256, options,"
                              " first_label, labels, sampling_date) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
    if (!protocol.ok())
        return rollback(why);
    // The position is more than an order: the protocol number of a label refers to it, and
    // reconcile() joins the two.
    for (size_t i = 0; i < job.protocols.size(); ++i)
    {
        const quHistoryProtocol& p = job.protocols[i];
        protocol.integer(1, jobId);
        protocol.integer(2, static_cast<long long>(i));
        protocol.text(3, p.path);
        protocol.text(4, p.sha256);
        protocol.text(5, p.options);
        protocol.integer(6, p.firstLabel);
        protocol.integer(7, p.labels);
        protocol.text(8, p.samplingDate);
        if (!protocol.run())
            return rollback(why);
    }
    *id = jobId;
    return true;
}

// Adds labels to the job of the open transaction; it may be called several times for one job, a
// page at a time. New sample IDs are written into the caller's labels, so they are known before
// the pages are made. On failure the transaction is rolled back, with the labels of earlier calls.
bool quHistory::insertLabels(long long jobId, std::vector<quHistoryLabel>& labels, bool announced, wxString& why)
{
    // Sample IDs: a label first printed gets one that was never given (an ID
    // is kept for good in sample_ids, whether its job is confirmed or not); a
    // reprint carries the ID it had.
    Statement taken(m_pDb, "INSERT OR IGNORE INTO sample_ids(sample_id, job_id) VALUES(?1, ?2)");
    if (!taken.ok())
        return rollback(why);
    for (quHistoryLabel& l : labels)
    {
        // Passed over are reprints, and labels without an ID when the job is not announced or the
        // label is blank. A label that brings its ID is registered even in a job that was not
        // announced.
        if (l.reprint > 0 || (l.sampleId.empty() && (!announced || !quHistory_hasText(l))))
            continue;
        // Noted before the loop fills the ID in; afterwards a drawn ID would look like one the
        // label had brought.
        const bool given = !l.sampleId.empty();
        for (int attempt = 0;; ++attempt)
        {
            if (!given)
                l.sampleId = quSampleId::make();
            taken.text(1, l.sampleId);
            taken.integer(2, jobId);
            // With OR IGNORE an ID already taken is no error: the statement succeeds and changes
            // no row, which the test of sqlite3_changes() below notices.
            if (!taken.run())
                return rollback(why);
            // A label of a job kept pending elsewhere keeps its ID even in the
            // unlikely case that the ID was given meanwhile.
            if (sqlite3_changes(m_pDb) == 1 || given)
                break;
            // A bound for the loop: it gives up when the 102nd drawn ID (attempt 101) is taken
            // too.
            if (attempt > 100)
            {
                // rollback() writes the text of the last SQLite error into `why`, so the real
                // reason is set after it.
                rollback(why);
                why = "no new sample ID could be found";
                return false;
            }
        }
    }

    Statement label(m_pDb, "INSERT INTO labels(job_id, seq, page, row, col, left0, left1, left2, left3, left4,"
                           " left5, right0, right1, right2, right3, right4, right5, date, protocol, sample_id,"
                           " reprint, point) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14,"
                           " ?15, ?16, ?17, ?18, ?19, ?20, ?21, ?22)");
    if (!label.ok())
        return rollback(why);
    // One buffer for each text bound in a row, as the bytes are not copied: twelve lines, then the
    // date, the sample ID and the point, fifteen in all. They keep their memory from label to
    // label.
    std::string texts[2 * quHistoryLabel::LINES + 3];
    for (const quHistoryLabel& l : labels)
    {
        label.integer(1, jobId);
        label.integer(2, l.seq);
        label.integer(3, l.page);
        label.integer(4, l.row);
        label.integer(5, l.col);
        // The left texts are parameters 6 to 11 and the right ones 12 to 17, so the date follows
        // at 18.
        for (int i = 0; i < quHistoryLabel::LINES; ++i)
        {
            label.text(6 + i, l.left[i], texts[i]);
            label.text(6 + quHistoryLabel::LINES + i, l.right[i], texts[quHistoryLabel::LINES + i]);
        }
        label.text(18, l.date, texts[2 * quHistoryLabel::LINES]);
        label.integer(19, l.protocol);
        label.text(20, l.sampleId, texts[2 * quHistoryLabel::LINES + 1]);
        label.integer(21, l.reprint);
        label.text(22, l.point, texts[2 * quHistoryLabel::LINES + 2]);
        if (!label.run())
            return rollback(why);
    }
    return true;
}

// Stores the label count and commits. A negative count leaves the stored one alone. Whatever the
// result, the transaction is over afterwards.
bool quHistory::endInsert(long long jobId, long long labelCount, wxString& why)
{
    if (labelCount >= 0)
    {
        Statement count(m_pDb, "UPDATE jobs SET label_count = ?2 WHERE id = ?1");
        if (!count.ok())
            return rollback(why);
        count.integer(1, jobId);
        count.integer(2, labelCount);
        if (!count.run())
            return rollback(why);
    }
    return exec(m_pDb, "COMMIT") || rollback(why);
}

// Who and when, for a job about to be written.
void quHistory::stamp(quHistoryJob& job)
{
    // Fields already filled are kept. A job whose announcement failed therefore goes to record()
    // with the same uid and time, and cannot end up on record twice.
    if (job.uid.empty())
        job.uid = newUid();
    if (job.timeUtc.empty())
        job.timeUtc = nowUtc();
    if (job.user.empty())
        job.user = wxGetUserId();
    if (job.host.empty())
        job.host = wxGetHostName();
    // A job made a page at a time holds no labels here, and the count its caller has set stays.
    if (!job.labels.empty())
        job.labelCount = static_cast<int>(job.labels.size());
    // Has to come after the count, which becomes the number of labels of a job's single protocol.
    quHistory_settleProtocols(job);
}

// The way for a job whose labels are all at hand. A step that fails has already ended the
// transaction, so nothing is left to cancel.
bool quHistory::announce(quHistoryJob& job)
{
    return beginAnnounce(job) && announceLabels(job, job.labels) && endAnnounce(job);
}

// On success the write transaction stays open until endAnnounce() or cancelAnnounce(), and other
// programs that want to write have to wait. Methods that begin a transaction of their own, such as
// loadJob(), fail in between. job.id stays 0 until the commit.
bool quHistory::beginAnnounce(quHistoryJob& job)
{
    stamp(job);
    // With id 0, confirm() hands the job to record(), so a job that could not be announced still
    // gets its chance after printing.
    job.id = 0;
    job.confirmed = false;
    m_announcing = 0;
    wxString why;
    // Returns without a message; record() gives the reason when the job comes to it.
    if (inInstalledData(why))
        return false;
    if (!m_pDb)
        open();
    // open() has told the user already, or the history is read-only; in both cases record() can
    // still keep the job in the pending file.
    if (!m_pDb || m_bReadOnly)
        return false;
    long long id = 0;
    bool known = false;
    if (!beginInsert(job, &id, known, why, true))
    {
        say("The print history " + path() + " cannot be written (" + why + ").");
        return false;
    }
    if (known)
    {
        // An announced job is always new: a uid on record already is
        // another job's.
        exec(m_pDb, "ROLLBACK");
        say("The print history " + path() + " already has a job " + job.uid + ".");
        return false;
    }
    // Marks the transaction as open for the methods below, which refuse to work while this is 0.
    m_announcing = id;
    return true;
}

// The sequence numbers must go on from one call to the next, since job and number together are the
// primary key of a label.
bool quHistory::announceLabels(quHistoryJob& job, std::vector<quHistoryLabel>& labels)
{
    if (m_announcing <= 0)
        return false;
    wxString why;
    if (insertLabels(m_announcing, labels, true, why))
        return true;
    // insertLabels() has rolled back the whole job, so later calls and endAnnounce() must not go
    // on with it.
    m_announcing = 0;
    say("The print history " + path() + " cannot be written (" + why + ").");
    job.id = 0;
    return false;
}

// The count comes from job.labelCount, not from the rows added. A caller that announced page by
// page has to set it before this call.
bool quHistory::endAnnounce(quHistoryJob& job)
{
    if (m_announcing <= 0)
        return false;
    const long long id = m_announcing;
    m_announcing = 0;
    wxString why;
    if (!endInsert(id, job.labelCount, why))
    {
        say("The print history " + path() + " cannot be written (" + why + ").");
        job.id = 0;
        return false;
    }
    // Given only after the commit, so a job with an id is really on record.
    job.id = id;
    return true;
}

// Undoes the whole announcement, with the sample IDs drawn for it, since those were never
// committed. It may be called at any time: without an open announcement it does nothing.
void quHistory::cancelAnnounce()
{
    if (m_announcing <= 0)
        return;
    m_announcing = 0;
    exec(m_pDb, "ROLLBACK");
}

// Notes that the pages of an announced job were made, with the final printer, file, copies, pages
// and count. When a print left pages out, their labels are removed in the same transaction, so job
// and labels agree.
quHistoryRecorded quHistory::confirm(quHistoryJob& job)
{
    // A job without an id was never announced and is recorded now. One already confirmed goes the
    // same way; its uid is found there and nothing is added again.
    if (job.id <= 0 || job.confirmed)
        return record(job);
    // A job made a page at a time holds no labels: it keeps them all.
    const bool pruned = !job.labels.empty();
    if (pruned)
        job.labelCount = static_cast<int>(job.labels.size());
    wxString why;
    bool ok = exec(m_pDb, "BEGIN IMMEDIATE");
    if (ok)
    {
        Statement update(m_pDb, "UPDATE jobs SET state = 'confirmed', pid = 0, printer = ?2, pdf_path = ?3,"
                                " copies = ?4, pages = ?5, label_count = ?6 WHERE id = ?1");
        ok = update.ok();
        if (ok)
        {
            update.integer(1, job.id);
            update.text(2, job.printer);
            update.text(3, job.pdfPath);
            update.integer(4, job.copies);
            update.integer(5, job.pages);
            update.integer(6, job.labelCount);
            // A run that changes no row is a failure too: the announced job is no longer there.
            ok = update.run() && sqlite3_changes(m_pDb) == 1;
        }
    }
    // Labels of pages not printed (a print of some pages) are taken off.
    if (ok && pruned)
    {
        // Compares the numbers first, so that the usual case of a job printed completely costs no
        // more than a count.
        Statement count(m_pDb, "SELECT COUNT(*) FROM labels WHERE job_id = ?1");
        ok = count.ok();
        if (ok)
        {
            count.integer(1, job.id);
            ok = count.step() == SQLITE_ROW;
        }
        if (ok && count.columnInt(0) != job.labelCount)
        {
            // All sequence numbers are made negative, those still in the job are turned back, and
            // what stays negative is deleted. With 1 to 4 stored and 3 and 4 printed, -1 and -2
            // are left over and go. This needs numbers from 1 up, as 0 has no negative.
            Statement clear(m_pDb, "UPDATE labels SET seq = -seq WHERE job_id = ?1");
            Statement keep(m_pDb, "UPDATE labels SET seq = -seq WHERE job_id = ?1 AND seq = -?2");
            Statement drop(m_pDb, "DELETE FROM labels WHERE job_id = ?1 AND seq < 0");
            ok = clear.ok() && keep.ok() && drop.ok();
            if (ok)
            {
                clear.integer(1, job.id);
                ok = clear.run();
            }
            for (const quHistoryLabel& l : job.labels)
            {
                if (!ok)
                    break;
                keep.integer(1, job.id);
                keep.integer(2, l.seq);
                ok = keep.run();
            }
            if (ok)
            {
                drop.integer(1, job.id);
                ok = drop.run();
            }
        }
    }
    if (ok)
        ok = exec(m_pDb, "COMMIT");
    if (ok)
    {
        job.confirmed = true;
        return quHISTORY_RECORDED;
    }
    // Taken before the ROLLBACK, which would replace the error.
    why = lastError();
    exec(m_pDb, "ROLLBACK");
    // The job stays on record as not confirmed: the user learns that its
    // pages were made although the history does not say so.
    say("The print history " + path() + " could not note that job " + wxString::Format("%lld", job.id) +
        " was printed (" + why + "); it is shown as not confirmed.");
    return quHISTORY_LOST;
}

// Takes an announced job off the record when nothing was printed. Its sample IDs stay in
// sample_ids on purpose, so they are never given to another label.
void quHistory::withdraw(const quHistoryJob& job)
{
    if (job.id <= 0 || job.confirmed || !m_pDb)
        return;
    // One transaction for the four deletions, the rows that refer to the job first and the job
    // itself last. The first failure skips the rest.
    bool ok = exec(m_pDb, "BEGIN IMMEDIATE");
    for (const char* sql : {"DELETE FROM labels WHERE job_id = ?1", "DELETE FROM job_paper WHERE job_id = ?1",
                            "DELETE FROM job_protocols WHERE job_id = ?1",
                            "DELETE FROM jobs WHERE id = ?1 AND state = 'intent'"})
    {
        if (!ok)
            break;
        Statement drop(m_pDb, sql);
        ok = drop.ok();
        if (ok)
        {
            drop.integer(1, job.id);
            ok = drop.run();
        }
    }
    if (ok && exec(m_pDb, "COMMIT"))
        return;
    exec(m_pDb, "ROLLBACK");
    say("The print history " + path() + " still shows job " + wxString::Format("%lld", job.id) +
        ", which was not printed, as not confirmed (" + lastError() + ").");
}

// Puts a printed job on record in one step, or into the pending file when the database cannot take
// it. The result tells which: RECORDED, PENDING, NOT_KEPT in the installed folder, or LOST when
// both ways failed.
quHistoryRecorded quHistory::record(quHistoryJob& job)
{
    // Before anything else, so that the database and the pending file get the same uid whichever
    // of them takes the job.
    stamp(job);
    job.confirmed = true;

    wxString why;
    if (inInstalledData(why))
    {
        say("This job is not on record: " + why + ".");
        return quHISTORY_NOT_KEPT;
    }
    if (!m_pDb)
        open();
    // Three causes lead to the pending file: no database, a read-only one, or a failed insert,
    // which has set `why` itself.
    if (!m_pDb)
        why = m_openWhy;
    else if (m_bReadOnly)
        why = m_readOnlyWhy;
    else
    {
        long long id = 0;
        if (insert(job, &id, why))
        {
            job.id = id;
            return quHISTORY_RECORDED;
        }
    }
    // The job has no row in the database, so it must not keep an id that confirm() or withdraw()
    // would act on.
    job.id = 0;
    wxString pendingWhy;
    if (keepPending(job, pendingWhy))
    {
        say("The print history " + path() + " cannot be written (" + why + "). This job is kept in " +
            pendingPath() + " and will be added to the history when it can be written again.");
        return quHISTORY_PENDING;
    }
    say("The print history " + path() + " cannot be written (" + why + "), and the job cannot be kept in " +
        pendingPath() + " either (" + pendingWhy + "). This job is not on record.");
    return quHISTORY_LOST;
}

// Adds the job to the end of the pending file: lock, read all, append, replace. The lock is held
// until the new file is in place, so two programs cannot both start from the same old text and
// lose a job.
bool quHistory::keepPending(const quHistoryJob& job, wxString& why)
{
    if (inInstalledData(why))
        return false;
    const wxString folder = this->folder();
    if (!quMakeFolder(folder, why))
        return false;
    // What may not be written (a folder, a device, a read-only file) is
    // refused before anything opens it.
    if (!quOutput_check(pendingPath(), quOutputKind::JOURNAL, why))
        return false;
    // Creates the file when needed, since there has to be something to lock.
    const int fd = openLocked(quToFileText(pendingPath()), true);
    if (fd < 0)
    {
        why = quErrnoText(errno);
        return false;
    }
    std::string text;
    if (!readWhole(fd, text))
    {
        why = quErrnoText(errno);
        ::close(fd);
        return false;
    }
    // A block cut short by a program killed while writing it ends without a
    // newline: the next block starts on a line of its own.
    if (!text.empty() && text.back() != '\n')
        text += '\n';
    text += quHistory_pendingText(job);
    // The whole file is replaced, so a program killed meanwhile leaves it as
    // it was.
    const bool ok = quOutput_writeFile(pendingPath(), quOutputKind::JOURNAL, text, why);
    ::close(fd);
    return ok;
}

// Takes the waiting jobs into the database, each in a transaction of its own, so one that fails
// does not hold back the others. Those not added stay in the file, as do blocks of a newer layout.
void quHistory::addPending()
{
    const std::string name = quToFileText(pendingPath());
    const int fd = openLocked(name, false);
    // Usually there simply is no such file, so nothing is said.
    if (fd < 0)
        return;
    std::string text;
    if (!readWhole(fd, text))
    {
        say("The jobs kept in " + pendingPath() + " cannot be read (" + quErrnoText(errno) + ").");
        ::close(fd);
        return;
    }
    int added = 0;
    std::string kept;
    wxString why;
    for (PendingBlock& block : splitPending(text))
    {
        long long id = 0;
        // insert() also succeeds for a job already on record. So a program killed after the commit
        // but before the file was removed adds nothing twice at the next start.
        if (block.known && insert(block.job, &id, why))
            ++added;
        else
            kept += block.text;
    }
    bool ok = true;
    int removeError = 0;
    // Removed while the lock is held. A program waiting in keepPending() then notices that its
    // file lost the name, and makes a new one.
    if (kept.empty())
    {
        ok = ::unlink(name.c_str()) == 0;
        removeError = errno;
    }
    else if (added > 0)
    {
        // The jobs not added stay; the file is replaced in one step.
        wxString writeWhy;
        // A failure here is just logged: the jobs added are recognised by their uid next time.
        ok = quOutput_writeFile(pendingPath(), quOutputKind::JOURNAL, kept, writeWhy);
        if (!ok)
            g_cLog.line("quHistory: pending file not rewritten: %s", quLogText(writeWhy).c_str());
    }
    ::close(fd);
    if (added > 0)
        say(wxString::Format(added == 1 ? "%d print job kept in %s while the history could not be written was "
                                          "added to the history."
                                        : "%d print jobs kept in %s while the history could not be written were "
                                          "added to the history.",
                             added, pendingPath()));
    if (!kept.empty())
        say(wxString::Format("Jobs are still waiting in %s to be added to the print history%s.", pendingPath(),
                             why.empty() ? wxString() : " (" + why + ")"));
    else if (!ok)
        say("The jobs of " + pendingPath() + " are in the print history, but the file cannot be removed (" +
            quErrnoText(removeError) + "); they will not be added twice.");
}

// Reads without the lock, since the file is replaced as a whole. Blocks of a newer layout are not
// counted, and a file that is missing or cannot be read counts as 0.
int quHistory::pendingCount() const
{
    const int fd = ::open(quToFileText(pendingPath()).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    std::string text;
    const bool ok = readWhole(fd, text);
    ::close(fd);
    if (!ok)
        return 0;
    int count = 0;
    for (const PendingBlock& block : splitPending(text))
        count += block.known ? 1 : 0;
    return count;
}

// Newest jobs first, with their protocols but without labels or paper values, which loadJob()
// reads. An empty result may mean a failure, so callers look at m_bReadFailed too.
std::vector<quHistoryJob> quHistory::query(const quHistoryFilter& filter)
{
    std::vector<quHistoryJob> jobs;
    m_bReadFailed = false;
    if (!m_pDb && !open())
    {
        m_bReadFailed = true;
        return jobs;
    }
    // WHERE 1 is true for each row and lets every condition below start with AND, whichever of
    // them are there.
    std::string sql = std::string("SELECT ") + s_jobColumns + " FROM jobs WHERE 1";
    // Searches job_protocols and not the job's own column, so a job of several protocols is found
    // by each of them. The parameters are numbered, so each keeps its place when others are left
    // out.
    if (!filter.protocol.empty())
        sql += " AND id IN (SELECT job_id FROM job_protocols WHERE protocol = ?1)";
    // The start is included and the end is not, so periods that follow each other share no job.
    if (!filter.fromUtc.empty())
        sql += " AND time_utc >= ?2";
    if (!filter.toUtc.empty())
        sql += " AND time_utc < ?3";
    sql += " ORDER BY time_utc DESC, id DESC LIMIT ?4";
    Statement stmt(m_pDb, sql.c_str());
    if (!stmt.ok())
    {
        m_bReadFailed = true;
        say("The print history " + path() + " cannot be read (" + lastError() + ").");
        return jobs;
    }
    if (!filter.protocol.empty())
        stmt.text(1, filter.protocol);
    if (!filter.fromUtc.empty())
        stmt.text(2, filter.fromUtc);
    if (!filter.toUtc.empty())
        stmt.text(3, filter.toUtc);
    // A negative LIMIT means no limit in SQLite.
    stmt.integer(4, filter.limit > 0 ? filter.limit : -1);
    int rc;
    while ((rc = stmt.step()) == SQLITE_ROW)
    {
        jobs.emplace_back();
        readJobRow(stmt, jobs.back());
    }
    for (quHistoryJob& job : jobs)
        readProtocols(m_pDb, job);
    if (rc != SQLITE_DONE)
    {
        m_bReadFailed = true;
        say("The print history " + path() + " cannot be read completely (" + lastError() + ").");
    }
    return jobs;
}

std::vector<wxString> quHistory::protocols()
{
    std::vector<wxString> names;
    if (!m_pDb && !open())
        return names;
    Statement stmt(m_pDb, "SELECT DISTINCT protocol FROM job_protocols ORDER BY protocol");
    while (stmt.ok() && stmt.step() == SQLITE_ROW)
        names.push_back(stmt.columnText(0));
    return names;
}

// Reads one job with everything that belongs to it. `job` is replaced when the job is found and
// left as it was otherwise.
bool quHistory::loadJob(long long id, quHistoryJob& job)
{
    if (!m_pDb && !open())
        return false;
    // One read transaction, so that the job and its labels agree.
    if (!exec(m_pDb, "BEGIN"))
        return false;
    bool found = false;
    {
        Statement stmt(m_pDb, (std::string("SELECT ") + s_jobColumns + " FROM jobs WHERE id = ?1").c_str());
        if (stmt.ok())
        {
            stmt.integer(1, id);
            if (stmt.step() == SQLITE_ROW)
            {
                job = quHistoryJob();
                readJobRow(stmt, job);
                found = true;
            }
        }
    }
    if (found)
    {
        Statement paper(m_pDb, "SELECT key, value FROM job_paper WHERE job_id = ?1 ORDER BY position");
        if (paper.ok())
        {
            paper.integer(1, id);
            while (paper.step() == SQLITE_ROW)
                job.paper.push_back({paper.columnText(0), static_cast<int>(paper.columnInt(1))});
        }
        readProtocols(m_pDb, job);
        Statement labels(m_pDb, "SELECT seq, page, row, col, left0, left1, left2, left3, left4, left5, right0,"
                                " right1, right2, right3, right4, right5, date, protocol, sample_id, reprint, point"
                                " FROM labels WHERE job_id = ?1 ORDER BY seq");
        if (labels.ok())
        {
            // Sorted by sequence number, so the last label of the job is at the back, where
            // lastSheet() starts looking.
            labels.integer(1, id);
            job.labels.reserve(job.labelCount);
            while (labels.step() == SQLITE_ROW)
            {
                quHistoryLabel l;
                l.seq = static_cast<int>(labels.columnInt(0));
                l.page = static_cast<int>(labels.columnInt(1));
                l.row = static_cast<int>(labels.columnInt(2));
                l.col = static_cast<int>(labels.columnInt(3));
                // The left texts are columns 4 to 9 and the right ones 10 to 15, so the date
                // follows at 16.
                for (int i = 0; i < quHistoryLabel::LINES; ++i)
                {
                    l.left[i] = labels.columnText(4 + i);
                    l.right[i] = labels.columnText(4 + quHistoryLabel::LINES + i);
                }
                l.date = labels.columnText(16);
                l.protocol = static_cast<int>(labels.columnInt(17));
                l.sampleId = labels.columnText(18);
                l.reprint = static_cast<int>(labels.columnInt(19));
                l.point = labels.columnText(20);
                job.labels.push_back(l);
            }
        }
    }
    // Nothing was written; this ends the read transaction and lets go of the snapshot.
    exec(m_pDb, "COMMIT");
    return found;
}

// Decides by the type number the kernel reports for the file system. When it cannot be asked, the
// folder counts as local.
bool quHistory_onNetworkShare(const wxString& folder)
{
    struct statfs fs;
    if (::statfs(quToFileText(folder.empty() ? wxString(".") : folder).c_str(), &fs) != 0)
        return false;
    // Made unsigned because some of the numbers have the top bit set, such as 0xFF534D42, and
    // would be negative in a signed 32-bit field.
    switch (static_cast<unsigned long>(fs.f_type))
    {
    case 0x6969UL:     // NFS
    case 0x517BUL:     // SMB
    case 0xFF534D42UL: // CIFS
    case 0xFE534D42UL: // SMB2
    // What lies behind a FUSE mount cannot be seen here, so it counts as a share. For a local one
    // this costs no more than readers having to wait for a writer.
    case 0x65735546UL: // FUSE (sshfs and the like)
    case 0x5346414FUL: // AFS
    case 0x01021997UL: // 9P
    case 0x00C36400UL: // Ceph
    case 0x47504653UL: // GPFS
    case 0x0BD00BD0UL: // Lustre
        return true;
    default:
        return false;
    }
}

// ---- Sample IDs ----

bool quHistory::findSample(const wxString& id, quHistorySample& sample)
{
    // Fills in each print of a sample ID and its voiding. False means that no print was found, or
    // that the reading failed when m_bReadFailed is set.
    sample = quHistorySample();
    sample.id = id;
    m_bReadFailed = false;
    if (!m_pDb && !open())
    {
        m_bReadFailed = true;
        return false;
    }
    std::vector<std::pair<long long, int>> where; // job, seq
    {
        // Reprints have a number above 0, so the first print comes before them.
        Statement labels(m_pDb, "SELECT job_id, seq FROM labels WHERE sample_id = ?1 ORDER BY reprint, job_id");
        if (!labels.ok())
        {
            m_bReadFailed = true;
            say("The print history " + path() + " cannot be read (" + lastError() + ").");
            return false;
        }
        labels.text(1, id);
        while (labels.step() == SQLITE_ROW)
            where.emplace_back(labels.columnInt(0), static_cast<int>(labels.columnInt(1)));
    }
    for (const auto& [jobId, seq] : where)
    {
        quHistoryJob job;
        if (!loadJob(jobId, job))
            continue;
        quHistorySamplePrint print;
        // The sequence number is unique within a job, so at most one label matches.
        for (const quHistoryLabel& l : job.labels)
            if (l.seq == seq)
                print.label = l;
        // Emptied before the job is copied into the print, which keeps its one label and not the
        // whole sheet.
        job.labels.clear();
        print.job = job;
        sample.prints.push_back(print);
    }
    Statement voided(m_pDb, "SELECT time_utc, user, host, reason FROM voids WHERE sample_id = ?1");
    if (voided.ok())
    {
        voided.text(1, id);
        if (voided.step() == SQLITE_ROW)
        {
            sample.voided = true;
            sample.voidedUtc = voided.columnText(0);
            sample.voidedBy = voided.columnText(1);
            sample.voidedOn = voided.columnText(2);
            sample.voidReason = voided.columnText(3);
        }
    }
    return !sample.prints.empty();
}

// Reads the sample first, so that an unknown or already voided ID is answered without a write.
// `sample` then holds the state after the call.
quHistory::VoidResult quHistory::voidSample(const wxString& id, const wxString& reason, quHistorySample& sample)
{
    // findSample() returns false in both cases; m_bReadFailed tells a history that cannot be read
    // from an ID that is not in it.
    if (!findSample(id, sample))
        return m_bReadFailed ? VoidResult::FAILED : VoidResult::UNKNOWN;
    if (sample.voided)
        return VoidResult::ALREADY;
    if (m_bReadOnly)
    {
        say("The print history " + path() + " cannot be written (" + m_readOnlyWhy + ").");
        return VoidResult::FAILED;
    }
    // A plain INSERT, so the first voiding stands: a second one for the same ID breaks the primary
    // key instead of replacing who voided it and why.
    Statement add(m_pDb, "INSERT INTO voids(sample_id, time_utc, user, host, reason) VALUES(?1, ?2, ?3, ?4, ?5)");
    const wxString now = nowUtc();
    if (add.ok())
    {
        add.text(1, id);
        add.text(2, now);
        add.text(3, wxGetUserId());
        add.text(4, wxGetHostName());
        add.text(5, reason);
        if (add.run())
        {
            sample.voided = true;
            sample.voidedUtc = now;
            sample.voidedBy = wxGetUserId();
            sample.voidedOn = wxGetHostName();
            sample.voidReason = reason;
            return VoidResult::VOIDED;
        }
    }
    // Voided meanwhile by another program: the primary key says so.
    if (sqlite3_extended_errcode(m_pDb) == SQLITE_CONSTRAINT_PRIMARYKEY && findSample(id, sample) && sample.voided)
        return VoidResult::ALREADY;
    say("The print history " + path() + " cannot be written (" + lastError() + ").");
    return VoidResult::FAILED;
}

// Holds just the voided samples of the job, by sample ID; an ID that is not in the map is not
// voided. An empty map may also mean a failed read, which m_bReadFailed shows.
std::map<wxString, quHistorySample> quHistory::voidsOfJob(long long jobId)
{
    std::map<wxString, quHistorySample> voids;
    m_bReadFailed = false;
    if (!m_pDb && !open())
    {
        m_bReadFailed = true;
        return voids;
    }
    // DISTINCT because one ID can stand on several labels of the same job.
    Statement stmt(m_pDb, "SELECT DISTINCT v.sample_id, v.time_utc, v.user, v.host, v.reason"
                          " FROM labels l JOIN voids v ON v.sample_id = l.sample_id"
                          " WHERE l.job_id = ?1 AND l.sample_id <> ''");
    if (!stmt.ok())
    {
        m_bReadFailed = true;
        say("The print history " + path() + " cannot be read (" + lastError() + ").");
        return voids;
    }
    stmt.integer(1, jobId);
    int rc;
    while ((rc = stmt.step()) == SQLITE_ROW)
    {
        quHistorySample& sample = voids[stmt.columnText(0)];
        sample.id = stmt.columnText(0);
        sample.voided = true;
        sample.voidedUtc = stmt.columnText(1);
        sample.voidedBy = stmt.columnText(2);
        sample.voidedOn = stmt.columnText(3);
        sample.voidReason = stmt.columnText(4);
    }
    if (rc != SQLITE_DONE)
    {
        m_bReadFailed = true;
        say("The print history " + path() + " cannot be read completely (" + lastError() + ").");
    }
    return voids;
}

// Counts labels by protocol and sampling date. `printed` and `reprinted` count confirmed jobs;
// `voided` counts first prints in any state, so such a label may be in two counts. A label
// printed, voided and reprinted once, all confirmed, gives 1 printed, 1 reprinted, 1 voided and 0
// not confirmed.
std::vector<quHistoryReconcileRow> quHistory::reconcile(const wxString& samplingDate)
{
    std::vector<quHistoryReconcileRow> rows;
    m_bReadFailed = false;
    if (!m_pDb && !open())
    {
        m_bReadFailed = true;
        return rows;
    }
    // Every label with a sample ID, by the protocol and sampling date of the
    // protocol that made it.
    std::string sql =
        "SELECT p.protocol, p.sampling_date,"
        " SUM(CASE WHEN j.state = 'confirmed' AND l.reprint = 0 THEN 1 ELSE 0 END),"
        " SUM(CASE WHEN j.state = 'confirmed' AND l.reprint > 0 THEN 1 ELSE 0 END),"
        " SUM(CASE WHEN l.reprint = 0 AND EXISTS(SELECT 1 FROM voids v WHERE v.sample_id = l.sample_id)"
        "  THEN 1 ELSE 0 END),"
        " SUM(CASE WHEN j.state <> 'confirmed' THEN 1 ELSE 0 END)"
        " FROM labels l JOIN jobs j ON j.id = l.job_id"
        " JOIN job_protocols p ON p.job_id = l.job_id AND p.position = l.protocol"
        " WHERE l.sample_id <> ''";
    // Without a date all sampling dates are counted, each in rows of its own.
    if (!samplingDate.empty())
        sql += " AND p.sampling_date = ?1";
    sql += " GROUP BY p.protocol, p.sampling_date ORDER BY p.protocol, p.sampling_date";
    Statement stmt(m_pDb, sql.c_str());
    if (!stmt.ok())
    {
        m_bReadFailed = true;
        say("The print history " + path() + " cannot be read (" + lastError() + ").");
        return rows;
    }
    if (!samplingDate.empty())
        stmt.text(1, samplingDate);
    int rc;
    while ((rc = stmt.step()) == SQLITE_ROW)
    {
        quHistoryReconcileRow row;
        row.protocol = stmt.columnText(0);
        row.samplingDate = stmt.columnText(1);
        row.printed = static_cast<int>(stmt.columnInt(2));
        row.reprinted = static_cast<int>(stmt.columnInt(3));
        row.voided = static_cast<int>(stmt.columnInt(4));
        row.notConfirmed = static_cast<int>(stmt.columnInt(5));
        rows.push_back(row);
    }
    if (rc != SQLITE_DONE)
    {
        m_bReadFailed = true;
        say("The print history " + path() + " cannot be read completely (" + lastError() + ").");
    }
    return rows;
}

// Works out where the next job can start on a sheet already begun. Cells are counted down the
// columns, as in lastSheet(): with 8 rows and 11 cells used, 11 / 8 = 1 and 11 % 8 = 3, so the
// text says row 4, column 2.
quHistoryNextCell quHistory_nextCell(const quHistorySheetUse& use, const wxString& paperName, const wxString& printer,
                                     int cells, int rows)
{
    quHistoryNextCell next;
    const wxString where = printer.empty() ? wxString("in PDF files") : "on the printer \"" + printer + "\"";
    // Cells and rows both have to agree: 40 cells may be 8 rows by 5 columns or 10 by 4, and the
    // same count would then mean another place. The test of rows also guards the division below.
    if (use.job > 0 && use.used < use.cells && use.cells == cells && use.rows == rows && rows > 0)
    {
        next.continues = true;
        next.offsetX = use.used / rows;
        next.offsetY = use.used % rows;
        next.text = wxString::Format("start at row %d, column %d: the last \"", next.offsetY + 1, next.offsetX + 1) +
                    paperName + "\" sheet " + where +
                    wxString::Format(" has %d label%s used (job %lld)", use.used, use.used == 1 ? "" : "s", use.job);
    }
    else if (use.job > 0)
        next.text = "start on a new sheet: the last \"" + paperName + "\" sheet " + where +
                    (use.cells == cells && use.rows == rows ? wxString::Format(" is full (job %lld)", use.job)
                                                            : wxString::Format(" is of another layout (job %lld)", use.job));
    else
        next.text = "start on a new sheet: no \"" + paperName + "\" sheet " + where + " is on record";
    return next;
}

// Tells how far the last sheet of this paper was filled, on the given printer or, when that is
// empty, in PDF files. A result with job 0 means that there is nothing to continue.
quHistorySheetUse quHistory::lastSheet(const wxString& paperName, const wxString& printer)
{
    quHistorySheetUse use;
    m_bReadFailed = false;
    if (!m_pDb && !open())
    {
        m_bReadFailed = true;
        return use;
    }
    // The newest confirmed job on that paper and output, and its last label.
    Statement last(m_pDb, printer.empty()
                              ? "SELECT id FROM jobs WHERE state = 'confirmed' AND paper_name = ?1 AND pdf_path <> ''"
                                " ORDER BY time_utc DESC, id DESC LIMIT 1"
                              : "SELECT id FROM jobs WHERE state = 'confirmed' AND paper_name = ?1 AND printer = ?2"
                                " ORDER BY time_utc DESC, id DESC LIMIT 1");
    if (!last.ok())
    {
        m_bReadFailed = true;
        return use;
    }
    last.text(1, paperName);
    if (!printer.empty())
        last.text(2, printer);
    if (last.step() != SQLITE_ROW)
        return use;
    const long long jobId = last.columnInt(0);
    quHistoryJob job;
    if (!loadJob(jobId, job) || job.labels.empty())
        return use;
    // A job recorded without its paper layout gives 0 here; the cells used cannot be worked out
    // then.
    const int rows = job.paperValue("rows", 0), cols = job.paperValue("cols", 0);
    if (rows <= 0 || cols <= 0)
        return use;
    // Blank cells at the end (a sheet filled up for the next job to start
    // anew) are not used: the last label with text is.
    auto end = job.labels.rbegin();
    // Goes backwards to the last label with text. Blank cells before it stay counted as used,
    // because the next job goes on after it.
    while (end != job.labels.rend() && !quHistory_hasText(*end))
        ++end;
    if (end == job.labels.rend())
        return use;
    use.job = jobId;
    use.rows = rows;
    use.cells = rows * cols;
    // Row and column count from 0, and columns are filled from top to bottom. With 8 rows, a last
    // label in column 1, row 2 gives 1 * 8 + 2 + 1 = 11 cells used, the number
    // quHistory_nextCell() turns back into a place.
    use.used = end->col * rows + end->row + 1;
    return use;
}
