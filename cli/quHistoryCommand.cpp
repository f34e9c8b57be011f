#include "cli/quHistoryCommand.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <wx/fileconf.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/utils.h>
#include <wx/wxcrt.h>

#include "core/quText.h"
#include "core/quUserInput.h"
#include "core/quWorkspace.h"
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
    say(io.err, quCli_who(io) + ": " + message);
    return status;
}

void warn(const quCliIo& io, const wxString& message)
{
    if (!message.empty())
        say(io.err, quCli_who(io) + ": warning: " + message);
}

std::string fileText(const wxString& path)
{
    return quToFileText(path);
}

bool holdsHistory(const wxString& dir)
{
    quHistory history(dir);
    return wxFileExists(history.path()) || wxFileExists(history.pendingPath());
}

wxString absolute(const wxString& dir)
{
    wxFileName name = wxFileName::DirName(dir);
    name.MakeAbsolute();
    name.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
    return name.GetPath();
}

// A column of the listing: at most `width` characters, padded to it.
wxString column(const wxString& text, size_t width)
{
    const wxString shown = quCli_terminalText(text);
    return shown.length() >= width ? shown : shown + wxString(' ', width - shown.length());
}
} // namespace

wxString quCli_rememberedWorkspace(const wxString& configFile)
{
    wxString file = configFile;
    if (file.empty())
    {
        // Where the window's settings are: the desktop's configuration folder.
        const char* xdg = getenv("XDG_CONFIG_HOME");
        const wxString folder = xdg && *xdg == '/' ? quFromFileText(xdg) : wxGetHomeDir() + "/.config";
        file = folder + "/Quillon.conf";
    }
    if (!wxFileExists(file))
        return wxString();
    wxFileConfig config("Quillon", wxString(), file, wxString(), wxCONFIG_USE_LOCAL_FILE);
    return config.Read("/Workspace", wxString());
}

wxString quCli_historyWorkspace(const wxString& workingDir, const wxString& configFile, const wxString& home)
{
    if (quWorkspace_isWorkspace(fileText(workingDir)) || holdsHistory(workingDir))
        return absolute(workingDir);
    const wxString homeDir = home.empty() ? wxGetHomeDir() : home;
    const quWorkspaceChoice choice = quWorkspace_choose(fileText(workingDir),
                                                        fileText(quCli_rememberedWorkspace(configFile)),
                                                        fileText(homeDir));
    const wxString chosen = quFromFileText(choice.dir);
    return absolute(quWorkspace_isWorkspace(choice.dir) ? chosen : workingDir);
}

int quCli_history(const quCliJobArgs& args, const quCliIo& io)
{
    const wxString workspace = quCli_historyWorkspace(wxGetCwd());
    quHistory history(workspace);
    std::vector<quHistoryJob> jobs;
    std::vector<wxString> onRecord;
    wxString protocol;
    // Listing creates nothing: without a history there are no jobs.
    if (wxFileExists(history.path()) || history.pendingCount() > 0)
    {
        if (!history.open())
            return fail(io, quCLI_USAGE, history.takeMessage());
        quHistoryFilter filter;
        if (!args.protocolFilter.empty())
        {
            // A relative path is of the working folder inside the workspace,
            // of the workspace from outside it.
            wxFileName typed(args.protocolFilter);
            if (!typed.IsAbsolute() && absolute(wxGetCwd()) != workspace)
                typed.MakeAbsolute(workspace);
            protocol = quHistory_workspacePath(typed.GetFullPath(), workspace);
            filter.protocol = protocol;
        }
        if (args.hasSince)
            filter.fromUtc = quHistory_dayStartUtc(args.since);
        jobs = history.query(filter);
        if (jobs.empty() && !protocol.empty())
            onRecord = history.protocols();
        warn(io, history.takeMessage());
    }
    if (args.json)
    {
        const std::string json = quHistory_json(jobs);
        fwrite(json.data(), 1, json.size(), io.out);
        return quCLI_OK;
    }
    const wxString of = "Print history of " + workspace + ": ";
    if (jobs.empty())
    {
        if (!protocol.empty())
        {
            wxString list;
            for (const wxString& p : onRecord)
                list += (list.empty() ? "" : ", ") + p;
            const bool printed = std::find(onRecord.begin(), onRecord.end(), protocol) != onRecord.end();
            if (!printed)
            {
                say(io.out, of + "no job printed " + protocol + "; protocols on record: " +
                                (list.empty() ? wxString("none") : list) + ".");
                return quCLI_OK;
            }
        }
        say(io.out, of + (args.hasSince || !protocol.empty() ? "no print jobs on record that match."
                                                              : "no print jobs on record."));
        return quCLI_OK;
    }
    say(io.out, of + wxString::Format("%d job%s", static_cast<int>(jobs.size()), jobs.size() == 1 ? "" : "s") +
                    (args.hasSince || !protocol.empty() ? " that match." : "."));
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
    const wxString workspace = quCli_historyWorkspace(wxGetCwd());
    quHistory history(workspace);
    if (!wxFileExists(history.path()))
        return fail(io, quCLI_USAGE, "there is no print history in " + workspace + " (" + history.path() + ")");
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
    const quJob::Result result = job.run(*output, quCli_hooks(io), why, &recorded, workspace);
    if (result != quJob::Result::DONE)
    {
        if (!args.output.empty())
            return fail(io, quCLI_USAGE, "cannot write " + args.output + ": " + why);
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
