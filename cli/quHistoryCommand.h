#pragma once
#include <vector>
#include <wx/string.h>

#include "cli/quCliJob.h"

// The print history on the command line, on the history of the working
// folder (History/history.sqlite):
//   quillon history [--protocol PATH] [--since DATE] [--json]
//   quillon reprint JOB [--labels 3-5,9] [--first-cell ROW,COL] (--printer NAME | --export OUT.pdf)

// Lists the jobs; the exit status: 0 done, 2 a history that cannot be read.
int quCli_history(const quCliJobArgs& args, const quCliIo& io = quCliIo());
// Prints recorded labels again through the job path; the exit status: 0
// done, 1 the PDF could not be written, 2 bad input (no such job, labels or
// cell, a history that cannot be read), 3 the print service refused the job.
int quCli_reprint(const quCliJobArgs& args, const quCliIo& io = quCliIo());

// The arguments as one line a shell would take back ("quillon" first).
wxString quCommandLine_text(const std::vector<wxString>& args);
