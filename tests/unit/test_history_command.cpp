/*
 * Follows recorded print jobs from the command line to a reprint. The first tests parse history
 * and reprint arguments and check how a command is written out as shell text. The reprint tests
 * record a job, load it back from the history, choose labels and a first cell with quJob::reprint,
 * and build the labels with makeLabels. The result is then drawn into a recording painter and also
 * stored as a new job, so that the drawn cells and the recorded cells can be held against the same
 * expectation. The last test checks which folder is taken as the workspace.
 */
#include <map>
#include <tuple>

#include <wx/filefn.h>

#include <gtest/gtest.h>

#include "history/quHistory.h"
#include "cli/quCliArgs.h"
#include "cli/quHistoryCommand.h"
#include "labels/quLabelPainter.h"
#include "job/quJob.h"
#include "labels/quPrintM.h"
#include "quPlainPainter.h"
#include "quTestSupport.h"

// The history's command line, and reprints of recorded labels.

// history and reprint read their arguments with the grammar of every
// command: "--name value" and "--name=value", dates and cells as export and
// print read them (cells counted from 1).
TEST(HistoryArgs, ReadsEveryOption)
{
    quTest::TempDir dir;
    quTest::ChangeDir in(dir.path());
    struct Case
    {
        quCliAction action;
        std::vector<wxString> args;
        const char* protocol;
        const char* since; // YYYY-MM-DD or empty
        bool json;
        // 0 stands for no job given; reprint refuses 0 as a job number, so the two cannot be
        // confused.
        long long job;
        const char* labels;
        int row, col; // counted from 0
        const char* printer;
        const char* exportPath;
    };
    // Cells are typed from 1 and stored from 0: "1,2" becomes row 0, column 1, and "20,4" becomes
    // row 19, column 3. The job number may come before or after the options.
    const Case cases[] = {
        {quCliAction::HISTORY, {}, "", "", false, 0, "", 0, 0, "", ""},
        {quCliAction::HISTORY, {"--json", "--protocol", "Protocols/A/R 1.xml", "--since", "2026-05-01"},
         "Protocols/A/R 1.xml", "2026-05-01", true, 0, "", 0, 0, "", ""},
        {quCliAction::HISTORY, {"--protocol=Protocols/A/R 1.xml", "--since=2026-05-01"}, "Protocols/A/R 1.xml",
         "2026-05-01", false, 0, "", 0, 0, "", ""},
        {quCliAction::REPRINT, {"12", "--export", "out.pdf"}, "", "", false, 12, "", 0, 0, "", "out.pdf"},
        {quCliAction::REPRINT, {"--labels", "3-5,9", "--first-cell", "1,2", "--printer", "PDF", "7"}, "", "",
         false, 7, "3-5,9", 0, 1, "PDF", ""},
        {quCliAction::REPRINT, {"--labels=3-5,9", "--first-cell=20,4", "--printer=PDF", "7"}, "", "", false, 7,
         "3-5,9", 19, 3, "PDF", ""},
    };
    for (const Case& c : cases)
    {
        quCliJobArgs args;
        wxString error;
        ASSERT_TRUE(quCli_parseJob(c.action, c.args, args, error)) << error;
        EXPECT_EQ(args.protocolFilter, c.protocol);
        // The date is formatted only when the flag says one was given; otherwise an empty string
        // is compared with the empty expectation.
        EXPECT_EQ(args.hasSince ? args.since.FormatISODate() : wxString(), c.since);
        EXPECT_EQ(args.json, c.json);
        EXPECT_EQ(args.job, c.job);
        EXPECT_EQ(args.labels, c.labels);
        EXPECT_EQ(std::make_pair(args.firstRow, args.firstCol), std::make_pair(c.row, c.col));
        EXPECT_EQ(args.printer, c.printer);
        EXPECT_EQ(args.output, c.exportPath);
    }
}

TEST(HistoryArgs, RefusesWithAReason)
{
    quTest::TempDir dir;
    quTest::ChangeDir in(dir.path());
    struct Case { quCliAction action; std::vector<wxString> args; const char* reason; };
    const quCliAction H = quCliAction::HISTORY, R = quCliAction::REPRINT;
    // A reprint needs exactly one destination, so giving neither --printer nor --export is
    // refused, and so is giving both. 2026-02-30 has the right form but names no real day, which
    // earns a different reason from "yesterday". The last case relies on the temporary folder
    // being empty, so that no folder called missing exists.
    const Case cases[] = {
        {H, {"--since"}, "--since needs a value"},
        {H, {"--since", "2026-02-30"}, "2026-02-30 is not a date"},
        {H, {"--since", "yesterday"}, "takes a date as YYYY-MM-DD"},
        {H, {"--protocol"}, "--protocol needs a value"},
        {H, {"--all"}, "unknown option --all"},
        {H, {"extra"}, "unexpected argument \"extra\""},
        {R, {}, "job number is missing"},
        {R, {"--export", "o.pdf"}, "job number is missing"},
        {R, {"x1", "--export", "o.pdf"}, "\"x1\" is not a job number"},
        {R, {"0", "--export", "o.pdf"}, "\"0\" is not a job number"},
        {R, {"3", "4", "--export", "o.pdf"}, "unexpected argument \"4\""},
        {R, {"3"}, "--printer NAME or --export OUT.pdf"},
        {R, {"3", "--printer", "PDF", "--export", "o.pdf"}, "cannot be given together"},
        {R, {"3", "--export"}, "--export needs a value"},
        {R, {"3", "--labels", "--export", "o.pdf"}, "--labels needs a value"},
        {R, {"3", "--labels", "3-", "--export", "o.pdf"}, "is not a label number"},
        {R, {"3", "--first-cell", "0,1", "--export", "o.pdf"}, "counted from 1"},
        {R, {"3", "--copies", "2", "--export", "o.pdf"}, "--copies is an option of quillon export or quillon print"},
        {R, {"3", "--export", "missing/o.pdf"}, "there is no folder missing"},
    };
    for (const Case& c : cases)
    {
        quCliJobArgs args;
        wxString error;
        EXPECT_FALSE(quCli_parseJob(c.action, c.args, args, error)) << c.reason;
        EXPECT_NE(error.Find(c.reason), wxNOT_FOUND) << c.reason << ": " << error;
    }
}

TEST(HistoryArgs, CommandLineTextQuotesWhatTheShellWouldSplit)
{
    // Only the argument with spaces is quoted; plain words, dashes and dots stay as they are.
    EXPECT_EQ(quCommandLine_text({"--export-pdf", "out.pdf", "Protocols/Water System/Loop 1.xml"}),
              "quillon --export-pdf out.pdf 'Protocols/Water System/Loop 1.xml'");
    // A single quote cannot stand inside single quotes, so the quoting is closed, an escaped quote
    // added and the quoting opened again. The empty argument is written as two quotes, as it would
    // otherwise vanish from the command.
    EXPECT_EQ(quCommandLine_text({"reprint", "3", "--labels", "3-5,9", "--export", "it's.pdf", ""}),
              "quillon reprint 3 --labels 3-5,9 --export 'it'\\''s.pdf' ''");
}

namespace
{
using Recorder = quTest::RecordingPainter;
using quTest::startsIn;

// A recorded job of `count` labels on the 5167 stock.
quHistoryJob recordedJob(quHistory& history, int count)
{
    quPaperValues paper;
    paper.use5167();
    paper.labelLines = 6;
    quPrintM list;
    for (int i = 0; i < count; ++i)
    {
        // Each label gets its own left text, S001, S002 and so on, by which the drawing is matched
        // to the label later. Every second label has a right text, and the day returns to 1 after
        // 28, so i = 28 gives 3/1/26 again.
        quPrint label;
        label.setLine0Left(wxString::Format("S%03d", i + 1));
        label.setLine2Right(i % 2 ? "(MF)" : "");
        label.setDate(wxString::Format("3/%d/26", i % 28 + 1));
        list.append(label);
    }
    quHistoryJob job = quPrintJob_make(list, paper, quDATE_SW);
    job.command = "Print";
    job.protocol = "Protocols/A/Room.xml";
    // As long as a SHA-256 digest written in hexadecimal; the tests only compare it for equality.
    job.protocolSha256 = std::string(64, 'a');
    job.options = "<options />";
    job.paperName = "5167 Zudiz";
    // A paper value that must come through recording and reprinting unchanged.
    job.paper.push_back({"calibration_offset_x", 12});
    // EXPECT, because the ASSERT macros return without a value and cannot be used in a function
    // that returns one.
    EXPECT_EQ(history.record(job), quHISTORY_RECORDED);
    return job;
}
} // namespace

// Labels 3 to 5 of a job printed again into cells of a partly used sheet:
// exactly those texts and dates, in the cells from the chosen one on, and
// on record as a new job that names the original.
TEST(HistoryReprint, ChosenLabelsGoIntoChosenCellsAsANewJob)
{
    quTest::TempDir dir;
    quHistory history(dir.path());
    // 85 labels are more than the 80 cells of one sheet (20 rows by 4 columns), so the original
    // job itself runs past a single page.
    const quHistoryJob recorded = recordedJob(history, 85);
    quHistoryJob original;
    // Loaded back rather than used from memory, so the reprint works from what the history really
    // stored.
    ASSERT_TRUE(history.loadJob(recorded.id, original));

    // Each expected cell is page, row, column, with the page counted from 1 and the others from 0.
    struct Case { std::vector<int> numbers; int row; int col; std::vector<std::tuple<int, int, int>> cells; };
    // Cells are filled down a column, then on to the next. Starting at row 19, column 2, label 3
    // takes the bottom of that column and labels 4 and 5 the top of column 3. Starting at the
    // sheet's last cell, label 9 fills it and label 3 opens page 2; the order given is kept, not
    // sorted.
    const Case cases[] = {
        {{3, 4, 5}, 0, 1, {{1, 0, 1}, {1, 1, 1}, {1, 2, 1}}},
        {{3, 4, 5}, 19, 2, {{1, 19, 2}, {1, 0, 3}, {1, 1, 3}}},
        {{9, 3}, 19, 3, {{1, 19, 3}, {2, 0, 0}}},
    };
    for (const Case& c : cases)
    {
        quJob job;
        wxString why;
        ASSERT_TRUE(quJob::reprint(original, c.numbers, c.row, c.col, job, why)) << why;
        ASSERT_TRUE(job.makeLabels(why)) << why;
        const quPrintM& list = job.labels();
        const quPaperValues paper = job.paper();
        ASSERT_EQ(list.size(), static_cast<int>(c.numbers.size()));
        // The X offset is the column and the Y offset the row, the reverse of the order in which
        // reprint takes them.
        EXPECT_EQ(paper.offsetX, c.col);
        EXPECT_EQ(paper.offsetY, c.row);

        // Where the printout draws them.
        const quSheetLayout layout(paper);
        std::map<wxString, std::tuple<int, int, int>> drawn;
        for (int page = 0; page < quSheet_pageCount(list, paper); ++page)
        {
            Recorder rec;
            quSheet_drawLabels(rec, layout, list, {page, paper.offsetX, paper.offsetY, 6, original.dateOrient});
            // The painter records texts with positions but no cell numbers. The cell is therefore
            // found by testing which cell's text rectangle each label's first left line starts in,
            // and stored under that text.
            for (const quFittedText& t : rec.texts)
                for (int col = 0; col < layout.cols(); ++col)
                    for (int row = 0; row < layout.rows(); ++row)
                        if (t.line == 0 && t.kind == quLabelText::LEFT &&
                            startsIn(t, layout.textRect(layout.cell(col, row))))
                            drawn[t.text] = std::make_tuple(page + 1, row, col);
        }

        job.command = "Reprint";
        quHistoryJob reprint = job.record(quPdfOutput("again.pdf"));
        // The new job is stored and loaded again before the checks, so they see what the history
        // kept rather than the object in memory.
        ASSERT_EQ(history.record(reprint), quHISTORY_RECORDED);
        quHistoryJob back;
        ASSERT_TRUE(history.loadJob(reprint.id, back));
        EXPECT_EQ(back.reprintOf, original.id);
        EXPECT_EQ(back.protocol, original.protocol);
        EXPECT_EQ(back.protocolSha256, original.protocolSha256);
        EXPECT_EQ(back.paperName, "5167 Zudiz");
        EXPECT_EQ(back.paperValue("calibration_offset_x"), 12);
        EXPECT_EQ(back.firstRow, c.row);
        EXPECT_EQ(back.firstCol, c.col);
        EXPECT_EQ(back.dateOrient, original.dateOrient);
        ASSERT_EQ(back.labels.size(), c.numbers.size());
        for (size_t i = 0; i < c.numbers.size(); ++i)
        {
            // Label numbers count from 1 and the vector from 0, so label 3 is found at index 2.
            const quHistoryLabel& was = original.labels[c.numbers[i] - 1];
            const quHistoryLabel& now = back.labels[i];
            EXPECT_EQ(now.left, was.left);
            EXPECT_EQ(now.right, was.right);
            EXPECT_EQ(now.date, was.date);
            // The sequence starts anew in the reprint: labels 9 and 3 of the original become 1 and
            // 2.
            EXPECT_EQ(now.seq, static_cast<int>(i) + 1);
            EXPECT_EQ(std::make_tuple(now.page, now.row, now.col), c.cells[i]) << "label " << c.numbers[i];
            // Looking up a text that was never drawn yields 0, 0, 0. As drawn pages are counted
            // from 1, that matches no expected cell and the check fails as it should.
            EXPECT_EQ(drawn[was.left[0]], c.cells[i]) << "label " << c.numbers[i] << " is drawn elsewhere";
        }
    }
}

TEST(HistoryReprint, RefusesLabelsAndCellsTheJobHasNot)
{
    quTest::TempDir dir;
    quHistory history(dir.path());
    const quHistoryJob recorded = recordedJob(history, 10);
    quHistoryJob original;
    ASSERT_TRUE(history.loadJob(recorded.id, original));
    struct Case { std::vector<int> numbers; int row; int col; const char* reason; };
    // Cells are passed from 0 but named from 1 in the reason: row 20, column 0 is reported as
    // 21,1, and row -1 as row 0. Rows 0 to 19 and columns 0 to 3 exist.
    const Case cases[] = {
        {{11}, 0, 0, "there is no label 11"},
        {{0}, 0, 0, "there is no label 0"},
        {{1}, 20, 0, "no cell 21,1"},
        {{1}, 0, 4, "no cell 1,5"},
        {{1}, -1, 0, "no cell 0,1"},
    };
    for (const Case& c : cases)
    {
        quJob job;
        wxString why;
        EXPECT_FALSE(quJob::reprint(original, c.numbers, c.row, c.col, job, why));
        EXPECT_NE(why.Find(c.reason), wxNOT_FOUND) << why;
    }
    // No numbers: the whole job.
    quJob job;
    wxString why;
    ASSERT_TRUE(quJob::reprint(original, {}, 0, 0, job, why));
    // The labels are counted only after makeLabels has built them from the chosen numbers.
    ASSERT_TRUE(job.makeLabels(why));
    EXPECT_EQ(job.labels().size(), 10);
}

// `quillon history` reads the print history of the workspace the window
// would open: the working folder when it is one or holds a history, the
// workspace remembered by the window, ~/Quillon; nothing is made.
TEST(HistoryWorkspace, IsTheOneTheWindowWouldOpen)
{
    quTest::TempDir dir;
    const wxString root = dir.path();
    dir.write("ws/Protocols/Area/P.xml", "<quSample/>");
    // An empty file is enough here, so the folder is recognised without a readable database in it.
    dir.write("printed/History/history.sqlite", "");
    dir.write("remembered/Protocols/Area/P.xml", "<quSample/>");
    dir.write("home/Quillon/Protocols/Area/P.xml", "<quSample/>");
    dir.write("plain/readme.txt", "");
    dir.write("config/Quillon.conf", "Workspace=" + std::string(root.utf8_str()) + "/remembered\n");
    // Names a folder that is not created, to stand for a remembered workspace that has since been
    // removed.
    dir.write("stale.conf", "Workspace=" + std::string(root.utf8_str()) + "/gone\n");
    // Makes a home folder that exists but has no Quillon folder in it.
    dir.write("emptyhome/.keep", "");
    struct Case
    {
        const char* what;
        const char* working;
        const char* config; // relative to root; empty: none
        const char* home;
        const char* expected;
    };
    // The cases run down the order of preference, each taking away the choice that won before. The
    // first two keep a valid remembered workspace and home at hand, which shows that the working
    // folder goes before both.
    const Case cases[] = {
        {"the working folder is a workspace", "ws", "config/Quillon.conf", "home", "ws"},
        {"the working folder holds a print history", "printed", "config/Quillon.conf", "home", "printed"},
        {"the remembered workspace", "plain", "config/Quillon.conf", "home", "remembered"},
        {"a remembered workspace that is gone: ~/Quillon", "plain", "stale.conf", "home", "home/Quillon"},
        {"no settings: ~/Quillon", "plain", "", "home", "home/Quillon"},
        {"nothing to find: the working folder", "plain", "", "emptyhome", "plain"},
    };
    for (const Case& c : cases)
    {
        // An empty config is turned into the name of a file that does not exist, so the call still
        // receives a path.
        const wxString config = *c.config ? root + "/" + c.config : root + "/no-such.conf";
        EXPECT_EQ(quCli_historyWorkspace(root + "/" + c.working, config, root + "/" + c.home),
                  root + "/" + c.expected)
            << c.what;
    }
    // Checked after the loop because the last case, which finds no workspace at all, is the one
    // that might have created this folder.
    EXPECT_FALSE(wxDirExists(root + "/emptyhome/Quillon")) << "nothing is made";
    EXPECT_EQ(quCli_rememberedWorkspace(root + "/config/Quillon.conf"), root + "/remembered");
    // A settings file that is not there gives an empty string, not an error.
    EXPECT_EQ(quCli_rememberedWorkspace(root + "/no-such.conf"), "");
}
