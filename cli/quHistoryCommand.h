#pragma once
#include <vector>
#include <wx/string.h>

#include "cli/quCliJob.h"

// The print history on the command line, on the history of the workspace
// (History/history.sqlite in it; see quCli_historyWorkspace):
//   quillon history [--protocol PATH] [--since DATE] [--json]
//   quillon reprint JOB [--labels 3-5,9] [--first-cell ROW,COL] (--printer NAME | --export OUT.pdf)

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
// Prints recorded labels again through the job path; the exit status: 0
// done, 2 bad input (no such job, labels or cell, a history that cannot be
// read, a PDF that cannot be written), 3 the print service refused the job.
int quCli_reprint(const quCliJobArgs& args, const quCliIo& io = quCliIo());

// The arguments as one line a shell would take back ("quillon" first).
wxString quCommandLine_text(const std::vector<wxString>& args);
