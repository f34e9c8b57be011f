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
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/datetime.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include "core/CXLog.h"
#include "core/quFileIo.h"
#include "core/quOutputFile.h"
#include "core/quText.h"

const char* const quHistory::s_pFolder = "History";
const char* const quHistory::s_pFile = "history.sqlite";
const char* const quHistory::s_pPending = "history.pending";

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
};
static_assert(sizeof s_migrations / sizeof s_migrations[0] == quHistory::s_iSchemaVersion,
              "one migration step per layout version");

const char* const s_jobColumns =
    "id, uid, time_utc, user, host, command, protocol, protocol_sha256, options, paper_name, date_orient,"
    " printer, pdf_path, first_row, first_col, copies, pages, label_count, reprint_of";

wxString fromUtf8(const unsigned char* text)
{
    return text ? wxString::FromUTF8(reinterpret_cast<const char*>(text)) : wxString();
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
        uint32_t c = static_cast<uint32_t>(p[i]);
        if (c < 0x80)
        {
            out += static_cast<char>(c);
            continue;
        }
        if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
            c = 0xFFFD;
        if (c < 0x800)
        {
            out += static_cast<char>(0xC0 | (c >> 6));
        }
        else if (c < 0x10000)
        {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        }
        else
        {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        }
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// A prepared statement, finalized when it goes.
class Statement
{
public:
    Statement(sqlite3* db, const char* sql)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK)
            m_stmt = nullptr;
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return m_stmt != nullptr; }
    void text(int i, const wxString& value)
    {
        const std::string bytes = quToFileText(value);
        sqlite3_bind_text(m_stmt, i, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
    }
    // Binds `value` through `buffer`, which must stay unchanged until the
    // statement has run: no copy is made (a job binds tens of thousands of
    // texts).
    void text(int i, const wxString& value, std::string& buffer)
    {
        toUtf8(value, buffer);
        sqlite3_bind_text(m_stmt, i, buffer.data(), static_cast<int>(buffer.size()), SQLITE_STATIC);
    }
    void integer(int i, long long value) { sqlite3_bind_int64(m_stmt, i, value); }
    void null(int i) { sqlite3_bind_null(m_stmt, i); }
    int step() { return sqlite3_step(m_stmt); }
    // Runs a statement that returns no rows; true when it succeeded.
    bool run()
    {
        const int rc = sqlite3_step(m_stmt);
        sqlite3_reset(m_stmt);
        return rc == SQLITE_DONE;
    }
    wxString columnText(int i) const { return fromUtf8(sqlite3_column_text(m_stmt, i)); }
    long long columnInt(int i) const { return sqlite3_column_int64(m_stmt, i); }

private:
    sqlite3_stmt* m_stmt = nullptr;
};

bool exec(sqlite3* db, const char* sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

int userVersion(sqlite3* db, bool& ok)
{
    Statement stmt(db, "PRAGMA user_version");
    ok = stmt.ok() && stmt.step() == SQLITE_ROW;
    return ok ? static_cast<int>(stmt.columnInt(0)) : 0;
}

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
}

// The protocols of job `job.id`; a job without rows of its own (it cannot
// happen after the layout step that made them, but a damaged history may
// lack them) keeps the one protocol of its own columns.
void readProtocols(sqlite3* db, quHistoryJob& job)
{
    Statement protocols(db, "SELECT protocol, protocol_sha256, options, first_label, labels"
                            " FROM job_protocols WHERE job_id = ?1 ORDER BY position");
    if (protocols.ok())
    {
        protocols.integer(1, job.id);
        while (protocols.step() == SQLITE_ROW)
            job.protocols.push_back({protocols.columnText(0), protocols.columnText(1), protocols.columnText(2),
                                     static_cast<int>(protocols.columnInt(3)),
                                     static_cast<int>(protocols.columnInt(4))});
    }
    quHistory_settleProtocols(job);
}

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

wxString unescape(const std::string& field)
{
    std::string out;
    out.reserve(field.size());
    for (size_t i = 0; i < field.size(); ++i)
    {
        if (field[i] != '\\' || i + 1 == field.size())
        {
            out += field[i];
            continue;
        }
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

bool toInt(const std::string& text, long long& value)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    value = strtoll(text.c_str(), &end, 10);
    return errno == 0 && end && *end == '\0';
}

// A block starts with "job N": N is the block's layout. Layout 2 adds the
// job's protocols and each label's protocol; a block of layout 1 is read too.
const char* const s_pendingStart = "job 2";
const char* const s_pendingStartOne = "job 1";

// A block of the pending file: a job this program can read, or the text of
// one it cannot (written by a newer program), kept as it is.
struct PendingBlock
{
    bool known = false;
    int layout = 2;
    quHistoryJob job;
    std::string text;
};

// Reads one line of a job block into `job`; false when the line is not
// understood.
bool readPendingLine(const std::string& line, int layout, quHistoryJob& job)
{
    const std::vector<std::string> f = splitTabs(line);
    const std::string& key = f[0];
    long long n = 0;
    if (key == "label")
    {
        // seq, page, row, col (layout 2: protocol), the texts, the date
        const size_t numbers = layout >= 2 ? 5 : 4;
        if (f.size() != 2 + numbers + 2 * quHistoryLabel::LINES)
            return false;
        quHistoryLabel label;
        long long v[5] = {0, 0, 0, 0, 0};
        for (size_t i = 0; i < numbers; ++i)
            if (!toInt(f[1 + i], v[i]))
                return false;
        label.seq = static_cast<int>(v[0]);
        label.page = static_cast<int>(v[1]);
        label.row = static_cast<int>(v[2]);
        label.col = static_cast<int>(v[3]);
        label.protocol = static_cast<int>(v[4]);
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
    if (key == "job_protocol")
    {
        long long first = 0, count = 0;
        if (f.size() != 6 || !toInt(f[4], first) || !toInt(f[5], count))
            return false;
        job.protocols.push_back(
            {unescape(f[1]), unescape(f[2]), unescape(f[3]), static_cast<int>(first), static_cast<int>(count)});
        return true;
    }
    if (key == "paper")
    {
        if (f.size() != 3 || !toInt(f[2], n))
            return false;
        job.paper.push_back({unescape(f[1]), static_cast<int>(n)});
        return true;
    }
    if (f.size() != 2)
        return false;
    const wxString text = unescape(f[1]);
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
    if (key == "reprint_of")
        return toInt(f[1], job.reprintOf);
    return true; // a field of a later program: not ours to read
}

std::vector<PendingBlock> splitPending(const std::string& text)
{
    std::vector<PendingBlock> blocks;
    PendingBlock current;
    bool inBlock = false;
    size_t start = 0;
    while (start < text.size())
    {
        size_t end = text.find('\n', start);
        const bool complete = end != std::string::npos;
        if (!complete)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        if (line.compare(0, 4, "job ") == 0)
        {
            // A new block; one still open was cut short and is dropped.
            current = PendingBlock();
            current.known = line == s_pendingStart || line == s_pendingStartOne;
            current.layout = line == s_pendingStart ? 2 : 1;
            current.text = line + "\n";
            inBlock = true;
            continue;
        }
        if (!inBlock)
            continue;
        if (line == "end" && complete)
        {
            current.text += "end\n";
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

void quHistory_settleProtocols(quHistoryJob& job)
{
    if (job.protocols.empty())
    {
        if (!job.protocol.empty() || !job.protocolSha256.empty() || !job.options.empty())
            job.protocols.push_back({job.protocol, job.protocolSha256, job.options, job.labelCount > 0 ? 1 : 0,
                                     job.labelCount});
        return;
    }
    job.protocol = job.protocols.front().path;
    job.protocolSha256 = job.protocols.front().sha256;
    job.options = job.protocols.front().options;
}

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
        out += "job_protocol\t" + escape(p.path) + "\t" + escape(p.sha256) + "\t" + escape(p.options) + "\t" +
               std::to_string(p.firstLabel) + "\t" + std::to_string(p.labels) + "\n";
    for (const quHistoryLabel& l : job.labels)
    {
        out += "label\t" + std::to_string(l.seq) + "\t" + std::to_string(l.page) + "\t" + std::to_string(l.row) +
               "\t" + std::to_string(l.col) + "\t" + std::to_string(l.protocol);
        for (const wxString& t : l.left)
            out += "\t" + escape(t);
        for (const wxString& t : l.right)
            out += "\t" + escape(t);
        out += "\t" + escape(l.date) + "\n";
    }
    out += "end\n";
    return out;
}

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
bool readWhole(int fd, std::string& text)
{
    text.clear();
    char buffer[65536];
    off_t offset = 0;
    for (;;)
    {
        const ssize_t got = pread(fd, buffer, sizeof buffer, offset);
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
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        const int fd =
            ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (create ? O_CREAT : 0), 0666);
        if (fd < 0)
            return -1;
        struct stat opened, named;
        if (fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode))
        {
            ::close(fd);
            errno = EINVAL;
            return -1;
        }
        if (flock(fd, LOCK_EX) != 0)
        {
            const int err = errno;
            ::close(fd);
            errno = err;
            return -1;
        }
        if (fstat(fd, &opened) == 0 && stat(path.c_str(), &named) == 0 && opened.st_ino == named.st_ino &&
            opened.st_dev == named.st_dev)
            return fd;
        ::close(fd);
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
wxString& installedDataFolder()
{
    static wxString s_folder;
    return s_folder;
}

// The folder with links resolved, or the empty text when it is not there.
std::string realFolder(const wxString& folder)
{
    char resolved[PATH_MAX];
    if (!realpath(quToFileText(folder.empty() ? wxString(".") : folder).c_str(), resolved))
        return std::string();
    return resolved;
}
} // namespace

void quHistory::setInstalledDataFolder(const wxString& folder)
{
    const std::string real = folder.empty() ? std::string() : realFolder(folder);
    installedDataFolder() = real.empty() ? folder : quFromFileText(real);
}

bool quHistory::inInstalledData(wxString& why) const
{
    if (installedDataFolder().empty())
        return false;
    const std::string data = realFolder(installedDataFolder());
    if (data.empty() || realFolder(m_workspace) != data)
        return false;
    why = installedDataFolder() + " is the example folder installed with Quillon, not a workspace to keep a "
                                  "history in; work in a copy of it (such as ~/Quillon) to keep one";
    return true;
}

quHistory::quHistory(const wxString& workspace) : m_workspace(workspace) {}

quHistory::~quHistory()
{
    close();
}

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

void quHistory::setBusyTimeout(int milliseconds)
{
    m_iBusyTimeout = milliseconds;
    if (m_pDb)
        sqlite3_busy_timeout(m_pDb, m_iBusyTimeout);
}

void quHistory::say(const wxString& text)
{
    g_cLog.line("quHistory: %s", quLogText(text).c_str());
    if (!m_message.empty())
        m_message += "\n\n";
    m_message += text;
}

wxString quHistory::takeMessage()
{
    wxString message;
    message.swap(m_message);
    return message;
}

wxString quHistory::lastError() const
{
    return m_pDb ? wxString::FromUTF8(sqlite3_errmsg(m_pDb)) : wxString("the database is not open");
}

wxString quHistory::nowUtc()
{
    return wxDateTime::UNow().Format("%Y-%m-%dT%H:%M:%S.%lZ", wxDateTime::UTC);
}

void quHistory::close()
{
    if (m_pDb)
        sqlite3_close_v2(m_pDb);
    m_pDb = nullptr;
    m_bReadOnly = false;
    m_readOnlyWhy.clear();
    m_iFileVersion = 0;
}

bool quHistory::openFile(bool readOnly, wxString& why)
{
    // One connection per store, used by one thread at a time: no locking
    // inside SQLite between threads (the file locks between programs stay).
    const int flags = readOnly ? SQLITE_OPEN_READONLY : (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    const int rc = sqlite3_open_v2(quToFileText(path()).c_str(), &m_pDb, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK)
    {
        why = m_pDb ? lastError() : wxString(sqlite3_errstr(rc));
        sqlite3_close_v2(m_pDb);
        m_pDb = nullptr;
        return false;
    }
    sqlite3_busy_timeout(m_pDb, m_iBusyTimeout);
    sqlite3_extended_result_codes(m_pDb, 1);
    // A file opened for writing that the user may only read is opened
    // read-only by SQLite.
    m_bReadOnly = readOnly || sqlite3_db_readonly(m_pDb, "main") == 1;
    if (m_bReadOnly && !readOnly)
        m_readOnlyWhy = "the file is read-only";
    return true;
}

bool quHistory::open()
{
    if (m_pDb)
        return true;
    // Tells the user and keeps the reason for the jobs that then cannot be
    // written.
    auto fail = [this](const wxString& what, wxString why) {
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
    bool ok = false;
    m_iFileVersion = userVersion(m_pDb, ok);
    if (!ok)
        return fail("cannot be read", lastError());
    if (m_iFileVersion > s_iSchemaVersion)
    {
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
    if (m_iFileVersion < s_iSchemaVersion)
    {
        if (m_bReadOnly)
            return fail("cannot be set up", m_readOnlyWhy);
        if (!migrate(why))
            return fail("cannot be brought up to date", why);
    }
    m_openWhy.clear();
    if (!m_bReadOnly)
        addPending();
    return true;
}

bool quHistory::migrate(wxString& why)
{
    if (!exec(m_pDb, "BEGIN IMMEDIATE"))
    {
        why = lastError();
        return false;
    }
    // Another program may have brought it forward meanwhile.
    bool ok = false;
    int version = userVersion(m_pDb, ok);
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

bool quHistory::insert(const quHistoryJob& job, long long* id, wxString& why)
{
    if (!exec(m_pDb, "BEGIN IMMEDIATE"))
    {
        why = lastError();
        return false;
    }
    auto fail = [&]() {
        why = lastError();
        exec(m_pDb, "ROLLBACK");
        return false;
    };
    {
        // A job from the pending file may be in already.
        Statement known(m_pDb, "SELECT id FROM jobs WHERE uid = ?1");
        if (!known.ok())
            return fail();
        known.text(1, job.uid);
        const int rc = known.step();
        if (rc == SQLITE_ROW)
        {
            *id = known.columnInt(0);
            return exec(m_pDb, "COMMIT") || fail();
        }
        if (rc != SQLITE_DONE)
            return fail();
    }
    Statement add(m_pDb, "INSERT INTO jobs(uid, time_utc, user, host, command, protocol, protocol_sha256, options,"
                         " paper_name, date_orient, printer, pdf_path, first_row, first_col, copies, pages,"
                         " label_count, reprint_of) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13,"
                         " ?14, ?15, ?16, ?17, ?18)");
    if (!add.ok())
        return fail();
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
    add.integer(17, static_cast<long long>(job.labels.size()));
    if (job.reprintOf > 0)
        add.integer(18, job.reprintOf);
    else
        add.null(18);
    if (!add.run())
        return fail();
    const long long jobId = sqlite3_last_insert_rowid(m_pDb);

    Statement paper(m_pDb, "INSERT INTO job_paper(job_id, position, key, value) VALUES(?1, ?2, ?3, ?4)");
    if (!paper.ok())
        return fail();
    for (size_t i = 0; i < job.paper.size(); ++i)
    {
        paper.integer(1, jobId);
        paper.integer(2, static_cast<long long>(i));
        paper.text(3, job.paper[i].key);
        paper.integer(4, job.paper[i].value);
        if (!paper.run())
            return fail();
    }

    Statement protocol(m_pDb, "INSERT INTO job_protocols(job_id, position, protocol, protocol_sha256, options,"
                              " first_label, labels) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    if (!protocol.ok())
        return fail();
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
        if (!protocol.run())
            return fail();
    }

    Statement label(m_pDb, "INSERT INTO labels(job_id, seq, page, row, col, left0, left1, left2, left3, left4,"
                           " left5, right0, right1, right2, right3, right4, right5, date, protocol) VALUES(?1, ?2,"
                           " ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19)");
    if (!label.ok())
        return fail();
    std::string texts[2 * quHistoryLabel::LINES + 1];
    for (const quHistoryLabel& l : job.labels)
    {
        label.integer(1, jobId);
        label.integer(2, l.seq);
        label.integer(3, l.page);
        label.integer(4, l.row);
        label.integer(5, l.col);
        for (int i = 0; i < quHistoryLabel::LINES; ++i)
        {
            label.text(6 + i, l.left[i], texts[i]);
            label.text(6 + quHistoryLabel::LINES + i, l.right[i], texts[quHistoryLabel::LINES + i]);
        }
        label.text(18, l.date, texts[2 * quHistoryLabel::LINES]);
        label.integer(19, l.protocol);
        if (!label.run())
            return fail();
    }
    if (!exec(m_pDb, "COMMIT"))
        return fail();
    *id = jobId;
    return true;
}

quHistoryRecorded quHistory::record(quHistoryJob& job)
{
    if (job.uid.empty())
        job.uid = newUid();
    if (job.timeUtc.empty())
        job.timeUtc = nowUtc();
    if (job.user.empty())
        job.user = wxGetUserId();
    if (job.host.empty())
        job.host = wxGetHostName();
    job.labelCount = static_cast<int>(job.labels.size());
    quHistory_settleProtocols(job);

    wxString why;
    if (inInstalledData(why))
    {
        say("This job is not on record: " + why + ".");
        return quHISTORY_LOST;
    }
    if (!m_pDb)
        open();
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

void quHistory::addPending()
{
    const std::string name = quToFileText(pendingPath());
    const int fd = openLocked(name, false);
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
        if (block.known && insert(block.job, &id, why))
            ++added;
        else
            kept += block.text;
    }
    bool ok = true;
    int removeError = 0;
    if (kept.empty())
    {
        ok = ::unlink(name.c_str()) == 0;
        removeError = errno;
    }
    else if (added > 0)
    {
        // The jobs not added stay; the file is replaced in one step.
        wxString writeWhy;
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

std::vector<quHistoryJob> quHistory::query(const quHistoryFilter& filter)
{
    std::vector<quHistoryJob> jobs;
    if (!m_pDb && !open())
        return jobs;
    std::string sql = std::string("SELECT ") + s_jobColumns + " FROM jobs WHERE 1";
    if (!filter.protocol.empty())
        sql += " AND id IN (SELECT job_id FROM job_protocols WHERE protocol = ?1)";
    if (!filter.fromUtc.empty())
        sql += " AND time_utc >= ?2";
    if (!filter.toUtc.empty())
        sql += " AND time_utc < ?3";
    sql += " ORDER BY time_utc DESC, id DESC LIMIT ?4";
    Statement stmt(m_pDb, sql.c_str());
    if (!stmt.ok())
    {
        say("The print history " + path() + " cannot be read (" + lastError() + ").");
        return jobs;
    }
    if (!filter.protocol.empty())
        stmt.text(1, filter.protocol);
    if (!filter.fromUtc.empty())
        stmt.text(2, filter.fromUtc);
    if (!filter.toUtc.empty())
        stmt.text(3, filter.toUtc);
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
        say("The print history " + path() + " cannot be read completely (" + lastError() + ").");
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
                                " right1, right2, right3, right4, right5, date, protocol FROM labels"
                                " WHERE job_id = ?1 ORDER BY seq");
        if (labels.ok())
        {
            labels.integer(1, id);
            job.labels.reserve(job.labelCount);
            while (labels.step() == SQLITE_ROW)
            {
                quHistoryLabel l;
                l.seq = static_cast<int>(labels.columnInt(0));
                l.page = static_cast<int>(labels.columnInt(1));
                l.row = static_cast<int>(labels.columnInt(2));
                l.col = static_cast<int>(labels.columnInt(3));
                for (int i = 0; i < quHistoryLabel::LINES; ++i)
                {
                    l.left[i] = labels.columnText(4 + i);
                    l.right[i] = labels.columnText(4 + quHistoryLabel::LINES + i);
                }
                l.date = labels.columnText(16);
                l.protocol = static_cast<int>(labels.columnInt(17));
                job.labels.push_back(l);
            }
        }
    }
    exec(m_pDb, "COMMIT");
    return found;
}
