#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <cups/cups.h>
#include <gtest/gtest.h>
#include <wx/filefn.h>

#include "cli/quCliJob.h"
#include "cli/quHistoryCommand.h"
#include "core/quSha256.h"
#include "core/quText.h"
#include "history/quHistory.h"
#include "quCliOutput.h"
#include "quTestSupport.h"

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
