#pragma once
#include <vector>
#include <wx/string.h>

#include "cli/quCliJob.h"

// The program's command line. Without a command the window program starts;
// with one, it runs on the core alone (no display, no window toolkit) and
// the program ends with its exit status:
//   quillon export [OPTION...] OUT.pdf PROTOCOL...
//   quillon print [OPTION...] PROTOCOL...
//   quillon --help | --version
//   quillon --export-pdf OUT.pdf [--paper NAME] PROTOCOL.xml   (the first export)

// One command: "quillon NAME ARGS...". Adding a command is adding an entry
// to the table of quCli_commands().
struct quCliCommand
{
    const char* name;
    const char* synopsis; // what follows the name in the usage line
    const char* summary;  // one line for the help text
    // Runs the command on the arguments after its name; the exit status.
    int (*run)(const std::vector<wxString>& args, const quCliIo& io);
    // What "quillon NAME --help" says below the usage line (the summary when
    // null). "--help" and "-h" after a command's name show it for every
    // command; export and print list their options too.
    const char* details = nullptr;
};
const std::vector<quCliCommand>& quCli_commands();

// Whether the arguments (without the program name) are for the command line
// rather than the window program.
bool quCli_isCommandLine(const std::vector<wxString>& args);
// Runs the command line; the exit status. "--version" is answered first,
// wherever it stands.
int quCli_dispatch(const std::vector<wxString>& args, const quCliIo& io = quCliIo());

// The help texts: the program's, and one command's.
wxString quCli_usage();
wxString quCli_commandHelp(const quCliCommand& command);
// "quillon 1.0"
wxString quCli_versionText();

// The program's entry for the command line: when the arguments (argv[0] the
// program) ask for a command, starts the toolkit's base library only, runs
// the command, sets `status` to its exit status and returns true; otherwise
// returns false and the window program starts.
bool quCommandLine_run(int argc, char** argv, int& status);
