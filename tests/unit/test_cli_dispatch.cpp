/*
 * Runs the argument dispatcher in process and checks the exit status, output text and error text
 * it hands back. Expectations come from two places: literal messages written in the cases, and the
 * tables returned by quCli_commands() and quCli_options(), so a command or option added there is
 * checked without a new case. The same tables are then held against the source of the manual page,
 * which ties parser, help and manual together. The tests share no state and can run in any order.
 */
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "quVersion.h"
#include "cli/quCliArgs.h"
#include "cli/quCommandLine.h"
#include "quCliOutput.h"
#include "quTestSupport.h"

// Which arguments go to the command line and which start the window, what
// --help and --version say, and the manual page that documents the same.

namespace
{
using Args = std::vector<wxString>;

using Output = quTest::CliOutput;

// Hands the dispatcher the quCliIo that the test helper supplies, so the status and both texts
// come back as one value.
Output dispatch(const Args& args)
{
    return quTest::cliOutput([&args](const quCliIo& io) { return quCli_dispatch(args, io); });
}

bool has(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}
} // namespace

TEST(CliDispatch, CommandsAndTheirOptionsGoToTheCommandLineAllElseToTheWindow)
{
    struct Case { Args args; bool commandLine; };
    // A misspelled command or a command's option without its command still counts as command line,
    // so the user gets an error instead of a window. Window options alone, or no arguments, open
    // the window. --export-pdf decides the matter even when it comes after a file and a window
    // option.
    const Case cases[] = {
        {{}, false},
        {{"--log"}, false},
        {{"--display=:1"}, false},
        {{"--log", "--sync"}, false},
        {{"export", "o.pdf", "p.xml"}, true},
        {{"print", "p.xml"}, true},
        {{"--log", "print", "p.xml"}, true},
        {{"--help"}, true},
        {{"-h"}, true},
        {{"help"}, true},
        {{"--version"}, true},
        {{"--export-pdf", "o.pdf", "p.xml"}, true},
        {{"p.xml", "--log", "--export-pdf", "o.pdf"}, true},
        {{"exprot"}, true},
        {{"--dry-run", "p.xml"}, true},
        // Options the window program does not take are refused here.
        {{"--bogus"}, true},
        {{"--log", "--display=:1", "--bogus"}, true},
        {{"-x"}, true},
    };
    for (const Case& c : cases)
    {
        // Names the failing row by its arguments, since every row reaches the same EXPECT line.
        SCOPED_TRACE(testing::PrintToString(std::vector<std::string>(c.args.begin(), c.args.end())));
        EXPECT_EQ(quCli_isCommandLine(c.args), c.commandLine);
    }
}

TEST(CliDispatch, VersionAndHelpEndWithStatusZero)
{
    Output o = dispatch({"--version"});
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.out, std::string("quillon ") + QU_VERSION + "\n");
    // An empty version would still pass the comparison above, because the expected text is built
    // from the same macro.
    EXPECT_FALSE(std::string(QU_VERSION).empty());

    o = dispatch({"--help"});
    EXPECT_EQ(o.status, 0);
    EXPECT_TRUE(o.err.empty());
    for (const quCliCommand& c : quCli_commands())
    {
        // The space after the name keeps a longer command with the same beginning from matching.
        EXPECT_TRUE(has(o.out, std::string("quillon ") + c.name + " ")) << c.name;
        EXPECT_TRUE(has(o.out, c.summary)) << c.name;
    }
    EXPECT_TRUE(has(o.out, "quillon --export-pdf OUT.pdf [--paper NAME] PROTOCOL.xml"));
    EXPECT_TRUE(has(o.out, "Exit status: 0 done; 1 nothing to print; 2 bad usage"));

    // Each command's help lists its own options, and only those.
    const Output exportHelp = dispatch({"export", "--help"});
    // The two help texts are asked for in different forms on purpose, so both routes are exercised
    // here.
    const Output printHelp = dispatch({"help", "print"});
    EXPECT_EQ(exportHelp.status, 0);
    EXPECT_EQ(printHelp.status, 0);
    for (const quCliOptionInfo& option : quCli_options())
    {
        // Builds the start of an option's entry, such as "  --date YYYY-MM-DD", or just "
        // --no-day" for one without a value. The two leading spaces match an indented entry rather
        // than a mention after a single space in running text.
        const std::string head = std::string("  ") + option.name + (option.value ? std::string(" ") + option.value : "");
        // Comparing for equality checks both directions: an option the command takes must be
        // listed, and one it does not take must be absent.
        EXPECT_EQ(has(exportHelp.out, head), option.takes(quCliAction::EXPORT)) << option.name;
        EXPECT_EQ(has(printHelp.out, head), option.takes(quCliAction::PRINT)) << option.name;
    }
    // Here o still holds the general --help output from above.
    for (const std::string& text : {exportHelp.out, printHelp.out, o.out})
    {
        size_t start = 0;
        while (start < text.size())
        {
            const size_t end = text.find('\n', start);
            // On a last line without a newline, end is npos; the oversized count is cut to what
            // remains, and start then moves to the end of the text, which stops the loop.
            const std::string line = text.substr(start, end - start);
            // Decoding first makes the limit 80 characters rather than 80 bytes, so a multibyte
            // character is not counted several times.
            EXPECT_LE(wxString::FromUTF8(line.c_str()).length(), 80u) << line;
            start = end == std::string::npos ? text.size() : end + 1;
        }
    }
}

TEST(CliDispatch, EveryCommandShowsItsHelpEitherWay)
{
    for (const quCliCommand& c : quCli_commands())
    {
        SCOPED_TRACE(c.name);
        const Output asked = dispatch({"help", c.name});
        const Output after = dispatch({c.name, "--help"});
        // The leading --log checks that a window option before the command does not hide it.
        const Output shortly = dispatch({"--log", c.name, "-h"});
        EXPECT_EQ(asked.status, 0);
        EXPECT_EQ(after.status, 0);
        EXPECT_EQ(shortly.status, 0);
        EXPECT_EQ(after.out, asked.out);
        EXPECT_EQ(shortly.out, asked.out);
        EXPECT_TRUE(after.err.empty()) << after.err;
        // With a start position of 0, rfind can only match at the very beginning, so this means
        // "starts with".
        EXPECT_EQ(asked.out.rfind(std::string("Usage: quillon ") + c.name + " ", 0), 0u) << asked.out;
        // The synopsis, wrapped or not.
        std::string synopsis = asked.out.substr(0, asked.out.find("\n\n"));
        // Drops the usage prefix, the name and one space: for export that is 15 + 6 + 1 = 22
        // characters.
        synopsis = synopsis.substr(std::string("Usage: quillon ").size() + strlen(c.name) + 1);
        std::string joined;
        for (char ch : synopsis)
            if (ch != '\n')
                joined += ch;
        // Removing the newlines leaves the indentation of wrapped lines behind. Each pass erases
        // one space of a pair until single spaces remain, so the text compares equal to the
        // unwrapped synopsis.
        while (joined.find("  ") != std::string::npos)
            joined.erase(joined.find("  "), 1);
        EXPECT_EQ(joined.substr(0, strlen(c.synopsis)), c.synopsis);
        const bool job = std::string(c.name) == "export" || std::string(c.name) == "print";
        EXPECT_EQ(has(asked.out, "  --set KEY=VALUE"), job) << "only export and print take the job options";
        // reconcile counts the labels of one sampling date.
        EXPECT_EQ(has(asked.out, "  --date YYYY-MM-DD"), job || std::string(c.name) == "reconcile");
        if (c.details)
        {
            const std::string details(c.details);
            // Matches only the opening of the details, up to the first space at or after index 20,
            // so a line break further on does not matter.
            EXPECT_TRUE(has(asked.out, details.substr(0, details.find(' ', 20)))) << asked.out;
        }
    }
}

TEST(CliDispatch, MistakesEndWithStatusTwoAndAHint)
{
    std::string names;
    for (const quCliCommand& c : quCli_commands())
        names += (names.empty() ? "" : ", ") + std::string(c.name);
    const Output unknown = dispatch({"exprot"});
    // The whole error text is compared here, including the full command list in table order; the
    // cases below look for fragments only.
    EXPECT_EQ(unknown.err, "quillon: unknown command \"exprot\"; did you mean \"export\"? (commands: " + names +
                               ")\nTry 'quillon --help'.\n");

    struct Case { Args args; const char* message; };
    const Case cases[] = {
        {{"exprot", "o.pdf"}, "quillon: unknown command \"exprot\"; did you mean \"export\"? (commands: export, print"},
        {{"frobnicate"}, "quillon: unknown command \"frobnicate\" (commands: "},
        {{"--bogus"}, "quillon: unknown option --bogus\nTry 'quillon --help'.\n"},
        {{"--log", "--display=:1", "--verison"}, "quillon: unknown option --verison (did you mean --version?)\n"},
        {{"--dat=2026-01-01", "p.xml"}, "quillon: unknown option --dat (did you mean --date? It goes after a command)"},
        {{"export", "--dat", "2026-01-01", "o.pdf", "p.xml"},
         "quillon export: unknown option --dat (did you mean --date?)\nTry 'quillon export --help'.\n"},
        {{"print", "--tick-knd", "gown:all", "p.xml"},
         "quillon print: unknown option --tick-knd (did you mean --tick-kind?)\nTry 'quillon print --help'.\n"},
        {{"print", "--tick-kind", "gwon:all", "p.xml"},
         "quillon print: --tick-kind: unknown kind \"gwon\"; did you mean \"gown\"? (kinds: "},
        {{"print", "--set", "repeat_time=1", "p.xml"},
         "quillon print: --set: unknown option key \"repeat_time\"; did you mean \"repeat_times\"? (keys: "},
        {{"print", "--date-position", "vertical", "p.xml"}, "; did you mean \"Vertical E\"?"},
        {{"history", "--protocl", "p.xml"}, "quillon history: unknown option --protocl (did you mean --protocol?)"},
        {{"--dry-run", "p.xml"}, "quillon: --dry-run goes after a command"},
        {{"--date=2026-01-01"}, "quillon: --date goes after a command"},
        {{"export", "--tick", "maybe", "o.pdf", "p.xml"},
         "quillon export: --tick takes stored, all or none, not \"maybe\"\nTry 'quillon export --help'.\n"},
        {{"print", "--printer"}, "quillon print: --printer needs a value"},
        {{"--export-pdf", "o.pdf"}, "quillon export: no protocol to export"},
        {{"--export-pdf"}, "quillon export: --export-pdf needs a value"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.message);
        const Output o = dispatch(c.args);
        EXPECT_EQ(o.status, 2);
        EXPECT_TRUE(has(o.err, c.message)) << o.err;
        EXPECT_TRUE(o.out.empty());
        // One hint, on the last line.
        const size_t hint = o.err.find("\nTry 'quillon");
        EXPECT_NE(hint, std::string::npos) << o.err;
        // The search starts at the "r" of the hint just found, so any match would be a second
        // hint.
        EXPECT_EQ(o.err.find("Try '", hint + 2), std::string::npos) << o.err;
        // The next newline after the hint must be the final character, so nothing follows the
        // hint.
        EXPECT_EQ(o.err.find('\n', hint + 1), o.err.size() - 1) << o.err;
    }
}

TEST(CliDispatch, DidYouMeanFindsTheNameOfASlip)
{
    const std::vector<wxString> papers = {"5160 Air", "5167 Zudiz", "6570 Novatek"};
    const std::vector<wxString> options = {"--date", "--date-position", "--tick", "--tick-kind", "--no-day"};
    struct Case
    {
        wxString typed;
        // A reference, so the name lists above must outlive the cases.
        const std::vector<wxString>& known;
        const char* meant; // empty: no guess
    };
    const Case cases[] = {
        {"zudiz", papers, "5167 Zudiz"},       // part of one name, but for case
        {"5167 zudis", papers, "5167 Zudiz"},  // one letter changed
        {"novatek", papers, "6570 Novatek"},
        {"air", papers, "5160 Air"},
        {"51", papers, ""},                    // too short to be part of one
        {"5", papers, ""},
        {"laser", papers, ""},
        {"--dat", options, "--date"},          // one letter left out
        {"--tick-knd", options, "--tick-kind"},
        {"--tikc", options, "--tick"},         // two letters swapped
        {"--DATE", options, "--date"},         // case
        {"--da", options, ""},                 // --date or --no-day?: no guess
        {"", options, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(quCli_didYouMean(c.typed, c.known), c.meant) << c.typed;
}

TEST(CliManual, DocumentsEveryCommandOptionAndExitStatus)
{
    const std::string page = quTest::readFile(quTest::sourceDir() + "/data/quillon.1.in");
    ASSERT_FALSE(page.empty()) << "data/quillon.1.in is missing";
    // In the page's roff source a minus sign of an option is written \-.
    const auto roff = [](const std::string& text) {
        // For example, --no-day becomes \-\-no\-day.
        std::string out;
        for (char ch : text)
            out += ch == '-' ? std::string("\\-") : std::string(1, ch);
        return out;
    };
    EXPECT_TRUE(has(page, ".TH QUILLON 1"));
    for (const quCliCommand& c : quCli_commands())
        EXPECT_TRUE(has(page, std::string(".B quillon ") + c.name)) << c.name;
    // An option may be set with any of three bold macros, depending on what follows it on the
    // line.
    for (const quCliOptionInfo& o : quCli_options())
        EXPECT_TRUE(has(page, ".BR " + roff(o.name)) || has(page, ".B " + roff(o.name)) ||
                    has(page, ".BI " + roff(o.name)))
            << o.name << " is not documented";
    // These strings are already in roff form and are searched for as they stand.
    for (const char* other : {"\\-\\-export\\-pdf", "\\-\\-version", "\\-\\-help", ".SH EXIT STATUS", "CUPS_SERVER",
                              "Nothing to print in"})
        EXPECT_TRUE(has(page, other)) << other;
    // The newline in each string requires the status number to stand alone after the macro.
    for (const char* status : {".B 0\n", ".B 1\n", ".B 2\n", ".B 3\n"})
        EXPECT_TRUE(has(page, status)) << status;
    EXPECT_TRUE(has(page, "\"Quillon @PROJECT_VERSION@\"")) << "the build fills in the version";
}
