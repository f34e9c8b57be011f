/*
 * Turns the parsed arguments of a print or export call into one job, and its outcome into an exit
 * status and a filled report. quCli_runJob loads each protocol into its own document with the
 * call's options applied, settles on one paper and first cell for them all, lets quJob count or
 * make the labels, and then describes them (dry run) or runs the job to a PDF file or print queue.
 * Test and calibration sheets branch off before any protocol is loaded. Checks come before output,
 * so a refused call ends before quCli_output is reached. Messages that may hold names or paths go
 * through quCli_terminalText, and failures return through error(), which prints the reason and
 * hands back the status.
 */
#include "cli/quCliJob.h"

#include <algorithm>
#include <wx/filefn.h>
#include <wx/filename.h>

#include "core/quUserInput.h"
#include "history/quHistory.h"
#include "service/quPrintService.h"
#include "labels/quLabelPainter.h"
#include "labels/quPdfExport.h"
#include "model/quLists.h"
#include "model/quProtocol.h"

namespace
{
// The copy is needed because utf8_str() may return a temporary buffer that ends with the
// statement; a bare pointer to it would dangle in the caller.
std::string text(const wxString& s)
{
    return std::string(s.utf8_str().data());
}

// Writes the message as it is, line breaks and control characters included. Text that may hold
// names or paths belongs in sayNamed.
void say(FILE* stream, const wxString& message)
{
    // The message is an argument, not the format, so a percent sign in a file name prints as
    // itself.
    fprintf(stream, "%s\n", text(message).c_str());
}

// A message that names what the user's files hold (names, texts, paths):
// shown with control characters escaped.
void sayNamed(FILE* stream, const wxString& message)
{
    say(stream, quCli_terminalText(message));
}

// Returns the status it is given, so a caller can report and leave in one statement: return
// error(io, quCLI_USAGE, why).
int error(const quCliIo& io, int status, const wxString& message)
{
    sayNamed(io.err, quCli_who(io) + ": " + message);
    return status;
}

void warn(const quCliIo& io, const wxString& message)
{
    // Parts separated by an empty line become warnings of their own. A single line break inside a
    // part stays in it and is shown as \n by sayNamed.
    for (const wxString& one : quCli_messages(message))
        sayNamed(io.err, quCli_who(io) + ": warning: " + one);
}

// Zero takes the plural: "0 labels", "1 label", "2 labels".
wxString plural(int n, const char* one, const char* many)
{
    return wxString::Format("%d %s", n, n == 1 ? one : many);
}

// ---- One protocol: loaded, with the call's options and ticks ----

// Ticks the points of `document` as the call says, kind by kind: every
// point that is not a blank placeholder row, none, or as stored.
void applyTicks(quDocument& document, const quCliJobArgs& args)
{
    for (const quKindInfo& kind : quKinds())
    {
        // A mode given for the kind wins over the general one: with `tick` NONE and the gown entry
        // ALL, gowns are ticked and the kinds left UNSET are cleared. STORED matches neither
        // branch below, so those ticks stay as loaded.
        const quTickMode mode = args.tickOf(kind.kind);
        document.visitKind(kind.kind, [mode](auto& lists) {
            for (auto& list : lists)
                for (int i = 0; i < list.size(); ++i)
                {
                    // This also clears a tick stored on a blank row, so ALL does not depend on
                    // what the file had ticked.
                    if (mode == quTickMode::ALL)
                        list.setCheck(i, !list.get(i)->isBlank());
                    else if (mode == quTickMode::NONE)
                        list.setCheck(i, false);
                }
        });
    }
}

// Loads `path` into a document of its own and applies the call's date,
// option keys and ticks. False with the reason for the user; `warning`
// receives what went wrong without stopping the load (a linked protocol
// that is missing).
bool prepareProtocol(const wxString& path, const quCliJobArgs& args, quJobProtocol& protocol, wxString& why,
                     wxString& warning)
{
    // Starts from an empty protocol, so nothing left in the caller's object mixes with the load.
    // The steps below depend on their order: load, probe the stored link, apply date and settings,
    // judge the link, work out the expiry, and tick last.
    protocol = quJobProtocol();
    protocol.path = path;
    quDocument& document = protocol.document;
    wxString reason;
    quFileStamp stamp;
    // `reason` serves both outcomes: after a failed load it says why, after a successful one it
    // holds the warnings, which are passed on below.
    if (!document.load(path, &reason, &stamp))
    {
        why = "cannot read the protocol " + path + ": " + reason;
        return false;
    }
    // Keeps the path and the stamp from this very load with the document; quCli_runJob later takes
    // the SHA-256 for its report from that stamp.
    document.setFile(path, stamp);
    warning = reason;
    // A linked protocol that cannot be added: its points would be missing
    // from the labels without a word on the sheet.
    const wxString storedLink = document.options.link0;
    // The stored link is tried in a throwaway document, so the test leaves the real one alone. The
    // result is only noted here, because a link_0 setting further down may still replace or remove
    // the link.
    wxString linkWhy;
    bool linkMissing = false;
    if (!storedLink.empty())
    {
        quDocument probe;
        linkMissing = !probe.addLinked(storedLink, &linkWhy);
    }

    quOptions& options = document.options;
    // Must come before the expiry is worked out, which counts from options.date when no --expires
    // is given.
    if (args.hasDate)
        options.date = args.date;
    for (const quCliSetting& s : args.settings)
    {
        // A key that is not found is passed over without a message.
        const quOptionKey* key = quOptions_findKey(s.key);
        if (!key)
            continue;
        // The link is changed through link() and unlink() on the document, not as plain option
        // text like the other keys.
        if (s.key == "link_0")
        {
            // Setting the link that is already there changes nothing. If that link is the missing
            // one, the check after the loop still stops the call. An empty value for a protocol
            // without a link also ends here.
            if (s.value == options.link0)
                continue;
            if (s.value.empty())
            {
                document.unlink();
                continue;
            }
            if (!document.link(s.value, &reason))
            {
                why = s.option + "=" + s.value + ": cannot link " + s.value + ": " + reason;
                return false;
            }
            continue;
        }
        // The settings are applied in the order given, and the first value refused ends the call
        // with the option named as the user gave it.
        if (!quOptions_setText(options, *key, s.value, &reason))
        {
            why = s.option + ": " + reason;
            return false;
        }
    }
    // Judged after the settings, so a call that links another protocol instead is not stopped by
    // the old link. Comparing with storedLink tells whether the link that failed the probe is
    // still the one in force.
    if (linkMissing && options.link0 == storedLink && !args.withoutMissingLinks)
    {
        why = "the protocol " + path + " links the protocol " + storedLink + ", which cannot be read (" + linkWhy +
              "): its points would be missing from the labels (--without-missing-links prints without them)";
        return false;
    }
    // The autoclave expiry proposed as the Options page's "28 Days Later"
    // proposes it: the sampling date plus 4 weeks.
    options.autoclaveExpDate = args.hasExpires ? args.expires : quOptions::fourWeeksAfter(options.date);
    // Ticks come last, so the modes apply to the points the document holds once its link is
    // settled.
    applyTicks(document, args);
    return true;
}

// Why a protocol gives no label, in the words of the command line.
wxString nothingReason(const quCliJobArgs& args, const quDocument& document, bool overflow)
{
    // The tests run from the most specific cause to the most general. Overflow comes first because
    // the protocol then asks for too many labels, not too few, and tick advice would mislead.
    if (overflow)
        return wxString::Format("its options ask for more than %d labels (lower repeat_times, --forms or "
                                "--autoclave-count)",
                                quPrintM::s_iMaxLabels);
    // Past this test no point is ticked, which the reasons below take for granted.
    if (document.tickedCount() > 0)
        return "the ticked points give no labels";
    // True when every kind ends up with the same mode, whether from the general option or from its
    // own. With `tick` ALL but gowns set to NONE both turn false, and the last, general advice is
    // given.
    bool allAll = true, allNone = true;
    for (int k = 0; k < quKIND_COUNT; ++k)
    {
        const quTickMode mode = args.tickOf(static_cast<quKind>(k));
        allAll = allAll && mode == quTickMode::ALL;
        allNone = allNone && mode == quTickMode::NONE;
    }
    if (allAll)
        return "it has no sampling points";
    if (allNone)
        return "--tick none leaves every point unticked and no extra, autoclave or form labels are asked for";
    return "no point is ticked (use --tick all, or tick points in the window and save)";
}

// ---- Paper ----

wxString paperList()
{
    // Gives the names quoted and separated by commas, as in "A", "B", or the bare word none, so
    // the messages that embed it never end in an empty list.
    wxString known;
    for (const wxString& n : quPaper_names())
        known += (known.empty() ? "" : ", ") + ("\"" + n + "\"");
    return known.empty() ? wxString("none") : known;
}

// The paper of the job: --paper, else the one paper the protocols name,
// else the 5167 stock.
bool choosePaper(const quCliJobArgs& args, const std::vector<wxString>& choices, quPaperValues& paper,
                 wxString& name, wxString& why)
{
    // An explicit paper settles the matter before the protocols' choices are compared, so
    // protocols that name different papers can still be printed together with --paper.
    if (!args.paper.empty())
    {
        name = args.paper;
        return quCli_findPaper(args.paper, paper, why);
    }
    wxString chosen;
    wxString chosenBy;
    for (size_t i = 0; i < choices.size(); ++i)
    {
        // choices[i] belongs to args.protocols[i]. A protocol that names no paper agrees with any
        // other: "", "A", "", "A" gives A, while "A", "B" stops with both papers and the files
        // that name them.
        if (choices[i].empty() || choices[i] == chosen)
            continue;
        if (!chosen.empty())
        {
            why = "the protocols name different papers: \"" + chosen + "\" (" + chosenBy + ") and \"" + choices[i] +
                  "\" (" + args.protocols[i] + "); choose one with --paper";
            return false;
        }
        chosen = choices[i];
        chosenBy = args.protocols[i];
    }
    // The stock values are set first, and they stand as the answer when no protocol names a paper.
    paper = quPaperValues();
    paper.use5167();
    if (chosen.empty())
    {
        name = "5167 stock";
        return true;
    }
    const std::vector<wxString> names = quPaper_names();
    // A paper named by a protocol must be one of the known names; unlike --paper, it is not tried
    // as a path.
    if (std::find(names.begin(), names.end(), chosen) == names.end())
    {
        const wxString match = quCli_didYouMean(chosen, names);
        why = chosenBy + " names the paper \"" + chosen + "\", which is not in the Paper folder (papers: " +
              paperList() + "); choose one with --paper" +
              (match.empty() ? wxString() : ", such as --paper \"" + match + "\"");
        return false;
    }
    name = chosen;
    return quPaper_loadFile(quPaper_path(chosen), paper, &why);
}

// ---- Dry run: labels per kind ----

struct KindProbe
{
    // Heads the kind's line in the dry run. describeKinds pads it to 13 characters, the length of
    // the longest, "random goggle".
    const char* name;
    // Keeps in `probe` only what makes this kind's labels, from `all`.
    void (*keep)(quLabelInputs& probe, const quLabelInputs& all);
};

// The ticked points of one kind.
template <quKind K>
void keepTicks(quLabelInputs& probe, const quLabelInputs& all)
{
    // As a template this yields one plain function per kind, whose address fits KindProbe::keep.
    probe.ticks[K] = all.ticks[K];
}

// The order of this table is the order of the lines in the dry run. A new sort of label needs an
// entry here, and whatever makes it must be cleared in describeKinds's `base`, or it would be
// counted under every other kind as well.
const std::vector<KindProbe>& kindProbes()
{
    static const std::vector<KindProbe> s_probes = {
        {"surface", &keepTicks<quKIND_SURFACE>},
        {"air", &keepTicks<quKIND_AIR>},
        {"extra air",
         [](quLabelInputs& p, const quLabelInputs& a) {
             // The switch travels with the count because `base` has both cleared. It is copied,
             // not set to true, so a protocol with extras switched off is probed as such. The
             // other extra and random entries do the same.
             p.extra = a.extra;
             p.extraAirs = a.extraAirs;
         }},
        {"water", &keepTicks<quKIND_WFI>},
        {"sample", &keepTicks<quKIND_SAMPLE>},
        {"gown", &keepTicks<quKIND_GOWN>},
        {"extra gown",
         [](quLabelInputs& p, const quLabelInputs& a) {
             p.extra = a.extra;
             p.extraGowns = a.extraGowns;
         }},
        {"random glove",
         [](quLabelInputs& p, const quLabelInputs& a) {
             p.extra = a.extra;
             p.randomGloves = a.randomGloves;
         }},
        {"random goggle",
         [](quLabelInputs& p, const quLabelInputs& a) {
             p.extra = a.extra;
             p.randomGoggles = a.randomGoggles;
         }},
        {"form",
         [](quLabelInputs& p, const quLabelInputs& a) {
             p.genericSampleNum = a.genericSampleNum;
             p.genericSampleChoice = a.genericSampleChoice;
         }},
        {"autoclave",
         [](quLabelInputs& p, const quLabelInputs& a) {
             p.autoclaveLabelNum = a.autoclaveLabelNum;
             p.autoclaveLabelMode = a.autoclaveLabelMode;
         }},
    };
    return s_probes;
}

// Per kind of label of a protocol: how many it prints and its first.
void describeKinds(const quDocument& document, const quLabelInputs& all, FILE* out)
{
    // Begins with a full copy and clears what makes labels, so the paper and the other settings
    // still shape each probe's text. Each probe then puts back one kind.
    quLabelInputs base = all;
    for (auto& kind : base.ticks)
        for (auto& column : kind)
            column.clear();
    base.extra = false;
    base.extraAirs = base.extraGowns = base.randomGloves = base.randomGoggles = 0;
    base.genericSampleNum = 0;
    base.autoclaveLabelNum = 0;
    // Repeats are taken out of the probes and multiplied in afterwards, so that each probe makes a
    // single pass.
    base.repeatNumTimes = 0;
    base.repeatOnNewPage = false;
    // The first pass counts too: a repeatNumTimes of 2 gives 3 passes, so a kind with 5 labels is
    // shown as 15. A value below -1 is held at 0 passes.
    const int passes = std::max(all.repeatNumTimes + 1, 0);
    quPrintM probeLabels;
    for (const KindProbe& probe : kindProbes())
    {
        quLabelInputs in = base;
        probe.keep(in, all);
        probeLabels.create(document, in);
        // Kinds without labels get no line, and get(0) below needs at least one.
        if (probeLabels.size() == 0)
            continue;
        // The count covers the protocol's own repeats but not the copies of the call, which
        // quCli_runJob mentions in its total line. The label text is escaped before it is joined,
        // so plain say() is enough.
        say(out, wxString::Format("  %-13s %6d  ", probe.name, probeLabels.size() * passes) +
                     quCli_terminalText(quCli_labelText(*probeLabels.get(0), all.paper.labelLines)));
    }
}
} // namespace

bool quCli_findPaper(const wxString& name, quPaperValues& paper, wxString& why)
{
    // `paper` is overwritten at once, so after a failure it no longer holds what the caller had in
    // it.
    paper = quPaperValues();
    paper.use5167();
    const std::vector<wxString> names = quPaper_names();
    wxString reason;
    // Known names are tried before files: if "X" is both a paper in the folder and a file in the
    // working directory, the folder's paper is taken. The comparison minds case; a slip in case is
    // left to the suggestion below.
    if (std::find(names.begin(), names.end(), name) != names.end())
    {
        if (quPaper_loadFile(quPaper_path(name), paper, &reason))
            return true;
        why = "the paper \"" + name + "\" (" + quPaper_path(name) + ") cannot be read: " + reason;
        return false;
    }
    // Reached for anything that is not a known name, so a path to a paper file works as well.
    if (wxFileName::FileExists(name))
    {
        if (quPaper_loadFile(name, paper, &reason))
            return true;
        why = "the paper file " + name + " cannot be read: " + reason;
        return false;
    }
    const wxString match = quCli_didYouMean(name, names);
    why = "there is no paper \"" + name + "\"" + (match.empty() ? wxString() : "; did you mean \"" + match + "\"?") +
          " (papers in the Paper folder: " + paperList() + ")";
    return false;
}

// Puts a label on one line for the terminal: left and right text two spaces apart, lines joined by
// " / ", the date in brackets. Left "A" and right "B", an empty line, then "C" with date "D" gives
// "A  B / C  [D]". A label with nothing but a date gives "[D]".
wxString quCli_labelText(const quPrint& label, int labelLines)
{
    const int lines = quPaper_printedLines(labelLines);
    wxString result;
    for (int i = 0; i < lines; ++i)
    {
        wxString line = label.getLineLeft(i);
        const wxString right = label.getLineRight(i);
        if (!right.empty())
            line += (line.empty() ? "" : "  ") + right;
        // Cuts blanks at the end, so a line of spaces counts as empty and is skipped without
        // leaving a stray separator.
        line.Trim();
        if (line.empty())
            continue;
        result += (result.empty() ? "" : " / ") + line;
    }
    if (!label.getDate().empty())
        result += (result.empty() ? "[" : "  [") + label.getDate() + "]";
    return result;
}

int quCli_listPrinters(const quCliJobArgs& args, const quCliIo& io)
{
    quPrintService service(args.timeoutSeconds);
    std::vector<quPrinterInfo> printers;
    wxString why;
    if (!service.listPrinters(printers, why))
        return error(io, quCLI_PRINTING, why);
    // An answer with no printers is a success. The note goes to the error stream, so a script
    // reading the output gets no line that looks like a printer.
    if (printers.empty())
    {
        sayNamed(io.err, quCli_who(io) + ": the print service at " + quPrintService::serverName() + " has no printers");
        return quCLI_OK;
    }
    // A first pass finds the longest name, so the columns line up and the subtraction below cannot
    // fall under zero.
    size_t width = 0;
    for (const quPrinterInfo& p : printers)
        width = std::max(width, p.name.length());
    for (const quPrinterInfo& p : printers)
    {
        // With the names "ab" and "abcde" the width is 5: the first gets 5 spaces after it, the
        // second 2.
        wxString line = p.name + wxString(' ', width - p.name.length() + 2);
        line += p.isDefault ? "default  " : "         ";
        line += p.stateText() + wxString(' ', 10 - p.stateText().length());
        line += p.accepting ? "accepting jobs" : "rejecting jobs";
        // The description is left out when it merely repeats the name.
        if (!p.info.empty() && p.info != p.name)
            line += "  " + p.info;
        sayNamed(io.out, line);
    }
    return quCLI_OK;
}

std::unique_ptr<quJobOutput> quCli_output(const quCliJobArgs& args)
{
    // Printing goes to a queue, and so does a reprint unless --export named a file; the rest
    // writes a PDF. The caller owns the result and can tell which kind it got with dynamic_cast,
    // as the code after a run does.
    const bool queue = args.action == quCliAction::PRINT || (args.action == quCliAction::REPRINT && args.output.empty());
    if (queue)
        return std::make_unique<quQueueOutput>(args.printer, args.timeoutSeconds);
    return std::make_unique<quPdfOutput>(args.output);
}

// `cutLabels` may be null when the number is not wanted. The hook keeps the bare pointer, so the
// integer must live until the job has run; `io` is copied.
quJob::Hooks quCli_hooks(const quCliIo& io, int* cutLabels)
{
    quJob::Hooks hooks;
    // Labels that were drawn cut are named once the pages are made, before
    // they are sent; the job goes on.
    hooks.tellCut = [io, cutLabels](const quFitReport& fit) {
        if (cutLabels)
            *cutLabels = fit.cutLabels;
        warn(io, fit.message() + " (cut at the label's edge)");
    };
    // The flag that comes with the message is not used: each history message becomes a warning and
    // leaves the exit status alone.
    hooks.tellHistory = [io](const wxString& message, bool) { warn(io, message); };
    return hooks;
}

// Splits at empty lines and drops parts that are blank: "a\n\n\n\nb" is cut into "a", "" and "b"
// and returns "a" and "b". Parts that are kept are not trimmed.
std::vector<wxString> quCli_messages(const wxString& text)
{
    std::vector<wxString> out;
    wxString rest = text;
    while (!rest.empty())
    {
        const int gap = rest.Find("\n\n");
        const wxString one = gap == wxNOT_FOUND ? rest : rest.Left(gap);
        // Skips both line breaks, so `rest` gets shorter on each round and the loop ends.
        rest = gap == wxNOT_FOUND ? wxString() : rest.Mid(gap + 2);
        if (!one.Strip(wxString::both).empty())
            out.push_back(one);
    }
    return out;
}

wxString quCli_who(const quCliIo& io)
{
    // A null command stands for a call without a command name, and gives the program's name alone.
    return io.command ? wxString("quillon ") + io.command : wxString("quillon");
}

// Keeps names from files from moving the cursor, changing colours or faking lines on the terminal.
// A tab becomes \t, an escape \e, and a bell (0x07) \x07. A backslash passes unchanged, so the
// result is meant for reading, not for turning back into the original.
wxString quCli_terminalText(const wxString& message)
{
    wxString out;
    out.reserve(message.length());
    for (wxUniChar c : message)
    {
        const unsigned long u = c.GetValue();
        // The characters with a short form are tested first, since they also fall in the range
        // below 0x20 that is written in hex.
        if (u == '\n')
            out += "\\n";
        else if (u == '\t')
            out += "\\t";
        else if (u == '\r')
            out += "\\r";
        else if (u == 0x1b)
            out += "\\e";
        else if (u < 0x20 || u == 0x7f || (u >= 0x80 && u < 0xa0))
            out += wxString::Format("\\x%02lx", u);
        else
            out += c;
    }
    return out;
}

namespace
{
// The test sheet or the calibration sheet of the call's paper, to a PDF
// file or a printer. The calibration sheet goes on record (its codes lead a
// scan back to it), the test sheet does not.
int runSheet(const quCliJobArgs& args, quCliJobReport& report, const quCliIo& io)
{
    // No protocol is read for a sheet, so the paper is the one from --paper or else the stock.
    quPaperValues paper;
    paper.use5167();
    wxString why;
    report.paperName = "5167 stock";
    if (!args.paper.empty())
    {
        report.paperName = args.paper;
        if (!quCli_findPaper(args.paper, paper, why))
            return error(io, quCLI_USAGE, why);
    }
    report.paper = paper;
    const wxString what = args.testSheet ? "test sheet" : "calibration sheet";
    quJob job = args.testSheet ? quJob::testSheet(paper, report.paperName)
                               : quJob::calibrationSheet(paper, report.paperName);
    // Asked before the dry run branch, so a dry run refuses the same papers as a real call.
    const wxString problem = job.nothingToPrint();
    if (!problem.empty())
        return error(io, quCLI_USAGE, problem);
    report.sheets = 1;
    if (args.dryRun)
    {
        sayNamed(io.out, wxString::Format("The %s of \"%s\": %d cells. Dry run: nothing was %s", what, report.paperName,
                                     paper.cells(), args.action == quCliAction::PRINT ? "sent." : "written."));
        return quCLI_OK;
    }
    std::unique_ptr<quJobOutput> output = quCli_output(args);
    job.command = args.commandLine;
    // Filled in by the run. Its id tells below whether there is a history job to name.
    quHistoryJob recorded;
    const quJob::Result result = job.run(*output, quCli_hooks(io, &report.cutLabels), why, &recorded);
    // Told apart from a failure because the sheet exists by now. It returns before the report's
    // printer or output file is filled in.
    if (result == quJob::Result::UNRECORDED)
        return error(io, quCLI_UNRECORDED, "the " + what + " was made, but it is not on record");
    if (result != quJob::Result::DONE)
        return error(io, args.action == quCliAction::PRINT ? quCLI_PRINTING : quCLI_USAGE,
                     (args.action == quCliAction::PRINT ? "cannot print: " : "cannot write " + args.output + ": ") +
                         why);
    report.historyJob = recorded.id;
    // An id of 0 or less means no history job to name, and the message then ends without one.
    const wxString onRecord = recorded.id > 0 ? wxString::Format("; print history job %lld", recorded.id) : wxString();
    // The queue's name and job number are read from the output object after the run, so it has to
    // outlive job.run().
    if (auto* queue = dynamic_cast<quQueueOutput*>(output.get()))
    {
        report.printer = queue->queue();
        report.jobId = queue->serviceJob();
        sayNamed(io.out, wxString::Format("Sent the %s of \"%s\" to the printer \"%s\" as job %d", what,
                                          report.paperName, report.printer, report.jobId) +
                             onRecord);
    }
    else
    {
        report.output = args.output;
        sayNamed(io.out, wxString::Format("Wrote %s: %s of %d cells", args.output, what, paper.cells()) + onRecord);
    }
    return quCLI_OK;
}
} // namespace

int quCli_runJob(const quCliJobArgs& args, quCliJobReport& report, const quCliIo& io)
{
    // Clears the report first, so one that is used again carries nothing over from an earlier
    // call.
    report = quCliJobReport();
    report.action = args.action;
    report.dryRun = args.dryRun;
    report.copies = args.copies;
    if (args.testSheet || args.calibrationSheet)
        return runSheet(args, report, io);

    // Every protocol once, into a document of its own.
    std::vector<quJobProtocol> protocols;
    // Gets one entry per protocol, in the order of args.protocols; choosePaper relies on the
    // matching index to name the file behind a choice.
    std::vector<wxString> paperChoices;
    wxString why, warning;
    for (const wxString& path : args.protocols)
    {
        warning.clear();
        // Adding an element may move the earlier ones, so references into `protocols` are not kept
        // from one round to the next.
        protocols.emplace_back();
        if (!prepareProtocol(path, args, protocols.back(), why, warning))
            return error(io, quCLI_USAGE, why);
        // One warning a line: a load may have several to tell.
        for (const wxString& line : wxSplit(warning, '\n', '\0'))
            if (!line.empty())
                warn(io, path + ": " + line);
        const quDocument& document = protocols.back().document;
        paperChoices.push_back(document.options.paperChoice);
        quCliProtocolReport protocol;
        protocol.path = path;
        // Copied after the call's date and settings went in, so the report shows the options in
        // force, not those stored in the file.
        protocol.options = document.options;
        protocol.sha256 = document.fileStamp().sha256;
        report.protocols.push_back(protocol);
    }
    // The date sits where the last protocol puts it.
    report.dateOrient = protocols.empty() ? 0 : protocols.back().document.options.dateOrient;

    // A reference into the report: the first cell set on `paper` further down shows up there as
    // well.
    quPaperValues& paper = report.paper;
    if (!choosePaper(args, paperChoices, paper, report.paperName, why))
        return error(io, quCLI_USAGE, why);
    // Comes first among the paper checks, so the steps that place labels can count on at least one
    // cell.
    if (paper.cells() == 0)
        return error(io, quCLI_USAGE,
                     wxString::Format("the paper \"%s\" has no label cells (%s rows, %s columns)", report.paperName,
                                      quPaper_valueText(paper, "rows", paper.rows),
                                      quPaper_valueText(paper, "cols", paper.cols)));
    const wxString problem = quPaper_problem(paper);
    if (!problem.empty())
        return error(io, quCLI_USAGE, "labels cannot be printed on the paper \"" + report.paperName + "\": " + problem);
    // A font too large for the labels would print them blank. A dry run
    // opens no font, so only what prints measures it.
    const wxString font = args.dryRun ? wxString() : quPdf_fontProblem(paper);
    if (!font.empty())
    {
        // The status returned here is dropped because a second line with advice follows; the
        // function returns the same status after it.
        error(io, quCLI_USAGE, "labels cannot be printed on the paper \"" + report.paperName + "\": " + font);
        say(io.err, "Choose a smaller font size for this paper (font_size in its paper file), or another paper "
                    "(--paper).");
        return quCLI_USAGE;
    }
    if (args.firstCellNext)
    {
        // The cell after the last label the history knows on this paper and
        // output; a new sheet when that one is full.
        wxString printer;
        // The history is searched by queue name, so for a real print the service is asked which
        // queue is meant, also when the name is empty for the default printer. A dry run takes the
        // name as typed and does not contact the service; an export searches with an empty name.
        if (args.action == quCliAction::PRINT && !args.dryRun)
        {
            quPrintService service(args.timeoutSeconds);
            quPrinterInfo queue;
            if (!service.findPrinter(args.printer, queue, why))
                return error(io, quCLI_PRINTING, "cannot print: " + why);
            printer = queue.name;
        }
        else if (args.action == quCliAction::PRINT)
            printer = args.printer;
        quHistory history;
        quHistorySheetUse use;
        // Without a history file nothing is opened, and the next cell is worked out from an empty
        // `use`.
        if (wxFileExists(history.path()))
        {
            if (!history.open())
                return error(io, quCLI_USAGE, "--first-cell next: " + history.takeMessage());
            use = history.lastSheet(report.paperName, printer);
        }
        // X is the column and Y the row, both counted from 0, as for an explicit first cell below.
        const quHistoryNextCell next = quHistory_nextCell(use, report.paperName, printer, paper.cells(), paper.rows);
        paper.offsetX = next.offsetX;
        paper.offsetY = next.offsetY;
        sayNamed(io.err, quCli_who(io) + ": " + next.text.Left(1).Upper() + next.text.Mid(1));
    }
    else if (args.hasFirstCell)
    {
        // The cell is counted from 0 here. On a paper of 20 rows and 4 columns, 20,4 as typed
        // arrives as 19,3 and is accepted; 21,1 arrives as row 20 and is refused.
        if (args.firstRow >= paper.rows || args.firstCol >= paper.cols)
            return error(io, quCLI_USAGE,
                         wxString::Format("--first-cell %s is not on the paper \"%s\" (%d rows, %d columns)",
                                          quInput_cellText(args.firstRow, args.firstCol), report.paperName,
                                          paper.rows, paper.cols));
        paper.offsetY = args.firstRow;
        paper.offsetX = args.firstCol;
    }

    // The documents move into the job, so `protocols` must not be read from here on; the date's
    // place was taken from it above for that reason. Later code goes through job.protocols().
    quJob job = quJob::ofDocuments(std::move(protocols), paper, report.paperName, report.dateOrient, args.copies,
                                   args.continueSheets);
    // A dry run keeps the labels to show them; a print or an export counts
    // them here and makes them again page by page.
    bool overflow = false;
    const bool any = args.dryRun ? job.makeLabels(why, &overflow) : job.countLabels(why, &overflow);
    // The job keeps the protocols in the order they were given, so the same index fits the report.
    for (size_t i = 0; i < job.protocols().size(); ++i)
    {
        const quJobProtocol& made = job.protocols()[i];
        quCliProtocolReport& protocol = report.protocols[i];
        protocol.firstLabel = made.firstLabel;
        protocol.labels = made.labels;
        protocol.printed = made.printed;
        protocol.firstSheet = made.firstSheet;
        protocol.lastSheet = made.lastSheet;
        // The job's own reason merely marks that there is none to print; the text is replaced by
        // one that names command-line options. Overflow is passed as false because it gets its own
        // message below.
        if (!made.nothingReason.empty())
            protocol.nothingReason = nothingReason(args, made.document, false);
    }
    if (overflow)
    {
        // Looks for the one protocol that is too large by the opening words of the job's reason,
        // so a change to that wording in quJob must be made here too. If none matches, the sum
        // over all protocols is what went over the limit.
        for (size_t i = 0; i < job.protocols().size(); ++i)
            if (job.protocols()[i].nothingReason.StartsWith("its options ask"))
                return error(io, quCLI_USAGE,
                             report.protocols[i].path + ": " + nothingReason(args, job.protocols()[i].document, true));
        return error(io, quCLI_USAGE,
                     wxString::Format("the call asks for more than %d labels in all (fewer --copies?)",
                                      quPrintM::s_iMaxLabels));
    }
    for (const quCliProtocolReport& protocol : report.protocols)
        if (!protocol.nothingReason.empty())
        {
            const wxString message = "Nothing to print in " + protocol.path + ": " + protocol.nothingReason;
            // With labels from another protocol the call goes on and this is a warning. If none
            // has labels, it is the plain reason for ending with quCLI_NOTHING.
            if (any)
                warn(io, message);
            else
                sayNamed(io.err, quCli_who(io) + ": " + message);
        }
    if (!any)
        return quCLI_NOTHING;
    // The report gets a quPrintM of its own, since the job ends with this function.
    if (args.dryRun)
        report.labels = std::make_unique<quPrintM>(job.labels());
    report.printed = job.printed();
    report.sheets = job.sheets();

    const wxString where = wxString::Format("%s of \"%s\"", plural(report.sheets, "sheet", "sheets"),
                                            report.paperName);
    if (args.dryRun)
    {
        for (size_t i = 0; i < report.protocols.size(); ++i)
        {
            const quCliProtocolReport& protocol = report.protocols[i];
            if (!protocol.nothingReason.empty())
            {
                sayNamed(io.out, protocol.path + ": nothing to print: " + protocol.nothingReason);
                continue;
            }
            const wxString sheets = protocol.firstSheet == protocol.lastSheet
                                        ? wxString::Format("sheet %d", protocol.firstSheet)
                                        : wxString::Format("sheets %d to %d", protocol.firstSheet, protocol.lastSheet);
            sayNamed(io.out, protocol.path + ": " + plural(protocol.printed, "label", "labels") + " on " + sheets);
            const quDocument& document = job.protocols()[i].document;
            // The inputs are gathered again from each document, because the job's labels are not
            // split by kind.
            quLabelInputs inputs = quPrintM::gatherInputs(document);
            inputs.paper = paper;
            // The probes start at the first cell, whatever --first-cell says.
            inputs.paper.offsetX = inputs.paper.offsetY = 0;
            describeKinds(document, inputs, io.out);
        }
        // Offsets count from 0 and are shown from 1: offsetY 0 and offsetX 2 read "row 1, column
        // 3".
        wxString total = "In all: " + plural(report.printed, "label", "labels") + " on " + where +
                         ", starting at row " + wxString::Format("%d, column %d", paper.offsetY + 1, paper.offsetX + 1);
        if (args.copies > 1)
            total += wxString::Format(" (%d copies)", args.copies);
        if (args.action == quCliAction::PRINT)
            total += args.printer.empty() ? ", for the default printer" : ", for the printer \"" + args.printer + "\"";
        sayNamed(io.out, total + ". Dry run: nothing was " + (args.action == quCliAction::PRINT ? "sent." : "written."));
        return quCLI_OK;
    }

    // The pages to a PDF file or to a print queue, and the job on record.
    std::unique_ptr<quJobOutput> output = quCli_output(args);
    wxString title;
    // Joins the file names without folder and extension, leaving out protocols that gave no
    // labels: a/one.x and b/two.x become "one, two".
    for (const quCliProtocolReport& protocol : report.protocols)
        if (protocol.nothingReason.empty())
            title += (title.empty() ? "" : ", ") + wxFileName(protocol.path).GetName();
    if (args.action == quCliAction::PRINT)
        job.title = title;
    job.command = args.commandLine;
    quHistoryJob recorded;
    // The count of cut labels reaches the report through the pointer in the hooks while the job
    // runs.
    const quJob::Result result = job.run(*output, quCli_hooks(io, &report.cutLabels), why, &recorded);
    // Checked before the general failure because the labels are already out. The separate status
    // lets a caller see that running the command again would produce them a second time.
    if (result == quJob::Result::UNRECORDED)
        return error(io, quCLI_UNRECORDED,
                     args.action == quCliAction::PRINT ? "the labels were sent to the printer, but the job is not on record"
                                                       : "the PDF was written, but the job is not on record");
    if (result != quJob::Result::DONE)
    {
        if (args.action == quCliAction::PRINT)
        {
            // The queue's name goes into the report even when printing failed, so the caller can
            // tell which printer it concerned.
            if (auto* queue = dynamic_cast<quQueueOutput*>(output.get()))
                report.printer = queue->queue();
            return error(io, quCLI_PRINTING, "cannot print: " + why);
        }
        return error(io, quCLI_USAGE, "cannot write " + args.output + ": " + why);
    }
    report.historyJob = recorded.id;
    const wxString onRecord = recorded.id > 0 ? wxString::Format("; print history job %lld", recorded.id) : wxString();
    // What the output object turns out to be, not args.action, decides between the two closing
    // messages.
    if (auto* queue = dynamic_cast<quQueueOutput*>(output.get()))
    {
        report.printer = queue->queue();
        report.jobId = queue->serviceJob();
        sayNamed(io.out, wxString::Format("Sent %s (%s) to the printer \"%s\" as job %d",
                                          plural(report.sheets, "sheet", "sheets"),
                                          plural(report.printed, "label", "labels"), report.printer, report.jobId) +
                             onRecord);
        return quCLI_OK;
    }
    report.output = args.output;
    sayNamed(io.out, "Wrote " + args.output + ": " + plural(report.printed, "label", "labels") + " on " + where + onRecord);
    return quCLI_OK;
}
