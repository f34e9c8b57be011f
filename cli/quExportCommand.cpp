/*
 * Exports one protocol's labels, or a paper's test sheet, to a PDF from the command line.
 * quExport_parseArgs checks the arguments, down to the option values, before anything is loaded,
 * and quExport_run relies on that. The protocol's options and paper are shared state behind
 * quProtocol_options() and quProtocol_paper(), so the order counts: load the protocol, choose the
 * paper, apply the typed options, create the labels, write the PDF, record the job. Problems go to
 * stderr, the closing result line to stdout.
 */
#include "cli/quExportCommand.h"

#include <cstdio>
#include <wx/filefn.h>
#include <wx/filename.h>

#include "core/CXLog.h"
#include "history/quHistory.h"
#include "core/quText.h"
#include "cli/quHistoryCommand.h"
#include "cli/quCliJob.h"
#include "labels/quLabelPainter.h"
#include "labels/quPdfExport.h"
#include "job/quPrintJob.h"
#include "labels/quPrintM.h"
#include "model/quProtocol.h"

const char* const quExportUsage =
    "quillon --export-pdf OUT.pdf [--paper NAME] [--option KEY=VALUE]... PROTOCOL.xml\n"
    "       quillon --export-pdf OUT.pdf [--paper NAME] --test-sheet";

// Makes two passes. The first only looks for "--export-pdf": arguments without it come back true
// with `requested` false, so a caller must look at both. The second takes options and file names
// in any order.
bool quExport_parseArgs(const std::vector<wxString>& args, quExportArgs& out, wxString& error)
{
    out = quExportArgs();
    for (const wxString& arg : args)
        if (arg == "--export-pdf")
            out.requested = true;
    if (!out.requested)
        return true;

    std::vector<wxString> positional;
    for (size_t i = 0; i < args.size(); ++i)
    {
        const wxString& arg = args[i];
        if (arg == "--export-pdf" || arg == "--paper" || arg == "--option")
        {
            // A following word that starts with "--" counts as a missing value, so "--export-pdf
            // --paper X" is refused instead of writing a file named "--paper".
            if (i + 1 >= args.size() || args[i + 1].StartsWith("--"))
            {
                error = arg + " needs a value";
                return false;
            }
            const wxString& value = args[++i];
            if (arg == "--option")
            {
                const wxString key = value.BeforeFirst('=');
                const quOptionKey* known = quOptions_findKey(key);
                // The option is tried on a throwaway quOptions, so an unknown key or a bad value
                // is refused before any protocol is loaded. quExport_run dereferences its own key
                // lookup unchecked because of this.
                quOptions scratch;
                wxString why;
                if (!value.Contains("="))
                    error = "--option takes KEY=VALUE, not \"" + value + "\"";
                else if (!known)
                    error = "there is no option \"" + key + "\"";
                else if (!quOptions_setText(scratch, *known, value.AfterFirst('='), &why))
                    error = why;
                // `error` doubles as the verdict, so the caller must pass it in empty.
                if (!error.empty())
                    return false;
                // Only the first "=" separates: "K=a=b" is kept as key "K" with the value "a=b".
                out.options.emplace_back(key, value.AfterFirst('='));
            }
            else
                (arg == "--paper" ? out.paper : out.output) = value;
        }
        else if (arg == "--log")
            continue;
        else if (arg == "--test-sheet")
            out.testSheet = true;
        else if (arg.StartsWith("--"))
        {
            error = "unknown option " + arg;
            return false;
        }
        else
            positional.push_back(arg);
    }
    if (out.testSheet)
    {
        if (!positional.empty())
        {
            error = "the test sheet takes no protocol file";
            return false;
        }
        return true;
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
// Hands the status back so that a caller can report and leave in one statement. The default 1 is
// the general failure; 2 is passed for a paper that cannot be used.
int fail(const wxString& message, int status = 1)
{
    fprintf(stderr, "quillon: %s\n", quLogText(message).c_str());
    return status;
}

void warn(const wxString& message)
{
    fprintf(stderr, "quillon: warning: %s\n", quLogText(message).c_str());
}

// The paper to print on: `name` from the Paper folder, else a paper file of
// that path; a named paper that cannot be read is an error. Without a name,
// the protocol's own paper choice when its file reads (a warning says so
// when it does not), else the 5167 stock. `described` names the paper for
// messages.
bool choosePaper(const wxString& name, quPaperValues& paper, wxString& described, wxString& error)
{
    // The 5167 stock is set up first because the branch without a name returns true even when no
    // paper file was found.
    paper = quPaperValues();
    paper.use5167();
    described = "the 5167 stock";
    wxString why;
    if (name.empty())
    {
        // Reads the shared options, so a protocol must be loaded before this call for its choice
        // to count. A stored name without a file keeps the 5167 stock silently; only a file that
        // exists but does not load gives the warning.
        const wxString stored = quProtocol_options().paperChoice;
        if (!stored.empty() && wxFileExists(quPaper_path(stored)))
        {
            if (quPaper_loadFile(quPaper_path(stored), paper, &why))
                described = "\"" + stored + "\"";
            else
                warn("the protocol's paper \"" + stored + "\" cannot be read (" + why +
                     "); the labels are laid out on the 5167 stock");
        }
        return true;
    }
    // The quotes are more than decoration: quExport_run recognises a chosen paper by the leading
    // quote and strips both to get the name for the history.
    described = "\"" + name + "\"";
    const std::vector<wxString> names = quPaper_names();
    // Names of the Paper folder go before paths. A listed paper that does not load ends the search
    // here and is not tried as a path.
    for (const wxString& known : names)
        if (known == name)
        {
            if (quPaper_loadFile(quPaper_path(name), paper, &why))
                return true;
            error = "the paper \"" + name + "\" (" + quPaper_path(name) + ") cannot be read: " + why;
            return false;
        }
    if (wxFileExists(name))
    {
        if (quPaper_loadFile(name, paper, &why))
            return true;
        error = "the paper file " + name + " cannot be read: " + why;
        return false;
    }
    wxString known;
    for (const wxString& n : names)
        known += (known.empty() ? "" : ", ") + ("\"" + n + "\"");
    error = "there is no paper \"" + name + "\" (papers in the Paper folder: " +
            (known.empty() ? wxString("none") : known) + ")";
    return false;
}
} // namespace

namespace
{
// Paper, grid and output path are checked in turn before anything is drawn. The first two give
// status 2, the output 1. No protocol is loaded and no history job is recorded.
int exportTestSheet(const quExportArgs& args)
{
    wxString why;
    quPaperValues paper;
    wxString paperName;
    // A paper that cannot be used ends the program like a wrong argument.
    if (!choosePaper(args.paper, paper, paperName, why))
        return fail(why, 2);
    const wxString problem = quPaper_gridProblem(paper);
    if (!problem.empty())
        return fail("the test sheet cannot be laid out on the paper " + paperName + ": " + problem, 2);
    const wxString unwritable = quPdf_outputProblem(args.output);
    if (!unwritable.empty())
        return fail("cannot export " + args.output + ": " + unwritable);
    if (!quPdf_exportTestSheet(paper, args.output, &why))
        return fail("cannot export " + args.output + ": " + why);
    fprintf(stdout, "Wrote %s: test sheet of %d cells\n", quLogText(args.output).c_str(), paper.cells());
    return 0;
}
} // namespace

int quExport_run(const quExportArgs& args)
{
    if (args.testSheet)
        return exportTestSheet(args);
    wxString why;
    if (!quPrint_createXml(args.protocol, &why))
        return fail("cannot read the protocol " + args.protocol + ": " + why);
    // Loading can succeed and still leave a message in `why`; then it is only a warning.
    if (!why.empty())
        warn(why);
    quPdfRequest request;
    wxString paperName;
    // A paper that cannot be used ends the program like a wrong argument.
    if (!choosePaper(args.paper, request.paper, paperName, why))
        return fail(why, 2);
    const wxString problem = quPaper_problem(request.paper);
    if (!problem.empty())
        return fail("labels cannot be printed on the paper " + paperName + ": " + problem, 2);
    // The typed options are set after the protocol is loaded, so they override the stored ones,
    // and before the labels are created from them.
    quProtocol_paper() = request.paper;
    for (const auto& option : args.options)
        quOptions_setText(quProtocol_options(), *quOptions_findKey(option.first), option.second);
    // Read only now, so that it sees the options just set.
    request.dateOrient = quProtocol_options().dateOrient;

    // An output that cannot be written fails before the labels are measured.
    const wxString unwritable = quPdf_outputProblem(args.output);
    if (!unwritable.empty())
        return fail("cannot export " + args.output + ": " + unwritable);

    quPrintM& labels = quPrintM::instance();
    labels.create();
    // Without pages there is nothing to measure. Cut texts are only warned about and the export
    // goes on.
    if (quSheet_pageCount(labels, request.paper) > 0)
    {
        const wxString cut = quPdf_fitReport(labels, request).message();
        if (!cut.empty())
            fprintf(stderr, "quillon: warning: %s (cut at the label's edge)\n", quLogText(cut).c_str());
    }
    if (!quPdf_export(labels, request, args.output, &why))
        return fail("cannot export " + args.output + ": " + why);

    // On record in the print history; a history that cannot be written
    // does not undo the export, it only says so.
    quHistoryJob job = quPrintJob_document(labels, request.paper, quProtocol_options(), args.protocol);
    // The paper as it was chosen: by name or path, the protocol's own, or
    // none (the 5167 stock).
    job.paperName = paperName.StartsWith("\"") ? paperName.Mid(1, paperName.length() - 2) : wxString();
    // A caller that gives no typed command gets a minimal one, without the paper or the options.
    job.command = args.commandLine.empty() ? quCommandLine_text({"--export-pdf", args.output, args.protocol})
                                           : args.commandLine;
    // The path is made absolute so that the record still points to the file when read from another
    // folder.
    wxFileName output(args.output);
    output.MakeAbsolute();
    job.pdfPath = output.GetFullPath();
    quHistory history;
    const bool recorded = history.record(job) == quHISTORY_RECORDED;
    const wxString message = history.takeMessage();
    if (!message.empty())
        fprintf(stderr, "quillon: warning: %s\n", quLogText(message).c_str());

    // The result line is put together from up to three pieces, as "Wrote a.pdf: 2 pages, 90
    // labels; print history job 7". The job part appears only when the job got on record.
    fprintf(stdout, "Wrote %s: %d pages, %d labels", quLogText(args.output).c_str(),
            quSheet_pageCount(labels, request.paper), labels.getPrintNum());
    if (recorded)
        fprintf(stdout, "; print history job %lld", job.id);
    fprintf(stdout, "\n");
    return 0;
}
