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
    // The command as typed, for the print history.
    wxString commandLine;
};

// How the export is called, for messages.
extern const char* const quExportUsage;

// Reads the program's arguments (without the program name). `requested` is
// set when "--export-pdf" is among them; false with `error` when it is but
// the arguments are not complete or not understood.
bool quExport_parseArgs(const std::vector<wxString>& args, quExportArgs& out, wxString& error);

// Runs the export without any window. Returns the exit status: 0 when the
// file was written, 2 when the paper cannot be used (a named paper that does
// not exist or cannot be read, or one that labels cannot be printed on), 1
// for any other failure; reports on stdout and stderr.
int quExport_run(const quExportArgs& args);
