#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <grp.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <wx/filefn.h>

#include "history/quHistory.h"
#include "quTestSupport.h"

// The print history store on real database files in a temporary workspace.

namespace
{
const char* const kPaperKeys[] = {"page_1_col_offset", "page_1_row_offset", "label_lines", "text_border_x",
                                  "text_border_y", "font_size", "line_text_height", "margin_x", "margin_y",
                                  "row_gap_x", "row_gap_y", "col_size", "row_size", "rows", "cols"};

// A job of `count` labels laid column by column onto 4 x 20 sheets.
quHistoryJob makeJob(const wxString& protocol, int count, const wxString& tag = "S")
{
    quHistoryJob job;
    job.command = "Print";
    job.protocol = protocol;
    job.protocolSha256 = "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08";
    job.options = "<options><date_day val=\"1\"/><extra val=\"0\"/></options>";
    job.paperName = "5167 Zudiz";
    int value = 0;
    for (const char* key : kPaperKeys)
        job.paper.push_back({key, ++value});
    job.dateOrient = 4;
    job.printer = "PDF";
    job.copies = 2;
    job.pages = (count + 79) / 80;
    for (int i = 0; i < count; ++i)
    {
        quHistoryLabel label;
        label.seq = i + 1;
        label.page = i / 80 + 1;
        label.col = (i % 80) / 20;
        label.row = i % 20;
        for (int line = 0; line < quHistoryLabel::LINES; ++line)
        {
            label.left[line] = wxString::Format("%s%03d line %d", tag, i, line);
            label.right[line] = line == 2 ? wxString("(MF)") : wxString();
        }
        label.date = "12/17/26";
        job.labels.push_back(label);
    }
    return job;
}

// Values of the database file read directly, without the store.
long long scalar(const wxString& dbPath, const char* sql)
{
    sqlite3* db = nullptr;
    long long value = -1;
    if (sqlite3_open_v2(dbPath.utf8_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
    {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
            value = sqlite3_column_int64(stmt, 0);
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return value;
}

bool execute(const wxString& dbPath, const char* sql)
{
    sqlite3* db = nullptr;
    bool ok = sqlite3_open(dbPath.utf8_str(), &db) == SQLITE_OK &&
              sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

// Runs `body` in a child process that has given up root, if the tests run as
// root (user and group "nobody"); the child's exit status is returned, or
// 100 + signal when it died.
template <typename Body> int runAsUser(Body body)
{
    const pid_t child = ::fork();
    if (child == 0)
    {
        if (::getuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(90);
        ::_exit(body());
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

class History : public ::testing::Test
{
protected:
    quTest::TempDir m_dir;
    wxString dbPath() const { return m_dir.file("History/history.sqlite"); }
    wxString pendingPath() const { return m_dir.file("History/history.pending"); }
};
} // namespace

TEST_F(History, CreatedOnFirstUseWithTheCurrentLayout)
{
    ASSERT_FALSE(wxDirExists(m_dir.file("History")));
    quHistory history(m_dir.path());
    EXPECT_EQ(history.path(), dbPath());
    ASSERT_TRUE(history.open()) << history.message();
    EXPECT_TRUE(history.message().empty()) << history.message();
    EXPECT_FALSE(history.isReadOnly());
    EXPECT_TRUE(wxFileExists(dbPath()));
    EXPECT_EQ(scalar(dbPath(), "PRAGMA user_version"), quHistory::s_iSchemaVersion);
    EXPECT_TRUE(history.query().empty());
}

// Every field of a job and of each label comes back as it was recorded,
// texts with tabs, line breaks and non-ASCII characters included.
TEST_F(History, JobComesBackWithEveryFieldAndLabel)
{
    quHistoryJob job = makeJob("Protocols/Water System/Loop 1.xml", 85);
    job.labels[3].left[0] = "Café µ°é\ttab\nnew line \\ back";
    job.labels[84].right[5] = "POU 101 WFI WO-12345";
    job.labels[50].left[1] = wxString::FromUTF8("\xF0\x9F\xA7\xAB petri \xE2\x84\x83 \xC3\x9F");
    job.labels[84].date = "  /     /26";
    job.paper.push_back({"calibration_offset_x", -7});
    job.paper.push_back({"calibration_scale_y", 101});
    job.pdfPath = "/srv/archive/round.pdf";
    job.firstRow = 3;
    job.firstCol = 1;

    quHistory history(m_dir.path());
    ASSERT_EQ(history.record(job), quHISTORY_RECORDED) << history.message();
    EXPECT_GT(job.id, 0);
    EXPECT_EQ(job.labelCount, 85);
    EXPECT_EQ(job.uid.length(), 32u);
    EXPECT_TRUE(job.timeUtc.EndsWith("Z")) << job.timeUtc;
    EXPECT_FALSE(job.user.empty());
    EXPECT_FALSE(job.host.empty());

    quHistory reader(m_dir.path());
    quHistoryJob back;
    ASSERT_TRUE(reader.loadJob(job.id, back));
    EXPECT_EQ(back.id, job.id);
    EXPECT_EQ(back.uid, job.uid);
    EXPECT_EQ(back.timeUtc, job.timeUtc);
    EXPECT_EQ(back.user, job.user);
    EXPECT_EQ(back.host, job.host);
    EXPECT_EQ(back.command, "Print");
    EXPECT_EQ(back.protocol, "Protocols/Water System/Loop 1.xml");
    EXPECT_EQ(back.protocolSha256, job.protocolSha256);
    EXPECT_EQ(back.options, job.options);
    EXPECT_EQ(back.paperName, "5167 Zudiz");
    EXPECT_EQ(back.paper, job.paper);
    EXPECT_EQ(back.paperValue("calibration_offset_x"), -7);
    EXPECT_EQ(back.paperValue("rows"), 14);
    EXPECT_EQ(back.dateOrient, 4);
    EXPECT_EQ(back.printer, "PDF");
    EXPECT_EQ(back.pdfPath, "/srv/archive/round.pdf");
    EXPECT_EQ(back.firstRow, 3);
    EXPECT_EQ(back.firstCol, 1);
    EXPECT_EQ(back.copies, 2);
    EXPECT_EQ(back.pages, 2);
    EXPECT_EQ(back.labelCount, 85);
    EXPECT_EQ(back.reprintOf, 0);
    ASSERT_EQ(back.labels.size(), 85u);
    for (size_t i = 0; i < job.labels.size(); ++i)
        EXPECT_EQ(back.labels[i], job.labels[i]) << "label " << i + 1;
    EXPECT_FALSE(reader.loadJob(job.id + 1, back));
}

TEST_F(History, ReprintNamesItsOriginal)
{
    quHistory history(m_dir.path());
    quHistoryJob original = makeJob("Protocols/A/Room.xml", 10);
    ASSERT_EQ(history.record(original), quHISTORY_RECORDED);
    quHistoryJob reprint = makeJob("Protocols/A/Room.xml", 3);
    reprint.command = "Reprint";
    reprint.reprintOf = original.id;
    ASSERT_EQ(history.record(reprint), quHISTORY_RECORDED);
    EXPECT_NE(reprint.id, original.id);

    quHistoryJob back;
    ASSERT_TRUE(history.loadJob(reprint.id, back));
    EXPECT_EQ(back.reprintOf, original.id);
    EXPECT_EQ(back.command, "Reprint");
    ASSERT_TRUE(history.loadJob(original.id, back));
    EXPECT_EQ(back.reprintOf, 0);
}

// Newest first; the protocol and a date range narrow the list.
TEST_F(History, QueryNewestFirstWithFilters)
{
    quHistory history(m_dir.path());
    struct Recorded { const char* protocol; const char* time; };
    const Recorded jobs[] = {
        {"Protocols/A/Room 1.xml", "2026-04-30T23:59:59.999Z"},
        {"Protocols/A/Room 2.xml", "2026-05-01T00:00:00.000Z"},
        {"Protocols/A/Room 1.xml", "2026-05-01T12:00:00.000Z"},
        {"Protocols/B/Loop.xml", "2026-05-02T08:00:00.000Z"},
        {"Protocols/A/Room 1.xml", "2026-05-03T08:00:00.000Z"},
        {"Protocols/A/Room 1.xml", "2026-05-01T12:00:00.000Z"}, // same time: the later job first
    };
    std::vector<long long> ids;
    for (const Recorded& r : jobs)
    {
        quHistoryJob job = makeJob(r.protocol, 2);
        job.timeUtc = r.time;
        ASSERT_EQ(history.record(job), quHISTORY_RECORDED);
        ids.push_back(job.id);
    }
    auto idsOf = [&](const quHistoryFilter& filter) {
        std::vector<long long> found;
        for (const quHistoryJob& job : history.query(filter))
        {
            EXPECT_TRUE(job.labels.empty());
            EXPECT_EQ(job.labelCount, 2);
            found.push_back(job.id);
        }
        return found;
    };
    struct Case { const char* protocol; const char* from; const char* to; int limit; std::vector<int> expected; };
    const Case cases[] = {
        {"", "", "", 0, {4, 3, 5, 2, 1, 0}},
        {"Protocols/A/Room 1.xml", "", "", 0, {4, 5, 2, 0}},
        {"", "2026-05-01", "2026-05-02", 0, {5, 2, 1}},
        {"Protocols/A/Room 1.xml", "2026-05-01", "", 0, {4, 5, 2}},
        {"", "", "2026-05-01", 0, {0}},
        {"", "2026-05-01T12:00:00.000Z", "", 0, {4, 3, 5, 2}},
        {"", "", "", 2, {4, 3}},
        {"Protocols/None.xml", "", "", 0, {}},
    };
    for (const Case& c : cases)
    {
        quHistoryFilter filter;
        filter.protocol = c.protocol;
        filter.fromUtc = c.from;
        filter.toUtc = c.to;
        filter.limit = c.limit;
        std::vector<long long> expected;
        for (int i : c.expected)
            expected.push_back(ids[i]);
        EXPECT_EQ(idsOf(filter), expected) << c.protocol << " " << c.from << " " << c.to << " " << c.limit;
    }
    const std::vector<wxString> protocols = history.protocols();
    EXPECT_EQ(protocols, (std::vector<wxString>{"Protocols/A/Room 1.xml", "Protocols/A/Room 2.xml",
                                                "Protocols/B/Loop.xml"}));
}

// A job either goes in whole or not at all: a label that cannot be stored
// (two labels with one sequence number) leaves no part of the job behind.
TEST_F(History, JobIsOneTransaction)
{
    quHistory history(m_dir.path());
    quHistoryJob good = makeJob("Protocols/A/Room.xml", 5);
    ASSERT_EQ(history.record(good), quHISTORY_RECORDED);
    quHistoryJob broken = makeJob("Protocols/A/Room.xml", 50);
    broken.labels[40].seq = 7;
    EXPECT_EQ(history.record(broken), quHISTORY_PENDING);
    EXPECT_NE(history.takeMessage().Find("cannot be written"), wxNOT_FOUND);
    history.close();
    EXPECT_EQ(scalar(dbPath(), "SELECT count(*) FROM jobs"), 1);
    EXPECT_EQ(scalar(dbPath(), "SELECT count(*) FROM labels"), 5);
    EXPECT_EQ(scalar(dbPath(), "SELECT count(*) FROM job_paper"), 15);
}

// The database file may only be read: the job goes to the pending file, the
// user is told, and the next open that may write adds it.
TEST_F(History, ReadOnlyDatabaseKeepsJobPendingUntilNextOpen)
{
    {
        quHistory history(m_dir.path());
        ASSERT_TRUE(history.open());
    }
    ASSERT_EQ(::chmod(m_dir.path().mb_str(), 0755), 0);
    ASSERT_EQ(::chmod(dbPath().mb_str(), 0444), 0);
    // The folder stays writable for the user printing, so the pending file
    // can be made beside the database.
    ASSERT_EQ(::chmod(m_dir.file("History").mb_str(), 0777), 0);

    const quHistoryJob job = makeJob("Protocols/Water System/Loop 1.xml", 120);
    const int status = runAsUser([&] {
        if (::access(dbPath().mb_str(), W_OK) == 0)
            return 4; // still writable: the test would prove nothing
        quHistory history(m_dir.path());
        quHistoryJob copy = job;
        if (history.record(copy) != quHISTORY_PENDING)
            return 1;
        const wxString message = history.takeMessage();
        if (message.Find("read-only") == wxNOT_FOUND || message.Find(pendingPath()) == wxNOT_FOUND)
            return 2;
        return history.pendingCount() == 1 ? 0 : 3;
    });
    ASSERT_EQ(status, 0) << "1: not pending, 2: message, 3: pending count, 4: still writable, 90: no user change";
    EXPECT_TRUE(wxFileExists(pendingPath()));
    EXPECT_EQ(scalar(dbPath(), "SELECT count(*) FROM jobs"), 0);

    ASSERT_EQ(::chmod(dbPath().mb_str(), 0644), 0);
    quHistory history(m_dir.path());
    ASSERT_TRUE(history.open());
    const wxString message = history.takeMessage();
    EXPECT_NE(message.Find("1 print job kept in"), wxNOT_FOUND) << message;
    EXPECT_FALSE(wxFileExists(pendingPath()));
    const std::vector<quHistoryJob> jobs = history.query();
    ASSERT_EQ(jobs.size(), 1u);
    quHistoryJob back;
    ASSERT_TRUE(history.loadJob(jobs[0].id, back));
    EXPECT_EQ(back.protocol, job.protocol);
    EXPECT_EQ(back.labelCount, 120);
    ASSERT_EQ(back.labels.size(), job.labels.size());
    for (size_t i = 0; i < job.labels.size(); ++i)
        EXPECT_EQ(back.labels[i], job.labels[i]);
    EXPECT_EQ(back.paper, job.paper);

    // Opened again, nothing is added twice.
    history.close();
    ASSERT_TRUE(history.open());
    EXPECT_TRUE(history.takeMessage().empty());
    EXPECT_EQ(history.query().size(), 1u);
}

// A database held by another program for longer than the busy timeout: the
// job waits in the pending file and goes in once the other lets go.
TEST_F(History, LockedDatabaseKeepsJobPending)
{
    {
        quHistory history(m_dir.path());
        ASSERT_TRUE(history.open());
    }
    quHistory history(m_dir.path());
    history.setBusyTimeout(200);
    ASSERT_TRUE(history.open());
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(dbPath().utf8_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

    quHistoryJob job = makeJob("Protocols/A/Room.xml", 7);
    EXPECT_EQ(history.record(job), quHISTORY_PENDING);
    EXPECT_NE(history.takeMessage().Find("locked"), wxNOT_FOUND);

    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    history.close();
    ASSERT_TRUE(history.open());
    ASSERT_EQ(history.query().size(), 1u);
    EXPECT_EQ(history.query()[0].uid, job.uid);
    EXPECT_EQ(history.query()[0].labelCount, 7);
}

// A file that is no database cannot take the job; the pending file can.
TEST_F(History, FileThatIsNoDatabaseKeepsJobPending)
{
    m_dir.write("History/history.sqlite", std::string(4096, 'x'));
    quHistory history(m_dir.path());
    quHistoryJob job = makeJob("Protocols/A/Room.xml", 3);
    EXPECT_EQ(history.record(job), quHISTORY_PENDING);
    const wxString message = history.takeMessage();
    EXPECT_NE(message.Find("not a database"), wxNOT_FOUND) << message;
    EXPECT_EQ(history.pendingCount(), 1);
}

// Neither the database nor the pending file can be written: the job is lost
// and the message says so.
TEST_F(History, NothingWritableSaysTheJobIsNotOnRecord)
{
    ASSERT_EQ(::chmod(m_dir.path().mb_str(), 0755), 0);
    ASSERT_TRUE(wxMkdir(m_dir.file("History")));
    ASSERT_EQ(::chmod(m_dir.file("History").mb_str(), 0555), 0);
    const int status = runAsUser([&] {
        if (::access(m_dir.file("History").mb_str(), W_OK) == 0)
            return 4;
        quHistory history(m_dir.path());
        quHistoryJob job = makeJob("Protocols/A/Room.xml", 3);
        if (history.record(job) != quHISTORY_LOST)
            return 1;
        return history.takeMessage().Find("not on record") != wxNOT_FOUND ? 0 : 2;
    });
    ::chmod(m_dir.file("History").mb_str(), 0755);
    EXPECT_EQ(status, 0) << "1: not lost, 2: message, 4: still writable, 90: no user change";
}

// A database of a newer layout is opened read-only with a message: its jobs
// can be read, new ones go to the pending file, the file is not changed.
TEST_F(History, NewerLayoutOpensReadOnly)
{
    quHistoryJob old = makeJob("Protocols/A/Room.xml", 4);
    {
        quHistory history(m_dir.path());
        ASSERT_EQ(history.record(old), quHISTORY_RECORDED);
    }
    ASSERT_TRUE(execute(dbPath(), "PRAGMA user_version = 7"));

    quHistory history(m_dir.path());
    ASSERT_TRUE(history.open());
    EXPECT_TRUE(history.isReadOnly());
    EXPECT_EQ(history.fileVersion(), 7);
    const wxString message = history.takeMessage();
    EXPECT_NE(message.Find("newer version"), wxNOT_FOUND) << message;
    EXPECT_NE(message.Find("read-only"), wxNOT_FOUND) << message;
    ASSERT_EQ(history.query().size(), 1u);
    quHistoryJob back;
    ASSERT_TRUE(history.loadJob(old.id, back));
    EXPECT_EQ(back.labels.size(), 4u);

    quHistoryJob job = makeJob("Protocols/A/Room.xml", 2);
    EXPECT_EQ(history.record(job), quHISTORY_PENDING);
    EXPECT_NE(history.takeMessage().Find("newer version"), wxNOT_FOUND);
    history.close();
    EXPECT_EQ(scalar(dbPath(), "PRAGMA user_version"), 7);
    EXPECT_EQ(scalar(dbPath(), "SELECT count(*) FROM jobs"), 1);
    EXPECT_EQ(quHistory(m_dir.path()).pendingCount(), 1);
}

// Files of an older layout are brought forward on open: an empty file (as a
// failed first start may leave) and a database without our tables.
TEST_F(History, OlderLayoutIsBroughtForward)
{
    for (const char* content : {"", "sqlite"})
    {
        quTest::TempDir dir;
        if (std::string(content).empty())
            dir.write("History/history.sqlite", "");
        else
        {
            dir.write("History/keep", "");
            ASSERT_TRUE(execute(dir.file("History/history.sqlite"), "CREATE TABLE notes(text TEXT)"));
        }
        quHistory history(dir.path());
        ASSERT_TRUE(history.open()) << history.message();
        EXPECT_EQ(history.fileVersion(), quHistory::s_iSchemaVersion);
        quHistoryJob job = makeJob("Protocols/A/Room.xml", 2);
        EXPECT_EQ(history.record(job), quHISTORY_RECORDED) << history.message();
        history.close();
        EXPECT_EQ(scalar(dir.file("History/history.sqlite"), "PRAGMA user_version"), quHistory::s_iSchemaVersion);
    }
}

// A step that cannot be taken leaves the file as it was: the layout is
// brought forward in one transaction.
TEST_F(History, FailedLayoutStepChangesNothing)
{
    m_dir.write("History/keep", "");
    ASSERT_TRUE(execute(dbPath(), "CREATE TABLE labels(x); CREATE TABLE other(y)"));
    quHistory history(m_dir.path());
    EXPECT_FALSE(history.open());
    EXPECT_NE(history.takeMessage().Find("cannot be brought up to date"), wxNOT_FOUND);
    EXPECT_EQ(scalar(dbPath(), "PRAGMA user_version"), 0);
    EXPECT_EQ(scalar(dbPath(), "SELECT count(*) FROM sqlite_master WHERE name = 'jobs'"), 0);
}

// Two programs printing at once, each recording 50 jobs as fast as it can,
// starting together on a workspace without a history: 100 complete jobs.
TEST_F(History, TwoProcessesRecordingAtOnceLoseNothing)
{
    int gate[2];
    ASSERT_EQ(::pipe(gate), 0);
    std::vector<pid_t> children;
    for (int p = 0; p < 2; ++p)
    {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            ::close(gate[1]);
            char go;
            if (::read(gate[0], &go, 1) != 0)
                ::_exit(5);
            quHistory history(m_dir.path());
            // Each waits for the other as long as it takes, however slow or
            // loaded the machine: what is tested is that nothing is lost,
            // not how long a turn takes.
            history.setBusyTimeout(300000);
            for (int j = 0; j < 50; ++j)
            {
                quHistoryJob job = makeJob(wxString::Format("Protocols/P%d/Room.xml", p), 20 + j,
                                           wxString::Format("P%dJ%02d-", p, j));
                if (history.record(job) != quHISTORY_RECORDED)
                    ::_exit(1);
                // Half of the jobs each from a fresh connection.
                if (j % 2)
                    history.close();
            }
            ::_exit(0);
        }
        children.push_back(child);
    }
    ::close(gate[0]);
    ::close(gate[1]); // both start now
    for (pid_t child : children)
    {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "1: a job was not recorded at once";
    }
    EXPECT_FALSE(wxFileExists(pendingPath()));

    quHistory history(m_dir.path());
    const std::vector<quHistoryJob> jobs = history.query();
    ASSERT_EQ(jobs.size(), 100u);
    int perProcess[2] = {0, 0};
    for (const quHistoryJob& summary : jobs)
    {
        quHistoryJob job;
        ASSERT_TRUE(history.loadJob(summary.id, job));
        const int p = job.protocol == "Protocols/P1/Room.xml" ? 1 : 0;
        ++perProcess[p];
        ASSERT_GE(job.labelCount, 20);
        ASSERT_EQ(job.labels.size(), static_cast<size_t>(job.labelCount));
        const int j = job.labelCount - 20;
        const quHistoryJob expected = makeJob(job.protocol, job.labelCount, wxString::Format("P%dJ%02d-", p, j));
        for (size_t i = 0; i < expected.labels.size(); ++i)
            ASSERT_EQ(job.labels[i], expected.labels[i]) << job.protocol << " job " << j << " label " << i + 1;
    }
    EXPECT_EQ(perProcess[0], 50);
    EXPECT_EQ(perProcess[1], 50);
    EXPECT_EQ(scalar(dbPath(), "SELECT count(DISTINCT uid) FROM jobs"), 100);
}

// A job that goes to the pending file replaces it as a whole: the old text
// byte for byte, a block cut short closed by a newline, the new job, the
// file's mode kept, nothing left beside it.
TEST_F(History, PendingJobIsAddedByReplacingTheWholeFile)
{
    m_dir.write("History/history.sqlite", std::string(4096, 'x')); // no database: jobs go pending
    quHistoryJob first = makeJob("Protocols/A/Room.xml", 2);
    first.uid = "first";
    const std::string firstText = quHistory_pendingText(first);
    // The second cut short in the middle of a line.
    const std::string old = firstText + firstText.substr(0, firstText.find("label\t1") + 5);
    m_dir.write("History/history.pending", old);
    ASSERT_EQ(::chmod(pendingPath().mb_str(), 0640), 0);

    quHistory history(m_dir.path());
    quHistoryJob job = makeJob("Protocols/A/Room.xml", 3);
    ASSERT_EQ(history.record(job), quHISTORY_PENDING) << history.takeMessage();
    EXPECT_EQ(quTest::readFile(pendingPath()), old + "\n" + quHistory_pendingText(job));
    EXPECT_EQ(history.pendingCount(), 2);
    struct stat st;
    ASSERT_EQ(::stat(pendingPath().mb_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    const auto files = quTest::folderFiles(m_dir.file("History").ToStdString());
    EXPECT_EQ(files.size(), 2u) << "the database and the pending file, nothing else";
}

// A pending file that may not be written is left as it is and the job is
// said not to be on record, with the reason.
TEST_F(History, PendingFileThatIsNoFileIsNotWritten)
{
    struct Case
    {
        const char* name;
        std::function<bool(const wxString&)> make; // makes what stands at the pending file's name
        const char* reason;
    };
    const Case cases[] = {
        {"a folder", [](const wxString& path) { return wxMkdir(path); }, "is a folder, not a file"},
        {"a named pipe", [](const wxString& path) { return ::mkfifo(path.mb_str(), 0644) == 0; },
         "is a named pipe, not a file"},
        {"a read-only file",
         [](const wxString& path) {
             FILE* file = std::fopen(path.mb_str(), "w");
             const bool written = file && std::fputs("job 1\nend\n", file) >= 0;
             return file && std::fclose(file) == 0 && written && ::chmod(path.mb_str(), 0444) == 0;
         },
         "read-only"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        quTest::TempDir dir;
        dir.write("History/history.sqlite", std::string(4096, 'x'));
        const wxString pending = dir.file("History/history.pending");
        ASSERT_TRUE(c.make(pending));
        struct stat before;
        ASSERT_EQ(::lstat(pending.mb_str(), &before), 0);
        const std::string bytes = S_ISREG(before.st_mode) ? quTest::readFile(pending) : std::string();

        quHistory history(dir.path());
        quHistoryJob job = makeJob("Protocols/A/Room.xml", 3);
        EXPECT_EQ(history.record(job), quHISTORY_LOST);
        const wxString message = history.takeMessage();
        EXPECT_NE(message.Find("not on record"), wxNOT_FOUND) << message;
        EXPECT_NE(message.Find(c.reason), wxNOT_FOUND) << message;
        struct stat after;
        ASSERT_EQ(::lstat(pending.mb_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
        if (S_ISREG(before.st_mode))
        {
            EXPECT_EQ(quTest::readFile(pending), bytes);
        }
    }
}

// ---- The pending file's text ----

TEST(HistoryPending, JobTextRoundTrips)
{
    quHistoryJob job = makeJob("Protocols/A/Room \\ 1.xml", 3);
    job.uid = "0123";
    job.timeUtc = "2026-05-01T00:00:00.000Z";
    job.user = "qc";
    job.host = "lab-7";
    job.options = "<options>\n\t<date_day val=\"1\" />\r\n</options>";
    job.labels[1].left[5] = "tab\there\\t not an escape\\";
    job.labels[2].date = "\n";
    job.reprintOf = 41;
    job.paper.push_back({"calibration_offset_y", -5});
    const std::string text = quHistory_pendingText(job);
    // The start, the job's fields, its paper, two lines a label, the end.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1 + 17 + 16 + 3 * 2 + 1);

    const std::vector<quHistoryJob> back = quHistory_parsePending(text + text);
    ASSERT_EQ(back.size(), 2u);
    for (const quHistoryJob& b : back)
    {
        EXPECT_EQ(b.uid, job.uid);
        EXPECT_EQ(b.timeUtc, job.timeUtc);
        EXPECT_EQ(b.user, job.user);
        EXPECT_EQ(b.host, job.host);
        EXPECT_EQ(b.command, job.command);
        EXPECT_EQ(b.protocol, job.protocol);
        EXPECT_EQ(b.protocolSha256, job.protocolSha256);
        EXPECT_EQ(b.options, job.options);
        EXPECT_EQ(b.paperName, job.paperName);
        EXPECT_EQ(b.paper, job.paper);
        EXPECT_EQ(b.dateOrient, job.dateOrient);
        EXPECT_EQ(b.printer, job.printer);
        EXPECT_EQ(b.pdfPath, job.pdfPath);
        EXPECT_EQ(b.copies, job.copies);
        EXPECT_EQ(b.pages, job.pages);
        EXPECT_EQ(b.reprintOf, 41);
        EXPECT_EQ(b.labelCount, 3);
        EXPECT_EQ(b.labels, job.labels);
    }
}

// A block cut short (the program killed while writing it) is skipped,
// whether the next block follows on the same line or on a new one.
TEST(HistoryPending, CutShortBlocksAreSkipped)
{
    quHistoryJob a = makeJob("Protocols/A.xml", 2);
    a.uid = "a";
    quHistoryJob b = makeJob("Protocols/B.xml", 2);
    b.uid = "b";
    const std::string ta = quHistory_pendingText(a);
    const std::string tb = quHistory_pendingText(b);
    struct Case { std::string text; std::vector<const char*> uids; };
    const Case cases[] = {
        {ta.substr(0, ta.size() - 1), {}},                      // no newline after "end"
        {ta.substr(0, ta.size() / 2) + "\n" + tb, {"b"}},        // cut mid-line, next block on a new line
        {ta.substr(0, ta.size() - 4) + tb, {"b"}},               // "end" missing
        {tb + ta.substr(0, 20), {"b"}},
        {"garbage\n" + ta + "job 9\nfuture\tfield\nend\n" + tb, {"a", "b"}},
        {"job 1\nlabel\t1\tx\nend\n" + ta, {"a"}},               // damaged label line
    };
    for (const Case& c : cases)
    {
        std::vector<const char*> uids;
        std::vector<std::string> got;
        for (const quHistoryJob& job : quHistory_parsePending(c.text))
            got.push_back(job.uid.ToStdString());
        std::vector<std::string> expected(c.uids.begin(), c.uids.end());
        EXPECT_EQ(got, expected) << c.text.size();
    }
}

// The example data installed with the program is no place for a history:
// nothing is made there, and the job is said not to be on record.
TEST_F(History, NoHistoryInTheInstalledExampleFolder)
{
    m_dir.write("Protocols/Area/Room.xml", "<quSample/>");
    quHistory::setInstalledDataFolder(m_dir.path() + "/Protocols/..");
    {
        quTest::ChangeDir in(m_dir.path());
        quHistory history;
        quHistoryJob job = makeJob("Protocols/Area/Room.xml", 3);
        EXPECT_EQ(history.record(job), quHISTORY_NOT_KEPT);
        const wxString message = history.takeMessage();
        EXPECT_NE(message.Find("not on record"), wxNOT_FOUND) << message;
        EXPECT_NE(message.Find("example folder installed with Quillon"), wxNOT_FOUND) << message;
        EXPECT_FALSE(history.open());
    }
    EXPECT_FALSE(wxDirExists(m_dir.file("History")));

    // Any other workspace keeps its history as usual.
    quTest::TempDir other;
    quHistory history(other.path());
    quHistoryJob job = makeJob("Protocols/Area/Room.xml", 3);
    EXPECT_EQ(history.record(job), quHISTORY_RECORDED) << history.message();
    quHistory::setInstalledDataFolder("");
}
