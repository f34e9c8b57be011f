#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <cups/cups.h>
#include <gtest/gtest.h>
#include <wx/filefn.h>

#include "cli/quCliJob.h"
#include "cli/quHistoryCommand.h"
#include "core/quSha256.h"
#include "core/quText.h"
#include "history/quHistory.h"
#include "labels/quPrintM.h"
#include "labels/quSheetLayout.h"
#include "quCliOutput.h"
#include "quTestSupport.h"
#include "scan/quScan.h"

// "quillon export" and "quillon print" run on small protocols in a
// workspace of their own: what the call's options do to the labels, how
// several protocols, the first cell and copies share the sheets, and what
// the user is told when there is nothing to print or the input is wrong.

namespace
{
using Args = std::vector<wxString>;

// A surface record of column `column`; a blank one without a name.
std::string surface(const std::string& name, bool check, int column = 0, bool mf = false)
{
    const std::string tag = "quSurface" + std::to_string(column);
    return "<" + tag + "><line0 val=\"" + name + "\"/><line1 val=\"" + (name.empty() ? "" : "Room") +
           "\"/><check val=\"" + (check ? "1" : "0") + "\"/><mf val=\"" + (mf ? "1" : "0") + "\"/></" + tag + ">";
}

std::string water(const std::string& port, bool check, bool workOrder)
{
    return "<quWFI0><port val=\"" + port + "\"/><util_sample_type val=\"3\"/><check val=\"" + (check ? "1" : "0") +
           "\"/><work_order val=\"" + (workOrder ? "1" : "0") + "\"/></quWFI0>";
}

std::string gown(const std::string& name, bool check)
{
    return "<quGown0><name val=\"" + name + "\"/><check val=\"" + (check ? "1" : "0") + "\"/><mf val=\"0\"/></quGown0>";
}

// A protocol file: records, then the options with every flag written (a
// missing flag reads as set) unless `options` gives it.
std::string protocol(const std::string& records, const std::string& paper = "5167 Zudiz",
                     const std::string& options = "")
{
    std::string all = options;
    for (const char* flag : {"no_day", "no_month", "no_date", "media_fill", "extra", "repeat_new_page"})
        if (options.find(std::string("<") + flag + " ") == std::string::npos)
            all += std::string("<") + flag + " val=\"0\"/>";
    return "<quSample>" + records + "<options>" + all + "<paper_choice val=\"" + paper + "\"/></options></quSample>";
}

struct Result : quTest::CliOutput
{
    quCliJobReport report;
};

class CliJob : public ::testing::Test
{
protected:
    quTest::TempDir dir;
    std::unique_ptr<quTest::ChangeDir> cd;

    void SetUp() override
    {
        for (const char* paper : {"5167 Zudiz", "5160 Air", "6570 Novatek"})
        {
            const wxString name = wxString("Paper/") + paper + ".xml";
            dir.write(name, quTest::readFile(quTest::sourceDir() + "/sample/" + name));
        }
        cd = std::make_unique<quTest::ChangeDir>(dir.path());
    }
    void TearDown() override { cd.reset(); }

    void write(const wxString& name, const std::string& content) { dir.write(name, content); }

    // Three ticked surfaces A1..A3 and one that is not.
    void writeA(const std::string& options = "")
    {
        write("a.xml", protocol(surface("A1", true) + surface("A2", true) + surface("A3", true) +
                                    surface("A4", false),
                                "5167 Zudiz", options));
    }
    void writeB(const std::string& options = "")
    {
        write("b.xml", protocol(surface("B1", true) + surface("B2", true), "5167 Zudiz", options));
    }

    Result run(quCliAction action, const Args& args)
    {
        Result result;
        quCliJobArgs parsed;
        wxString error;
        EXPECT_TRUE(quCli_parseJob(action, args, parsed, error)) << error;
        static_cast<quTest::CliOutput&>(result) =
            quTest::cliOutput([&](const quCliIo& io) { return quCli_runJob(parsed, result.report, io); });
        return result;
    }
    Result dryRun(Args args)
    {
        args.insert(args.begin(), "--dry-run");
        return run(quCliAction::PRINT, args);
    }
};

const quPrint& label(const Result& r, int i)
{
    static const quPrint none;
    const quPrint* l = r.report.labels ? r.report.labels->get(i) : nullptr;
    return l ? *l : none;
}

bool blank(const quPrint& l)
{
    return l == quPrint();
}

::testing::AssertionResult contains(const std::string& text, const std::string& part)
{
    if (text.find(part) != std::string::npos)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "\"" << part << "\" not in:\n" << text;
}
} // namespace

TEST_F(CliJob, WithoutTicksTheUserIsToldHowToChooseWhatPrints)
{
    write("p.xml", protocol(surface("S1", false) + surface("", false) + gown("", false)));
    Result r = dryRun({"p.xml"});
    EXPECT_EQ(r.status, quCLI_NOTHING);
    EXPECT_TRUE(contains(r.err, "quillon: Nothing to print in p.xml: no point is ticked (use --tick all, or tick "
                                "points in the window and save)\n"));
    EXPECT_TRUE(r.out.empty());

    r = dryRun({"--tick", "all", "p.xml"});
    EXPECT_EQ(r.status, quCLI_OK) << r.err;
    EXPECT_EQ(r.report.printed, 1) << "the blank surface row and the blank gown row are not ticked";
    EXPECT_EQ(label(r, 0).getLine0Left(), "S1");
    EXPECT_EQ(r.report.labels->size(), 1);

    write("blank.xml", protocol(surface("", false) + gown("", false)));
    r = dryRun({"--tick", "all", "blank.xml"});
    EXPECT_EQ(r.status, quCLI_NOTHING);
    EXPECT_TRUE(contains(r.err, "Nothing to print in blank.xml: it has no sampling points"));

    write("ticked.xml", protocol(surface("S1", true)));
    r = dryRun({"--tick", "none", "ticked.xml"});
    EXPECT_EQ(r.status, quCLI_NOTHING);
    EXPECT_TRUE(contains(r.err, "--tick none leaves every point unticked"));
}

TEST_F(CliJob, TickModesChooseByKind)
{
    write("p.xml", protocol(surface("S1", true) + surface("S2", false) + gown("G1", false) + gown("", false) +
                            water("W1", false, false)));
    struct Case { Args args; int printed; };
    const Case cases[] = {
        {{"p.xml"}, 1},                                            // S1 as stored
        {{"--tick", "all", "p.xml"}, 2 + 7 + 1},                   // S1, S2, G1's seven plates, W1
        {{"--tick-kind", "gown:all", "p.xml"}, 1 + 7},             // stored surfaces, every gown
        {{"--tick", "all", "--tick-kind", "surface:none", "p.xml"}, 7 + 1},
        {{"--tick", "none", "--tick-kind", "water:all", "p.xml"}, 1},
        {{"--tick-kind", "surface:all", "--tick-kind", "water:stored", "p.xml"}, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(std::vector<std::string>(c.args.begin(), c.args.end())));
        const Result r = dryRun(c.args);
        EXPECT_EQ(r.status, quCLI_OK) << r.err;
        EXPECT_EQ(r.report.printed, c.printed);
    }
}

TEST_F(CliJob, TheDateAndTheOptionsGoOnTopOfTheStoredOptions)
{
    write("p.xml", protocol(surface("S1", true, 0, true) + water("P", true, true)));
    struct Case
    {
        Args args;
        int label;
        const char* date;
        const char* l0;
        const char* r2;
    };
    const Case cases[] = {
        {{"--date", "2026-12-17", "p.xml"}, 0, "12/17/26", "S1", ""},
        {{"--date", "2026-12-17", "--no-day", "p.xml"}, 0, "12/     /26", "S1", ""},
        {{"--date", "2026-03-07", "--no-month", "p.xml"}, 0, "  /7/26", "S1", ""},
        {{"--no-date", "p.xml"}, 0, "", "S1", ""},
        {{"--date", "2026-12-17", "--media-fill", "p.xml"}, 0, "12/17/26", "S1", "(MF)"},
        {{"--date", "2026-12-17", "--set", "media_fill=1", "p.xml"}, 0, "12/17/26", "S1", "(MF)"},
        {{"--date", "2026-12-17", "--work-order", "4711", "p.xml"}, 1, "12/17/26", "P 4711", ""},
        {{"--date", "2026-12-17", "--set", "wo=88", "p.xml"}, 1, "12/17/26", "P 88", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(std::vector<std::string>(c.args.begin(), c.args.end())));
        const Result r = dryRun(c.args);
        ASSERT_EQ(r.status, quCLI_OK) << r.err;
        EXPECT_EQ(label(r, c.label).getDate(), c.date);
        EXPECT_EQ(label(r, c.label).getLine0Left(), c.l0);
        EXPECT_EQ(label(r, c.label).getLine2Right(), c.r2);
    }
    // The protocol's stored options with the call's changes are reported.
    const Result r = dryRun({"--media-fill", "--set", "repeat_times=2", "p.xml"});
    EXPECT_TRUE(r.report.protocols.at(0).options.mediaFill);
    EXPECT_EQ(r.report.protocols.at(0).options.repeatNumTimes, 2);
    EXPECT_EQ(r.report.printed, 3 * 2);
}

TEST_F(CliJob, ExtraAutoclaveAndFormLabelsComeFromTheirOptions)
{
    write("p.xml", protocol(surface("S1", true)));
    struct Case
    {
        Args args;
        int printed;
        int label;
        const char* l0;
        const char* l1;
        const char* l2;
    };
    const Case cases[] = {
        {{"--set", "extra=1", "--set", "extra_gowns=1", "p.xml"}, 1 + 7, 1, "", "1 - Glove, Right", ""},
        {{"--autoclave", "AC-7", "--autoclave-count", "2", "--date", "2026-12-17", "p.xml"}, 1 + 2, 1, "Code: AC-7",
         "Exp Date: 1/14/27", ""},
        {{"--autoclave", "AC-7", "--autoclave-count", "1", "--expires", "2027-03-10", "--sterilization-date",
          "p.xml"},
         1 + 1, 1, "Code: AC-7", "Ster Date: 2/10/27", "Exp Date: 3/10/27"},
        {{"--autoclave", "AC-7", "--autoclave-pages", "1", "p.xml"}, 1 + 80, 80, "Code: AC-7", "", ""},
        {{"--forms", "2", "p.xml"}, 1 + 4, 2, "CPR/Lot:________Item:_______", "Init/Date:________/__________",
         "Dept:[MQC] [AQC]   [RT] [2-8]"},
        {{"--form-pages", "1", "p.xml"}, 1 + 80, 1, "", "[BB][Conc][TOC][Cond][BF][LAL]",
         "Sample:____In Process: [Y][N]"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(std::vector<std::string>(c.args.begin(), c.args.end())));
        const Result r = dryRun(c.args);
        ASSERT_EQ(r.status, quCLI_OK) << r.err;
        EXPECT_EQ(r.report.printed, c.printed);
        EXPECT_EQ(label(r, c.label).getLine0Left(), c.l0);
        if (*c.l1)
        {
            EXPECT_EQ(label(r, c.label).getLine1Left(), c.l1);
        }
        EXPECT_EQ(label(r, c.label).getLine2Left(), c.l2);
    }
    EXPECT_EQ(dryRun({"--date-position", "Vertical E", "p.xml"}).report.dateOrient, 4);
    EXPECT_EQ(dryRun({"p.xml"}).report.dateOrient, 0);
}

TEST_F(CliJob, EachProtocolStartsANewSheetUnlessContinued)
{
    writeA();
    writeB();
    Result r = dryRun({"a.xml", "b.xml"});
    ASSERT_EQ(r.status, quCLI_OK) << r.err;
    EXPECT_EQ(r.report.labels->size(), 82);
    EXPECT_EQ(label(r, 2).getLine0Left(), "A3");
    EXPECT_TRUE(blank(label(r, 3)));
    EXPECT_TRUE(blank(label(r, 79)));
    EXPECT_EQ(label(r, 80).getLine0Left(), "B1");
    EXPECT_EQ(r.report.sheets, 2);
    EXPECT_EQ(r.report.printed, 5);
    EXPECT_EQ(r.report.protocols[1].firstLabel, 80);
    EXPECT_EQ(r.report.protocols[1].firstSheet, 2);
    EXPECT_TRUE(contains(r.out, "a.xml: 3 labels on sheet 1\n"));
    EXPECT_TRUE(contains(r.out, "b.xml: 2 labels on sheet 2\n"));
    EXPECT_TRUE(contains(r.out, "In all: 5 labels on 2 sheets of \"5167 Zudiz\", starting at row 1, column 1"));

    r = dryRun({"--continue", "a.xml", "b.xml"});
    ASSERT_EQ(r.status, quCLI_OK) << r.err;
    EXPECT_EQ(r.report.labels->size(), 5);
    EXPECT_EQ(label(r, 3).getLine0Left(), "B1");
    EXPECT_EQ(r.report.sheets, 1);
    EXPECT_EQ(r.report.protocols[1].firstSheet, 1);

    // The same protocol twice prints twice.
    r = dryRun({"--continue", "b.xml", "b.xml"});
    EXPECT_EQ(r.report.printed, 4);
}

TEST_F(CliJob, TheFirstCellIsThatOfTheFirstSheetOnly)
{
    writeA();
    writeB();
    // Cell 20,4 is the last cell of a 5167 sheet: A fills it and two cells of
    // sheet 2; B starts sheet 3 at its first cell, or follows A with --continue.
    Result r = dryRun({"--first-cell", "20,4", "a.xml", "b.xml"});
    ASSERT_EQ(r.status, quCLI_OK) << r.err;
    EXPECT_EQ(r.report.paper.offsetX, 3);
    EXPECT_EQ(r.report.paper.offsetY, 19);
    EXPECT_EQ(r.report.protocols[0].firstSheet, 1);
    EXPECT_EQ(r.report.protocols[0].lastSheet, 2);
    EXPECT_EQ(label(r, 81).getLine0Left(), "B1");
    EXPECT_EQ(r.report.protocols[1].firstSheet, 3);
    EXPECT_EQ(r.report.sheets, 3);

    r = dryRun({"--first-cell", "20,4", "--continue", "a.xml", "b.xml"});
    EXPECT_EQ(label(r, 3).getLine0Left(), "B1");
    EXPECT_EQ(r.report.sheets, 2);
    EXPECT_TRUE(contains(r.out, "starting at row 20, column 4"));

    r = dryRun({"--first-cell", "21,1", "a.xml"});
    EXPECT_EQ(r.status, quCLI_USAGE);
    EXPECT_TRUE(contains(r.err, "--first-cell 21,1 is not on the paper \"5167 Zudiz\" (20 rows, 4 columns)"));
}

TEST_F(CliJob, RepeatsOnNewPagesFollowTheSheetsTheProtocolIsOn)
{
    writeA();
    writeB("<repeat_times val=\"1\"/><repeat_new_page val=\"1\"/>");
    // B's first pass follows A on sheet 1 (cells 3 and 4) and is filled up
    // to the end of that sheet; its second pass starts sheet 2.
    Result r = dryRun({"--continue", "a.xml", "b.xml"});
    ASSERT_EQ(r.status, quCLI_OK) << r.err;
    EXPECT_EQ(label(r, 3).getLine0Left(), "B1");
    EXPECT_TRUE(blank(label(r, 5)));
    EXPECT_EQ(label(r, 80).getLine0Left(), "B1");
    EXPECT_EQ(r.report.labels->size(), 160);
    EXPECT_EQ(r.report.sheets, 2);

    // On its own sheets: passes on sheets 2 and 3.
    r = dryRun({"a.xml", "b.xml"});
    EXPECT_EQ(label(r, 80).getLine0Left(), "B1");
    EXPECT_EQ(label(r, 160).getLine0Left(), "B1");
    EXPECT_EQ(r.report.sheets, 3);
}

TEST_F(CliJob, EveryCopyStartsOnANewSheet)
{
    writeA();
    // First cell 20,1 leaves 19 cells empty; copy 2 starts at the first cell
    // of sheet 2, not at row 20.
    Result r = dryRun({"--copies", "2", "--first-cell", "20,1", "a.xml"});
    ASSERT_EQ(r.status, quCLI_OK) << r.err;
    EXPECT_EQ(r.report.printed, 6);
    EXPECT_EQ(r.report.copies, 2);
    EXPECT_EQ(label(r, 61).getLine0Left(), "A1");
    EXPECT_TRUE(blank(label(r, 60)));
    EXPECT_EQ(r.report.sheets, 2);
    EXPECT_EQ(r.report.protocols[0].labels, 3);
}

TEST_F(CliJob, OneProtocolWithNothingIsReportedAndTheOthersPrint)
{
    writeA();
    write("e.xml", protocol(surface("E1", false)));
    const Result r = dryRun({"e.xml", "a.xml"});
    ASSERT_EQ(r.status, quCLI_OK) << r.err;
    EXPECT_TRUE(contains(r.err, "quillon: warning: Nothing to print in e.xml: no point is ticked"));
    EXPECT_FALSE(r.report.protocols[0].nothingReason.empty());
    EXPECT_EQ(r.report.protocols[0].labels, 0);
    EXPECT_EQ(label(r, 0).getLine0Left(), "A1");
    EXPECT_EQ(r.report.sheets, 1);
    EXPECT_TRUE(contains(r.out, "e.xml: nothing to print: no point is ticked"));
}

TEST_F(CliJob, ThePaperIsChosenOnceForTheWholeJob)
{
    writeA();
    write("n.xml", protocol(surface("N1", true), "6570 Novatek"));
    write("gone.xml", protocol(surface("G1", true), "Gone"));
    write("none.xml", protocol(surface("X1", true), ""));
    write("custom/my paper.xml", quTest::readFile(dir.file("Paper/5160 Air.xml")));

    Result r = dryRun({"a.xml", "n.xml"});
    EXPECT_EQ(r.status, quCLI_USAGE);
    EXPECT_TRUE(contains(r.err, "the protocols name different papers: \"5167 Zudiz\" (a.xml) and \"6570 Novatek\" "
                                "(n.xml); choose one with --paper"));

    r = dryRun({"--paper", "5160 Air", "a.xml", "n.xml"});
    ASSERT_EQ(r.status, quCLI_OK) << r.err;
    EXPECT_EQ(r.report.paperName, "5160 Air");
    EXPECT_EQ(r.report.paper.rows, 10);
    EXPECT_EQ(label(r, 30).getLine0Left(), "N1") << "a new 30-label sheet for n.xml";

    r = dryRun({"--paper", "custom/my paper.xml", "a.xml"});
    ASSERT_EQ(r.status, quCLI_OK) << r.err;
    EXPECT_EQ(r.report.paper.rows, 10);

    r = dryRun({"n.xml", "none.xml"});
    ASSERT_EQ(r.status, quCLI_OK) << r.err;
    EXPECT_EQ(r.report.paperName, "6570 Novatek");

    r = dryRun({"none.xml"});
    EXPECT_EQ(r.report.paperName, "5167 stock");
    EXPECT_EQ(r.report.paper.rows, 20);

    r = dryRun({"--paper", "Letter 99", "a.xml"});
    EXPECT_EQ(r.status, quCLI_USAGE);
    EXPECT_TRUE(contains(r.err, "there is no paper \"Letter 99\" (papers in the Paper folder: "));
    EXPECT_TRUE(contains(r.err, "\"5167 Zudiz\""));

    r = dryRun({"gone.xml"});
    EXPECT_EQ(r.status, quCLI_USAGE);
    EXPECT_TRUE(contains(r.err, "gone.xml names the paper \"Gone\", which is not in the Paper folder"));

    write("Paper/Empty.xml", "<quPaper><rows val=\"0\"/><cols val=\"4\"/></quPaper>");
    r = dryRun({"--paper", "Empty", "a.xml"});
    EXPECT_EQ(r.status, quCLI_USAGE);
    EXPECT_TRUE(contains(r.err, "the paper \"Empty\" has no label cells (0 rows, 4 columns)"));
}

TEST_F(CliJob, LinkedProtocolsFollowTheLinkOption)
{
    writeB();
    write("c.xml", protocol(surface("C1", true)));
    write("a.xml", protocol(surface("A1", true), "5167 Zudiz", "<link_0 val=\"b.xml\"/>"));
    struct Case { Args args; int printed; const char* last; };
    const Case cases[] = {
        {{"a.xml"}, 3, "B2"},
        {{"--set", "link_0=", "a.xml"}, 1, "A1"},
        {{"--set", "link_0=c.xml", "a.xml"}, 2, "C1"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(std::vector<std::string>(c.args.begin(), c.args.end())));
        const Result r = dryRun(c.args);
        ASSERT_EQ(r.status, quCLI_OK) << r.err;
        EXPECT_EQ(r.report.printed, c.printed);
        EXPECT_EQ(label(r, c.printed - 1).getLine0Left(), c.last);
    }
    // A missing linked protocol stops the job, naming the link, unless the
    // user says to go on without its points.
    write("d.xml", protocol(surface("D1", true), "5167 Zudiz", "<link_0 val=\"missing.xml\"/>"));
    Result r = dryRun({"d.xml"});
    EXPECT_EQ(r.status, quCLI_USAGE);
    EXPECT_TRUE(contains(r.err, "the protocol d.xml links the protocol missing.xml, which cannot be read")) << r.err;
    EXPECT_TRUE(contains(r.err, "--without-missing-links")) << r.err;
    r = dryRun({"--without-missing-links", "d.xml"});
    EXPECT_EQ(r.status, quCLI_OK) << r.err;
    EXPECT_EQ(r.report.printed, 1);
    EXPECT_TRUE(contains(r.err, "quillon: warning: d.xml: the linked protocol missing.xml was not added"));
    // Unlinked on the command line, nothing is missing.
    r = dryRun({"--set", "link_0=", "d.xml"});
    EXPECT_EQ(r.status, quCLI_OK) << r.err;
}

TEST_F(CliJob, AnUnreadableProtocolIsBadInput)
{
    write("bad.xml", "<quSample><quSurface0>");
    write("paper.xml", "<quPaper/>");
    Result r = dryRun({"bad.xml"});
    EXPECT_EQ(r.status, quCLI_USAGE);
    EXPECT_TRUE(contains(r.err, "quillon: cannot read the protocol bad.xml: "));
    r = dryRun({"paper.xml"});
    EXPECT_EQ(r.status, quCLI_USAGE);
    EXPECT_TRUE(contains(r.err, "it is not a Quillon protocol"));
}

TEST_F(CliJob, DryRunShowsTheFirstLabelOfEachKindAndWritesNothing)
{
    write("p.xml", protocol(surface("S1", true) + surface("S2", true) + gown("Ann", true) + water("P", true, false),
                            "5167 Zudiz", "<extra val=\"1\"/><random_goggles val=\"2\"/>"));
    const Result r = run(quCliAction::EXPORT, {"--dry-run", "--date", "2026-12-17", "out.pdf", "p.xml"});
    ASSERT_EQ(r.status, quCLI_OK) << r.err;
    EXPECT_FALSE(wxFileExists(dir.file("out.pdf")));
    EXPECT_TRUE(contains(r.out, "p.xml: 12 labels on sheet 1\n"));
    EXPECT_TRUE(contains(r.out, "  surface            2  S1 / Room  [12/17/26]\n"));
    EXPECT_TRUE(contains(r.out, "  water              1  P / Drinking Water / Dept: MQC, 2-8 deg C  [12/17/26]\n"));
    EXPECT_TRUE(contains(r.out, "  gown               7  Ann / 1 - Glove, Right  [12/17/26]\n"));
    EXPECT_TRUE(contains(r.out, "  random goggle      2  VR3 - Random Goggle  [12/17/26]\n"));
    EXPECT_TRUE(contains(r.out, "Dry run: nothing was written."));
}

TEST_F(CliJob, PrintingWithoutAPrintServiceFailsWithItsReason)
{
    writeA();
    setenv("CUPS_SERVER", dir.file("no-cups.sock").utf8_str().data(), 1);
    cupsSetServer(nullptr); // read CUPS_SERVER again
    const Result r = run(quCliAction::PRINT, {"--timeout", "5", "a.xml"});
    unsetenv("CUPS_SERVER");
    cupsSetServer(nullptr);
    EXPECT_EQ(r.status, quCLI_PRINTING);
    EXPECT_TRUE(contains(r.err, "quillon: cannot print: cannot reach the print service at " +
                                    std::string(dir.file("no-cups.sock").utf8_str().data())));
    EXPECT_TRUE(r.out.empty());
    EXPECT_EQ(r.report.jobId, 0);
}

TEST_F(CliJob, TheSampleProtocolsSayHowToPrintThem)
{
    cd.reset();
    quTest::ChangeDir sample(quTest::sourceDir() + "/sample");
    // The sample's round is ticked: it prints as stored.
    Result r = dryRun({"Protocols/Water System/Loop 1.xml"});
    EXPECT_EQ(r.status, quCLI_OK) << r.err;
    EXPECT_GT(r.report.printed, 0);
    r = dryRun({"--tick", "none", "Protocols/Water System/Loop 1.xml"});
    EXPECT_EQ(r.status, quCLI_NOTHING);
    EXPECT_EQ(r.err, "quillon: Nothing to print in Protocols/Water System/Loop 1.xml: --tick none leaves every point "
                     "unticked and no extra, autoclave or form labels are asked for\n");
    r = dryRun({"--tick", "all", "--date", "2026-12-17", "Protocols/Water System/Loop 1.xml"});
    EXPECT_EQ(r.status, quCLI_OK) << r.err;
    EXPECT_GT(r.report.printed, 0);
    EXPECT_EQ(r.report.paperName, "6570 Novatek");
    EXPECT_EQ(label(r, 0).getDate(), "12/17/26");
}

TEST(CliLabelText, JoinsThePrintedLinesAndTheDate)
{
    quPrint l;
    l.setLine0Left("A");
    l.setLine1Left("Lot: 1  ");
    l.setLine1Right("Item: 2");
    l.setLine2Right("(MF)");
    l.setLine4Left("hidden on three lines");
    l.setDate("12/17/26");
    EXPECT_EQ(quCli_labelText(l, 3), "A / Lot: 1    Item: 2 / (MF)  [12/17/26]");
    EXPECT_EQ(quCli_labelText(l, 6), "A / Lot: 1    Item: 2 / (MF) / hidden on three lines  [12/17/26]");
    EXPECT_EQ(quCli_labelText(quPrint(), 3), "");
}

// Two protocols printed as two copies: every copy starts on a new sheet, and
// so does every protocol within a copy unless --continue.
TEST_F(CliJob, EveryProtocolOfEveryCopyStartsANewSheet)
{
    writeA();
    writeB();
    struct Case { Args args; std::vector<int> sheetOfA1B1; int sheets; };
    const Case cases[] = {
        // A on sheet 1, B on sheet 2, then again on sheets 3 and 4.
        {{"--copies", "2", "a.xml", "b.xml"}, {1, 2, 3, 4}, 4},
        // Continued: A and B share a sheet in each copy.
        {{"--copies", "2", "--continue", "a.xml", "b.xml"}, {1, 1, 2, 2}, 2},
    };
    for (const Case& c : cases)
    {
        Result r = dryRun(c.args);
        ASSERT_EQ(r.status, quCLI_OK) << r.err;
        EXPECT_EQ(r.report.sheets, c.sheets);
        std::vector<int> sheets;
        const int cells = r.report.paper.cells();
        for (int i = 0; i < r.report.labels->size(); ++i)
            if (label(r, i).getLine0Left() == "A1" || label(r, i).getLine0Left() == "B1")
                sheets.push_back(i / cells + 1);
        EXPECT_EQ(sheets, c.sheetOfA1B1) << testing::PrintToString(std::vector<std::string>(c.args.begin(), c.args.end()));
    }
}

// A job of two protocols is on record with both of them, each with the
// SHA-256 of the bytes it was loaded from and its options, and is found by
// either protocol.
TEST_F(CliJob, AJobOfTwoProtocolsIsOnRecordWithBoth)
{
    writeA("<media_fill val=\"1\"/>");
    writeB();
    Result r = run(quCliAction::EXPORT, {"--tick", "all", "out.pdf", "a.xml", "b.xml"});
    ASSERT_EQ(r.status, quCLI_OK) << r.err;
    ASSERT_GT(r.report.historyJob, 0) << r.err;
    EXPECT_TRUE(contains(r.out, "; print history job " + std::to_string(r.report.historyJob)));

    quHistory history;
    quHistoryJob job;
    ASSERT_TRUE(history.loadJob(r.report.historyJob, job));
    ASSERT_EQ(job.protocols.size(), 2u);
    const char* files[] = {"a.xml", "b.xml"};
    for (int i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(files[i]);
        EXPECT_EQ(job.protocols[i].path, files[i]);
        EXPECT_EQ(job.protocols[i].sha256, quSha256::of(quTest::readFile(dir.file(files[i]))));
        EXPECT_TRUE(job.protocols[i].options.StartsWith("<options>"));
    }
    EXPECT_NE(job.protocols[0].options.Find("<media_fill val=\"1\""), wxNOT_FOUND) << job.protocols[0].options;
    EXPECT_NE(job.protocols[1].options.Find("<media_fill val=\"0\""), wxNOT_FOUND) << job.protocols[1].options;
    // B starts on a sheet of its own: after A's 4 labels (A4 too, with
    // --tick all) and the rest of the first sheet.
    EXPECT_EQ(job.protocols[0].firstLabel, 1);
    EXPECT_EQ(job.protocols[0].labels, 4);
    EXPECT_EQ(job.protocols[1].firstLabel, 81);
    EXPECT_EQ(job.protocols[1].labels, 2);
    for (const quHistoryLabel& l : job.labels)
    {
        if (!l.left[0].empty())
        {
            EXPECT_EQ(l.protocol, l.left[0].StartsWith("A") ? 0 : 1) << l.left[0];
        }
    }

    // Both protocols find the job; the JSON lists both.
    for (const char* file : files)
    {
        quCliJobArgs args;
        wxString error;
        ASSERT_TRUE(quCli_parseJob(quCliAction::HISTORY, {"--json", "--protocol", file}, args, error)) << error;
        const quTest::CliOutput listed = quTest::cliOutput([&](const quCliIo& io) { return quCli_history(args, io); });
        EXPECT_EQ(listed.status, quCLI_OK);
        EXPECT_TRUE(contains(listed.out, "{\"id\":" + std::to_string(r.report.historyJob) + ",")) << file;
        EXPECT_TRUE(contains(listed.out, "\"protocols\":[{\"protocol\":\"a.xml\""));
        EXPECT_TRUE(contains(listed.out, "{\"protocol\":\"b.xml\""));
    }
}

// The same typed first cell lands on the same cell of the sheet, whichever
// command takes it, and reads back as typed: rows and columns count from 1.
TEST_F(CliJob, ATypedFirstCellLandsOnTheSameCellEverywhere)
{
    writeA();
    const std::string typed = "3,2"; // row 3, column 2: counted from 0, row 2 and column 1
    struct Call { quCliAction action; Args args; };
    auto runCommand = [](quCliAction action, const Args& args) {
        quCliJobArgs parsed;
        wxString error;
        EXPECT_TRUE(quCli_parseJob(action, args, parsed, error)) << error;
        return quTest::cliOutput([&](const quCliIo& io) {
            if (action == quCliAction::REPRINT)
                return quCli_reprint(parsed, io);
            if (action == quCliAction::HISTORY)
                return quCli_history(parsed, io);
            quCliJobReport report;
            return quCli_runJob(parsed, report, io);
        });
    };
    const quTest::CliOutput dry = runCommand(quCliAction::PRINT, {"--dry-run", "--first-cell", typed, "a.xml"});
    EXPECT_TRUE(contains(dry.out, "starting at row 3, column 2")) << dry.out;

    const quTest::CliOutput exported =
        runCommand(quCliAction::EXPORT, {"--first-cell", typed, "first.pdf", "a.xml"});
    ASSERT_EQ(exported.status, quCLI_OK) << exported.err;
    const quTest::CliOutput reprinted =
        runCommand(quCliAction::REPRINT, {"1", "--labels", "2-3", "--first-cell", typed, "--export", "again.pdf"});
    ASSERT_EQ(reprinted.status, quCLI_OK) << reprinted.err;

    quHistory history;
    for (long long id : {1LL, 2LL})
    {
        SCOPED_TRACE(id == 1 ? "export" : "reprint");
        quHistoryJob job;
        ASSERT_TRUE(history.loadJob(id, job));
        EXPECT_EQ(std::make_pair(job.firstRow, job.firstCol), std::make_pair(2, 1));
        ASSERT_FALSE(job.labels.empty());
        EXPECT_EQ(std::make_pair(job.labels[0].row, job.labels[0].col), std::make_pair(2, 1));
    }
    const quTest::CliOutput json = runCommand(quCliAction::HISTORY, {"--json"});
    for (const char* id : {"1", "2"})
    {
        const std::string line = json.out.substr(json.out.find(std::string("{\"id\":") + id + ","));
        const std::string job = line.substr(0, line.find('\n'));
        EXPECT_TRUE(contains(job, "\"first_row\":3,\"first_col\":2"));
    }
}

namespace
{
// Bytes a terminal would act on: every control character but the line ends.
::testing::AssertionResult noRawControl(const std::string& text)
{
    for (size_t i = 0; i < text.size(); ++i)
    {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if ((c < 0x20 && c != '\n') || c == 0x7f)
            return ::testing::AssertionFailure() << "raw byte " << int(c) << " at " << i << " in:\n" << text;
    }
    return ::testing::AssertionSuccess();
}

size_t lineCount(const std::string& text)
{
    return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}
} // namespace

// Protocol names, texts, work orders and file names reach the terminal with
// their control characters escaped, whichever message shows them: the dry
// run, the warning naming labels that do not fit, the report of a PDF
// written, errors naming a file, and the print history's listing, where a
// newline in a file name cannot make a row of its own.
TEST_F(CliJob, ControlCharactersOfUsersFilesReachTheTerminalEscaped)
{
    // ESC [2J clears a screen; a newline; BEL; a C1 control (U+009B, CSI).
    const std::string name = "Room\x1b[2J\nA\x07.xml";
    const std::string text = "Door&#27;[31m&#10;red&#7;&#x9b;" + std::string(120, 'X');
    write(quFromFileText(name), protocol(surface(text, true) + water("P&#1;ort", true, true)));

    const std::vector<std::pair<quCliAction, Args>> calls = {
        {quCliAction::PRINT, {"--dry-run", "--work-order", "W\x1bO", quFromFileText(name)}},
        {quCliAction::EXPORT, {"--work-order", "W\x1bO", quFromFileText("out\x1b.pdf"), quFromFileText(name)}},
    };
    for (const auto& call : calls)
    {
        const Result r = run(call.first, call.second);
        SCOPED_TRACE(r.out + r.err);
        EXPECT_EQ(r.status, quCLI_OK);
        EXPECT_TRUE(noRawControl(r.out));
        EXPECT_TRUE(noRawControl(r.err));
        if (call.first == quCliAction::PRINT)
        {
            EXPECT_TRUE(contains(r.out, "Room\\e[2J\\nA\\x07.xml: 2 labels on sheet 1"));
            // The first label of each kind, texts and work order escaped.
            EXPECT_TRUE(contains(r.out, "Door\\e[31m\\nred\\x07\\x9b"));
            EXPECT_TRUE(contains(r.out, "W\\eO"));
        }
        else
        {
            EXPECT_TRUE(contains(r.out, "Wrote out\\e.pdf: "));
            EXPECT_TRUE(contains(r.err, "quillon: warning: 1 label does not fit: Door\\e[31m\\nred\\x07\\x9b"));
            EXPECT_EQ(lineCount(r.err), 1u);
        }
    }

    // An error naming a file.
    write(quFromFileText("bad\x1b\n.xml"), "<quSample>");
    const Result bad = run(quCliAction::EXPORT, {"b.pdf", quFromFileText("bad\x1b\n.xml")});
    EXPECT_EQ(bad.status, quCLI_USAGE);
    EXPECT_TRUE(noRawControl(bad.err));
    EXPECT_TRUE(contains(bad.err, "quillon: cannot read the protocol bad\\e\\n.xml: "));
    EXPECT_EQ(lineCount(bad.err), 1u);

    // The listing: one header, one row of column names, one row for the job.
    quCliJobArgs args;
    wxString error;
    ASSERT_TRUE(quCli_parseJob(quCliAction::HISTORY, {}, args, error)) << error;
    const quTest::CliOutput listed = quTest::cliOutput([&](const quCliIo& io) { return quCli_history(args, io); });
    EXPECT_EQ(listed.status, quCLI_OK);
    EXPECT_TRUE(noRawControl(listed.out));
    EXPECT_EQ(lineCount(listed.out), 3u) << listed.out;
    EXPECT_TRUE(contains(listed.out, "Room\\e[2J\\nA\\x07.xml -> "));
    EXPECT_TRUE(contains(listed.out, "out\\e.pdf"));
}

namespace
{
// page, row, col: page from 1, row and col from 0.
using Cell = std::tuple<int, int, int>;

// The cells of the pages of `pdf` (drawn at 72 dots per inch) with ink in
// their text rectangle, cells of `paper`; `pages` receives the page count.
std::set<Cell> inkedCells(const wxString& pdf, const quPaperValues& paper, int& pages)
{
    std::set<Cell> inked;
    std::vector<quScanImage> images;
    wxString why;
    pages = 0;
    EXPECT_TRUE(quScan_load(pdf, images, why, 72)) << why;
    pages = static_cast<int>(images.size());
    const quSheetLayout layout(paper);
    for (size_t p = 0; p < images.size(); ++p)
    {
        const quScanImage& image = images[p];
        const double pixels = image.width / 850.0; // pixels per unit
        for (int col = 0; col < layout.cols(); ++col)
            for (int row = 0; row < layout.rows(); ++row)
            {
                const quRect r = layout.textRect(layout.cell(col, row));
                bool ink = false;
                for (int y = static_cast<int>(r.y * pixels); y < (r.y + r.height) * pixels && !ink; ++y)
                    for (int x = static_cast<int>(r.x * pixels); x < (r.x + r.width) * pixels && !ink; ++x)
                        ink = image.gray[static_cast<size_t>(y) * image.width + x] < 160;
                if (ink)
                    inked.insert({static_cast<int>(p) + 1, row, col});
            }
    }
    return inked;
}

// A protocol of `count` ticked surfaces named `prefix` and their number.
std::string surfaces(const std::string& prefix, int count)
{
    std::string records;
    for (int i = 1; i <= count; ++i)
        records += surface(prefix + std::to_string(i), true);
    return protocol(records);
}
} // namespace

// Where the labels go when the paper's own first-page offsets, or a first
// cell typed on the command line, leave cells of the first sheet empty: the
// sheets the export says it wrote are the pages of the PDF, a first sheet
// left empty included, every label is drawn in the cell the print history
// has for it, and the first one where it was asked to start.
TEST_F(CliJob, TheFirstCellsLeftEmptyAreLeftEmptyOnTheSheetsAsCountedAndRecorded)
{
    struct Case
    {
        const char* name;
        int paperCol, paperRow;     // the paper file's first-page offsets
        const char* firstCell;      // typed on the command line, or none
        std::vector<int> labels;    // surfaces of each protocol
        int sheets;
        Cell first;                 // the first label's page, row, col
    };
    const std::vector<Case> cases = {
        {"the paper skips its whole first sheet", 4, 0, nullptr, {1}, 2, {2, 0, 0}},
        {"three labels after a first sheet skipped", 4, 0, nullptr, {3}, 2, {2, 0, 0}},
        {"a sheet and one label after the skipped one", 4, 0, nullptr, {81}, 3, {2, 0, 0}},
        {"a row offset past the last row of the last column", 3, 20, nullptr, {1}, 2, {2, 0, 0}},
        {"a column offset far past the last column", 50, 7, nullptr, {2}, 2, {2, 0, 0}},
        {"a row offset past the rows skips its column", 1, 25, nullptr, {1}, 1, {1, 0, 2}},
        {"the last cell of the first sheet", 3, 19, nullptr, {2}, 2, {1, 19, 3}},
        {"two protocols after the skipped sheet, each on its own", 4, 0, nullptr, {3, 2}, 3, {2, 0, 0}},
        {"a typed first cell takes the place of the paper's", 4, 0, "2,3", {1}, 1, {1, 1, 2}},
        {"a typed first cell on a paper without offsets", 0, 0, "20,4", {2}, 2, {1, 19, 3}},
        {"a typed first cell of row 1, column 1", 3, 19, "1,1", {2}, 1, {1, 0, 0}},
    };
    const std::string stock = quTest::readFile(quTest::sourceDir() + "/sample/Paper/5167 Zudiz.xml");
    int number = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ++number;
        std::string paper = stock;
        for (const auto& offset : {std::make_pair("page_1_col_offset", c.paperCol),
                                   std::make_pair("page_1_row_offset", c.paperRow)})
        {
            const std::string from = std::string("<") + offset.first + " val=\"0\" />";
            ASSERT_NE(paper.find(from), std::string::npos);
            paper.replace(paper.find(from), from.size(),
                          std::string("<") + offset.first + " val=\"" + std::to_string(offset.second) + "\" />");
        }
        write("Paper/Offsets.xml", paper);
        const wxString pdf = wxString::Format("case%d.pdf", number);
        Args args = {"--paper", "Offsets"};
        if (c.firstCell)
            args.insert(args.end(), {"--first-cell", c.firstCell});
        args.push_back(pdf);
        for (size_t p = 0; p < c.labels.size(); ++p)
        {
            const wxString name = wxString::Format("p%d-%d.xml", number, static_cast<int>(p));
            write(name, surfaces("S" + std::to_string(p), c.labels[p]));
            args.push_back(name);
        }
        const Result r = run(quCliAction::EXPORT, args);
        ASSERT_EQ(r.status, quCLI_OK) << r.err;
        EXPECT_EQ(r.report.sheets, c.sheets) << r.out;

        // The record: the pages, and every label with text in its cell.
        quHistory history;
        quHistoryJob job;
        ASSERT_TRUE(history.loadJob(r.report.historyJob, job));
        EXPECT_EQ(job.pages, c.sheets);
        std::set<Cell> recorded;
        std::vector<Cell> order;
        for (const quHistoryLabel& l : job.labels)
            if (quHistory_hasText(l))
            {
                recorded.insert({l.page, l.row, l.col});
                order.push_back({l.page, l.row, l.col});
            }
        ASSERT_FALSE(order.empty());
        EXPECT_EQ(order.front(), c.first);

        // The PDF: as many pages, ink in exactly the recorded cells.
        quPaperValues values;
        ASSERT_TRUE(quPaper_loadFile("Paper/Offsets.xml", values));
        int pages = 0;
        const std::set<Cell> inked = inkedCells(pdf, values, pages);
        EXPECT_EQ(pages, c.sheets);
        EXPECT_EQ(inked, recorded);
    }
}

namespace
{
// `text` with the first `<check val="0" />` after `element` ticked.
std::string ticked(std::string text, const std::string& element)
{
    const size_t at = text.find(element);
    const std::string unticked = "<check val=\"0\" />";
    const size_t check = at == std::string::npos ? at : text.find(unticked, at);
    EXPECT_NE(check, std::string::npos) << element;
    if (check != std::string::npos)
        text.replace(check, unticked.size(), "<check val=\"1\" />");
    return text;
}

std::string linkedTo(std::string text, const std::string& link)
{
    const std::string from = "<link_0 val=\"Protocols/Water System/Loop 1.xml\" />";
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos);
    if (at != std::string::npos)
        text.replace(at, from.size(), "<link_0 val=\"" + link + "\" />");
    return text;
}

// Each label's texts and date, "|" between them.
std::vector<std::string> labelsOf(const quCliJobReport& report)
{
    std::vector<std::string> labels;
    for (int i = 0; report.labels && i < report.labels->size(); ++i)
    {
        const quPrint& l = *report.labels->get(i);
        std::string texts;
        for (int line = 0; line < quPrint::LINES; ++line)
            texts += std::string(l.getLineLeft(line).utf8_str()) + "|" + std::string(l.getLineRight(line).utf8_str()) + "|";
        labels.push_back(texts + std::string(l.getDate().utf8_str()));
    }
    return labels;
}
} // namespace

// A protocol's own ticked points print whether it names a linked protocol
// or not, and whether that protocol is found or missing: also a blank air
// position and a water port without a name, each alone in its column (the
// plates are still taken, so their labels are printed). The example
// protocol of the filling room, which links the first water loop, with its
// empty air column 3 and water column 2 ticked.
TEST_F(CliJob, ALinkNeverTakesAwayTheProtocolsOwnTickedPoints)
{
    const wxString sample = quTest::sourceDir() + "/sample/Protocols/";
    write("Protocols/Water System/Loop 1.xml", quTest::readFile(sample + "Water System/Loop 1.xml"));
    const std::string room = ticked(
        ticked(quTest::readFile(sample + "Aseptic Filling Line 1/Filling Room.xml"), "<quAir2>"), "<quWFI1>");
    write("Room linked.xml", room);
    write("Room unlinked.xml", linkedTo(room, ""));
    write("Room missing link.xml", linkedTo(room, "Protocols/Water System/Gone.xml"));
    write("Loop alone.xml", quTest::readFile(sample + "Water System/Loop 1.xml"));

    // A missing link stops a job unless the user goes on without it.
    auto labels = [this](const char* protocol) {
        const Result r = dryRun({"--date", "2026-12-17", "--without-missing-links", protocol});
        EXPECT_EQ(r.status, quCLI_OK) << r.err;
        return labelsOf(r.report);
    };
    const std::vector<std::string> own = labels("Room unlinked.xml");
    // The blank air position and the nameless port print: an air plate,
    // and the two water samples of a port of type 0 (its text the work
    // order's blank).
    const std::string blankAirLabel = "||" + std::string(quPrintM::s_raAir[0].utf8_str()) + "|";
    const std::string namelessPort = " ||" + std::string(quPrintM::s_rWFISample.utf8_str()) + "|";
    const std::string* blankAir = nullptr;
    int namelessWater = 0;
    for (const std::string& l : own)
    {
        if (l.compare(0, blankAirLabel.size(), blankAirLabel) == 0)
            blankAir = &l;
        if (l.compare(0, namelessPort.size(), namelessPort) == 0)
            ++namelessWater;
    }
    EXPECT_NE(blankAir, nullptr) << "the ticked blank air position has its label";
    EXPECT_EQ(namelessWater, 2) << "the ticked nameless port has its labels";

    EXPECT_EQ(labels("Room missing link.xml"), own) << "a missing link gone without changes nothing of the room's own";

    // The linked protocol's labels are added, each after the room's own of
    // its kind and column: the room's own labels all stay, in their order.
    const std::vector<std::string> linked = labels("Room linked.xml");
    EXPECT_EQ(linked.size(), own.size() + labels("Loop alone.xml").size());
    size_t found = 0;
    for (const std::string& l : linked)
        if (found < own.size() && l == own[found])
            ++found;
    EXPECT_EQ(found, own.size()) << "the room's own label " << found << " is missing with the link";
}

namespace
{
// The paper file of `stock` with the value of `key` written as `text`.
std::string paperWith(const std::string& stock, const std::string& key, const std::string& text)
{
    std::string paper = quTest::readFile(quTest::sourceDir() + "/sample/Paper/" + stock + ".xml");
    const size_t at = paper.find("<" + key + " val=\"");
    if (at == std::string::npos)
    {
        // A key the stock's file does not write (its calibration).
        const size_t end = paper.rfind("</quPaper>");
        return paper.substr(0, end) + "<" + key + " val=\"" + text + "\" />\n</quPaper>\n";
    }
    const size_t from = at + key.size() + 7;
    paper.replace(from, paper.find('"', from) - from, text);
    return paper;
}
} // namespace

// A font so large that no line of a label fits, even at the smallest size a
// text is drawn at, would print every label blank: such a paper is refused
// before anything is printed or put on record, saying so, and a paper
// value that is no number is quoted as the file has it.
TEST_F(CliJob, APaperWhoseFontFitsNoLineIsRefusedBeforeAnythingIsPrinted)
{
    writeA();
    struct Case
    {
        const char* stock;
        const char* key;
        const char* text;
        const char* said; // empty: printed
    };
    const Case cases[] = {
        {"5167 Zudiz", "font_size", "100", "the font size is 100 pt, and not one line of text fits into a label"},
        {"5167 Zudiz", "font_size", "200", "the font size is 200 pt, and not one line of text fits into a label"},
        {"5160 Air", "font_size", "100", "the font size is 100 pt, and not one line of text fits into a label"},
        {"5160 Air", "font_size", "200", "the font size is 200 pt, and not one line of text fits into a label"},
        {"5167 Zudiz", "col_size", "20", "the font size is 8 pt, and not one line of text fits into a label: a line of 8"},
        {"5167 Zudiz", "font_size", "50", "the font size is 50 pt, and not one line of text fits into a label"},
        {"5167 Zudiz", "font_size", "abc", "\"Font Size\" is \"abc\" in the paper file, which is not a whole number"},
        {"5167 Zudiz", "font_size", "8pt", "\"Font Size\" is \"8pt\" in the paper file, which is not a whole number"},
        {"5167 Zudiz", "margin_x", "", "\"Margin X\" is \"\" in the paper file, which is not a whole number"},
        {"5160 Air", "print_scale_x", "wide", "\"Print Scale X\" is \"wide\" in the paper file"},
        {"5167 Zudiz", "font_size", "99999999999", "the font size is \"99999999999\", and a label font is at most"},
        {"5167 Zudiz", "rows", "0", "has no label cells (0 rows, 4 columns)"},
        {"5167 Zudiz", "cols", "four", "has no label cells (20 rows, \"four\" columns)"},
        {"5167 Zudiz", "font_size", "8", ""},
        {"5160 Air", "font_size", "24", ""},
    };
    int number = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.stock) + " " + c.key + "=" + c.text);
        write("Paper/Trial.xml", paperWith(c.stock, c.key, c.text));
        const wxString pdf = wxString::Format("trial%d.pdf", ++number);
        const Result r = run(quCliAction::EXPORT, {"--paper", "Trial", pdf, "a.xml"});
        if (!*c.said)
        {
            EXPECT_EQ(r.status, quCLI_OK) << r.err;
            EXPECT_TRUE(wxFileExists(pdf));
            continue;
        }
        EXPECT_EQ(r.status, quCLI_USAGE) << r.out;
        EXPECT_TRUE(contains(r.err, std::string("quillon: labels cannot be printed on the paper \"Trial\": ")) ||
                    contains(r.err, "quillon: the paper \"Trial\" has no label cells"))
            << r.err;
        EXPECT_TRUE(contains(r.err, c.said));
        EXPECT_FALSE(contains(r.err, " 0 pt")) << "a value is named as the file has it";
        EXPECT_FALSE(wxFileExists(pdf)) << "nothing is written";
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
    // Nothing refused is on record.
    quHistory history;
    ASSERT_TRUE(history.open());
    EXPECT_EQ(history.query().size(), 2u) << "only the two papers that print are on record";
}

// The warning about labels cut at their edge names each label by its first
// text; a label without one (a blank air position, a port without a name,
// a surface whose first line is empty) by its kind, column and point,
// counted from 1 as the window shows them.
TEST_F(CliJob, ACutLabelWithoutANameIsNamedByItsKindColumnAndPoint)
{
    write("Paper/Narrow.xml", paperWith("5167 Zudiz", "col_size", "45"));
    const std::string air = "<quAir2><line0 val=\"\"/><check val=\"1\"/><mf val=\"0\"/></quAir2>";
    const std::string port = "<quWFI1><port val=\"\"/><util_sample_type val=\"0\"/><check val=\"1\"/>"
                             "<work_order val=\"1\"/></quWFI1>";
    const std::string nameless = "<quSurface0><line0 val=\"\"/><line1 val=\"A corridor far too long for its "
                                 "label\"/><check val=\"1\"/></quSurface0>";
    write("n.xml", protocol(nameless + air + port));
    const Result r = run(quCliAction::EXPORT, {"--paper", "Narrow", "n.pdf", "n.xml"});
    ASSERT_EQ(r.status, quCLI_OK) << r.err;
    EXPECT_TRUE(contains(r.err, "quillon: warning: "));
    EXPECT_TRUE(contains(r.err, "surface, column 1, point 1")) << r.err;
    EXPECT_TRUE(contains(r.err, "air, column 3, point 1")) << r.err;
    EXPECT_TRUE(contains(r.err, "water, column 2, point 1")) << r.err;
    EXPECT_FALSE(contains(r.err, ":  (")) << "no label goes without a name";
    EXPECT_FALSE(contains(r.err, "; ;")) << "no label goes without a name";
}
