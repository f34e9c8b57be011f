/*
 * Runs the program as a command that writes a protocol's labels into a PDF file without opening a
 * window for it. quExport_parseArgs first decides whether an export is asked for at all and sorts
 * the arguments; quExport_run then loads the protocol, chooses the paper and writes the file. The
 * protocol must be loaded before the printout is made and the labels are counted. Problems go to
 * stderr with exit status 1, the result to stdout with 0.
 */
#include "print/quExportCommand.h"

#include <cstdio>
#include <wx/filefn.h>
#include <wx/listbox.h>

#include "core/quText.h"
#include "labels/quPrintM.h"
#include "model/quProtocol.h"
#include "print/plPaper.h"
#include "print/quPdfExport.h"
#include "print/quPrintout.h"

const char* const quExportUsage = "quillon --export-pdf OUT.pdf [--paper NAME] PROTOCOL.xml";

bool quExport_parseArgs(const std::vector<wxString>& args, quExportArgs& out, wxString& error)
{
    // Cleared first, so that nothing of an earlier call stays in `out`.
    out = quExportArgs();
    for (const wxString& arg : args)
        if (arg == "--export-pdf")
            out.requested = true;
    // Without --export-pdf the arguments are not judged here: the call succeeds with `requested`
    // false, even if some option is unknown.
    if (!out.requested)
        return true;

    std::vector<wxString> positional;
    for (size_t i = 0; i < args.size(); ++i)
    {
        const wxString& arg = args[i];
        if (arg == "--export-pdf" || arg == "--paper")
        {
            // A following option is not taken as the value: "--export-pdf --paper A" fails with
            // "--export-pdf needs a value". When an option is given twice, the later value stays.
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
    // Exactly one argument must be left over once options and their values are taken out.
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

// Chooses the paper: a name listed on the Paper page, else a paper file.
bool choosePaper(const wxString& name, wxString& error)
{
    plPaper* page = plPaper::instance();
    // The choice is set and then read back: if it did not become `name`, the name is not on the
    // list and is tried as a file. The error names the listed papers, to help with a misspelt one.
    page->setPaperChoiceStr(name);
    if (page->getPaperChoiceStr() == name)
        return true;
    if (wxFileExists(name) && page->createXml(name))
        return true;
    wxString known;
    for (unsigned i = 0; i < page->getPaperList()->GetCount(); ++i)
        known += (known.empty() ? "" : ", ") + ("\"" + page->getPaperList()->GetString(i) + "\"");
    error = "there is no paper \"" + name + "\" (papers in the Paper folder: " +
            (known.empty() ? wxString("none") : known) + ")";
    return false;
}
} // namespace

int quExport_run(const quExportArgs& args)
{
    wxString why;
    if (!quPrint_createXml(args.protocol, &why))
        return fail("cannot read the protocol " + args.protocol + ": " + why);
    // After a successful load `why` may still hold text. That is a warning and does not stop the
    // export.
    if (!why.empty())
        fprintf(stderr, "quillon: warning: %s\n", quLogText(why).c_str());
    if (!args.paper.empty() && !choosePaper(args.paper, why))
        return fail(why);

    quPrintout printout("Quillon Printout");
    printout.setDrawRect(false);
    const int labels = quPrint_getPrintNum();
    if (!quPdf_export(printout, args.output, &why))
        return fail("cannot export " + args.output + ": " + why);
    fprintf(stdout, "Wrote %s: %d pages, %d labels\n", quLogText(args.output).c_str(), printout.getPageCount(),
            labels);
    return 0;
}
