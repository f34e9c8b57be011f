#pragma once
#include <cstdio>
#include <memory>
#include <vector>
#include <wx/string.h>

#include "cli/quCliArgs.h"
#include "job/quJob.h"
#include "labels/quPrintM.h"
#include "model/quOptions.h"
#include "model/quPaperValues.h"

// Runs "quillon export" and "quillon print" on parsed arguments: loads each
// protocol into a document of its own, applies the call's options and ticks,
// and hands the documents to one print job (job/quJob.h), which lays their
// labels onto one set of sheets, writes them to a PDF file or hands them to
// the print service, and puts the job on record. Nothing here opens a
// window.

// Exit statuses of the command line.
enum quCliStatus
{
    quCLI_OK = 0,
    quCLI_NOTHING = 1,   // nothing to print
    quCLI_USAGE = 2,     // bad usage or input: options, files, paper
    quCLI_PRINTING = 3,  // the print service cannot be reached or refuses
    quCLI_UNRECORDED = 4 // printed, but neither the print history nor its pending file could take the job
};

// Where messages go: results to `out`, errors and warnings to `err`. Every
// message of a command starts with "quillon COMMAND: ", others with
// "quillon: ".
struct quCliIo
{
    FILE* out = stdout;
    FILE* err = stderr;
    const char* command = nullptr; // the command running ("export"), null outside one
};

// "quillon export" inside a command, "quillon" outside one.
wxString quCli_who(const quCliIo& io);

// What one protocol added to the job.
struct quCliProtocolReport
{
    wxString path;        // as given
    quOptions options;    // its stored options with the call's changes
    std::string sha256;   // of the protocol's bytes as they were loaded
    int firstLabel = 0;   // index of its first label in the job (first copy)
    int labels = 0;       // labels it added to each copy (blank fill included)
    int printed = 0;      // of those, labels that carry text
    int firstSheet = 0;   // sheets of the first copy it is on, from 1
    int lastSheet = 0;
    wxString nothingReason; // why it printed nothing (labels is then 0)
};

// What a job printed or would print: returned by quCli_runJob, whatever the
// outcome, and complete after a successful job (status 0).
struct quCliJobReport
{
    quCliAction action = quCliAction::EXPORT;
    bool dryRun = false;
    std::vector<quCliProtocolReport> protocols;
    // Every label of the job in sheet order: every copy, the blank cells
    // between protocols included; kept by a dry run only.
    std::unique_ptr<quPrintM> labels;
    int printed = 0; // labels that carry text, every copy
    int sheets = 0;  // pages of the PDF or the print
    int cutLabels = 0; // labels whose texts are cut at the label's edge, every copy
    int copies = 1;
    quPaperValues paper; // its first-page offsets are the job's first cell
    wxString paperName;  // a name from the Paper folder, a paper file, or the 5167 stock
    int dateOrient = 0;
    wxString output;  // export: the PDF written
    wxString printer; // print: the queue
    int jobId = 0;    // print: the print service's job number
    long long historyJob = 0; // the job's number in the print history (0: not on record)
};

// Runs the job; returns the exit status (quCliStatus). Messages for the
// user go to `io`.
int quCli_runJob(const quCliJobArgs& args, quCliJobReport& report, const quCliIo& io = quCliIo());

// Lists the print queues on `io.out`; the exit status.
int quCli_listPrinters(const quCliJobArgs& args, const quCliIo& io = quCliIo());

// The paper to print on: the paper file `name` from the Paper folder, else
// the paper file at that path. False with the reason (naming the papers
// there are) when neither reads.
bool quCli_findPaper(const wxString& name, quPaperValues& paper, wxString& why);

// The output the arguments name: the print queue of "print" and of
// "reprint --printer", else the PDF file.
std::unique_ptr<quJobOutput> quCli_output(const quCliJobArgs& args);
// How a job runs from the command line: labels cut at their edge and what
// the print history has to say are warnings on `io.err` (the job goes on);
// `cutLabels`, when given, receives the count of labels cut.
quJob::Hooks quCli_hooks(const quCliIo& io, int* cutLabels = nullptr);

// `message` as one line for a terminal: control characters escaped (ESC as
// "\e", a newline as "\n", others as "\x01"). Every text the command line
// prints that comes from a user's file or call (protocol names, texts, paths,
// work orders, what the print history holds) goes through it.
wxString quCli_terminalText(const wxString& message);
// The messages of a text that holds several, each a paragraph of its own
// (the print history joins what it has to tell with a blank line): each
// is said on a line of its own.
std::vector<wxString> quCli_messages(const wxString& text);

// One label as a line of text, its lines joined by " / " and its date in
// brackets; only the lines `labelLines` prints.
wxString quCli_labelText(const quPrint& label, int labelLines);
