#include <map>
#include <tuple>

#include <gtest/gtest.h>

#include "history/quHistory.h"
#include "cli/quHistoryCommand.h"
#include "labels/quLabelPainter.h"
#include "job/quPrintJob.h"
#include "labels/quPrintM.h"
#include "quPlainPainter.h"
#include "quTestSupport.h"

// The history's command line, and reprints of recorded labels.

TEST(HistoryArgs, ReadsEveryOption)
{
    struct Case
    {
        std::vector<wxString> args;
        quHistoryArgs::Command command;
        const char* protocol;
        const char* since;
        bool json;
        long long job;
        const char* labels;
        const char* cell;
        const char* printer;
        const char* exportPath;
    };
    const Case cases[] = {
        {{"history"}, quHistoryArgs::HISTORY, "", "", false, 0, "", "", "", ""},
        {{"history", "--json", "--protocol", "Protocols/A/R 1.xml", "--since", "2026-05-01"},
         quHistoryArgs::HISTORY, "Protocols/A/R 1.xml", "2026-05-01", true, 0, "", "", "", ""},
        {{"reprint", "12", "--export", "out.pdf"}, quHistoryArgs::REPRINT, "", "", false, 12, "", "", "", "out.pdf"},
        {{"reprint", "--labels", "3-5,9", "--first-cell", "0,1", "--printer", "PDF", "7"}, quHistoryArgs::REPRINT,
         "", "", false, 7, "3-5,9", "0,1", "PDF", ""},
        {{"--export-pdf", "o.pdf", "p.xml"}, quHistoryArgs::NONE, "", "", false, 0, "", "", "", ""},
        {{}, quHistoryArgs::NONE, "", "", false, 0, "", "", "", ""},
    };
    for (const Case& c : cases)
    {
        quHistoryArgs args;
        wxString error;
        ASSERT_TRUE(quHistory_parseArgs(c.args, args, error)) << error;
        EXPECT_EQ(args.command, c.command);
        EXPECT_EQ(args.protocol, c.protocol);
        EXPECT_EQ(args.since, c.since);
        EXPECT_EQ(args.json, c.json);
        EXPECT_EQ(args.job, c.job);
        EXPECT_EQ(args.labels, c.labels);
        EXPECT_EQ(args.firstCell, c.cell);
        EXPECT_EQ(args.printer, c.printer);
        EXPECT_EQ(args.exportPath, c.exportPath);
    }
}

TEST(HistoryArgs, RefusesWithAReason)
{
    struct Case { std::vector<wxString> args; const char* reason; };
    const Case cases[] = {
        {{"history", "--since"}, "--since needs a value"},
        {{"history", "--since", "2026-02-30"}, "\"2026-02-30\" is not one"},
        {{"history", "--since", "yesterday"}, "is not one"},
        {{"history", "--protocol"}, "--protocol needs a value"},
        {{"history", "--all"}, "unknown option --all"},
        {{"history", "extra"}, "unexpected argument \"extra\""},
        {{"reprint"}, "job number is missing"},
        {{"reprint", "--export", "o.pdf"}, "job number is missing"},
        {{"reprint", "x1", "--export", "o.pdf"}, "\"x1\" is not a job number"},
        {{"reprint", "0", "--export", "o.pdf"}, "\"0\" is not a job number"},
        {{"reprint", "3", "4", "--export", "o.pdf"}, "unexpected argument \"4\""},
        {{"reprint", "3"}, "--printer NAME or --export OUT.pdf"},
        {{"reprint", "3", "--printer", "PDF", "--export", "o.pdf"}, "cannot be given together"},
        {{"reprint", "3", "--export"}, "--export needs a value"},
        {{"reprint", "3", "--labels", "--export", "o.pdf"}, "--labels needs a value"},
        {{"reprint", "3", "--copies", "2", "--export", "o.pdf"}, "unknown option --copies"},
    };
    for (const Case& c : cases)
    {
        quHistoryArgs args;
        wxString error;
        EXPECT_FALSE(quHistory_parseArgs(c.args, args, error)) << c.reason;
        EXPECT_NE(error.Find(c.reason), wxNOT_FOUND) << c.reason << ": " << error;
    }
}

TEST(HistoryArgs, CommandLineTextQuotesWhatTheShellWouldSplit)
{
    EXPECT_EQ(quCommandLine_text({"--export-pdf", "out.pdf", "Protocols/Water System/Loop 1.xml"}),
              "quillon --export-pdf out.pdf 'Protocols/Water System/Loop 1.xml'");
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
        quPrint label;
        label.setLine0Left(wxString::Format("S%03d", i + 1));
        label.setLine2Right(i % 2 ? "(MF)" : "");
        label.setDate(wxString::Format("3/%d/26", i % 28 + 1));
        list.append(label);
    }
    quHistoryJob job = quPrintJob_make(list, paper, quDATE_SW);
    job.command = "Print";
    job.protocol = "Protocols/A/Room.xml";
    job.protocolSha256 = std::string(64, 'a');
    job.options = "<options />";
    job.paperName = "5167 Zudiz";
    job.paper.push_back({"calibration_offset_x", 12});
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
    const quHistoryJob recorded = recordedJob(history, 85);
    quHistoryJob original;
    ASSERT_TRUE(history.loadJob(recorded.id, original));

    struct Case { std::vector<int> numbers; int row; int col; std::vector<std::tuple<int, int, int>> cells; };
    const Case cases[] = {
        {{3, 4, 5}, 0, 1, {{1, 0, 1}, {1, 1, 1}, {1, 2, 1}}},
        {{3, 4, 5}, 19, 2, {{1, 19, 2}, {1, 0, 3}, {1, 1, 3}}},
        {{9, 3}, 19, 3, {{1, 19, 3}, {2, 0, 0}}},
    };
    for (const Case& c : cases)
    {
        quPrintM list;
        quPaperValues paper;
        wxString why;
        ASSERT_TRUE(quPrintJob_reprintLabels(original, c.numbers, c.row, c.col, list, paper, why)) << why;
        ASSERT_EQ(list.size(), static_cast<int>(c.numbers.size()));
        EXPECT_EQ(paper.offsetX, c.col);
        EXPECT_EQ(paper.offsetY, c.row);

        // Where the printout draws them.
        const quSheetLayout layout(paper);
        std::map<wxString, std::tuple<int, int, int>> drawn;
        for (int page = 0; page < quSheet_pageCount(list, paper); ++page)
        {
            Recorder rec;
            quSheet_drawLabels(rec, layout, list, {page, paper.offsetX, paper.offsetY, 6, original.dateOrient});
            for (const quFittedText& t : rec.texts)
                for (int col = 0; col < layout.cols(); ++col)
                    for (int row = 0; row < layout.rows(); ++row)
                        if (t.line == 0 && t.kind == quLabelText::LEFT &&
                            startsIn(t, layout.textRect(layout.cell(col, row))))
                            drawn[t.text] = std::make_tuple(page + 1, row, col);
        }

        quHistoryJob reprint = quPrintJob_reprintJob(original, list, paper);
        reprint.command = "Reprint";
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
            const quHistoryLabel& was = original.labels[c.numbers[i] - 1];
            const quHistoryLabel& now = back.labels[i];
            EXPECT_EQ(now.left, was.left);
            EXPECT_EQ(now.right, was.right);
            EXPECT_EQ(now.date, was.date);
            EXPECT_EQ(now.seq, static_cast<int>(i) + 1);
            EXPECT_EQ(std::make_tuple(now.page, now.row, now.col), c.cells[i]) << "label " << c.numbers[i];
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
    const Case cases[] = {
        {{11}, 0, 0, "there is no label 11"},
        {{0}, 0, 0, "there is no label 0"},
        {{1}, 20, 0, "no cell 20,0"},
        {{1}, 0, 4, "no cell 0,4"},
        {{1}, -1, 0, "no cell -1,0"},
    };
    for (const Case& c : cases)
    {
        quPrintM list;
        quPaperValues paper;
        wxString why;
        EXPECT_FALSE(quPrintJob_reprintLabels(original, c.numbers, c.row, c.col, list, paper, why));
        EXPECT_NE(why.Find(c.reason), wxNOT_FOUND) << why;
    }
    // No numbers: the whole job.
    quPrintM list;
    quPaperValues paper;
    wxString why;
    ASSERT_TRUE(quPrintJob_reprintLabels(original, {}, 0, 0, list, paper, why));
    EXPECT_EQ(list.size(), 10);
}
