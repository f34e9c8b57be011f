#include "cli/quHistoryCommand.h"

#include <cstdio>
#include <wx/filefn.h>
#include <wx/wxcrt.h>

#include "core/quUserInput.h"
#include "history/quHistory.h"
#include "history/quHistoryFormat.h"
#include "history/quHistoryJson.h"

namespace
{
void say(FILE* stream, const wxString& message)
{
    fprintf(stream, "%s\n", quCli_terminalText(message).utf8_str().data());
}

int fail(const quCliIo& io, int status, const wxString& message)
{
    say(io.err, "quillon: " + message);
    return status;
}

void warn(const quCliIo& io, const wxString& message)
{
    if (!message.empty())
        say(io.err, "quillon: warning: " + message);
}

// A column of the listing: at most `width` characters, padded to it.
wxString column(const wxString& text, size_t width)
{
    const wxString shown = quCli_terminalText(text);
    return shown.length() >= width ? shown : shown + wxString(' ', width - shown.length());
}
} // namespace

int quCli_history(const quCliJobArgs& args, const quCliIo& io)
{
    quHistory history;
    std::vector<quHistoryJob> jobs;
    // Listing creates nothing: without a history there are no jobs.
    if (wxFileExists(history.path()) || history.pendingCount() > 0)
    {
        if (!history.open())
            return fail(io, quCLI_USAGE, history.takeMessage());
        quHistoryFilter filter;
        if (!args.protocolFilter.empty())
            filter.protocol = quHistory_workspacePath(args.protocolFilter, wxGetCwd());
        if (args.hasSince)
            filter.fromUtc = quHistory_dayStartUtc(args.since);
        jobs = history.query(filter);
        warn(io, history.takeMessage());
    }
    if (args.json)
    {
        const std::string json = quHistory_json(jobs);
        fwrite(json.data(), 1, json.size(), io.out);
        return quCLI_OK;
    }
    if (jobs.empty())
    {
        say(io.out, "No print jobs on record.");
        return quCLI_OK;
    }
    fprintf(io.out, "%6s  %-19s  %-10s  %-12s  %6s  %5s  %s\n", "JOB", "TIME", "USER", "HOST", "LABELS", "PAGES",
            "PROTOCOL -> PRINTED TO");
    for (const quHistoryJob& job : jobs)
    {
        wxString where = job.pdfPath.empty() ? job.printer : job.pdfPath;
        if (where.empty())
            where = "(default printer)";
        wxString protocols;
        for (const quHistoryProtocol& p : job.protocols)
            protocols += (protocols.empty() ? "" : ", ") + (p.path.empty() ? wxString("(unsaved protocol)") : p.path);
        if (protocols.empty())
            protocols = "(unsaved protocol)";
        wxString line = protocols + " -> " + where;
        if (job.reprintOf > 0)
            line += wxString::Format(" (reprint of job %lld)", job.reprintOf);
        const wxString row = wxString::Format("%6lld  ", job.id) + column(quHistory_localTime(job.timeUtc), 19) +
                             "  " + column(job.user, 10) + "  " + column(job.host, 12) +
                             wxString::Format("  %6d  %5d  ", job.labelCount, job.pages) + quCli_terminalText(line);
        fprintf(io.out, "%s\n", row.utf8_str().data());
    }
    return quCLI_OK;
}

int quCli_reprint(const quCliJobArgs& args, const quCliIo& io)
{
    quHistory history;
    if (!wxFileExists(history.path()))
        return fail(io, quCLI_USAGE, "there is no print history in this folder (" + history.path() + ")");
    if (!history.open())
        return fail(io, quCLI_USAGE, history.takeMessage());
    warn(io, history.takeMessage());
    quHistoryJob original;
    if (!history.loadJob(args.job, original))
        return fail(io, quCLI_USAGE,
                    wxString::Format("there is no job %lld in the print history %s", args.job, history.path()));
    history.close();

    wxString why;
    std::vector<int> numbers;
    if (!args.labels.empty() &&
        !quInput_labelNumbers(args.labels, static_cast<int>(original.labels.size()), numbers, why))
        return fail(io, quCLI_USAGE, "--labels " + args.labels + ": " + why);
    quJob job;
    if (!quJob::reprint(original, numbers, args.firstRow, args.firstCol, job, why))
        return fail(io, quCLI_USAGE, (args.hasFirstCell && why.Contains("no cell") ? "--first-cell: " : "") + why);
    job.command = args.commandLine;

    std::unique_ptr<quJobOutput> output = quCli_output(args);
    quHistoryJob recorded;
    const quJob::Result result = job.run(*output, quCli_hooks(io), why, &recorded);
    if (result != quJob::Result::DONE)
    {
        if (!args.output.empty())
            return fail(io, 1, "cannot export " + args.output + ": " + why);
        return fail(io, quCLI_PRINTING, "the printer " + args.printer + " did not take the job: " + why);
    }
    const int pages = job.sheets();
    const int count = job.labels().size();
    wxString text = wxString::Format("Reprinted %d label%s of job %lld to %s: %d page%s", count, count == 1 ? "" : "s",
                                     original.id, args.output.empty() ? args.printer : args.output, pages,
                                     pages == 1 ? "" : "s");
    if (recorded.id > 0)
        text += wxString::Format(", print history job %lld", recorded.id);
    say(io.out, text);
    return quCLI_OK;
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
