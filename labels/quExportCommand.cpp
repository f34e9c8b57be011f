#include "labels/quExportCommand.h"

#include <cstdio>
#include <wx/filefn.h>
#include <wx/app.h>
#include <wx/init.h>

#include "core/CXLog.h"
#include "core/quText.h"
#include "labels/quLabelPainter.h"
#include "labels/quPdfExport.h"
#include "labels/quPrintM.h"
#include "model/quProtocol.h"

const char* const quExportUsage =
    "quillon --export-pdf OUT.pdf [--paper NAME] [--option KEY=VALUE]... PROTOCOL.xml\n"
    "       quillon --export-pdf OUT.pdf [--paper NAME] --test-sheet";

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
                quOptions scratch;
                wxString why;
                if (!value.Contains("="))
                    error = "--option takes KEY=VALUE, not \"" + value + "\"";
                else if (!known)
                    error = "there is no option \"" + key + "\"";
                else if (!quOptions_setText(scratch, *known, value.AfterFirst('='), &why))
                    error = why;
                if (!error.empty())
                    return false;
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
        if (!stored.empty() && wxFileExists(quPaper_path(stored)))
            quPaper_loadFile(quPaper_path(stored), paper);
        return true;
    }
    const std::vector<wxString> names = quPaper_names();
    for (const wxString& known : names)
        if (known == name)
            return quPaper_loadFile(quPaper_path(name), paper, &error);
    if (wxFileExists(name) && quPaper_loadFile(name, paper))
        return true;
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
int exportTestSheet(const quExportArgs& args)
{
    wxString why;
    quPaperValues paper;
    if (!choosePaper(args.paper, paper, why))
        return fail(why);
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
    if (!why.empty())
        fprintf(stderr, "quillon: warning: %s\n", quLogText(why).c_str());
    quPdfRequest request;
    if (!choosePaper(args.paper, request.paper, why))
        return fail(why);
    quProtocol_paper() = request.paper;
    for (const auto& option : args.options)
        quOptions_setText(quProtocol_options(), *quOptions_findKey(option.first), option.second);
    request.dateOrient = quProtocol_options().dateOrient;

    quPrintM& labels = quPrintM::instance();
    labels.create();
    if (quSheet_pageCount(labels, request.paper) > 0)
    {
        const wxString cut = quPdf_fitReport(labels, request).message();
        if (!cut.empty())
            fprintf(stderr, "quillon: warning: %s (cut at the label's edge)\n", quLogText(cut).c_str());
    }
    if (!quPdf_export(labels, request, args.output, &why))
        return fail("cannot export " + args.output + ": " + why);
    fprintf(stdout, "Wrote %s: %d pages, %d labels\n", quLogText(args.output).c_str(),
            quSheet_pageCount(labels, request.paper), labels.getPrintNum());
    return 0;
}

bool quCommandLine_run(int argc, char** argv, int& status)
{
    std::vector<wxString> args;
    for (int i = 1; i < argc; ++i)
        args.push_back(quFromFileText(argv[i]));
    quExportArgs exportArgs;
    wxString error;
    const bool argsOk = quExport_parseArgs(args, exportArgs, error);
    if (!exportArgs.requested)
        return false;

    // The toolkit's base only: no application object of the window program.
    wxAppConsole::SetInitializerFunction(nullptr);
    wxInitializer base;
    if (!base.IsOk())
    {
        fprintf(stderr, "quillon: cannot start\n");
        status = 1;
        return true;
    }
    for (const wxString& arg : args)
        if (arg == "--log")
            g_cLog.create();
    if (!argsOk)
    {
        fprintf(stderr, "quillon: %s\nusage: %s\n", error.utf8_str().data(), quExportUsage);
        status = 2;
        return true;
    }
    status = quExport_run(exportArgs);
    return true;
}
