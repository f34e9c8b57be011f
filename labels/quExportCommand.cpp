/*
 * Runs the PDF export from the command line. quExport_parseArgs sorts the arguments into a
 * quExportArgs, and quExport_run loads the protocol, picks the paper, creates the labels and
 * writes the file. The loaded protocol and the quPrintM instance are shared program state, so the
 * protocol must be read before its options and paper choice are used.
 */
#include "labels/quExportCommand.h"

#include <cstdio>
#include <wx/filefn.h>

#include "core/CXLog.h"
#include "core/quText.h"
#include "labels/quCliJob.h"
#include "labels/quLabelPainter.h"
#include "labels/quPdfExport.h"
#include "labels/quPrintM.h"
#include "model/quProtocol.h"

const char* const quExportUsage = "quillon --export-pdf OUT.pdf [--paper NAME] PROTOCOL.xml";

bool quExport_parseArgs(const std::vector<wxString>& args, quExportArgs& out, wxString& error)
{
    out = quExportArgs();
    // Looks for the switch first: without it the other arguments are not judged, and the result is
    // true with `requested` false.
    for (const wxString& arg : args)
        if (arg == "--export-pdf")
            out.requested = true;
    if (!out.requested)
        return true;

    std::vector<wxString> positional;
    for (size_t i = 0; i < args.size(); ++i)
    {
        const wxString& arg = args[i];
        if (arg == "--export-pdf" || arg == "--paper")
        {
            // A value may not begin with "--", so "--paper --export-pdf OUT.pdf" fails at
            // "--paper" instead of taking the next switch as a name.
            if (i + 1 >= args.size() || args[i + 1].StartsWith("--"))
            {
                error = arg + " needs a value";
                return false;
            }
            (arg == "--paper" ? out.paper : out.output) = args[++i];
        }
        else if (arg == "--log")
            continue;
        else if (arg.StartsWith("--"))
        {
            error = "unknown option " + arg;
            return false;
        }
        else
            positional.push_back(arg);
    }
    if (positional.size() != 1)
    {
        error = positional.empty() ? wxString("the protocol file is missing")
                                   : wxString("only one protocol file can be exported at a time");
        return false;
    }
    out.protocol = positional[0];
    return true;
}

namespace
{
// Returns the exit status, so that a caller can report and end in one statement.
int fail(const wxString& message)
{
    fprintf(stderr, "quillon: %s\n", quLogText(message).c_str());
    return 1;
}

// The paper to print on: `name` from the Paper folder, else a paper file of
// that path. Without a name, the protocol's own paper choice when its file
// reads, else the 5167 stock.
bool choosePaper(const wxString& name, quPaperValues& paper, wxString& error)
{
    paper = quPaperValues();
    paper.use5167();
    if (name.empty())
    {
        const wxString stored = quProtocol_options().paperChoice;
        // With no stored choice, or one whose file does not exist, the 5167 values set above stay.
        if (!stored.empty() && wxFileExists(quPaper_path(stored)))
            quPaper_loadFile(quPaper_path(stored), paper);
        return true;
    }
    // A paper asked for by name is not replaced by the 5167 stock when the lookup fails; the
    // export ends with the error.
    return quCli_findPaper(name, paper, error);
}
} // namespace

int quExport_run(const quExportArgs& args)
{
    wxString why;
    if (!quPrint_createXml(args.protocol, &why))
        return fail("cannot read the protocol " + args.protocol + ": " + why);
    // A protocol that was read can still leave a message in `why`; it is printed as a warning and
    // the export goes on.
    if (!why.empty())
        fprintf(stderr, "quillon: warning: %s\n", quLogText(why).c_str());
    quPdfRequest request;
    if (!choosePaper(args.paper, request.paper, why))
        return fail(why);
    quProtocol_paper() = request.paper;
    request.dateOrient = quProtocol_options().dateOrient;

    quPrintM& labels = quPrintM::instance();
    labels.create();
    if (!quPdf_export(labels, request, args.output, &why))
        return fail("cannot export " + args.output + ": " + why);
    // Success goes to stdout, warnings and failures to stderr.
    fprintf(stdout, "Wrote %s: %d pages, %d labels\n", quLogText(args.output).c_str(),
            quSheet_pageCount(labels, request.paper), labels.getPrintNum());
    return 0;
}
