#include "cli/quHistoryCommand.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include "history/quHistory.h"
#include "history/quHistoryFormat.h"
#include "core/quText.h"
#include "labels/quLabelPainter.h"
#include "labels/quPdfExport.h"
#include "job/quPrintJob.h"
#include "labels/quPrintM.h"
#include "service/quPrintQueue.h"

const char* const quHistoryUsage = "quillon history [--protocol PATH] [--since YYYY-MM-DD] [--json]";
const char* const quReprintUsage =
    "quillon reprint JOB [--labels 3-5,9] [--first-cell ROW,COL] (--printer NAME | --export OUT.pdf)";

namespace
{
// The value of an option that takes one; false with `error` when it is
// missing.
bool optionValue(const std::vector<wxString>& args, size_t& i, wxString& value, wxString& error)
{
    if (i + 1 >= args.size() || args[i + 1].StartsWith("--"))
    {
        error = args[i] + " needs a value";
        return false;
    }
    value = args[++i];
    return true;
}

bool parseHistory(const std::vector<wxString>& args, quHistoryArgs& out, wxString& error)
{
    for (size_t i = 1; i < args.size(); ++i)
    {
        const wxString& arg = args[i];
        if (arg == "--protocol")
        {
            if (!optionValue(args, i, out.protocol, error))
                return false;
        }
        else if (arg == "--since")
        {
            wxString utc;
            if (!optionValue(args, i, out.since, error))
                return false;
            if (!quHistory_dayStartUtc(out.since, utc))
            {
                error = "--since needs a date as YYYY-MM-DD: \"" + out.since + "\" is not one";
                return false;
            }
        }
        else if (arg == "--json")
            out.json = true;
        else if (arg == "--log")
            continue;
        else
        {
            error = arg.StartsWith("--") ? "unknown option " + arg : "unexpected argument \"" + arg + "\"";
            return false;
        }
    }
    return true;
}

bool parseReprint(const std::vector<wxString>& args, quHistoryArgs& out, wxString& error)
{
    bool haveJob = false;
    for (size_t i = 1; i < args.size(); ++i)
    {
        const wxString& arg = args[i];
        wxString* target = nullptr;
        if (arg == "--labels")
            target = &out.labels;
        else if (arg == "--first-cell")
            target = &out.firstCell;
        else if (arg == "--printer")
            target = &out.printer;
        else if (arg == "--export")
            target = &out.exportPath;
        if (target)
        {
            if (!optionValue(args, i, *target, error))
                return false;
            if (target->empty())
            {
                error = arg + " needs a value";
                return false;
            }
            continue;
        }
        if (arg == "--log")
            continue;
        if (arg.StartsWith("--"))
        {
            error = "unknown option " + arg;
            return false;
        }
        long long job = 0;
        if (haveJob || !arg.ToLongLong(&job) || job <= 0)
        {
            error = haveJob ? "unexpected argument \"" + arg + "\""
                            : "\"" + arg + "\" is not a job number (see quillon history)";
            return false;
        }
        out.job = job;
        haveJob = true;
    }
    if (!haveJob)
    {
        error = "the job number is missing (see quillon history)";
        return false;
    }
    if (out.printer.empty() == out.exportPath.empty())
    {
        error = out.printer.empty() ? wxString("say where to print: --printer NAME or --export OUT.pdf")
                                    : wxString("--printer and --export cannot be given together");
        return false;
    }
    return true;
}

int fail(int status, const wxString& message)
{
    fprintf(stderr, "quillon: %s\n", quLogText(message).c_str());
    return status;
}

void warn(const wxString& message)
{
    if (!message.empty())
        fprintf(stderr, "quillon: warning: %s\n", quLogText(message).c_str());
}

wxString absolutePath(const wxString& path)
{
    wxFileName name(path);
    name.MakeAbsolute();
    return name.GetFullPath();
}

int runHistory(const quHistoryArgs& args)
{
    quHistory history;
    std::vector<quHistoryJob> jobs;
    // Listing creates nothing: without a history there are no jobs.
    if (wxFileExists(history.path()) || history.pendingCount() > 0)
    {
        if (!history.open())
            return fail(2, history.takeMessage());
        quHistoryFilter filter;
        if (!args.protocol.empty())
            filter.protocol = quHistory_workspacePath(args.protocol, wxGetCwd());
        if (!args.since.empty())
            quHistory_dayStartUtc(args.since, filter.fromUtc);
        jobs = history.query(filter);
        warn(history.takeMessage());
    }
    if (args.json)
    {
        const std::string json = quHistory_json(jobs);
        fwrite(json.data(), 1, json.size(), stdout);
        return 0;
    }
    if (jobs.empty())
    {
        printf("No print jobs on record.\n");
        return 0;
    }
    printf("%6s  %-19s  %-10s  %-12s  %6s  %5s  %s\n", "JOB", "TIME", "USER", "HOST", "LABELS", "PAGES",
           "PROTOCOL -> PRINTED TO");
    for (const quHistoryJob& job : jobs)
    {
        wxString where = job.pdfPath.empty() ? job.printer : job.pdfPath;
        if (where.empty())
            where = "(default printer)";
        wxString line = (job.protocol.empty() ? wxString("(unsaved protocol)") : job.protocol) + " -> " + where;
        if (job.reprintOf > 0)
            line += wxString::Format(" (reprint of job %lld)", job.reprintOf);
        printf("%6lld  %-19s  %-10s  %-12s  %6d  %5d  %s\n", job.id,
               quLogText(quHistory_localTime(job.timeUtc)).c_str(), quLogText(job.user).c_str(),
               quLogText(job.host).c_str(), job.labelCount, job.pages, quLogText(line).c_str());
    }
    return 0;
}

int runReprint(const quHistoryArgs& args)
{
    quHistory history;
    if (!wxFileExists(history.path()))
        return fail(2, "there is no print history in this folder (" + history.path() + ")");
    if (!history.open())
        return fail(2, history.takeMessage());
    warn(history.takeMessage());
    quHistoryJob original;
    if (!history.loadJob(args.job, original))
        return fail(2, wxString::Format("there is no job %lld in the print history %s", args.job, history.path()));

    wxString why;
    std::vector<int> numbers;
    if (!args.labels.empty() &&
        !quHistory_parseLabels(args.labels, static_cast<int>(original.labels.size()), numbers, why))
        return fail(2, "--labels " + args.labels + ": " + why);
    const quPaperValues originalPaper = quPrintJob_paperValues(original);
    int row = 0, col = 0;
    if (!args.firstCell.empty() &&
        !quHistory_parseCell(args.firstCell, originalPaper.rows, originalPaper.cols, row, col, why))
        return fail(2, "--first-cell " + args.firstCell + ": " + why);
    quPrintM list;
    quPdfRequest request;
    if (!quPrintJob_reprintLabels(original, numbers, row, col, list, request.paper, why))
        return fail(2, why);
    request.dateOrient = original.dateOrient;
    request.title = wxString::Format("Quillon Reprint of Job %lld", original.id);
    const int pages = quSheet_pageCount(list, request.paper);
    // An output that cannot be written fails before the labels are measured.
    const wxString unwritable = args.exportPath.empty() ? wxString() : quPdf_outputProblem(args.exportPath);
    if (!unwritable.empty())
        return fail(1, "cannot export " + args.exportPath + ": " + unwritable);
    const quFitReport fit = quPdf_fitReport(list, request);
    if (fit.cutLabels > 0)
        warn(fit.message() + " (cut at the label's edge)");

    quHistoryJob job = quPrintJob_reprintJob(original, list, request.paper);
    job.command = args.commandLine;
    if (!args.exportPath.empty())
    {
        if (!quPdf_export(list, request, args.exportPath, &why))
            return fail(1, "cannot export " + args.exportPath + ": " + why);
        job.pdfPath = absolutePath(args.exportPath);
    }
    else
    {
        // The print service takes the same pages as a PDF file.
        const wxString temporary = wxFileName::GetTempDir() + "/quillon-reprint-XXXXXX";
        std::string pattern = quToFileText(temporary);
        if (!mkdtemp(&pattern[0]))
            return fail(1, "cannot make a temporary folder for the pages");
        const wxString pdf = quFromFileText(pattern) + "/reprint.pdf";
        int printed = 0;
        const bool exported = quPdf_export(list, request, pdf, &why);
        const bool sent = exported && quPrintQueue_sendPdf(pdf, args.printer, request.title, 1, printed, why);
        wxRemoveFile(pdf);
        wxRmdir(quFromFileText(pattern));
        if (!exported)
            return fail(1, "cannot prepare the pages: " + why);
        if (!sent)
            return fail(3, "the printer " + args.printer + " did not take the job: " + why);
        job.printer = args.printer;
    }
    const quHistoryRecorded recorded = history.record(job);
    warn(history.takeMessage());
    printf("Reprinted %d label%s of job %lld to %s: %d page%s", job.labelCount, job.labelCount == 1 ? "" : "s",
           original.id, quLogText(args.exportPath.empty() ? args.printer : args.exportPath).c_str(), pages,
           pages == 1 ? "" : "s");
    if (recorded == quHISTORY_RECORDED)
        printf(", print history job %lld", job.id);
    printf("\n");
    return 0;
}
} // namespace

bool quHistory_parseArgs(const std::vector<wxString>& args, quHistoryArgs& out, wxString& error)
{
    out = quHistoryArgs();
    if (args.empty() || (args[0] != "history" && args[0] != "reprint"))
        return true;
    out.command = args[0] == "history" ? quHistoryArgs::HISTORY : quHistoryArgs::REPRINT;
    out.commandLine = quCommandLine_text(args);
    return out.command == quHistoryArgs::HISTORY ? parseHistory(args, out, error) : parseReprint(args, out, error);
}

int quHistory_run(const quHistoryArgs& args)
{
    switch (args.command)
    {
    case quHistoryArgs::HISTORY: return runHistory(args);
    case quHistoryArgs::REPRINT: return runReprint(args);
    case quHistoryArgs::NONE: break;
    }
    return 2;
}

wxString quCommandLine_text(const std::vector<wxString>& args)
{
    wxString line = "quillon";
    for (const wxString& arg : args)
    {
        bool plain = !arg.empty();
        for (wxUniChar c : arg)
            if (!(wxIsalnum(c) || wxString("-_./,:=+@%").Find(c) != wxNOT_FOUND))
                plain = false;
        if (plain)
            line += " " + arg;
        else
        {
            wxString quoted = arg;
            quoted.Replace("'", "'\\''");
            line += " '" + quoted + "'";
        }
    }
    return line;
}
