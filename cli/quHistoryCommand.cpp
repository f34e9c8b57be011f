/*
 * Runs the commands that work on the print history: listing jobs, reprinting one, looking up or
 * voiding sample IDs, and counting labels per protocol and sampling date. They find the workspace
 * from the working folder with quCli_historyWorkspace, open the quHistory there, and write results
 * to io.out and problems to io.err. Many history calls signal failure through readFailed() and
 * takeMessage(), which must be asked before an empty answer is believed. A reprint only reads the
 * old job here; a quJob then prints it and records the new one.
 */
#include "cli/quHistoryCommand.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <wx/fileconf.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/utils.h>
#include <wx/wxcrt.h>

#include "core/quSampleId.h"
#include "core/quText.h"
#include "core/quUserInput.h"
#include "core/quWorkspace.h"
#include "history/quHistory.h"
#include "history/quHistoryFormat.h"
#include "history/quHistoryJson.h"
#include "service/quPrintService.h"

namespace
{
void say(FILE* stream, const wxString& message)
{
    fprintf(stream, "%s\n", quCli_terminalText(message).utf8_str().data());
}

// One message can hold several; quCli_messages splits them and each gets its own line with the
// command's name in front. The status is returned for use in a return statement.
int fail(const quCliIo& io, int status, const wxString& message)
{
    for (const wxString& one : quCli_messages(message))
        say(io.err, quCli_who(io) + ": " + one);
    return status;
}

// Prints one line for each message that quCli_messages finds and leaves the exit status alone.
// Callers pass history.takeMessage() without looking at it first.
void warn(const quCliIo& io, const wxString& message)
{
    for (const wxString& one : quCli_messages(message))
        say(io.err, quCli_who(io) + ": warning: " + one);
}

std::string fileText(const wxString& path)
{
    return quToFileText(path);
}

// Jobs still waiting in the pending file count as a history too. The quHistory is only asked for
// its paths and is not opened.
bool holdsHistory(const wxString& dir)
{
    quHistory history(dir);
    return wxFileExists(history.path()) || wxFileExists(history.pendingPath());
}

// Gives folders one spelling, so that they can be compared as text: "/work/a/../b" becomes
// "/work/b". quCli_history depends on this when it compares the working folder with the workspace.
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
    // A text longer than the column is kept whole and shifts the rest of its row: 12 characters in
    // a column of 10 stay 12. Padding counts the characters of the terminal text, not its bytes.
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
        // Only an absolute XDG_CONFIG_HOME is used: "/cfg" leads to "/cfg/Quillon.conf". Unset,
        // empty or relative, it gives way to ".config" in the home folder.
        const wxString folder = xdg && *xdg == '/' ? quFromFileText(xdg) : wxGetHomeDir() + "/.config";
        file = folder + "/Quillon.conf";
    }
    // No settings file means no remembered workspace, which is an empty string and not an error.
    if (!wxFileExists(file))
        return wxString();
    wxFileConfig config("Quillon", wxString(), file, wxString(), wxCONFIG_USE_LOCAL_FILE);
    return config.Read("/Workspace", wxString());
}

// The working folder wins when it is a workspace or already holds a history. Otherwise
// quWorkspace_choose decides from the working folder, the remembered workspace and the home
// folder. The result is absolute in either case; `configFile` and `home` may be left empty for the
// user's own.
wxString quCli_historyWorkspace(const wxString& workingDir, const wxString& configFile, const wxString& home)
{
    if (quWorkspace_isWorkspace(fileText(workingDir)) || holdsHistory(workingDir))
        return absolute(workingDir);
    const wxString homeDir = home.empty() ? wxGetHomeDir() : home;
    const quWorkspaceChoice choice = quWorkspace_choose(fileText(workingDir),
                                                        fileText(quCli_rememberedWorkspace(configFile)),
                                                        fileText(homeDir));
    const wxString chosen = quFromFileText(choice.dir);
    // The choice can name a folder that is not a workspace. The working folder is used then, so
    // that messages name the place where the user stands.
    return absolute(quWorkspace_isWorkspace(choice.dir) ? chosen : workingDir);
}

// With a sample ID the command becomes a lookup, and the protocol and date filters are not used.
int quCli_history(const quCliJobArgs& args, const quCliIo& io)
{
    if (args.hasSampleId)
        return quCli_sample(args, io);
    const wxString workspace = quCli_historyWorkspace(wxGetCwd());
    quHistory history(workspace);
    std::vector<quHistoryJob> jobs;
    std::vector<wxString> onRecord;
    wxString protocol;
    bool readOnly = false;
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
            // For example, with the workspace /ws, "a.xml" typed in /tmp becomes /ws/a.xml. The
            // path is then brought to the form quHistory_workspacePath gives, which is what the
            // filter compares and the messages show.
            if (!typed.IsAbsolute() && absolute(wxGetCwd()) != workspace)
                typed.MakeAbsolute(workspace);
            protocol = quHistory_workspacePath(typed.GetFullPath(), workspace);
            filter.protocol = protocol;
        }
        if (args.hasSince)
            filter.fromUtc = quHistory_dayStartUtc(args.since);
        jobs = history.query(filter);
        // An empty list alone does not tell "no job matches" from "the history could not be read",
        // so this must be asked before the jobs are used.
        if (history.readFailed())
            return fail(io, quCLI_USAGE, history.takeMessage());
        // The labels only when asked for: a job may hold thousands.
        if (args.withLabels)
            for (quHistoryJob& job : jobs)
                if (!history.loadJob(job.id, job))
                    return fail(io, quCLI_USAGE,
                                history.readFailed() ? history.takeMessage()
                                                     : wxString::Format("job %lld cannot be read", job.id));
        // The recorded protocols are fetched only when the filter found nothing, to help with a
        // mistyped path.
        if (jobs.empty() && !protocol.empty())
            onRecord = history.protocols();
        readOnly = history.isReadOnly();
        warn(io, history.takeMessage());
    }
    // JSON output leaves before any heading is written, and warnings went to io.err, so io.out
    // carries the data alone. Without a history an empty list of jobs is written.
    if (args.json)
    {
        const std::string json = quHistory_json(jobs);
        fwrite(json.data(), 1, json.size(), io.out);
        return quCLI_OK;
    }
    const wxString of = "Print history of " + workspace + (readOnly ? " (read read-only)" : "") + ": ";
    if (jobs.empty())
    {
        if (!protocol.empty())
        {
            wxString list;
            for (const wxString& p : onRecord)
                list += (list.empty() ? "" : ", ") + p;
            // Two cases of an empty result are told apart: a protocol that is not on record gets
            // the list of those that are, while one that was printed, but not since the given day,
            // gets the plain "no match" line. Both end with quCLI_OK.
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
    // The widths 6, 19, 10, 12, 6 and 5 are repeated in the row built below; change both together
    // or the headings no longer stand over their columns.
    fprintf(io.out, "%6s  %-19s  %-10s  %-12s  %6s  %5s  %s\n", "JOB", "TIME", "USER", "HOST", "LABELS", "PAGES",
            "PROTOCOL -> PRINTED TO");
    for (const quHistoryJob& job : jobs)
    {
        // A PDF path goes before a printer name; with neither, the job went to the default
        // printer.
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
        if (!job.confirmed)
            line += " (not confirmed)";
        // User and host go through column() because printf widths count bytes, which would
        // misalign names with non-ASCII letters.
        const wxString row = wxString::Format("%6lld  ", job.id) + column(quHistory_localTime(job.timeUtc), 19) +
                             "  " + column(job.user, 10) + "  " + column(job.host, 12) +
                             wxString::Format("  %6d  %5d  ", job.labelCount, job.pages) + quCli_terminalText(line);
        fprintf(io.out, "%s\n", row.utf8_str().data());
        // Rows and columns are stored from 0 and shown from 1: row 0, col 2 reads "row 1, col 3".
        // The sheet number is shown as stored.
        if (args.withLabels)
            for (const quHistoryLabel& l : job.labels)
                say(io.out, wxString::Format("        %4d  ", l.seq) +
                                column(l.sampleId.empty() ? wxString("-") : l.sampleId + quHistory_reprintMark(l), 15) +
                                wxString::Format("  sheet %d, row %d, col %d  ", l.page, l.row + 1, l.col + 1) +
                                quHistory_labelTexts(l));
    }
    return quCLI_OK;
}

// Loads the job, settles which labels and which first cell, builds a quJob and runs it on the
// chosen output. Everything that can be refused from the arguments or the record is refused before
// the output is touched.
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

    wxString why;
    // Without --labels the list stays empty and goes to quJob::reprint like that. Typed numbers
    // are checked against the number of labels in the recorded job.
    std::vector<int> numbers;
    if (!args.labels.empty() &&
        !quInput_labelNumbers(args.labels, static_cast<int>(original.labels.size()), numbers, why))
        return fail(io, quCLI_USAGE, "--labels " + args.labels + ": " + why);
    int firstRow = args.firstRow, firstCol = args.firstCol;
    if (args.firstCellNext)
    {
        // As export and print: the cell after the last label the history
        // knows on a sheet of the job's paper on this output (the printer,
        // or PDF files), a new sheet when that one is full.
        wxString printer;
        // The history is searched by the name the print service reports for the queue, not by the
        // name as typed. For a PDF the printer name stays empty.
        if (!args.printer.empty())
        {
            quPrintService service(args.timeoutSeconds);
            quPrinterInfo queue;
            if (!service.findPrinter(args.printer, queue, why))
                return fail(io, quCLI_PRINTING, "cannot print: " + why);
            printer = queue.name;
        }
        const quPaperValues paper = quPrintJob_paperValues(original);
        const quHistorySheetUse use = history.lastSheet(original.paperName, printer);
        if (history.readFailed())
            return fail(io, quCLI_USAGE, "--first-cell next: " + history.takeMessage());
        const quHistoryNextCell next =
            quHistory_nextCell(use, original.paperName, printer, paper.cells(), paper.rows);
        // Y is the row and X the column; swapping them would start the reprint on the wrong cell.
        firstRow = next.offsetY;
        firstCol = next.offsetX;
        say(io.err, quCli_who(io) + ": " + next.text.Left(1).Upper() + next.text.Mid(1));
    }
    // The history is not needed past this point: `original` is held in memory, and job.run is
    // given the workspace to record the new job.
    history.close();
    quJob job;
    // The "--first-cell: " prefix depends on the words "no cell" in the message of quJob::reprint.
    // Rewording that message would drop the prefix.
    if (!quJob::reprint(original, numbers, firstRow, firstCol, job, why))
        return fail(io, quCLI_USAGE, (args.hasFirstCell && why.Contains("no cell") ? "--first-cell: " : "") + why);
    job.command = args.commandLine;

    std::unique_ptr<quJobOutput> output = quCli_output(args);
    quHistoryJob recorded;
    quJob::Hooks hooks = quCli_hooks(io);
    // Decides whether a job with voided labels goes on: only when --voided was given, and then
    // with a warning that names them. The lambda holds `args` and `io` by reference, so it must
    // not outlive this call.
    hooks.goOnWithVoided = [&](const std::vector<wxString>& voided) {
        wxString ids;
        for (const wxString& id : voided)
            ids += (ids.empty() ? "" : ", ") + id;
        if (args.reprintVoided)
            warn(io, "printing voided labels again: " + ids);
        return args.reprintVoided;
    };
    const quJob::Result result = job.run(*output, hooks, why, &recorded, workspace);
    // Recognised by the start of the message, so its wording is part of the contract with
    // quJob::run. Other stops fall through to the general failure below.
    if (result == quJob::Result::STOPPED && why.StartsWith("voided labels"))
        return fail(io, quCLI_USAGE, why + " (add --voided to print them again)");
    // Must come before the general test for DONE: the labels are already out, and saying that the
    // printer did not take the job would invite a second print.
    if (result == quJob::Result::UNRECORDED)
        return fail(io, quCLI_UNRECORDED, "the labels were reprinted, but the job is not on record");
    // Labels the paper on record cannot show (a font too large for them).
    if (result == quJob::Result::NOTHING)
        return fail(io, quCLI_USAGE, why.Left(1).Lower() + why.Mid(1).BeforeFirst('\n'));
    if (result != quJob::Result::DONE)
    {
        if (!args.output.empty())
            return fail(io, quCLI_USAGE, "cannot write " + args.output + ": " + why);
        return fail(io, quCLI_PRINTING, "the printer " + args.printer + " did not take the job: " + why);
    }
    const int pages = job.sheets();
    const int count = job.labelCount();
    // For example "Reprinted 1 label of job 12 to a.pdf: 1 page, print history job 15". The last
    // part is left out when no job number came back.
    wxString text = wxString::Format("Reprinted %d label%s of job %lld to %s: %d page%s", count, count == 1 ? "" : "s",
                                     original.id, args.output.empty() ? args.printer : args.output, pages,
                                     pages == 1 ? "" : "s");
    if (recorded.id > 0)
        text += wxString::Format(", print history job %lld", recorded.id);
    say(io.out, text);
    return quCLI_OK;
}

namespace
{
// A sample ID as the user typed it: false (with the message) when it is no
// ID, or an ID with a wrong character or two characters swapped.
bool readId(const wxString& typed, wxString& id, const quCliIo& io)
{
    const wxString problem = quHistory_idProblem(typed);
    if (problem.empty())
    {
        // The normalized form is used from here on, so lookups and messages do not depend on how
        // the ID was typed.
        id = quSampleId::normalize(typed);
        return true;
    }
    say(io.err, quCli_who(io) + ": " + problem);
    return false;
}

// The history of the working folder, when there is one.
bool openHistory(quHistory& history, const quCliIo& io)
{
    // Failures are reported in here, so a caller only has to return its status when this gives
    // false.
    if (!wxFileExists(history.path()))
    {
        say(io.err, quCli_who(io) + ": there is no print history here (" + history.path() + ")");
        return false;
    }
    if (!history.open())
    {
        fail(io, quCLI_USAGE, history.takeMessage());
        return false;
    }
    warn(io, history.takeMessage());
    return true;
}
} // namespace

// Shows every print of one sample ID. An ID that is not on record gives quCLI_NOTHING; a malformed
// ID or an unreadable history gives quCLI_USAGE.
int quCli_sample(const quCliJobArgs& args, const quCliIo& io)
{
    wxString id;
    if (!readId(args.sampleId, id, io))
        return quCLI_USAGE;
    quHistory history(quCli_historyWorkspace(wxGetCwd()));
    if (!openHistory(history, io))
        return quCLI_USAGE;
    quHistorySample sample;
    if (!history.findSample(id, sample))
    {
        // findSample returns false both for an unknown ID and for a failed read; only the first
        // may be reported as unknown.
        if (history.readFailed())
            return fail(io, quCLI_USAGE, history.takeMessage());
        say(io.err, quCli_who(io) + ": " + quHistory_unknownIdText(id));
        return quCLI_NOTHING;
    }
    if (args.json)
    {
        std::vector<quHistoryJob> jobs;
        for (const quHistorySamplePrint& print : sample.prints)
        {
            // Each print becomes a copy of its job with just this one label, so the job JSON
            // serves here too. A sample printed in job 4 and again in job 9 gives two jobs of one
            // label each.
            quHistoryJob job = print.job;
            job.labels = {print.label};
            jobs.push_back(job);
        }
        const std::string json = quHistory_json(jobs);
        fwrite(json.data(), 1, json.size(), io.out);
        return quCLI_OK;
    }
    for (const quHistorySamplePrint& print : sample.prints)
        for (const wxString& line : quHistory_printLines(id, print))
            say(io.out, line);
    if (sample.voided)
        say(io.out, id + "  " + quHistory_voidedText(sample));
    return quCLI_OK;
}

int quCli_void(const quCliJobArgs& args, const quCliIo& io)
{
    // All IDs are read before the history is opened, so one mistyped ID stops the command before
    // anything changes.
    std::vector<wxString> ids;
    for (const wxString& typed : args.sampleIds)
    {
        wxString id;
        if (!readId(typed, id, io))
            return quCLI_USAGE;
        ids.push_back(id);
    }
    quHistory history(quCli_historyWorkspace(wxGetCwd()));
    if (!openHistory(history, io))
        return quCLI_USAGE;
    // Every ID is known before any is voided.
    for (const wxString& id : ids)
    {
        quHistorySample sample;
        if (!history.findSample(id, sample))
        {
            if (history.readFailed())
                return fail(io, quCLI_USAGE, history.takeMessage());
            return fail(io, quCLI_USAGE, "no label on record carries " + id + "; nothing was voided");
        }
    }
    // An ID voided earlier changes the status but does not stop the loop. With three IDs of which
    // the second was voided before, the first and third are still voided and the command ends with
    // quCLI_NOTHING.
    int status = quCLI_OK;
    for (const wxString& id : ids)
    {
        quHistorySample sample;
        switch (history.voidSample(id, args.reason, sample))
        {
        case quHistory::VoidResult::VOIDED:
            say(io.out, "Voided " + id + ": " + args.reason);
            break;
        case quHistory::VoidResult::ALREADY:
            say(io.err, quCli_who(io) + ": " + quHistory_voidedBeforeText(sample));
            status = quCLI_NOTHING;
            break;
        // This and a failed write end the command at once; IDs already reported as voided are not
        // taken back.
        case quHistory::VoidResult::UNKNOWN:
            return fail(io, quCLI_USAGE, "no label on record carries " + id);
        case quHistory::VoidResult::FAILED:
            return fail(io, quCLI_USAGE, history.takeMessage());
        }
    }
    return status;
}

int quCli_reconcile(const quCliJobArgs& args, const quCliIo& io)
{
    quHistory history(quCli_historyWorkspace(wxGetCwd()));
    // Without a history file the rows stay empty and each format shows that in its own way: JSON
    // writes nothing, CSV only its header, and the text output a sentence.
    std::vector<quHistoryReconcileRow> rows;
    if (wxFileExists(history.path()))
    {
        if (!history.open())
            return fail(io, quCLI_USAGE, history.takeMessage());
        rows = history.reconcile(args.hasDate ? args.date.FormatISODate() : wxString());
        if (history.readFailed())
            return fail(io, quCLI_USAGE, history.takeMessage());
        warn(io, history.takeMessage());
    }
    if (args.json)
    {
        // One object per line, not an array, so a reader can take the rows one by one.
        // quHistory_jsonText supplies the quotes of the texts, which is why the format has none
        // around them.
        for (const quHistoryReconcileRow& r : rows)
            fprintf(io.out, "{\"protocol\":%s,\"sampling_date\":%s,\"printed\":%d,\"reprinted\":%d,\"voided\":%d,"
                            "\"not_confirmed\":%d}\n",
                    quHistory_jsonText(r.protocol).c_str(), quHistory_jsonText(r.samplingDate).c_str(), r.printed,
                    r.reprinted, r.voided, r.notConfirmed);
        return quCLI_OK;
    }
    if (args.csv)
    {
        say(io.out, "protocol,sampling_date,printed,reprinted,voided,not_confirmed");
        for (const quHistoryReconcileRow& r : rows)
        {
            // The protocol path is put in quotes and its own quotes are doubled, so a comma or
            // quote in it does not break the row: a"b.xml is written as "a""b.xml".
            wxString protocol = r.protocol;
            protocol.Replace("\"", "\"\"");
            say(io.out, wxString::Format("\"%s\",%s,%d,%d,%d,%d", protocol, r.samplingDate, r.printed, r.reprinted,
                                         r.voided, r.notConfirmed));
        }
        return quCLI_OK;
    }
    if (rows.empty())
    {
        say(io.out, "No labels with sample IDs on record" +
                        (args.hasDate ? " for the sampling date " + args.date.FormatISODate() : wxString()) + ".");
        return quCLI_OK;
    }
    // The widths must match those of the rows below. The protocol stands last because its length
    // is open.
    fprintf(io.out, "%-10s  %7s  %9s  %6s  %13s  %s\n", "SAMPLED", "PRINTED", "REPRINTED", "VOIDED", "NOT CONFIRMED",
            "PROTOCOL");
    for (const quHistoryReconcileRow& r : rows)
        fprintf(io.out, "%-10s  %7d  %9d  %6d  %13d  %s\n", quToFileText(r.samplingDate).c_str(), r.printed,
                r.reprinted, r.voided, r.notConfirmed,
                quCli_terminalText(r.protocol.empty() ? wxString("(not saved)") : r.protocol).utf8_str().data());
    return quCLI_OK;
}

// Rebuilds a command that a POSIX shell splits into the same arguments again; the history keeps it
// as text. The arguments "--export-pdf" and "my out.pdf" give: quillon --export-pdf 'my out.pdf'.
wxString quCommandLine_text(const std::vector<wxString>& args)
{
    wxString line = "quillon";
    for (const wxString& arg : args)
    {
        // An empty argument is not plain, so it is written as '' and does not vanish from the
        // command. One character outside the plain set is enough to quote the whole argument.
        bool plain = !arg.empty();
        for (wxUniChar c : arg)
            if (!(wxIsalnum(c) || wxString("-_./,:=+@%").Find(c) != wxNOT_FOUND))
                plain = false;
        if (plain)
            line += " " + arg;
        else
        {
            wxString quoted = arg;
            // A single quote cannot stand inside single quotes, so the quoting is closed, an
            // escaped quote added and the quoting opened again: it's becomes 'it'\''s'.
            quoted.Replace("'", "'\\''");
            line += " '" + quoted + "'";
        }
    }
    return line;
}
