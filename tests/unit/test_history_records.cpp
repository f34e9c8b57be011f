#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <nlohmann/json.hpp>
#include <wx/filefn.h>

#include "cli/quCliJob.h"
#include "cli/quCommandLine.h"
#include "cli/quHistoryCommand.h"
#include "history/quHistory.h"
#include "quCliOutput.h"
#include "quTestSupport.h"

// What the print history tells from the command line: each job's labels
// with their sample IDs, a reprint that continues the last sheet, a history
// read by a user who may not write it, an empty ID refused, and messages of
// several lines said a line each.

namespace
{
using json = nlohmann::json;

// A protocol of `count` ticked surfaces named `name`1, `name`2, ...
std::string round(const std::string& name, int count)
{
    std::string text = "<quSample>";
    for (int i = 1; i <= count; ++i)
        text += "<quSurface0><line0 val=\"" + name + std::to_string(i) + "\"/><line1 val=\"Room " +
                std::to_string(i) + "\"/><check val=\"1\"/><mf val=\"0\"/></quSurface0>";
    return text + "<options><extra val=\"0\"/><repeat_new_page val=\"0\"/><paper_choice val=\"5167 Zudiz\"/>"
                  "</options></quSample>";
}

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

class HistoryRecords : public ::testing::Test
{
protected:
    quTest::TempDir dir;
    std::unique_ptr<quTest::ChangeDir> cd;

    void SetUp() override
    {
        const wxString paper = "Paper/5167 Zudiz.xml";
        dir.write(paper, quTest::readFile(quTest::sourceDir() + "/sample/" + paper));
        dir.write("a.xml", round("A", 21));
        cd = std::make_unique<quTest::ChangeDir>(dir.path());
    }
    void TearDown() override { cd.reset(); }

    // The command as `quillon` runs it (arguments read, then run).
    static quTest::CliOutput quillon(const std::vector<wxString>& args)
    {
        return quTest::cliOutput([&](const quCliIo& io) { return quCli_dispatch(args, io); });
    }

    static quHistoryJob job(long long id)
    {
        quHistory history;
        quHistoryJob loaded;
        EXPECT_TRUE(history.loadJob(id, loaded));
        return loaded;
    }
};
} // namespace

// history --json --labels gives each job's labels with their sample ID,
// reprint mark, sheet and cell from 1 and texts; without --labels the jobs
// stay small.
TEST_F(HistoryRecords, JsonGivesEachJobsLabelsWithTheirSampleIds)
{
    ASSERT_EQ(quillon({"export", "a.pdf", "a.xml"}).status, quCLI_OK);
    ASSERT_EQ(quillon({"reprint", "1", "--labels", "2", "--export", "again.pdf"}).status, quCLI_OK);
    const quHistoryJob printed = job(1);
    ASSERT_EQ(printed.labels.size(), 21u);

    const quTest::CliOutput small = quillon({"history", "--json"});
    ASSERT_EQ(small.status, quCLI_OK) << small.err;
    for (const json& j : json::parse(small.out))
        EXPECT_FALSE(j.contains("labels")) << "the labels only when asked for";

    const quTest::CliOutput full = quillon({"history", "--json", "--labels"});
    ASSERT_EQ(full.status, quCLI_OK) << full.err;
    const json jobs = json::parse(full.out);
    ASSERT_EQ(jobs.size(), 2u);
    // Newest first: the reprint, then the job.
    const json& reprint = jobs[0];
    const json& first = jobs[1];
    ASSERT_TRUE(first.contains("labels"));
    ASSERT_EQ(first["labels"].size(), 21u);
    for (size_t i = 0; i < printed.labels.size(); ++i)
    {
        const quHistoryLabel& l = printed.labels[i];
        const json& got = first["labels"][i];
        EXPECT_EQ(got["sample_id"], std::string(l.sampleId.utf8_str()));
        EXPECT_EQ(got["reprint"], 0);
        EXPECT_EQ(got["reprint_mark"], "");
        EXPECT_EQ(got["sheet"], 1);
        EXPECT_EQ(got["row"], l.row + 1);
        EXPECT_EQ(got["col"], l.col + 1);
        EXPECT_EQ(got["left"][0], "A" + std::to_string(i + 1));
        EXPECT_EQ(got["left"][1], "Room " + std::to_string(i + 1));
    }
    EXPECT_EQ(first["labels"][20]["row"], 1) << "21 labels fill the first column of 20 and one more";
    EXPECT_EQ(first["labels"][20]["col"], 2);
    ASSERT_EQ(reprint["labels"].size(), 1u);
    EXPECT_EQ(reprint["labels"][0]["sample_id"], first["labels"][1]["sample_id"]);
    EXPECT_EQ(reprint["labels"][0]["reprint_mark"], "R1");

    // The list gives a line per label too.
    const quTest::CliOutput text = quillon({"history", "--labels"});
    ASSERT_EQ(text.status, quCLI_OK) << text.err;
    EXPECT_TRUE(contains(text.out, std::string(printed.labels[1].sampleId.utf8_str()) + " R1")) << text.out;
    EXPECT_TRUE(contains(text.out, "sheet 1, row 1, col 2  A21 / Room 21")) << text.out;
}

// reprint --first-cell next starts where the last sheet of the job's paper
// in PDF files stopped, as export does.
TEST_F(HistoryRecords, AReprintStartsAtTheNextFreeCell)
{
    ASSERT_EQ(quillon({"export", "a.pdf", "a.xml"}).status, quCLI_OK);
    const quTest::CliOutput out =
        quillon({"reprint", "1", "--labels", "1-3", "--first-cell", "next", "--export", "again.pdf"});
    ASSERT_EQ(out.status, quCLI_OK) << out.err;
    EXPECT_TRUE(contains(out.err, "Start at row 2, column 2: the last \"5167 Zudiz\" sheet in PDF files has 21 "
                                  "labels used (job 1)"))
        << out.err;
    const quHistoryJob again = job(2);
    EXPECT_EQ(std::make_pair(again.firstRow, again.firstCol), std::make_pair(1, 1));
    ASSERT_EQ(again.labels.size(), 3u);
    EXPECT_EQ(std::make_pair(again.labels[0].row, again.labels[0].col), std::make_pair(1, 1));
    // The sheets of a printer are not those of PDF files: there the history
    // knows none, so the reprint starts a new sheet.
    const quTest::CliOutput third =
        quillon({"reprint", "1", "--labels", "1", "--first-cell", "next", "--export", "third.pdf"});
    ASSERT_EQ(third.status, quCLI_OK) << third.err;
    EXPECT_TRUE(contains(third.err, "has 24 labels used (job 2)")) << third.err;
}

// An empty or blank ID names no label: refused as no ID, never read as "every
// job".
TEST_F(HistoryRecords, AnEmptyIdIsRefused)
{
    ASSERT_EQ(quillon({"export", "a.pdf", "a.xml"}).status, quCLI_OK);
    for (const char* typed : {"", "  "})
    {
        const quTest::CliOutput out = quillon({"history", "--id", typed});
        EXPECT_EQ(out.status, quCLI_USAGE) << "\"" << typed << "\": " << out.out;
        EXPECT_TRUE(contains(out.err, "no sample ID was given")) << out.err;
        EXPECT_FALSE(contains(out.out, "Print history of")) << out.out;
    }
}

// The history's messages joined by a blank line are said a line each, with
// no "\n" shown.
TEST(HistoryMessages, SeveralMessagesAreSaidALineEach)
{
    const std::vector<wxString> one = quCli_messages("The first.\n\nThe second.\n\n\n\nThe third.");
    ASSERT_EQ(one.size(), 3u);
    EXPECT_EQ(one[0], "The first.");
    EXPECT_EQ(one[2], "The third.");
    EXPECT_TRUE(quCli_messages("").empty());
}

// A user who may only read the workspace (a reviewer, an auditor) reads its
// history: opened read-only, said so, every job listed. As root the test
// runs as the user "nobody"; otherwise the folder and file are made
// read-only for the user.
TEST_F(HistoryRecords, AUserWhoMayOnlyReadReadsTheHistory)
{
    ASSERT_EQ(quillon({"export", "a.pdf", "a.xml"}).status, quCLI_OK);
    const std::string id(job(1).labels.at(4).sampleId.utf8_str());
    // Everyone may read, no one but the owner may write.
    for (const char* path : {"", "History", "Paper"})
        ASSERT_EQ(::chmod(dir.file(path).fn_str(), 0755), 0);
    for (const char* path : {"History/history.sqlite", "a.xml", "Paper/5167 Zudiz.xml"})
        ASSERT_EQ(::chmod(dir.file(path).fn_str(), 0644), 0);
    ASSERT_FALSE(wxFileExists(dir.file("History/history.sqlite-wal")));
    const bool root = ::geteuid() == 0;
    auto read = [&]() {
        const quTest::CliOutput list = quillon({"history"});
        if (list.status != quCLI_OK || !contains(list.out, "(read read-only): 1 job.") ||
            !contains(list.err, "was read read-only"))
        {
            fprintf(stderr, "history: %d: %s%s\n", list.status, list.out.c_str(), list.err.c_str());
            return 1;
        }
        const quTest::CliOutput labels = quillon({"history", "--json", "--labels"});
        if (labels.status != quCLI_OK || !contains(labels.out, id))
        {
            fprintf(stderr, "history --json --labels: %d: %s%s\n", labels.status, labels.out.c_str(),
                    labels.err.c_str());
            return 2;
        }
        const quTest::CliOutput one = quillon({"history", "--id", id});
        if (one.status != quCLI_OK || !contains(one.out, "printed in job 1"))
        {
            fprintf(stderr, "history --id: %d: %s%s\n", one.status, one.out.c_str(), one.err.c_str());
            return 3;
        }
        return 0;
    };
    int result = 0;
    if (root)
    {
        fflush(nullptr);
        const pid_t child = ::fork();
        if (child == 0)
        {
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(100);
            ::_exit(read());
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        result = WEXITSTATUS(status);
        if (result == 100)
            GTEST_SKIP() << "cannot become another user here";
    }
    else
    {
        ASSERT_EQ(::chmod(dir.file("History").fn_str(), 0555), 0);
        ASSERT_EQ(::chmod(dir.file("History/history.sqlite").fn_str(), 0444), 0);
        result = read();
        ::chmod(dir.file("History").fn_str(), 0755);
    }
    EXPECT_EQ(result, 0) << "1: the list, 2: the labels, 3: one ID";
    EXPECT_FALSE(wxFileExists(dir.file("History/history.sqlite-wal"))) << "nothing was written";
}

// A history damaged so that SQLite's own message quotes bytes that are no
// UTF-8 is still said to be damaged with a reason, never with "()".
TEST_F(HistoryRecords, ADamagedHistoryIsSaidWithItsReason)
{
    ASSERT_EQ(quillon({"export", "a.pdf", "a.xml"}).status, quCLI_OK);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(dir.file("History/history.sqlite").fn_str(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db,
                                "PRAGMA journal_mode=DELETE; PRAGMA writable_schema=ON; "
                                "UPDATE sqlite_master SET sql = 'CREATE TABLE voids(\xff, \xff)' WHERE name = 'voids';",
                                nullptr, nullptr, &error);
    const std::string why = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << why;
    for (const std::vector<wxString>& args :
         {std::vector<wxString>{"history"}, std::vector<wxString>{"history", "--json"}})
    {
        const quTest::CliOutput out = quillon(args);
        EXPECT_EQ(out.status, quCLI_USAGE) << out.out << out.err;
        EXPECT_TRUE(contains(out.err, "malformed database schema")) << out.err;
        EXPECT_FALSE(contains(out.err, "()")) << out.err;
    }
}

// Two jobs whose program ended before their pages were known to be made:
// the history has two things to tell, said as two warnings, with no "\n"
// shown between them.
TEST_F(HistoryRecords, TheHistorysMessagesAreSaidALineEach)
{
    ASSERT_EQ(quillon({"export", "a.pdf", "a.xml"}).status, quCLI_OK);
    ASSERT_EQ(quillon({"export", "b.pdf", "a.xml"}).status, quCLI_OK);
    // A program that has ended: a child that is gone.
    fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(dir.file("History/history.sqlite").fn_str(), &db), SQLITE_OK);
    const std::string update = "UPDATE jobs SET state = 'intent', pid = " + std::to_string(child) + ";";
    const int rc = sqlite3_exec(db, update.c_str(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK);
    const quTest::CliOutput out = quillon({"history"});
    EXPECT_EQ(out.status, quCLI_OK) << out.err;
    EXPECT_TRUE(contains(out.err, "quillon history: warning: Job 1 (a.xml, ")) << out.err;
    EXPECT_TRUE(contains(out.err, "\nquillon history: warning: Job 2 (a.xml, ")) << out.err;
    EXPECT_FALSE(contains(out.err, "\\n")) << out.err;
}

// Every exit status a printing command has is in its --help and in the
// usage: 4 (printed, but not on record) among them.
TEST(HistoryHelp, ExitStatusFourIsNamed)
{
    for (const std::vector<wxString>& args : {std::vector<wxString>{"--help"}, std::vector<wxString>{"export", "--help"},
                                              std::vector<wxString>{"print", "--help"},
                                              std::vector<wxString>{"reprint", "--help"}})
    {
        const quTest::CliOutput out =
            quTest::cliOutput([&](const quCliIo& io) { return quCli_dispatch(args, io); });
        EXPECT_TRUE(contains(out.out + out.err, "4 printed, but")) << args[0] << ": " << out.out << out.err;
    }
}
