#include "print/quPrintCommands.h"

#include <algorithm>

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/print.h>
#include <wx/printdlg.h>

#include "core/quOutputFile.h"
#include "core/quUserInput.h"
#include "core/quXml.h"
#include "core/quXmlFile.h"
#include "labels/quPrintM.h"
#include "model/quDocument.h"
#include "print/quHistoryWindow.h"
#include "print/quPreviewFrame.h"
#include "print/quPrintout.h"
#include "service/quPrintService.h"

namespace
{
std::function<void(const wxString&)>& statusSink()
{
    static std::function<void(const wxString&)> s_sink;
    return s_sink;
}

void status(const wxString& text)
{
    if (statusSink())
        statusSink()(text);
}

wxString pagesText(int pages)
{
    return wxString::Format(pages == 1 ? "%d page" : "%d pages", pages);
}

// Only the labels of pages `from` to `to` (from 1).
void keepPages(quHistoryJob& job, int from, int to)
{
    std::vector<quHistoryLabel> kept;
    for (const quHistoryLabel& label : job.labels)
        if (label.page >= from && label.page <= to)
            kept.push_back(label);
    job.labels.swap(kept);
    job.labelCount = static_cast<int>(job.labels.size());
}

// What the run of a job from the window asks of the user: whether to go on
// with labels cut at their edge (the question under `caption`, ending with
// `question`), and what the print history has to say.
quJob::Hooks windowHooks(const wxString& caption, const wxString& question, wxWindow* parent)
{
    quJob::Hooks hooks;
    hooks.goOnWithCut = [=](const quFitReport& fit) {
        const wxString text = fit.message() +
                              ".\nTheir texts are drawn at the smallest size and cut at the label's edge.\n\n" +
                              question;
        return quDialog_message(text, caption, wxYES_NO | wxICON_WARNING, parent) == wxYES;
    };
    hooks.tellHistory = [=](const wxString& message, bool problem) {
        quDialog_message(message, "Print History", wxOK | (problem ? wxICON_WARNING : wxICON_INFORMATION), parent);
    };
    return hooks;
}

// True when the printout has pages; otherwise tells the user why nothing
// would be printed.
bool hasPages(const quPrintout& printout, const wxString& caption, wxWindow* parent)
{
    const wxString nothing = printout.getNothingToPrintReason();
    if (nothing.empty())
        return true;
    status(printout.getLabels().size() == 0 ? wxString("Nothing ticked") : nothing.BeforeFirst('\n'));
    quDialog_message(nothing, caption, wxOK | wxICON_INFORMATION, parent);
    return false;
}

// When the open protocol links a protocol that cannot be read, its points
// are missing from the labels: the user is told and chooses. True to go on
// (no such link, or the user prints without its points).
bool goOnWithoutLink(const wxString& caption, const wxString& verb, wxWindow* parent)
{
    const wxString link = quDocument_window().options.link0;
    if (link.empty())
        return true;
    quDocument probe;
    wxString why;
    if (probe.addLinked(link, &why))
        return true;
    const wxString text = "The protocol links the protocol " + link + ", which cannot be read: " + why +
                          ".\nIts points are missing from the labels.\n\n" + verb +
                          " without them? (No: nothing is " + (verb == "Preview" ? "shown" : verb.Lower() + "ed") +
                          "; Link on the Options page names the protocol again.)";
    if (quDialog_message(text, caption, wxYES_NO | wxNO_DEFAULT | wxICON_WARNING, parent) == wxYES)
        return true;
    status("Nothing done: the linked protocol " + link + " cannot be read");
    return false;
}

// Runs the job of a window command; says in the status bar and, for a
// failure, in a message what happened. True when it was sent.
bool runFromWindow(quJob& job, quJobOutput& output, const wxString& caption, const wxString& question,
                   wxWindow* parent, quHistoryJob* recorded = nullptr)
{
    wxString why;
    switch (job.run(output, windowHooks(caption, question, parent), why, recorded))
    {
    case quJob::Result::UNRECORDED: // the user was told by the history hook
    case quJob::Result::DONE:
        return true;
    case quJob::Result::NOTHING:
        status("Nothing printed");
        quDialog_message(why, caption, wxOK | wxICON_INFORMATION, parent);
        return false;
    case quJob::Result::STOPPED:
        status(caption + ": cancelled, nothing was printed");
        return false;
    case quJob::Result::FAILED:
        status(caption + ": failed");
        quDialog_message(why, caption, wxOK | wxICON_ERROR, parent);
        return false;
    }
    return false;
}

// The preview's own print button prints like Print, on the job road: the
// job is announced (its labels get their sample IDs) before the toolkit
// prints it, and confirmed after.
class quRecordingPreview : public wxPrintPreview
{
public:
    using wxPrintPreview::wxPrintPreview;
    bool Print(bool interactive) override
    {
        auto* printout = dynamic_cast<quPrintout*>(GetPrintoutForPrinting());
        if (!printout)
            return wxPrintPreview::Print(interactive);
        // The toolkit's print, as this job's output.
        class Output : public quDialogOutput
        {
        public:
            Output(quRecordingPreview& preview, bool interactive)
                : quDialogOutput(preview.GetFrame()), m_preview(preview), m_interactive(interactive)
            {
            }
            bool send(const quJob&, wxString& why) override
            {
                why.clear();
                if (!m_preview.wxPrintPreview::Print(m_interactive))
                    return false;
                setUsed(m_preview.GetPrintDialogData());
                return true;
            }

        private:
            quRecordingPreview& m_preview;
            bool m_interactive;
        } output(*this, interactive);
        quJob::Hooks hooks = windowHooks("Printing", wxString(), GetFrame());
        hooks.goOnWithCut = nullptr; // asked when the preview opened
        wxString why;
        return printout->getJob().run(output, hooks, why) == quJob::Result::DONE;
    }
};

// Whether a PDF may be written to `path`: never over the open protocol, a
// paper file, the print history or anything else that is no PDF (the
// writer's rule, asked before anything is drawn). Otherwise the user is told
// why, after `what` ("The labels were not exported"), and that nothing was
// written.
bool exportTargetAllowed(const wxString& path, const wxString& what, wxWindow* parent)
{
    wxString why;
    const wxString protocol = quDocument_window().file();
    if (!protocol.empty() && quXmlSameFile(path, protocol))
        why = path + " is the open protocol";
    else if (!quOutput_check(path, quOutputKind::PDF, why))
        why.Trim();
    else
        return true;
    status("Nothing exported: " + why.BeforeFirst('\n'));
    quDialog_message(what + ": " + why + ".\n\nNothing was written. Choose a PDF file (a name ending in .pdf) "
                            "that is new or an earlier export.",
                     "Export PDF", wxOK | wxICON_ERROR, parent);
    return false;
}

// The text of the history's next cell as a sentence.
wxString sentence(const wxString& text)
{
    return text.Left(1).Upper() + text.Mid(1) + ".";
}

// The printer the print dialog proposes: the one the last print of this
// session went to, else the print service's default queue; empty when
// neither is known.
wxString proposedPrinter()
{
    const wxString last = g_pPrintData ? g_pPrintData->GetPrinterName() : wxString();
    if (!last.empty())
        return last;
    // Asked briefly: a service that does not answer only means no offer.
    quPrintService service(5);
    quPrinterInfo queue;
    wxString why;
    return service.findPrinter(wxString(), queue, why) ? queue.name : wxString();
}

// Where the labels of `printout` start, on the printer the print dialog
// proposes (`printer`) or in PDF files: at the first cell set on the Paper
// page, or, when the paper's last sheet there is partly used, at its next
// free cell if the user takes it (the question under `caption`; `started`
// then says where). Labels on a paper without a file name, or for a printer
// not known, are on no sheet the history can follow: nothing is asked.
// False when the user cancelled.
bool chooseFirstCell(quPrintout& printout, bool printer, const wxString& caption, wxWindow* parent,
                     wxString& started)
{
    started.clear();
    const quJob& job = printout.getJob();
    const quPaperValues& paper = job.paper();
    if (job.paperName().empty() || !wxFileExists(quHistory().path()))
        return true;
    const wxString output = printer ? proposedPrinter() : wxString();
    if (printer && output.empty())
        return true;
    const quHistoryNextCell next = quPrint_nextCell(job.paperName(), output, paper.cells(), paper.rows, parent);
    if (!quPrint_offersNextCell(next, paper.offsetX, paper.offsetY))
        return true;
    switch (quDialog_nextCell(parent, caption, sentence(next.text), paper.offsetY, paper.offsetX))
    {
    case wxYES:
        printout.setFirstCell(next.offsetX, next.offsetY);
        started = wxString::Format(", from row %d, column %d", next.offsetY + 1, next.offsetX + 1);
        return true;
    case wxCANCEL:
        return false;
    default: // kept
        return true;
    }
}

// A job of the test sheet of the window's paper.
quJob testSheetJob()
{
    const quDocument& document = quDocument_window();
    return quJob::testSheet(document.paper, document.options.paperChoice);
}

// True when the test sheet can be laid out; otherwise tells the user why not.
bool testSheetFits(const quJob& job, const wxString& caption, wxWindow* parent)
{
    const wxString problem = job.nothingToPrint();
    if (problem.empty())
        return true;
    quDialog_message("The test sheet cannot be laid out on this paper: " + problem.AfterFirst(':').Trim(false) + ".",
                     caption, wxOK | wxICON_INFORMATION, parent);
    return false;
}
} // namespace

wxString quPrint_exportName(const quDocument& document)
{
    // The protocol and the sampling date: the export of another day's round
    // does not take the same name.
    const wxString name = document.file().empty() ? wxString("labels") : wxFileName(document.file()).GetName();
    const wxDateTime date = document.options.date.IsValid() ? document.options.date : wxDateTime::Today();
    return name + " " + date.FormatISODate() + ".pdf";
}

bool quPrint_offersNextCell(const quHistoryNextCell& next, int offsetX, int offsetY)
{
    return next.continues && (next.offsetX != offsetX || next.offsetY != offsetY);
}

quHistoryNextCell quPrint_nextCell(const wxString& paperName, const wxString& printer, int cells, int rows,
                                   wxWindow* parent)
{
    quHistory history;
    quHistorySheetUse use;
    // A workspace without a history has no sheet on record; none is made
    // just to look.
    if (wxFileExists(history.path()) && history.open())
    {
        // Jobs that waited in the pending file were added on the way.
        const wxString message = history.takeMessage();
        if (!message.empty())
            quDialog_message(message, "Print History", wxOK | wxICON_INFORMATION, parent);
        use = history.lastSheet(paperName, printer);
        if (history.readFailed())
            use = quHistorySheetUse();
    }
    return quHistory_nextCell(use, paperName, printer, cells, rows);
}

void quPrintCommand_setStatusSink(std::function<void(const wxString&)> sink)
{
    statusSink() = std::move(sink);
}

// ---- The print dialog as an output ----

quDialogOutput::quDialogOutput(wxWindow* parent) : m_pParent(parent), m_pUsed(new wxPrintDialogData) {}

quDialogOutput::~quDialogOutput()
{
    delete m_pUsed;
}

void quDialogOutput::setUsed(const wxPrintDialogData& used)
{
    *m_pUsed = used;
}

bool quDialogOutput::send(const quJob& job, wxString& why)
{
    why.clear();
    quPrintResult result;
    if (job.kind() == quJob::Kind::TEST_SHEET)
    {
        quTestSheetPrintout printout(job.paper());
        result = quPrint_withDialog(printout, m_pParent, *m_pUsed);
    }
    else
    {
        quPrintout printout(job.title.utf8_str(), job);
        printout.setDrawRect(false);
        result = quPrint_withDialog(printout, m_pParent, *m_pUsed);
    }
    switch (result)
    {
    case quPRINT_DONE:
        return true;
    case quPRINT_ERROR:
        why = quPrint_failedText;
        return false;
    case quPRINT_CANCELLED:
        m_bCancelled = true;
        return false;
    }
    return false;
}

void quDialogOutput::describe(quHistoryJob& job) const
{
    // A copy: the toolkit's getters are not all const.
    wxPrintDialogData data(*m_pUsed);
    const int from = data.GetFromPage(), to = data.GetToPage();
    if (!data.GetAllPages() && from >= 1 && to >= from && (from > 1 || to < job.pages))
        keepPages(job, from, to);
    job.printer = data.GetPrintData().GetPrinterName();
    // The dialog data and its print data each carry a copy count; the
    // print dialog sets one of them.
    job.copies = std::max(1, std::max(data.GetNoCopies(), data.GetPrintData().GetNoCopies()));
}

const char* const quPrint_failedText =
    "There was a problem printing.\nPerhaps your current printer is not set correctly?";

quPrintResult quPrint_withDialog(wxPrintout& printout, wxWindow* parent, wxPrintDialogData& used)
{
    wxPrintDialogData data(*g_pPrintData);
    wxPrinter printer(&data);
    const quPrintResult result = quDialog_print(printer, parent, printout);
    if (result == quPRINT_DONE)
    {
        *g_pPrintData = printer.GetPrintDialogData().GetPrintData();
        used = printer.GetPrintDialogData();
    }
    return result;
}

// ---- The commands ----

void quPrintCommand_print(wxWindow* parent)
{
    if (!goOnWithoutLink("Printing", "Print", parent))
        return;
    quPrintout printout("Quillon Printout");
    if (!hasPages(printout, "Printing", parent))
        return;
    // The toolkit's print dialog prints the pages as soon as the user closes
    // it: the printer chosen there is known only once the labels are on
    // their sheets. The first cell is settled before, on the printer the
    // dialog proposes; a print sent to another one starts where it was
    // asked to all the same.
    wxString started;
    if (!chooseFirstCell(printout, true, "Printing", parent, started))
    {
        status("Printing cancelled: nothing was printed");
        return;
    }
    quJob& job = printout.getJob();
    job.command = "Print";
    quDialogOutput output(parent);
    wxString why;
    switch (job.run(output, windowHooks("Printing", "Print them anyway?", parent), why))
    {
    case quJob::Result::UNRECORDED: // the user was told by the history hook
    case quJob::Result::DONE:
        status("Printed " + pagesText(job.sheets()) + started);
        break;
    case quJob::Result::NOTHING:
        status("Nothing printed");
        quDialog_message(why, "Printing", wxOK | wxICON_INFORMATION, parent);
        break;
    case quJob::Result::STOPPED:
        // The user's own cancel needs no message box.
        status(output.wasCancelled() ? "Printing cancelled: nothing was printed"
                                     : "Not printed: the labels that do not fit were not printed");
        break;
    case quJob::Result::FAILED:
        status("Printing failed");
        quDialog_message(why, "Printing", wxOK, parent);
        break;
    }
}

void quPrintCommand_preview(wxWindow* parent)
{
    if (!goOnWithoutLink("Previewing", "Preview", parent))
        return;
    wxPrintDialogData printDialogData(*g_pPrintData);
    quPrintout* printed = new quPrintout("Quillon Printout");
    printed->setDrawRect(false);
    printed->getJob().command = "Print";
    quPrintout* shown = new quPrintout("Quillon Printout");
    shown->setDrawRect(true);
    // The toolkit's preview of zero pages says nothing useful: say why.
    const quFitReport fit = shown->getJob().fitReport();
    if (!hasPages(*shown, "Previewing", parent) ||
        (fit.cutLabels > 0 && !windowHooks("Previewing", "Preview them anyway?", parent).goOnWithCut(fit)))
    {
        delete printed;
        delete shown;
        return;
    }
    wxPrintPreview* preview = new quRecordingPreview(shown, printed, &printDialogData);
    if (!preview->IsOk())
    {
        delete preview;
        quDialog_message("There was a problem previewing.\nPerhaps your current printer is not set correctly?",
                         "Previewing", wxOK, parent);
        return;
    }
    quPreviewFrame* frame = new quPreviewFrame(preview, parent, "Quillon Print Preview");
    frame->prepare();
    frame->Show(true);
    // The keys go to the preview (zoom, pages, Escape), not to the window
    // it came from.
    frame->Raise();
    status("Preview of " + pagesText(shown->getPageCount()));
}

void quPrintCommand_pageSetup(wxWindow* parent)
{
    *g_pPageSetupData = *g_pPrintData;
    wxPageSetupDialog dialog(parent, g_pPageSetupData);
    const int answer = quDialog_pageSetup(dialog);
    *g_pPrintData = dialog.GetPageSetupDialogData().GetPrintData();
    *g_pPageSetupData = dialog.GetPageSetupDialogData();
    status(answer == wxID_OK ? wxString("Page setup changed for the next prints") : wxString("Page setup unchanged"));
}

void quPrintCommand_exportPdf(wxWindow* parent)
{
    if (!goOnWithoutLink("Export PDF", "Export", parent))
        return;
    quPrintout printout("Quillon Printout");
    if (!hasPages(printout, "Export PDF", parent))
        return;
    quJob& job = printout.getJob();
    job.command = "Export PDF";
    // Cut labels are asked about before the file is chosen.
    const quFitReport fit = job.fitReport();
    if (fit.cutLabels > 0 && !windowHooks("Export PDF", "Export them anyway?", parent).goOnWithCut(fit))
    {
        status("Nothing exported");
        return;
    }
    // Exports continue the last sheet of PDF files, whatever their file.
    wxString started;
    if (!chooseFirstCell(printout, false, "Export PDF", parent, started))
    {
        status("Nothing exported");
        return;
    }
    const quDocument& document = quDocument_window();
    wxString path;
    if (!quDialog_pdfFile(parent, "Export Labels as PDF", quPrint_exportName(document), path))
    {
        status("Nothing exported");
        return;
    }
    if (!exportTargetAllowed(path, "The labels were not exported", parent))
        return;
    quPdfOutput output(path);
    wxString why;
    quJob::Hooks hooks = windowHooks("Export PDF", "Export them anyway?", parent);
    hooks.goOnWithCut = nullptr; // asked above
    switch (job.run(output, hooks, why))
    {
    case quJob::Result::UNRECORDED: // the user was told by the history hook
    case quJob::Result::DONE:
        status(wxString::Format("Exported %s (%d labels) to %s", pagesText(job.sheets()), job.labels().size(), path) +
               started);
        break;
    case quJob::Result::STOPPED:
        status("Nothing exported");
        break;
    case quJob::Result::NOTHING:
    case quJob::Result::FAILED:
        status("Nothing exported");
        quDialog_message("The labels were not exported to " + path + ":\n" + why, "Export PDF",
                         wxOK | wxICON_ERROR, parent);
        break;
    }
}

void quPrintCommand_printTestSheet(wxWindow* parent)
{
    quJob job = testSheetJob();
    if (!testSheetFits(job, "Printing", parent))
        return;
    quDialogOutput output(parent);
    if (runFromWindow(job, output, "Printing", wxString(), parent))
        status("Printed the test sheet");
}

void quPrintCommand_exportTestSheet(wxWindow* parent)
{
    quJob job = testSheetJob();
    if (!testSheetFits(job, "Export PDF", parent))
        return;
    const wxString choice = quDocument_window().options.paperChoice;
    const wxString name = (choice.empty() ? wxString("paper") : choice) + " test sheet.pdf";
    wxString path;
    if (!quDialog_pdfFile(parent, "Export Test Sheet as PDF", name, path))
    {
        status("No test sheet exported");
        return;
    }
    if (!exportTargetAllowed(path, "The test sheet was not exported", parent))
        return;
    quPdfOutput output(path);
    wxString why;
    if (job.run(output, quJob::Hooks(), why) == quJob::Result::DONE)
    {
        status("Exported the test sheet to " + path);
        return;
    }
    status("No test sheet exported");
    quDialog_message("The test sheet was not exported to " + path + ":\n" + why, "Export PDF", wxOK | wxICON_ERROR,
                     parent);
}

void quPrintCommand_printCalibrationSheet(wxWindow* parent)
{
    const quDocument& document = quDocument_window();
    quJob job = quJob::calibrationSheet(document.paper, document.options.paperChoice);
    job.command = "Print Calibration Sheet";
    quDialogOutput output(parent);
    if (runFromWindow(job, output, "Printing", "Print it anyway?", parent))
        status("Printed the calibration sheet");
}

void quPrintCommand_addPendingJobs(wxWindow* parent)
{
    quHistory history;
    if (history.pendingCount() == 0)
        return;
    history.open();
    const wxString message = history.takeMessage();
    if (!message.empty())
        quDialog_message(message, "Print History", wxOK | wxICON_INFORMATION, parent);
}

bool quPrintCommand_reprint(const quHistoryJob& original, const std::vector<int>& numbers, int row, int col,
                            const wxString& pdf, wxWindow* parent, long long& recorded, wxString& why)
{
    why.clear();
    recorded = 0;
    quJob job;
    if (!quJob::reprint(original, numbers, row, col, job, why))
        return false;
    job.command = "Reprint of job " + wxString::Format("%lld", original.id);
    if (!numbers.empty())
        job.command += ", labels " + quInput_labelNumbersText(numbers);
    std::unique_ptr<quJobOutput> output;
    if (pdf.empty())
        output = std::make_unique<quDialogOutput>(parent);
    else
        output = std::make_unique<quPdfOutput>(pdf);
    quHistoryJob rec;
    quJob::Hooks hooks = windowHooks("Reprint", pdf.empty() ? "Print them anyway?" : "Export them anyway?", parent);
    hooks.goOnWithVoided = [parent](const std::vector<wxString>& voided) {
        return quDialog_reprintVoided(parent, voided) == wxYES;
    };
    switch (job.run(*output, hooks, why, &rec))
    {
    case quJob::Result::UNRECORDED: // the user was told by the history hook
    case quJob::Result::DONE:
        recorded = rec.id;
        return true;
    case quJob::Result::STOPPED:
        why.clear();
        return false;
    case quJob::Result::NOTHING:
    case quJob::Result::FAILED:
        return false;
    }
    return false;
}
