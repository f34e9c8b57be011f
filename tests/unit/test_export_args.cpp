/*
 * Checks that --export-pdf and its companions are rewritten into export's arguments and parsed as
 * such, and that --version answers by itself. One helper sets up a temporary folder, rewrites the
 * arguments with quCli_exportPdfArgs and hands the result to quCli_parseJob. Either step may
 * refuse, and both report through the same error string. The tests then compare the parsed fields
 * or look for the reason of the refusal. The version test goes another way: it calls
 * quCommandLine_run with an argv of its own and captures stdout.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/quCliArgs.h"
#include "cli/quCommandLine.h"
#include "quTestSupport.h"
#include "quVersion.h"

// "quillon --export-pdf", the first export, is a spelling of "quillon
// export": its arguments become export's and are read by export's grammar.

namespace
{
// The arguments of --export-pdf read as export reads them, in a folder
// with the protocol p.xml.
struct Read
{
    // Stays false when the rewriting refuses, because parsing is then never reached; error holds
    // the reason.
    bool ok = false;
    quCliJobArgs args;
    wxString error;
};

Read readExportPdf(const std::vector<wxString>& given)
{
    quTest::TempDir dir;
    dir.write("p.xml", "<quSample/>");
    dir.write("Protocols/A/p 1.xml", "<quSample/>");
    // Names such as p.xml are relative, so the folder must be entered before parsing. Declared
    // after dir, this object is destroyed first, while the folder's object still exists.
    quTest::ChangeDir in(dir.path());
    Read r;
    std::vector<wxString> exportArgs;
    if (!quCli_exportPdfArgs(given, exportArgs, r.error))
        return r;
    r.ok = quCli_parseJob(quCliAction::EXPORT, exportArgs, r.args, r.error);
    return r;
}
} // namespace

TEST(ExportPdfArgs, AreExportsArgumentsInAnyOrder)
{
    struct Case { std::vector<wxString> args; const char* output; const char* paper; const char* protocol; };
    // The protocol may stand before or after the options, and the output may be joined with an
    // equals sign. An empty paper means that no --paper was given.
    const Case cases[] = {
        {{"--export-pdf", "out.pdf", "p.xml"}, "out.pdf", "", "p.xml"},
        {{"--export-pdf", "out.pdf", "--paper", "5167 Zudiz", "Protocols/A/p 1.xml"}, "out.pdf", "5167 Zudiz",
         "Protocols/A/p 1.xml"},
        {{"p.xml", "--paper", "x", "--log", "--export-pdf", "o.pdf"}, "o.pdf", "x", "p.xml"},
        {{"--export-pdf=o.pdf", "p.xml"}, "o.pdf", "", "p.xml"},
    };
    for (const Case& c : cases)
    {
        const Read r = readExportPdf(c.args);
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.args.action, quCliAction::EXPORT);
        EXPECT_EQ(r.args.output, c.output);
        EXPECT_EQ(r.args.paper, c.paper);
        // ASSERT rather than EXPECT, since the next line indexes the vector and must not run when
        // it is empty.
        ASSERT_EQ(r.args.protocols.size(), 1u);
        EXPECT_EQ(r.args.protocols[0], c.protocol);
        EXPECT_EQ(r.args.tick, quTickMode::STORED) << "the protocol's own ticks, as the first export printed";
    }
}

TEST(ExportPdfArgs, IncompleteOrUnknownArgumentsAreRefusedWithAReason)
{
    struct Case { std::vector<wxString> args; const char* reason; };
    // An option is not swallowed as a value: in the second case --paper follows --export-pdf
    // directly, so --export-pdf counts as having none.
    const Case cases[] = {
        {{"--export-pdf"}, "--export-pdf needs a value"},
        {{"--export-pdf", "--paper", "x", "p.xml"}, "--export-pdf needs a value"},
        {{"--export-pdf", "o.pdf", "--paper"}, "--paper needs a value"},
        {{"--export-pdf", "o.pdf"}, "no protocol to export"},
        {{"--export-pdf", "o.pdf", "--pages", "2", "p.xml"}, "unknown option --pages"},
        {{"--export-pdf", "o.pdf", "missing.xml"}, "there is no protocol file missing.xml"},
    };
    for (const Case& c : cases)
    {
        const Read r = readExportPdf(c.args);
        EXPECT_FALSE(r.ok) << c.reason;
        // Only part of the message has to match, so the text around the reason may change freely.
        EXPECT_NE(r.error.Find(c.reason), wxNOT_FOUND) << r.error;
    }
}

// --option KEY=VALUE is export's --set KEY=VALUE.
TEST(ExportPdfArgs, OptionsAreSetByTheirKeysInOrder)
{
    // The text is split at its first equals sign: "wo=WO-12345 = A" gives the key wo and the value
    // "WO-12345 = A", with its spaces and second equals sign kept.
    const Read r = readExportPdf({"--export-pdf", "o.pdf", "--option", "date_orient=4", "p.xml", "--option",
                                  "wo=WO-12345 = A", "--option", "media_fill=1"});
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.args.settings.size(), 3u);
    EXPECT_EQ(r.args.settings[0].key, "date_orient");
    EXPECT_EQ(r.args.settings[0].value, "4");
    EXPECT_EQ(r.args.settings[1].key, "wo");
    EXPECT_EQ(r.args.settings[1].value, "WO-12345 = A");
    EXPECT_EQ(r.args.settings[2].key, "media_fill");
    EXPECT_EQ(r.args.settings[2].value, "1");

    struct Case { std::vector<wxString> args; const char* reason; };
    // The reasons speak of --set even though --option was typed, because the arguments have been
    // rewritten by the time they are judged.
    const Case cases[] = {
        {{"--export-pdf", "o.pdf", "--option", "date_orient", "p.xml"}, "--set takes KEY=VALUE"},
        {{"--export-pdf", "o.pdf", "--option", "colour=red", "p.xml"}, "unknown option key \"colour\""},
        {{"--export-pdf", "o.pdf", "--option", "date_orient=left", "p.xml"}, "date_orient takes a whole number"},
        {{"--export-pdf", "o.pdf", "--option", "media_fill=yes", "p.xml"}, "media_fill takes 1 or 0"},
        {{"--export-pdf", "o.pdf", "p.xml", "--option"}, "--set needs a value"},
    };
    for (const Case& c : cases)
    {
        const Read bad = readExportPdf(c.args);
        EXPECT_FALSE(bad.ok) << c.reason;
        EXPECT_NE(bad.error.Find(c.reason), wxNOT_FOUND) << bad.error;
    }
}

TEST(ExportPdfArgs, TestSheetTakesAPaperAndNoProtocol)
{
    const Read sheet = readExportPdf({"--export-pdf", "t.pdf", "--test-sheet", "--paper", "5160 Air"});
    ASSERT_TRUE(sheet.ok) << sheet.error;
    EXPECT_TRUE(sheet.args.testSheet);
    EXPECT_EQ(sheet.args.paper, "5160 Air");
    EXPECT_TRUE(sheet.args.protocols.empty());
    const Read withProtocol = readExportPdf({"--export-pdf", "t.pdf", "--test-sheet", "p.xml"});
    EXPECT_FALSE(withProtocol.ok);
    EXPECT_NE(withProtocol.error.Find("takes no protocol"), wxNOT_FOUND) << withProtocol.error;
    const Read labels = readExportPdf({"--export-pdf", "o.pdf", "p.xml"});
    ASSERT_TRUE(labels.ok) << labels.error;
    EXPECT_FALSE(labels.args.testSheet);
}

// "--version" is answered on the command line, before anything else and
// without the window program, with the version the build was made with.
TEST(CommandLine, VersionIsPrintedAndEndsTheProgram)
{
    const struct
    {
        std::vector<std::string> args;
    } cases[] = {
        {{"quillon", "--version"}},
        {{"quillon", "--log", "--version"}},
        {{"quillon", "--export-pdf", "out.pdf", "--version", "missing.xml"}},
    };
    for (const auto& c : cases)
    {
        // argv needs writable characters and the cases are const, hence the copy. It must not grow
        // once the pointers are taken, or they would dangle.
        std::vector<std::string> args = c.args;
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(&arg[0]);
        // Ends argv as C does for main; it is not counted in the size passed below.
        argv.push_back(nullptr);
        // Starts at a value other than 0, so the check below proves that the call set it.
        int status = -1;
        testing::internal::CaptureStdout();
        const bool handled = quCommandLine_run(int(args.size()), argv.data(), status);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(handled) << c.args[1];
        EXPECT_EQ(status, 0) << c.args[1];
        EXPECT_EQ(out, std::string("quillon ") + QU_VERSION + "\n") << c.args[1];
    }
}
