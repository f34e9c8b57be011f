#pragma once
#include <vector>
#include <wx/string.h>

// The print history on the command line:
//   quillon history [--protocol PATH] [--since DATE] [--json]
//   quillon reprint JOB [--labels 3-5,9] [--first-cell R,C] (--printer NAME | --export OUT.pdf)
// Both work on the history of the working folder (History/history.sqlite).
struct quHistoryArgs
{
    enum Command { NONE, HISTORY, REPRINT };
    Command command = NONE;
    // history
    wxString protocol;
    wxString since; // YYYY-MM-DD, a local day
    bool json = false;
    // reprint
    long long job = 0;
    wxString labels;    // empty: every label of the job
    wxString firstCell; // empty: the top left cell, 0,0
    wxString printer;
    wxString exportPath;
    // The command as typed, for the record of a reprint.
    wxString commandLine;
};

extern const char* const quHistoryUsage;
extern const char* const quReprintUsage;

// Reads the arguments (without the program name). NONE when the first one
// is neither "history" nor "reprint"; false with `error` when it is but the
// rest is not understood.
bool quHistory_parseArgs(const std::vector<wxString>& args, quHistoryArgs& out, wxString& error);

// Runs the command; returns the exit status: 0 done, 1 the PDF could not be
// written, 2 bad input (no such job, labels or cell, a history that cannot
// be read), 3 the print service refused the job. Reports on stdout and
// stderr.
int quHistory_run(const quHistoryArgs& args);

// The arguments as one line a shell would take back ("quillon" first).
wxString quCommandLine_text(const std::vector<wxString>& args);
