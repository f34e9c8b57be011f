#pragma once
#include <vector>
#include <wx/string.h>

#include "cli/quCliJob.h"

// The print history on the command line, on the history of the workspace
// (History/history.sqlite in it; see quCli_historyWorkspace):
//   quillon history [--protocol PATH] [--since DATE] [--json]
//   quillon history --id ID [--json]
//   quillon reprint JOB [--labels 3-5,9] [--first-cell ROW,COL] [--voided] (--printer NAME | --export OUT.pdf)
//   quillon void --reason TEXT ID...
//   quillon reconcile [--date YYYY-MM-DD] [--json | --csv]

// The workspace whose print history the commands read, as the window finds
// its workspace (core/quWorkspace.h): the working folder when it is a
// workspace or holds a print history, else the workspace opened last in the
// window (remembered in `configFile`) when it still is one, else ~/Quillon
// under `home` when it is one; else the working folder. Nothing is made.
// Empty `configFile` and `home`: those of the user (the desktop's
// configuration folder, $XDG_CONFIG_HOME or ~/.config, "Quillon.conf").
wxString quCli_historyWorkspace(const wxString& workingDir, const wxString& configFile = wxString(),
                                const wxString& home = wxString());
// The workspace the window remembers in `configFile` (see above); empty when
// none.
wxString quCli_rememberedWorkspace(const wxString& configFile = wxString());

// Lists the jobs after a line naming the workspace; the exit status: 0 done,
// 2 a history that cannot be read.
int quCli_history(const quCliJobArgs& args, const quCliIo& io = quCliIo());
// What the history knows of one sample ID; 0 found, 1 no label carries it,
// 2 not an ID (a wrong check character is said as such) or no history.
int quCli_sample(const quCliJobArgs& args, const quCliIo& io = quCliIo());
// Voids sample IDs; 0 all voided, 1 some were voided before, 2 an ID that is
// none or that no label carries (nothing is voided then).
int quCli_void(const quCliJobArgs& args, const quCliIo& io = quCliIo());
// The labels per protocol and sampling date: printed, reprinted, voided.
int quCli_reconcile(const quCliJobArgs& args, const quCliIo& io = quCliIo());
// Prints recorded labels again through the job path; the exit status: 0
// done, 2 bad input (no such job, labels or cell, a history that cannot be
// read, a PDF that cannot be written), 3 the print service refused the job.
int quCli_reprint(const quCliJobArgs& args, const quCliIo& io = quCliIo());

// The arguments as one line a shell would take back ("quillon" first).
wxString quCommandLine_text(const std::vector<wxString>& args);
