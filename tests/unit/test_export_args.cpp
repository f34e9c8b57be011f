#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "labels/quCommandLine.h"
#include "labels/quExportCommand.h"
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
