#pragma once
#include <utility>
#include <vector>
#include <wx/string.h>

// The command-line export of a label sheet to PDF:
//   quillon --export-pdf OUT.pdf [--paper NAME] [--option KEY=VALUE]... PROTOCOL.xml
// loads the protocol (with its ticks and options as stored), the paper file
// NAME (a name listed on the Paper page, or the path of a paper file), sets
// the options given by their keys (those a protocol stores, and those only
// the Options page and the command line set, such as "date_orient" and
// "wo"), writes the pages Print would print and ends the program. Labels whose texts are
// cut at the label's edge are named in a warning on stderr.
//   quillon --export-pdf OUT.pdf [--paper NAME] --test-sheet
// writes the paper's test sheet instead.
struct quExportArgs
{
    bool requested = false;
    wxString output;
    wxString paper;
    wxString protocol;
    bool testSheet = false;
    // Options by key and value, in the order given.
    std::vector<std::pair<wxString, wxString>> options;
};

// How the export is called, for messages.
extern const char* const quExportUsage;

// Reads the program's arguments (without the program name). `requested` is
// set when "--export-pdf" is among them; false with `error` when it is but
// the arguments are not complete or not understood.
bool quExport_parseArgs(const std::vector<wxString>& args, quExportArgs& out, wxString& error);

// Runs the export without any window. Returns the exit status: 0 when the
// file was written; reports on stdout and stderr.
int quExport_run(const quExportArgs& args);

// The program's entry for commands that need no window: when the arguments
// (argv[0] the program) ask for one, runs it, sets `status` to the exit
// status and returns true; otherwise returns false and the window program
// starts. "--log" opens the run log here too.
bool quCommandLine_run(int argc, char** argv, int& status);
