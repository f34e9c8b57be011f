#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <wx/filefn.h>
#include <wx/utils.h>

#include "cli/quCliJob.h"
#include "cli/quHistoryCommand.h"
#include "history/quHistory.h"
#include "history/quHistoryFormat.h"
#include "quCliOutput.h"
#include "quTestSupport.h"

// Sample IDs on the command line: given at print time, unique in the
// workspace also when two programs print at once, kept by reprints with a
// mark that counts, voided once with a reason, counted per protocol and
// sampling date, and the sheet of the last job continued where it stopped.

namespace
{
// A protocol of `count` ticked surfaces named `name`1, `name`2, ...
std::string round(const std::string& name, int count)
{
    std::string text = "<quSample>";
    for (int i = 1; i <= count; ++i)
        text += "<quSurface0><line0 val=\"" + name + std::to_string(i) +
                "\"/><check val=\"1\"/><mf val=\"0\"/></quSurface0>";
    return text + "<options><extra val=\"0\"/><repeat_new_page val=\"0\"/><paper_choice val=\"5167 Zudiz\"/>"
                  "</options></quSample>";
}

class SampleIds : public ::testing::Test
{
protected:
    quTest::TempDir dir;
    std::unique_ptr<quTest::ChangeDir> cd;

    void SetUp() override
    {
        const wxString paper = "Paper/5167 Zudiz.xml";
        dir.write(paper, quTest::readFile(quTest::sourceDir() + "/sample/" + paper));
        cd = std::make_unique<quTest::ChangeDir>(dir.path());
    }
    void TearDown() override { cd.reset(); }

    quTest::CliOutput run(quCliAction action, const std::vector<wxString>& args)
    {
        quCliJobArgs parsed;
        wxString error;
        EXPECT_TRUE(quCli_parseJob(action, args, parsed, error)) << error;
        return quTest::cliOutput([&](const quCliIo& io) {
            switch (action)
            {
            case quCliAction::HISTORY: return quCli_history(parsed, io);
            case quCliAction::REPRINT: return quCli_reprint(parsed, io);
            case quCliAction::VOID: return quCli_void(parsed, io);
            case quCliAction::RECONCILE: return quCli_reconcile(parsed, io);
            default:
            {
                quCliJobReport report;
                return quCli_runJob(parsed, report, io);
            }
            }
        });
    }

    quHistoryJob job(long long id)
    {
        quHistory history;
        quHistoryJob loaded;
        EXPECT_TRUE(history.loadJob(id, loaded));
        return loaded;
    }
};

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}
} // namespace

// Two programs printing at the same moment give every label an ID of its
// own: no ID stands twice in the history.
TEST_F(SampleIds, TwoProgramsPrintingAtOnceGiveNoIdTwice)
{
    dir.write("a.xml", round("A", 80));
    std::vector<pid_t> children;
    for (int child = 0; child < 2; ++child)
    {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0)
        {
            int status = 0;
            for (int n = 0; n < 5 && status == 0; ++n)
            {
                quCliJobArgs args;
                wxString error;
                quCli_parseJob(quCliAction::EXPORT,
                               {wxString::Format("out-%d-%d.pdf", child, n), "a.xml"}, args, error);
                quCliJobReport report;
                quCliIo quiet;
                quiet.out = quiet.err = fopen("/dev/null", "w");
                status = quCli_runJob(args, report, quiet);
            }
            _exit(status);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children)
    {
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    quHistory history;
    ASSERT_TRUE(history.open());
    const std::vector<quHistoryJob> jobs = history.query();
    ASSERT_EQ(jobs.size(), 10u);
    std::set<wxString> ids;
    size_t labels = 0;
    for (const quHistoryJob& summary : jobs)
    {
        quHistoryJob full;
        ASSERT_TRUE(history.loadJob(summary.id, full));
        for (const quHistoryLabel& l : full.labels)
        {
            ASSERT_FALSE(l.sampleId.empty());
            ids.insert(l.sampleId);
            ++labels;
        }
    }
    EXPECT_EQ(labels, 800u);
    EXPECT_EQ(ids.size(), labels);
}

// A reprint keeps the IDs with a mark that counts; a voided ID is voided
// once and printed again only when the user says so; the reconciliation
// counts what was printed, printed again and voided.
TEST_F(SampleIds, ReprintsVoidsAndTheReconciliation)
{
    dir.write("a.xml", round("A", 3));
    ASSERT_EQ(run(quCliAction::EXPORT, {"--date", "2026-12-17", "first.pdf", "a.xml"}).status, quCLI_OK);
    const quHistoryJob first = job(1);
    ASSERT_EQ(first.labels.size(), 3u);
    const wxString id1 = first.labels[0].sampleId, id2 = first.labels[1].sampleId;
    ASSERT_EQ(first.protocols.at(0).samplingDate, "2026-12-17");

    for (int n = 1; n <= 2; ++n)
        ASSERT_EQ(run(quCliAction::REPRINT, {"1", "--labels", "1", "--export", "again.pdf"}).status, quCLI_OK);
    for (long long reprint : {2LL, 3LL})
    {
        const quHistoryJob again = job(reprint);
        ASSERT_EQ(again.labels.size(), 1u);
        EXPECT_EQ(again.labels[0].sampleId, id1);
        EXPECT_EQ(again.labels[0].reprint, static_cast<int>(reprint - 1)) << "R1, then R2";
        EXPECT_EQ(again.reprintOf, 1);
    }
    const quTest::CliOutput lookup = run(quCliAction::HISTORY, {"--id", id1});
    EXPECT_EQ(lookup.status, quCLI_OK);
    EXPECT_TRUE(contains(lookup.out, std::string(id1.utf8_str()) + " R2  reprint in job 3")) << lookup.out;
    EXPECT_TRUE(contains(lookup.out, "sheet 1, cell 1,1")) << lookup.out;
    EXPECT_TRUE(contains(lookup.out, "point:         A1")) << lookup.out;

    // Voided once, not twice; a voided label is printed again only with --voided.
    const quTest::CliOutput voided = run(quCliAction::VOID, {"--reason", "plate dropped", id2});
    EXPECT_EQ(voided.status, quCLI_OK) << voided.err;
    const quTest::CliOutput twice = run(quCliAction::VOID, {"--reason", "again", id2});
    EXPECT_EQ(twice.status, quCLI_NOTHING);
    EXPECT_TRUE(contains(twice.err, "was voided before")) << twice.err;
    EXPECT_TRUE(contains(twice.err, "plate dropped")) << twice.err;
    const quTest::CliOutput refused = run(quCliAction::REPRINT, {"1", "--labels", "2", "--export", "v.pdf"});
    EXPECT_EQ(refused.status, quCLI_USAGE);
    EXPECT_TRUE(contains(refused.err, "voided")) << refused.err;
    EXPECT_FALSE(wxFileExists("v.pdf"));
    EXPECT_EQ(run(quCliAction::REPRINT, {"1", "--labels", "2", "--voided", "--export", "v.pdf"}).status, quCLI_OK);
    const quTest::CliOutput shown = run(quCliAction::HISTORY, {"--id", id2});
    EXPECT_TRUE(contains(shown.out, "voided")) << shown.out;

    const quTest::CliOutput counts = run(quCliAction::RECONCILE, {"--csv", "--date", "2026-12-17"});
    EXPECT_EQ(counts.status, quCLI_OK);
    EXPECT_EQ(counts.out, "protocol,sampling_date,printed,reprinted,voided,not_confirmed\n"
                          "\"a.xml\",2026-12-17,3,3,1,0\n");
    EXPECT_TRUE(contains(run(quCliAction::RECONCILE, {"--date", "2026-12-18"}).out, "No labels"));
}

// IDs typed wrong are told apart from IDs not on record.
TEST_F(SampleIds, AMistypedIdIsToldApartFromAnUnknownOne)
{
    dir.write("a.xml", round("A", 1));
    ASSERT_EQ(run(quCliAction::EXPORT, {"first.pdf", "a.xml"}).status, quCLI_OK);
    std::string id(job(1).labels.at(0).sampleId.utf8_str());
    std::string swapped = id;
    std::swap(swapped[3], swapped[4]);
    if (swapped == id)
        std::swap(swapped[0], swapped[1]);
    std::string unknown = "2222222222";
    unknown += '2'; // ten zeros in value check to zero
    struct Case { std::string typed; int status; const char* says; };
    const Case cases[] = {
        {id, quCLI_OK, "printed in job 1"},
        {swapped, quCLI_USAGE, "is mistyped"},
        {unknown, quCLI_NOTHING, "no label on record carries"},
        {"NOT-AN-ID", quCLI_USAGE, "is not a sample ID"},
    };
    for (const Case& c : cases)
    {
        const quTest::CliOutput out = run(quCliAction::HISTORY, {"--id", c.typed});
        EXPECT_EQ(out.status, c.status) << c.typed;
        EXPECT_TRUE(contains(out.out + out.err, c.says)) << c.typed << ": " << out.out << out.err;
    }
}

// --first-cell next after jobs of 21 and then 70 labels on 5167: the second
// starts at row 2, column 2 and fills the first sheet; the third starts
// after the second's last label, on the next sheet.
TEST_F(SampleIds, TheNextFreeCellContinuesTheLastSheet)
{
    dir.write("a.xml", round("A", 21));
    dir.write("b.xml", round("B", 70));
    dir.write("c.xml", round("C", 3));
    const quTest::CliOutput a = run(quCliAction::EXPORT, {"--first-cell", "next", "a.pdf", "a.xml"});
    EXPECT_TRUE(contains(a.err, "Start on a new sheet")) << a.err;
    const quTest::CliOutput b = run(quCliAction::EXPORT, {"--first-cell", "next", "b.pdf", "b.xml"});
    EXPECT_TRUE(contains(b.err, "Start at row 2, column 2: the last \"5167 Zudiz\" sheet in PDF files has 21 "
                                "labels used"))
        << b.err;
    const quHistoryJob second = job(2);
    EXPECT_EQ(std::make_pair(second.firstRow, second.firstCol), std::make_pair(1, 1));
    EXPECT_EQ(second.labels.front().page, 1);
    EXPECT_EQ(second.labels.back().page, 2) << "the first sheet is full: the rest goes on a new sheet";
    run(quCliAction::EXPORT, {"--first-cell", "next", "c.pdf", "c.xml"});
    const quHistoryJob third = job(3);
    // 21 + 70 = 91: the second sheet has 11 cells used.
    EXPECT_EQ(std::make_pair(third.firstRow, third.firstCol), std::make_pair(11, 0));
    // A printer's sheets are not a PDF file's.
    const quTest::CliOutput dry = run(quCliAction::PRINT, {"--dry-run", "--first-cell", "next", "--printer", "Lab",
                                                           "c.xml"});
    EXPECT_TRUE(contains(dry.err, "no \"5167 Zudiz\" sheet on the printer \"Lab\" is on record")) << dry.err;
}

// The voids of a job are those of its labels' IDs, also when the job is a
// reprint; the summary of an ID says where it was printed, its reprints and
// its void.
TEST_F(SampleIds, VoidsOfAJobAndTheSummaryOfAnId)
{
    dir.write("a.xml", round("A", 3));
    ASSERT_EQ(run(quCliAction::EXPORT, {"--date", "2026-12-17", "first.pdf", "a.xml"}).status, quCLI_OK);
    ASSERT_EQ(run(quCliAction::REPRINT, {"1", "--labels", "1", "--export", "again.pdf"}).status, quCLI_OK);
    const quHistoryJob first = job(1);
    const wxString id1 = first.labels.at(0).sampleId, id3 = first.labels.at(2).sampleId;
    quHistory history;
    quHistorySample sample;
    EXPECT_TRUE(history.voidsOfJob(1).empty());
    ASSERT_EQ(history.voidSample(id1, "plate dropped", sample), quHistory::VoidResult::VOIDED);
    ASSERT_EQ(history.voidSample(id3, "wrong room", sample), quHistory::VoidResult::VOIDED);

    const std::map<wxString, quHistorySample> voids = history.voidsOfJob(1);
    ASSERT_EQ(voids.size(), 2u);
    EXPECT_EQ(voids.at(id1).voidReason, "plate dropped");
    EXPECT_EQ(voids.at(id3).voidReason, "wrong room");
    EXPECT_EQ(voids.at(id3).voidedBy, wxGetUserId());
    const std::map<wxString, quHistorySample> ofReprint = history.voidsOfJob(2);
    ASSERT_EQ(ofReprint.size(), 1u);
    EXPECT_EQ(ofReprint.begin()->first, id1);

    ASSERT_TRUE(history.findSample(id1, sample));
    const std::vector<wxString> lines = quHistory_sampleSummary(sample);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_TRUE(lines[0].StartsWith(id1 + ": printed in job 1, ")) << lines[0];
    EXPECT_TRUE(lines[0].EndsWith(", sheet 1, cell 1,1")) << lines[0];
    EXPECT_EQ(lines[1], "Point A1, sampling date 2026-12-17");
    EXPECT_EQ(lines[2], "Protocol a.xml");
    EXPECT_EQ(lines[3], "Reprinted once: R1 in job 2 (sheet 1, cell 1,1)");
    EXPECT_EQ(lines[4], "Voided " + quHistory_localTime(sample.voidedUtc) + " by " + wxGetUserId() + " on " +
                            wxGetHostName() + ": plate dropped");
    ASSERT_TRUE(history.findSample(first.labels.at(1).sampleId, sample));
    EXPECT_EQ(quHistory_sampleSummary(sample).at(3), "Not reprinted");
    EXPECT_EQ(quHistory_sampleSummary(sample).at(4), "Not voided");
}
