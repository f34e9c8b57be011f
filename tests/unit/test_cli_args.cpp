/*
 * Feeds argument lists to quCli_parseJob and checks the values it fills in or the message it
 * refuses with. Two tables drive this: accepted rows carry a function that inspects the parsed
 * result, refused rows carry a part of the expected message. The parser looks at the disk for
 * protocols and for the output path, so these tests run inside a prepared temporary folder and use
 * relative names. The date reader and the option table are tested on their own, without that
 * folder.
 */
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "core/quUserInput.h"

#include "cli/quCliArgs.h"
#include "quTestSupport.h"

// The arguments of "quillon export" and "quillon print" read into plain
// values: every option, and every way of getting them wrong. The parser
// checks that the protocol files exist, so each test runs in a folder that
// holds two protocols (their content does not matter here).

namespace
{
using Args = std::vector<wxString>;
using Check = std::function<void(const quCliJobArgs&)>;

// Gives each test its own folder, filled and made the working folder before the test body runs.
// The relative paths in the tables below depend on exactly these files being there.
class CliArgs : public ::testing::Test
{
protected:
    // Declared before `cd`, so it is destroyed after it: the working folder is left before it is
    // deleted.
    quTest::TempDir dir;
    // A pointer because the change of folder has to wait until SetUp and must be undone in
    // TearDown, not at the end of the object's life.
    std::unique_ptr<quTest::ChangeDir> cd;

    void SetUp() override
    {
        dir.write("p.xml", "<quSample/>");
        dir.write("q.xml", "<quSample/>");
        // Begins with a dash, so it can be named only after "--" in the arguments.
        dir.write("-odd.xml", "<quSample/>");
        dir.write("Protocols/Area/Room 1.xml", "<quSample/>");
        // Writing this file creates the folder `out`, which one row uses as the place of the PDF
        // and another as a wrong PDF name.
        dir.write("out/keep", "");
        // The explicit length 16 keeps the zero byte that ends the header; built from the plain
        // literal, the string would stop before it. With the 4080 zero bytes the file is 4096
        // bytes long. It stands for existing data that an export must not write over.
        dir.write("History/history.sqlite", std::string("SQLite format 3\0", 16) + std::string(4080, '\0'));
        // A PDF by name but not by content, so the row that exports to it shows that the ending
        // alone does not allow overwriting.
        dir.write("Room.pdf", "<quSample/>");
        cd = std::make_unique<quTest::ChangeDir>(dir.path());
    }
    // Goes back to the earlier working folder while the temporary one still exists.
    void TearDown() override { cd.reset(); }
};

// The value stored under `key`, or "(unset)" when there is none. A setting that was not stored
// then fails a comparison with readable text instead of a null pointer being read, and a row can
// also expect "(unset)" to show that an option adds nothing.
wxString settingOf(const quCliJobArgs& a, const char* key)
{
    const quCliSetting* s = a.setting(key);
    return s ? s->value : wxString("(unset)");
}

// Compares a date with month numbers as people write them. The ASSERT leaves only this function,
// so an invalid date is reported once and its parts are not read, while the calling test goes on.
void expectDate(const wxDateTime& d, int year, int month, int day)
{
    ASSERT_TRUE(d.IsValid());
    EXPECT_EQ(d.GetYear(), year);
    // wxDateTime counts months from 0: December is 11 and becomes 12 here.
    EXPECT_EQ(d.GetMonth() + 1, month);
    EXPECT_EQ(d.GetDay(), day);
}

// One accepted command line. `check` is called only after the parse has succeeded, so it can rely
// on filled values.
struct Accepted
{
    quCliAction action;
    Args args;
    Check check;
};

// One refused command line. It should hold a single mistake; with two, the message found would
// depend on the order in which the parser checks.
struct Refused
{
    quCliAction action;
    Args args;
    // Searched for anywhere in the message, so a row may give just the telling words, but a very
    // short text would match too easily.
    const char* reason; // part of the message
};

// Short names that keep the table rows below on one line.
const quCliAction EXPORT = quCliAction::EXPORT;
const quCliAction PRINT = quCliAction::PRINT;
} // namespace

// Covers the spelling of options as well as their values: a value may follow as the next argument
// or after "=", and position names are read in any letter case, so "Vertical E" gives date_orient
// 4 and "horizontal sw" gives 2. A new option needs a row here with each value it stores.
TEST_F(CliArgs, EveryOptionIsReadIntoItsValue)
{
    const Accepted cases[] = {
        {EXPORT, {"out.pdf", "p.xml"},
         [](const quCliJobArgs& a) {
             // For an export the first plain argument is the PDF and the rest are protocols; for a
             // print, further down, all plain arguments are protocols.
             EXPECT_EQ(a.output, "out.pdf");
             EXPECT_EQ(a.protocols, Args{"p.xml"});
             // This row has no options, so what follows pins the defaults: stored ticks, one copy,
             // no settings and each flag off.
             EXPECT_FALSE(a.hasDate);
             EXPECT_EQ(a.tick, quTickMode::STORED);
             EXPECT_EQ(a.tickOf(quKIND_GOWN), quTickMode::STORED);
             EXPECT_TRUE(a.settings.empty());
             EXPECT_EQ(a.copies, 1);
             EXPECT_FALSE(a.continueSheets || a.dryRun || a.hasFirstCell || a.listPrinters || a.help);
         }},
        {EXPORT, {"out/x.pdf", "p.xml", "q.xml", "Protocols/Area/Room 1.xml"},
         [](const quCliJobArgs& a) {
             EXPECT_EQ(a.output, "out/x.pdf");
             EXPECT_EQ(a.protocols, (Args{"p.xml", "q.xml", "Protocols/Area/Room 1.xml"}));
         }},
        {PRINT, {"p.xml", "q.xml"},
         [](const quCliJobArgs& a) {
             EXPECT_EQ(a.protocols, (Args{"p.xml", "q.xml"}));
             EXPECT_TRUE(a.printer.empty());
             // The default timeout; the refusal table shows the allowed range as 1 to 3600.
             EXPECT_EQ(a.timeoutSeconds, 60);
         }},
        {EXPORT, {"--date", "2026-12-17", "o.pdf", "p.xml"},
         [](const quCliJobArgs& a) {
             EXPECT_TRUE(a.hasDate);
             expectDate(a.date, 2026, 12, 17);
         }},
        {PRINT, {"--date=2024-02-29", "p.xml"}, [](const quCliJobArgs& a) { expectDate(a.date, 2024, 2, 29); }},
        {PRINT, {"--date", "tomorrow", "p.xml"},
         [](const quCliJobArgs& a) { EXPECT_TRUE(a.date.IsSameDate(wxDateTime::Today() + wxDateSpan::Day())); }},
        {PRINT, {"--no-day", "p.xml"},
         [](const quCliJobArgs& a) {
             EXPECT_EQ(settingOf(a, "no_day"), "1");
             // A setting also keeps the option it was typed as, here --no-day and not the key
             // no_day.
             EXPECT_EQ(a.setting("no_day")->option, "--no-day");
         }},
        {PRINT, {"--no-month", "p.xml"}, [](const quCliJobArgs& a) { EXPECT_EQ(settingOf(a, "no_month"), "1"); }},
        {PRINT, {"--no-date", "p.xml"}, [](const quCliJobArgs& a) { EXPECT_EQ(settingOf(a, "no_date"), "1"); }},
        {PRINT, {"--media-fill", "p.xml"}, [](const quCliJobArgs& a) { EXPECT_EQ(settingOf(a, "media_fill"), "1"); }},
        {PRINT, {"--no-media-fill", "p.xml"},
         [](const quCliJobArgs& a) { EXPECT_EQ(settingOf(a, "media_fill"), "0"); }},
        {PRINT, {"--set", "extra_gowns=3", "--set=repeat_new_page=1", "p.xml"},
         [](const quCliJobArgs& a) {
             // The second argument, --set=repeat_new_page=1, has two equals signs: the first ends
             // the option name, the next one ends the key.
             EXPECT_EQ(settingOf(a, "extra_gowns"), "3");
             EXPECT_EQ(settingOf(a, "repeat_new_page"), "1");
             EXPECT_EQ(a.settings.size(), 2u);
         }},
        // Keys the protocol does not store, and a text with "=" in it.
        {PRINT, {"--set", "wo=A=1", "--set", "generic_num=2", "p.xml"},
         [](const quCliJobArgs& a) {
             // Only the first "=" divides key and value, so wo=A=1 is the key wo with the value
             // A=1.
             EXPECT_EQ(settingOf(a, "wo"), "A=1");
             EXPECT_EQ(settingOf(a, "generic_num"), "2");
         }},
        {PRINT, {"--set", "link_0=q.xml", "--set", "paper_choice=5160 Air", "p.xml"},
         [](const quCliJobArgs& a) {
             // The value of link_0 names a protocol that must exist; q.xml is in the test folder,
             // while the refusal table uses gone.xml.
             EXPECT_EQ(settingOf(a, "link_0"), "q.xml");
             EXPECT_EQ(settingOf(a, "paper_choice"), "5160 Air");
         }},
        {PRINT, {"--work-order", "4711", "p.xml"}, [](const quCliJobArgs& a) { EXPECT_EQ(settingOf(a, "wo"), "4711"); }},
        {PRINT, {"--date-position", "Vertical E", "p.xml"},
         [](const quCliJobArgs& a) { EXPECT_EQ(settingOf(a, "date_orient"), "4"); }},
        {PRINT, {"--date-position=horizontal sw", "p.xml"},
         [](const quCliJobArgs& a) { EXPECT_EQ(settingOf(a, "date_orient"), "2"); }},
        {PRINT, {"--autoclave", "AC-7", "--autoclave-count", "5", "p.xml"},
         [](const quCliJobArgs& a) {
             EXPECT_EQ(settingOf(a, "autoclave_code"), "AC-7");
             EXPECT_EQ(settingOf(a, "autoclave_num"), "5");
             // A count and a number of pages share autoclave_num, and autoclave_mode tells them
             // apart: 0 here for --autoclave-count, 1 in the next row for --autoclave-pages. That
             // is why the two options cannot be given together.
             EXPECT_EQ(settingOf(a, "autoclave_mode"), "0");
             EXPECT_FALSE(a.hasExpires);
             // Without --sterilization-date the setting is absent, not "0".
             EXPECT_EQ(settingOf(a, "autoclave_ster_date"), "(unset)");
         }},
        {PRINT,
         {"--autoclave", "AC-7", "--autoclave-pages", "2", "--expires", "2027-01-14", "--sterilization-date", "p.xml"},
         [](const quCliJobArgs& a) {
             EXPECT_EQ(settingOf(a, "autoclave_num"), "2");
             EXPECT_EQ(settingOf(a, "autoclave_mode"), "1");
             EXPECT_EQ(settingOf(a, "autoclave_ster_date"), "1");
             // The expiry date is not among the settings; it has a field of its own, valid only
             // when hasExpires is set.
             EXPECT_TRUE(a.hasExpires);
             expectDate(a.expires, 2027, 1, 14);
         }},
        {PRINT, {"--forms", "4", "p.xml"},
         [](const quCliJobArgs& a) {
             EXPECT_EQ(settingOf(a, "generic_num"), "4");
             // The same pattern as for autoclave labels: --forms and --form-pages both fill
             // generic_num, and generic_choice is 0 for forms and 1 for pages.
             EXPECT_EQ(settingOf(a, "generic_choice"), "0");
         }},
        {PRINT, {"--form-pages", "1", "p.xml"},
         [](const quCliJobArgs& a) {
             EXPECT_EQ(settingOf(a, "generic_num"), "1");
             EXPECT_EQ(settingOf(a, "generic_choice"), "1");
         }},
        {PRINT, {"--tick", "all", "p.xml"},
         [](const quCliJobArgs& a) {
             EXPECT_EQ(a.tick, quTickMode::ALL);
             // With no --tick-kind given, the general --tick has to reach every kind, so all of
             // them are asked.
             for (int k = 0; k < quKIND_COUNT; ++k)
                 EXPECT_EQ(a.tickOf(static_cast<quKind>(k)), quTickMode::ALL);
         }},
        {PRINT, {"--tick=none", "--tick-kind", "gown:all", "--tick-kind", "water:stored", "p.xml"},
         [](const quCliJobArgs& a) {
             // A --tick-kind wins over --tick for its own kind: gown is all and water is stored,
             // although --tick says none.
             EXPECT_EQ(a.tickOf(quKIND_GOWN), quTickMode::ALL);
             EXPECT_EQ(a.tickOf(quKIND_WFI), quTickMode::STORED);
             // The kinds that were not named keep the value of --tick.
             EXPECT_EQ(a.tickOf(quKIND_SURFACE), quTickMode::NONE);
             EXPECT_EQ(a.tickOf(quKIND_AIR), quTickMode::NONE);
             EXPECT_EQ(a.tickOf(quKIND_SAMPLE), quTickMode::NONE);
         }},
        {PRINT, {"--tick-kind", "surface:all", "--tick-kind", "air:none", "--tick-kind", "sample:all", "p.xml"},
         [](const quCliJobArgs& a) {
             EXPECT_EQ(a.tickOf(quKIND_SURFACE), quTickMode::ALL);
             EXPECT_EQ(a.tickOf(quKIND_AIR), quTickMode::NONE);
             EXPECT_EQ(a.tickOf(quKIND_SAMPLE), quTickMode::ALL);
             // Gown is not named and there is no --tick, so it stays at the default.
             EXPECT_EQ(a.tickOf(quKIND_GOWN), quTickMode::STORED);
         }},
        {PRINT, {"--paper", "5160 Air", "p.xml"}, [](const quCliJobArgs& a) { EXPECT_EQ(a.paper, "5160 Air"); }},
        {PRINT, {"--first-cell", "3,2", "p.xml"},
         [](const quCliJobArgs& a) {
             EXPECT_TRUE(a.hasFirstCell);
             // Typed from 1, kept from 0.
             EXPECT_EQ(a.firstRow, 2);
             EXPECT_EQ(a.firstCol, 1);
         }},
        {PRINT, {"--copies", "3", "--continue", "--dry-run", "--log", "p.xml"},
         [](const quCliJobArgs& a) {
             EXPECT_EQ(a.copies, 3);
             EXPECT_TRUE(a.continueSheets);
             EXPECT_TRUE(a.dryRun);
             EXPECT_TRUE(a.log);
         }},
        {PRINT, {"--printer", "PDF", "--timeout", "5", "p.xml"},
         [](const quCliJobArgs& a) {
             EXPECT_EQ(a.printer, "PDF");
             EXPECT_EQ(a.timeoutSeconds, 5);
         }},
        {PRINT, {"--list-printers"}, [](const quCliJobArgs& a) { EXPECT_TRUE(a.listPrinters); }},
        {PRINT, {"--help"}, [](const quCliJobArgs& a) { EXPECT_TRUE(a.help); }},
        {EXPORT, {"-h"}, [](const quCliJobArgs& a) { EXPECT_TRUE(a.help); }},
        // Options after the files, and "--" before a file whose name looks
        // like an option.
        {EXPORT, {"o.pdf", "p.xml", "--tick", "all", "--", "-odd.xml"},
         [](const quCliJobArgs& a) {
             EXPECT_EQ(a.tick, quTickMode::ALL);
             // The "--" itself is not kept as a protocol; what follows it is.
             EXPECT_EQ(a.protocols, (Args{"p.xml", "-odd.xml"}));
         }},
        // The same setting twice, by two options, is one setting.
        {PRINT, {"--no-day", "--set", "no_day=1", "p.xml"},
         [](const quCliJobArgs& a) {
             // Equal values are merged into one entry. The refusal table has the counterpart,
             // no_day=1 and no_day=0, which is an error.
             EXPECT_EQ(a.settings.size(), 1u);
             EXPECT_EQ(settingOf(a, "no_day"), "1");
         }},
        // A dry run writes nothing, so its PDF's folder need not exist.
        {EXPORT, {"--dry-run", "no/such/folder/o.pdf", "p.xml"},
         [](const quCliJobArgs& a) { EXPECT_TRUE(a.dryRun); }},
    };
    for (const Accepted& c : cases)
    {
        // Names the row in each failure message. The arguments are turned into std::string so that
        // they print as text.
        SCOPED_TRACE(testing::PrintToString(std::vector<std::string>(c.args.begin(), c.args.end())));
        // Fresh for each row, so no value carries over from the row before.
        quCliJobArgs args;
        wxString error;
        // Stops the whole test at the first row that is refused, because its check would look at
        // incomplete values; the rows after it are then not run.
        ASSERT_TRUE(quCli_parseJob(c.action, c.args, args, error)) << error;
        EXPECT_EQ(args.action, c.action);
        c.check(args);
    }
}

// Each row expects a refusal whose message names the option, key or file at fault. Many rows are a
// small step away from an accepted one, so that nothing but the intended mistake can cause the
// refusal: the row with the bad --expires date also gives --autoclave and --autoclave-count, as
// --expires without them is an error of its own.
TEST_F(CliArgs, WrongArgumentsAreRefusedNamingWhatIsWrong)
{
    // Some neighbouring rows mark a border. "--paper --tick all" lacks a value because an option
    // name is not taken as one, yet in "--forms -1" the -1 is read as the value and fails on its
    // range. --paper given twice is refused even before its values matter, and --paper also
    // clashes with --set paper_choice, since a setting may have one source only. An existing file
    // that is not a PDF is refused as output, as is a protocol in first place.
    const Refused cases[] = {
        // Bad dates.
        {PRINT, {"--date", "2026-02-30", "p.xml"}, "--date: 2026-02-30 is not a date: February 2026 has 28 days"},
        {PRINT, {"--date", "2025-02-29", "p.xml"}, "February 2025 has 28 days"},
        {PRINT, {"--date", "2026-04-31", "p.xml"}, "April 2026 has 30 days"},
        {PRINT, {"--date", "2026-13-01", "p.xml"}, "2026-13-01 is not a date: there is no month 13"},
        {PRINT, {"--date", "2026-00-10", "p.xml"}, "there is no month 0"},
        {PRINT, {"--date", "17.12.2026", "p.xml"}, "--date takes a date as YYYY-MM-DD"},
        {PRINT, {"--date", "2026-1-5", "p.xml"}, "YYYY-MM-DD"},
        {PRINT, {"--date", "", "p.xml"}, "YYYY-MM-DD"},
        {PRINT, {"--autoclave", "A", "--autoclave-count", "1", "--expires", "2026-06-31", "p.xml"},
         "--expires: 2026-06-31 is not a date: June 2026 has 30 days"},
        // Unknown options and option keys, bad values.
        {PRINT, {"--colour", "p.xml"}, "unknown option --colour"},
        {PRINT, {"-x", "p.xml"}, "unknown option -x"},
        {PRINT, {"--set", "colour=red", "p.xml"}, "unknown option key \"colour\""},
        {PRINT, {"--set", "no_day", "p.xml"}, "--set takes KEY=VALUE"},
        {PRINT, {"--set", "=1", "p.xml"}, "--set takes KEY=VALUE"},
        {PRINT, {"--set", "no_day=yes", "p.xml"}, "no_day takes 1 or 0, not \"yes\""},
        {PRINT, {"--set", "extra_gowns=two", "p.xml"}, "extra_gowns takes a whole number"},
        {PRINT, {"--set", "extra_gowns=-1", "p.xml"}, "extra_gowns takes a number from 0 to 100"},
        {PRINT, {"--set", "repeat_times=101", "p.xml"}, "repeat_times takes a number from 0 to 100"},
        {PRINT, {"--set", "anaerobe_choice=3", "p.xml"}, "anaerobe_choice takes a number from 0 to 2"},
        {PRINT, {"--set", "date_orient=5", "p.xml"}, "date_orient takes a number from 0 to 4"},
        {PRINT, {"--set", "link_0=gone.xml", "p.xml"}, "there is no protocol file gone.xml"},
        {PRINT, {"--date-position", "Diagonal", "p.xml"}, "--date-position takes one of \"Horizontal NE\""},
        {PRINT, {"--tick", "some", "p.xml"}, "--tick takes stored, all or none, not \"some\""},
        {PRINT, {"--tick-kind", "floor:all", "p.xml"}, "unknown kind \"floor\" (kinds: surface, gown, air, water, sample)"},
        {PRINT, {"--tick-kind", "gown", "p.xml"}, "--tick-kind takes KIND:all"},
        {PRINT, {"--tick-kind", "gown:most", "p.xml"}, "--tick-kind gown takes stored, all or none"},
        {PRINT, {"--copies", "0", "p.xml"}, "--copies takes a whole number from 1 to 100, not \"0\""},
        {PRINT, {"--copies", "2x", "p.xml"}, "--copies takes a whole number"},
        {PRINT, {"--forms", "-1", "p.xml"}, "--forms takes a whole number from 0 to 100"},
        {PRINT, {"--timeout", "0", "p.xml"}, "--timeout takes a whole number from 1 to 3600"},
        {PRINT, {"--first-cell", "0,1", "p.xml"}, "--first-cell takes ROW,COL counted from 1"},
        {PRINT, {"--first-cell", "3", "p.xml"}, "--first-cell takes ROW,COL"},
        {PRINT, {"--first-cell", "a,b", "p.xml"}, "--first-cell takes ROW,COL"},
        // Missing and surplus values.
        {PRINT, {"p.xml", "--date"}, "--date needs a value: --date YYYY-MM-DD"},
        {PRINT, {"--paper", "--tick", "all", "p.xml"}, "--paper needs a value"},
        {PRINT, {"--continue=yes", "p.xml"}, "--continue takes no value"},
        {PRINT, {"--paper", "a", "--paper", "b", "p.xml"}, "--paper is given twice"},
        // Options that contradict each other.
        {PRINT, {"--media-fill", "--no-media-fill", "p.xml"}, "conflicting options: --media-fill and --no-media-fill"},
        {PRINT, {"--set", "media_fill=0", "--media-fill", "p.xml"},
         "conflicting options: --set media_fill and --media-fill"},
        {PRINT, {"--set", "wo=1", "--work-order", "2", "p.xml"}, "conflicting options: --set wo and --work-order"},
        {PRINT, {"--set", "no_day=1", "--set", "no_day=0", "p.xml"}, "--set no_day is given twice, with different values"},
        {PRINT, {"--date", "2026-12-17", "--no-date", "p.xml"}, "conflicting options: --date and --no-date"},
        {PRINT, {"--date", "2026-12-17", "--set", "no_date=1", "p.xml"}, "conflicting options: --date and --set no_date"},
        {PRINT, {"--autoclave", "A", "--autoclave-count", "2", "--autoclave-pages", "1", "p.xml"},
         "conflicting options: --autoclave-count and --autoclave-pages"},
        {PRINT, {"--forms", "2", "--form-pages", "2", "p.xml"}, "conflicting options: --forms and --form-pages"},
        {PRINT, {"--tick", "all", "--tick", "none", "p.xml"}, "--tick is given twice"},
        {PRINT, {"--tick-kind", "gown:all", "--tick-kind", "gown:none", "p.xml"},
         "conflicting options: --tick-kind gown is given twice"},
        {PRINT, {"--paper", "5160 Air", "--set", "paper_choice=6570 Novatek", "p.xml"},
         "conflicting options: --paper and --set paper_choice"},
        {PRINT, {"--list-printers", "p.xml"}, "--list-printers takes no protocol"},
        {PRINT, {"--list-printers", "--dry-run"}, "conflicting options: --list-printers and --dry-run"},
        // Incomplete autoclave labels.
        {PRINT, {"--autoclave", "AC-7", "p.xml"}, "--autoclave needs --autoclave-count N or --autoclave-pages N"},
        {PRINT, {"--autoclave-count", "3", "p.xml"}, "--autoclave-count needs --autoclave CODE"},
        {PRINT, {"--expires", "2027-01-01", "p.xml"}, "--expires is for autoclave labels"},
        {PRINT, {"--sterilization-date", "p.xml"}, "--sterilization-date is for autoclave labels"},
        // Options of the other command.
        {EXPORT, {"--printer", "PDF", "o.pdf", "p.xml"}, "--printer is an option of quillon print"},
        {EXPORT, {"--list-printers"}, "--list-printers is an option of quillon print"},
        {EXPORT, {"--timeout", "5", "o.pdf", "p.xml"}, "--timeout is an option of quillon print"},
        // Missing files, missing and misplaced arguments.
        {EXPORT, {"o.pdf", "missing.xml"}, "there is no protocol file missing.xml"},
        {PRINT, {"p.xml", "Protocols/Area/Room 2.xml"}, "there is no protocol file Protocols/Area/Room 2.xml"},
        {PRINT, {"Protocols/Area"}, "Protocols/Area is a folder, not a protocol file"},
        {EXPORT, {"no/such/folder/o.pdf", "p.xml"}, "cannot write the PDF to no/such/folder/o.pdf: there is no folder no/such/folder"},
        {EXPORT, {"out", "p.xml"}, "cannot write the PDF to out: it is a folder"},
        {EXPORT, {"p.xml", "q.xml"}, "the PDF file comes first: quillon export OUT.pdf PROTOCOL... (not writing a PDF over p.xml)"},
        {EXPORT, {"History/history.sqlite", "p.xml"},
         "cannot write the PDF to History/history.sqlite: History/history.sqlite is not a PDF file and is not written over"},
        {EXPORT, {"Room.pdf", "p.xml"}, "cannot write the PDF to Room.pdf: Room.pdf is not a PDF file"},
        {EXPORT, {"o.pdf"}, "no protocol to export"},
        {EXPORT, {}, "the PDF file to write and the protocols are missing"},
        {PRINT, {}, "no protocol to print"},
        {PRINT, {"--tick", "all"}, "no protocol to print"},
    };
    for (const Refused& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(std::vector<std::string>(c.args.begin(), c.args.end())));
        quCliJobArgs args;
        wxString error;
        // EXPECT, unlike the ASSERT of the accepted rows, lets the remaining rows run when one is
        // wrongly accepted.
        EXPECT_FALSE(quCli_parseJob(c.action, c.args, args, error));
        // wxString::Find gives wxNOT_FOUND when the text does not occur; the full message is
        // printed so that a changed wording is easy to see.
        EXPECT_NE(error.Find(c.reason), wxNOT_FOUND) << "message: " << error;
    }
}

// Checks the limits of the date reader: days per month, leap years, the earliest year and the
// exact form YYYY-MM-DD.
TEST(CliDates, ReadsEveryDayOfTheCalendarAndNothingElse)
{
    struct Case { const char* text; bool ok; int year, month, day; };
    // The leap year rows follow the Gregorian rule: 2000 divides by 400 and has a 29 February,
    // while 1900 and 2100 divide by 100 only and have none. 1899-12-31 is a real day but lies
    // before the years accepted. A trailing space, a two-digit year, slashes and a plus sign in
    // place of a digit are refused, the last although the text has the right length.
    const Case cases[] = {
        {"2026-12-17", true, 2026, 12, 17}, {"2000-02-29", true, 2000, 2, 29}, {"1900-02-28", true, 1900, 2, 28},
        {"2026-01-31", true, 2026, 1, 31},  {"1900-02-29", false, 0, 0, 0},    {"2100-02-29", false, 0, 0, 0},
        {"2026-09-31", false, 0, 0, 0},     {"2026-12-00", false, 0, 0, 0},    {"1899-12-31", false, 0, 0, 0},
        {"2026-12-17 ", false, 0, 0, 0},    {"26-12-17", false, 0, 0, 0},      {"2026/12/17", false, 0, 0, 0},
        {"+026-12-17", false, 0, 0, 0},     {"yesterday", false, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        // Starts out invalid, so a reader that reports success without setting it is caught by
        // expectDate.
        wxDateTime date;
        wxString error;
        EXPECT_EQ(quInput_date(c.text, date, error), c.ok) << error;
        // For a refused text only the presence of a message is checked, not its wording or what is
        // left in `date`.
        if (c.ok)
            expectDate(date, c.year, c.month, c.day);
        else
            EXPECT_FALSE(error.empty());
    }
    // The word "today" has no fixed result for the table, so it is compared with the current date;
    // IsSameDate leaves out the time of day.
    wxDateTime today;
    wxString error;
    ASSERT_TRUE(quInput_date("today", today, error));
    EXPECT_TRUE(today.IsSameDate(wxDateTime::Today()));
}

// Walks the parser's own option table, so an option added there is checked without a change here.
TEST(CliOptions, EveryOptionHasHelpAndBelongsToACommand)
{
    for (const quCliOptionInfo& o : quCli_options())
    {
        SCOPED_TRACE(o.name);
        EXPECT_TRUE(wxString(o.name).StartsWith("--"));
        // Catches an empty or token help text. strlen needs a real string, so `help` must not be
        // null.
        EXPECT_GT(strlen(o.help), 10u);
        // Zero would mean that no command takes the option.
        EXPECT_NE(o.commands, 0u);
    }
}
