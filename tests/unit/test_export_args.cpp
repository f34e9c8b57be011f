#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/quCommandLine.h"
#include "cli/quExportCommand.h"
#include "quVersion.h"

TEST(ExportArgs, ReadsOutputPaperAndProtocolInAnyOrder)
{
    struct Case { std::vector<wxString> args; const char* output; const char* paper; const char* protocol; };
    const Case cases[] = {
        {{"--export-pdf", "out.pdf", "p.xml"}, "out.pdf", "", "p.xml"},
        {{"--export-pdf", "out.pdf", "--paper", "5167 Zudiz", "Protocols/A/p 1.xml"}, "out.pdf", "5167 Zudiz",
         "Protocols/A/p 1.xml"},
        {{"p.xml", "--paper", "x", "--log", "--export-pdf", "o.pdf"}, "o.pdf", "x", "p.xml"},
    };
    for (const Case& c : cases)
    {
        quExportArgs args;
        wxString error;
        ASSERT_TRUE(quExport_parseArgs(c.args, args, error)) << error;
        EXPECT_TRUE(args.requested);
        EXPECT_EQ(args.output, c.output);
        EXPECT_EQ(args.paper, c.paper);
        EXPECT_EQ(args.protocol, c.protocol);
    }
}

TEST(ExportArgs, WithoutTheExportOptionTheWindowStarts)
{
    for (const std::vector<wxString>& given : {std::vector<wxString>{}, std::vector<wxString>{"--log"}})
    {
        quExportArgs args;
        wxString error;
        EXPECT_TRUE(quExport_parseArgs(given, args, error));
        EXPECT_FALSE(args.requested);
    }
}

TEST(ExportArgs, IncompleteOrUnknownArgumentsAreRefusedWithAReason)
{
    struct Case { std::vector<wxString> args; const char* reason; };
    const Case cases[] = {
        {{"--export-pdf"}, "--export-pdf needs a value"},
        {{"--export-pdf", "--paper", "x", "p.xml"}, "--export-pdf needs a value"},
        {{"--export-pdf", "o.pdf", "--paper"}, "--paper needs a value"},
        {{"--export-pdf", "o.pdf"}, "protocol file is missing"},
        {{"--export-pdf", "o.pdf", "a.xml", "b.xml"}, "only one protocol"},
        {{"--export-pdf", "o.pdf", "--pages", "2", "a.xml"}, "unknown option --pages"},
    };
    for (const Case& c : cases)
    {
        quExportArgs args;
        wxString error;
        EXPECT_FALSE(quExport_parseArgs(c.args, args, error)) << c.reason;
        EXPECT_TRUE(args.requested);
        EXPECT_NE(error.Find(c.reason), wxNOT_FOUND) << error;
    }
}

TEST(ExportArgs, OptionsAreSetByTheirKeysInOrder)
{
    quExportArgs args;
    wxString error;
    ASSERT_TRUE(quExport_parseArgs({"--export-pdf", "o.pdf", "--option", "date_orient=4", "p.xml", "--option",
                                    "wo=WO-12345 = A", "--option", "media_fill=1"},
                                   args, error))
        << error;
    ASSERT_EQ(args.options.size(), 3u);
    EXPECT_EQ(args.options[0], std::make_pair(wxString("date_orient"), wxString("4")));
    EXPECT_EQ(args.options[1], std::make_pair(wxString("wo"), wxString("WO-12345 = A")));
    EXPECT_EQ(args.options[2], std::make_pair(wxString("media_fill"), wxString("1")));
    EXPECT_EQ(args.protocol, "p.xml");

    struct Case { std::vector<wxString> args; const char* reason; };
    const Case cases[] = {
        {{"--export-pdf", "o.pdf", "--option", "date_orient", "p.xml"}, "--option takes KEY=VALUE"},
        {{"--export-pdf", "o.pdf", "--option", "colour=red", "p.xml"}, "there is no option \"colour\""},
        {{"--export-pdf", "o.pdf", "--option", "date_orient=left", "p.xml"}, "date_orient takes a whole number"},
        {{"--export-pdf", "o.pdf", "--option", "media_fill=yes", "p.xml"}, "media_fill takes 1 or 0"},
        {{"--export-pdf", "o.pdf", "p.xml", "--option"}, "--option needs a value"},
    };
    for (const Case& c : cases)
    {
        EXPECT_FALSE(quExport_parseArgs(c.args, args, error)) << c.reason;
        EXPECT_NE(error.Find(c.reason), wxNOT_FOUND) << error;
    }
}

TEST(ExportArgs, TestSheetTakesAPaperAndNoProtocol)
{
    quExportArgs args;
    wxString error;
    ASSERT_TRUE(quExport_parseArgs({"--export-pdf", "t.pdf", "--test-sheet", "--paper", "5160 Air"}, args, error))
        << error;
    EXPECT_TRUE(args.testSheet);
    EXPECT_EQ(args.paper, "5160 Air");
    EXPECT_TRUE(args.protocol.empty());
    EXPECT_FALSE(quExport_parseArgs({"--export-pdf", "t.pdf", "--test-sheet", "p.xml"}, args, error));
    EXPECT_NE(error.Find("takes no protocol"), wxNOT_FOUND) << error;
    ASSERT_TRUE(quExport_parseArgs({"--export-pdf", "o.pdf", "p.xml"}, args, error));
    EXPECT_FALSE(args.testSheet);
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
        std::vector<std::string> args = c.args;
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(&arg[0]);
        argv.push_back(nullptr);
        int status = -1;
        testing::internal::CaptureStdout();
        const bool handled = quCommandLine_run(int(args.size()), argv.data(), status);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(handled) << c.args[1];
        EXPECT_EQ(status, 0) << c.args[1];
        EXPECT_EQ(out, std::string("quillon ") + QU_VERSION + "\n") << c.args[1];
    }
}
