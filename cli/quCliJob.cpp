#include "cli/quCliJob.h"

#include <algorithm>
#include <wx/filefn.h>
#include <wx/filename.h>

#include "service/quPrintService.h"
#include "labels/quLabelPainter.h"
#include "labels/quPdfExport.h"
#include "model/quLists.h"
#include "model/quProtocol.h"

namespace
{
using Kind = quLabelInputs::Kind;

std::string text(const wxString& s)
{
    return std::string(s.utf8_str().data());
}

void say(FILE* stream, const wxString& message)
{
    fprintf(stream, "%s\n", text(message).c_str());
}

int error(const quCliIo& io, int status, const wxString& message)
{
    say(io.err, "quillon: " + message);
    return status;
}

void warn(const quCliIo& io, const wxString& message)
{
    say(io.err, "quillon: warning: " + message);
}

bool hasText(const quPrint& label)
{
    return !(label == quPrint());
}

int printedCount(const quPrintM& labels)
{
    int n = 0;
    for (int i = 0; i < labels.size(); ++i)
        if (hasText(*labels.get(i)))
            ++n;
    return n;
}

wxString plural(int n, const char* one, const char* many)
{
    return wxString::Format("%d %s", n, n == 1 ? one : many);
}

// ---- Ticks ----

template <class List>
void applyTick(quTickMode mode)
{
    for (int c = 0; c < quLabelInputs::COLUMNS; ++c)
    {
        List* list = List::instance(c);
        for (int i = 0; i < list->size(); ++i)
        {
            if (mode == quTickMode::ALL)
                list->setCheck(i, !list->get(i)->isBlank());
            else if (mode == quTickMode::NONE)
                list->setCheck(i, false);
        }
    }
}

template <class List>
int tickedCount()
{
    int n = 0;
    for (int c = 0; c < quLabelInputs::COLUMNS; ++c)
        for (bool tick : List::instance(c)->getChecks())
            n += tick ? 1 : 0;
    return n;
}

void applyTicks(const quCliJobArgs& args)
{
    applyTick<quSurfaceM>(args.tickOf(quLabelInputs::SURFACE));
    applyTick<quAirM>(args.tickOf(quLabelInputs::AIR));
    applyTick<quWFIM>(args.tickOf(quLabelInputs::WFI));
    applyTick<quSampleM>(args.tickOf(quLabelInputs::SAMPLE));
    applyTick<quGownM>(args.tickOf(quLabelInputs::GOWN));
}

int tickedPoints()
{
    return tickedCount<quSurfaceM>() + tickedCount<quAirM>() + tickedCount<quWFIM>() + tickedCount<quSampleM>() +
           tickedCount<quGownM>();
}

// ---- One protocol: loaded, with the call's options and ticks ----

// Loads `path` into the document and applies the call's date, option keys
// and ticks. False with the reason for the user; `warning` receives what
// went wrong without stopping the load (a linked protocol that is missing).
bool prepareProtocol(const wxString& path, const quCliJobArgs& args, wxString& why, wxString& warning)
{
    // Each protocol loads as into a freshly started program: nothing of the
    // protocol before (its link, a date placement) carries over.
    quProtocol_options() = quOptions();
    wxString reason;
    if (!quPrint_createXml(path, &reason))
    {
        why = "cannot read the protocol " + path + ": " + reason;
        return false;
    }
    if (!reason.empty())
        warning = path + ": " + reason;

    quOptions& options = quProtocol_options();
    if (args.hasDate)
        options.date = args.date;
    for (const quCliSetting& s : args.settings)
    {
        const quOptionKey* key = quOptions_findKey(s.key);
        if (!key)
            continue;
        if (s.key == "link_0")
        {
            if (s.value == options.link0)
                continue;
            if (s.value.empty())
            {
                quProtocol_unlink();
                continue;
            }
            if (!quProtocol_link(s.value, &reason))
            {
                why = s.option + "=" + s.value + ": cannot link " + s.value + ": " + reason;
                return false;
            }
            continue;
        }
        if (!quOptions_setText(options, *key, s.value, &reason))
        {
            why = s.option + ": " + reason;
            return false;
        }
    }
    // The autoclave expiry proposed as the Options page's "28 Days Later"
    // proposes it: the sampling date plus 4 weeks.
    options.autoclaveExpDate = args.hasExpires ? args.expires : quOptions::fourWeeksAfter(options.date);
    applyTicks(args);
    return true;
}

// The label inputs of the loaded document on `paper`, for labels that start
// at cell `position` of a sheet (0: its first cell), so that "Repeat On New
// Page" fills up the sheets the labels are really on.
quLabelInputs inputsAt(const quPaperValues& paper, int position)
{
    quLabelInputs in = quPrintM::gatherInputs();
    in.paper = paper;
    const int rows = std::max(paper.rows, 1);
    in.paper.offsetX = position / rows;
    in.paper.offsetY = position % rows;
    return in;
}

// Why the loaded protocol gives no label, in the words of the command line.
wxString nothingReason(const quCliJobArgs& args, bool overflow)
{
    if (overflow)
        return wxString::Format("its options ask for more than %d labels (lower repeat_times, --forms or "
                                "--autoclave-count)",
                                quPrintM::s_iMaxLabels);
    if (tickedPoints() > 0)
        return "the ticked points give no labels";
    bool allAll = true, allNone = true;
    for (int k = 0; k < quLabelInputs::KINDS; ++k)
    {
        const quTickMode mode = args.tickOf(static_cast<Kind>(k));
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
    if (!args.paper.empty())
    {
        name = args.paper;
        return quCli_findPaper(args.paper, paper, why);
    }
    wxString chosen;
    wxString chosenBy;
    for (size_t i = 0; i < choices.size(); ++i)
    {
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
    paper = quPaperValues();
    paper.use5167();
    if (chosen.empty())
    {
        name = "5167 stock";
        return true;
    }
    const std::vector<wxString> names = quPaper_names();
    if (std::find(names.begin(), names.end(), chosen) == names.end())
    {
        why = chosenBy + " names the paper \"" + chosen + "\", which is not in the Paper folder (papers: " +
              paperList() + "); choose one with --paper";
        return false;
    }
    name = chosen;
    return quPaper_loadFile(quPaper_path(chosen), paper, &why);
}

// ---- Dry run: labels per kind ----

struct KindProbe
{
    const char* name;
    // Keeps in `probe` only what makes this kind's labels, from `all`.
    void (*keep)(quLabelInputs& probe, const quLabelInputs& all);
};

// The ticked points of one kind.
template <Kind K>
void keepTicks(quLabelInputs& probe, const quLabelInputs& all)
{
    probe.ticks[K] = all.ticks[K];
}

const std::vector<KindProbe>& kindProbes()
{
    static const std::vector<KindProbe> s_probes = {
        {"surface", &keepTicks<Kind::SURFACE>},
        {"air", &keepTicks<Kind::AIR>},
        {"extra air",
         [](quLabelInputs& p, const quLabelInputs& a) {
             p.extra = a.extra;
             p.extraAirs = a.extraAirs;
         }},
        {"water", &keepTicks<Kind::WFI>},
        {"sample", &keepTicks<Kind::SAMPLE>},
        {"gown", &keepTicks<Kind::GOWN>},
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

// Per kind of label of the loaded protocol: how many it prints and its first.
void describeKinds(const quLabelInputs& all, FILE* out)
{
    quLabelInputs base = all;
    for (auto& kind : base.ticks)
        for (auto& column : kind)
            column.clear();
    base.extra = false;
    base.extraAirs = base.extraGowns = base.randomGloves = base.randomGoggles = 0;
    base.genericSampleNum = 0;
    base.autoclaveLabelNum = 0;
    base.repeatNumTimes = 0;
    base.repeatOnNewPage = false;
    const int passes = std::max(all.repeatNumTimes + 1, 0);
    quPrintM probeLabels;
    for (const KindProbe& probe : kindProbes())
    {
        quLabelInputs in = base;
        probe.keep(in, all);
        probeLabels.create(in);
        if (probeLabels.size() == 0)
            continue;
        say(out, wxString::Format("  %-13s %6d  ", probe.name, probeLabels.size() * passes) +
                     quCli_labelText(*probeLabels.get(0), all.paper.labelLines));
    }
}
} // namespace

bool quCli_findPaper(const wxString& name, quPaperValues& paper, wxString& why)
{
    paper = quPaperValues();
    paper.use5167();
    const std::vector<wxString> names = quPaper_names();
    if (std::find(names.begin(), names.end(), name) != names.end())
        return quPaper_loadFile(quPaper_path(name), paper, &why);
    if (wxFileName::FileExists(name) && quPaper_loadFile(name, paper))
        return true;
    why = "there is no paper \"" + name + "\" (papers in the Paper folder: " + paperList() + ")";
    return false;
}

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
    if (printers.empty())
    {
        say(io.err, "quillon: the print service at " + quPrintService::serverName() + " has no printers");
        return quCLI_OK;
    }
    size_t width = 0;
    for (const quPrinterInfo& p : printers)
        width = std::max(width, p.name.length());
    for (const quPrinterInfo& p : printers)
    {
        wxString line = p.name + wxString(' ', width - p.name.length() + 2);
        line += p.isDefault ? "default  " : "         ";
        line += p.stateText() + wxString(' ', 10 - p.stateText().length());
        line += p.accepting ? "accepting jobs" : "rejecting jobs";
        if (!p.info.empty() && p.info != p.name)
            line += "  " + p.info;
        say(io.out, line);
    }
    return quCLI_OK;
}

int quCli_runJob(const quCliJobArgs& args, quCliJobReport& report, const quCliIo& io)
{
    report = quCliJobReport();
    report.action = args.action;
    report.dryRun = args.dryRun;
    report.copies = args.copies;

    // Every protocol once: does it load, which paper does it name.
    std::vector<wxString> paperChoices;
    wxString why, warning;
    for (const wxString& path : args.protocols)
    {
        warning.clear();
        if (!prepareProtocol(path, args, why, warning))
            return error(io, quCLI_USAGE, why);
        if (!warning.empty())
            warn(io, warning);
        paperChoices.push_back(quProtocol_options().paperChoice);
        quCliProtocolReport protocol;
        protocol.path = path;
        protocol.options = quProtocol_options();
        report.protocols.push_back(protocol);
    }
    report.dateOrient = quProtocol_options().dateOrient;

    quPaperValues& paper = report.paper;
    if (!choosePaper(args, paperChoices, paper, report.paperName, why))
        return error(io, quCLI_USAGE, why);
    if (paper.cells() == 0)
        return error(io, quCLI_USAGE,
                     wxString::Format("the paper \"%s\" has no label cells (%d rows, %d columns)", report.paperName,
                                      paper.rows, paper.cols));
    if (args.hasFirstCell)
    {
        if (args.firstRow > paper.rows || args.firstCol > paper.cols)
            return error(io, quCLI_USAGE,
                         wxString::Format("--first-cell %d,%d is not on the paper \"%s\" (%d rows, %d columns)",
                                          args.firstRow, args.firstCol, report.paperName, paper.rows, paper.cols));
        paper.offsetY = args.firstRow - 1;
        paper.offsetX = args.firstCol - 1;
    }

    // The labels: copy after copy, protocol after protocol, each protocol on
    // a new sheet unless --continue; every copy on new sheets. The paper's
    // first cell holds for the first sheet of the job only.
    const int cells = paper.cells();
    const int skip = quPaper_firstPageSkip(paper);
    report.labels = std::make_unique<quPrintM>();
    quPrintM& job = *report.labels;
    quPrintM built;
    bool anyLabels = false;
    for (int copy = 0; copy < args.copies; ++copy)
    {
        bool firstOfCopy = true;
        for (size_t i = 0; i < args.protocols.size(); ++i)
        {
            quCliProtocolReport& protocol = report.protocols[i];
            if (copy > 0 && !protocol.nothingReason.empty())
                continue;
            warning.clear();
            if (!prepareProtocol(protocol.path, args, why, warning))
                return error(io, quCLI_USAGE, why);
            const bool newSheet = job.size() > 0 && (copy > 0 ? firstOfCopy : !args.continueSheets);
            const int used = (skip + job.size()) % cells;
            const int position = newSheet ? 0 : used;
            built.create(inputsAt(paper, position));
            const int printed = printedCount(built);
            if (printed == 0)
            {
                protocol.nothingReason = nothingReason(args, built.isOverflow());
                if (built.isOverflow())
                    return error(io, quCLI_USAGE, protocol.path + ": " + protocol.nothingReason);
                continue;
            }
            if (newSheet && used != 0)
                for (int k = used; k < cells; ++k)
                    job.append(quPrint());
            if (copy == 0)
            {
                protocol.firstLabel = job.size();
                protocol.labels = built.size();
                protocol.printed = printed;
                protocol.firstSheet = (skip + job.size()) / cells + 1;
                protocol.lastSheet = (skip + job.size() + built.size() - 1) / cells + 1;
            }
            for (int k = 0; k < built.size(); ++k)
                job.append(*built.get(k));
            if (job.isOverflow())
                return error(io, quCLI_USAGE,
                             wxString::Format("the call asks for more than %d labels in all (fewer --copies?)",
                                              quPrintM::s_iMaxLabels));
            report.printed += printed;
            firstOfCopy = false;
            anyLabels = true;
        }
    }

    for (const quCliProtocolReport& protocol : report.protocols)
        if (!protocol.nothingReason.empty())
        {
            const wxString message = "Nothing to print in " + protocol.path + ": " + protocol.nothingReason;
            if (anyLabels)
                warn(io, message);
            else
                say(io.err, "quillon: " + message);
        }
    if (!anyLabels)
        return quCLI_NOTHING;
    report.sheets = quSheet_pageCount(job, paper);

    const wxString where = wxString::Format("%s of \"%s\"", plural(report.sheets, "sheet", "sheets"),
                                            report.paperName);
    if (args.dryRun)
    {
        for (const quCliProtocolReport& protocol : report.protocols)
        {
            if (!protocol.nothingReason.empty())
            {
                say(io.out, protocol.path + ": nothing to print: " + protocol.nothingReason);
                continue;
            }
            const wxString sheets = protocol.firstSheet == protocol.lastSheet
                                        ? wxString::Format("sheet %d", protocol.firstSheet)
                                        : wxString::Format("sheets %d to %d", protocol.firstSheet, protocol.lastSheet);
            say(io.out, protocol.path + ": " + plural(protocol.printed, "label", "labels") + " on " + sheets);
            wxString ignored;
            prepareProtocol(protocol.path, args, why, ignored);
            describeKinds(inputsAt(paper, 0), io.out);
        }
        wxString total = "In all: " + plural(report.printed, "label", "labels") + " on " + where +
                         wxString::Format(", starting at row %d, column %d", paper.offsetY + 1, paper.offsetX + 1);
        if (args.copies > 1)
            total += wxString::Format(" (%d copies)", args.copies);
        if (args.action == quCliAction::PRINT)
            total += args.printer.empty() ? ", for the default printer" : ", for the printer \"" + args.printer + "\"";
        say(io.out, total + ". Dry run: nothing was " +
                        (args.action == quCliAction::PRINT ? "sent." : "written."));
        return quCLI_OK;
    }

    quPdfRequest request;
    request.paper = paper;
    request.dateOrient = report.dateOrient;
    // Labels that can only be drawn cut are named just before the pages are
    // written; the job goes on. They are measured with the fonts the PDF is
    // drawn with, so a dry run, or a print that no queue takes, opens no
    // font and does not say.
    auto warnCut = [&]() {
        const quFitReport fit = quPdf_fitReport(job, request);
        report.cutLabels = fit.cutLabels;
        if (fit.cutLabels > 0)
            warn(io, fit.message() + " (cut at the label's edge)");
    };
    if (args.action == quCliAction::EXPORT)
    {
        report.output = args.output;
        warnCut();
        if (!quPdf_export(job, request, args.output, &why))
            return error(io, quCLI_USAGE, "cannot write " + args.output + ": " + why);
        say(io.out, "Wrote " + args.output + ": " + plural(report.printed, "label", "labels") + " on " + where);
        return quCLI_OK;
    }

    // Print: the queue first, then the pages as a PDF handed to it.
    quPrintService service(args.timeoutSeconds);
    quPrinterInfo printer;
    if (!service.findPrinter(args.printer, printer, why))
        return error(io, quCLI_PRINTING, "cannot print: " + why);
    report.printer = printer.name;
    if (!printer.refusal().empty())
        return error(io, quCLI_PRINTING, "cannot print: " + printer.refusal());
    const wxString temp = wxFileName::CreateTempFileName(wxFileName::GetTempDir() + "/quillon-");
    if (temp.empty())
        return error(io, quCLI_PRINTING, "cannot print: no temporary file for the pages in " +
                                             wxFileName::GetTempDir());
    wxString title;
    for (const quCliProtocolReport& protocol : report.protocols)
        if (protocol.nothingReason.empty())
            title += (title.empty() ? "" : ", ") + wxFileName(protocol.path).GetName();
    request.title = title;
    warnCut();
    int status = quCLI_OK;
    if (!quPdf_export(job, request, temp, &why))
        status = error(io, quCLI_PRINTING, "cannot print: the pages could not be written to " + temp + ": " + why);
    else if (!service.printPdf(printer, temp, title, report.jobId, why))
        status = error(io, quCLI_PRINTING, "cannot print: " + why);
    wxRemoveFile(temp);
    if (status != quCLI_OK)
        return status;
    say(io.out, wxString::Format("Sent %s (%s) to the printer \"%s\" as job %d",
                                 plural(report.sheets, "sheet", "sheets"),
                                 plural(report.printed, "label", "labels"), printer.name, report.jobId));
    return quCLI_OK;
}
