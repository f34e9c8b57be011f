/*
 * Puts finished prints and PDF exports into the print history, and prints or exports recorded jobs
 * again. Each road builds a quHistoryJob from the labels and the paper, adds what only the output
 * knows (printer, copies and page range, or the PDF path) and hands it to quPrintRecord_job, which
 * also shows what the history has to say. The record comes after the output, so a cancelled or
 * failed reprint leaves no entry. Printing through the dialog starts from the shared g_pPrintData
 * and updates it only when the print is done.
 */
#include "print/quPrintRecord.h"

#include <algorithm>

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/print.h>
#include <wx/printdlg.h>

#include "model/quDocState.h"
#include "history/quHistoryFormat.h"
#include "labels/quLabelPainter.h"
#include "job/quPrintJob.h"
#include "labels/quPrintM.h"
#include "model/quProtocol.h"
#include "print/quDialogs.h"
#include "print/quPrintout.h"
#include "core/quXml.h"

namespace
{
// Only the labels of pages `from` to `to` (from 1).
void keepPages(quHistoryJob& job, int from, int to)
{
    // The kept labels stay in their order and keep their original page numbers; job.pages is left
    // as it was.
    std::vector<quHistoryLabel> kept;
    for (const quHistoryLabel& label : job.labels)
        if (label.page >= from && label.page <= to)
            kept.push_back(label);
    job.labels.swap(kept);
    // The count must follow the list, or the record would claim labels that were not printed.
    job.labelCount = static_cast<int>(job.labels.size());
}

// What the print dialog chose: the page range, the printer, the copies.
void takeDialogChoices(quHistoryJob& job, wxPrintDialogData data)
{
    const int from = data.GetFromPage(), to = data.GetToPage();
    // A range that covers the whole job filters nothing: of 5 pages, 1 to 5 keeps all labels,
    // while 2 to 3 keeps those of pages 2 and 3.
    if (!data.GetAllPages() && from >= 1 && to >= from && (from > 1 || to < job.pages))
        keepPages(job, from, to);
    job.printer = data.GetPrintData().GetPrinterName();
    // The dialog data and its print data each carry a copy count; the
    // print dialog sets one of them.
    job.copies = std::max(1, std::max(data.GetNoCopies(), data.GetPrintData().GetNoCopies()));
}
} // namespace

// Returns the id of the new record, or 0 when the history did not record the job. The history's
// message is shown in both cases, as a warning in the second, so callers need not tell the user
// again.
long long quPrintRecord_job(quHistoryJob& job, wxWindow* parent)
{
    quHistory history;
    const bool recorded = history.record(job) == quHISTORY_RECORDED;
    const wxString message = history.takeMessage();
    if (!message.empty())
        quDialog_message(message, "Print History", wxOK | (recorded ? wxICON_INFORMATION : wxICON_WARNING), parent);
    return recorded ? job.id : 0;
}

void quPrintRecord_print(const wxString& command, const quPrintout& printout, const wxPrintDialogData& data,
                         wxWindow* parent)
{
    const quPdfRequest request = printout.pdfRequest();
    quHistoryJob job =
        quPrintJob_document(printout.getLabels(), request.paper, quProtocol_options(), quDoc_getFile());
    job.dateOrient = request.dateOrient;
    job.command = command;
    takeDialogChoices(job, data);
    quPrintRecord_job(job, parent);
}

void quPrintRecord_export(const wxString& command, const quPrintM& labels, const quPdfRequest& request,
                          const wxString& path, wxWindow* parent)
{
    quHistoryJob job = quPrintJob_document(labels, request.paper, quProtocol_options(), quDoc_getFile());
    job.dateOrient = request.dateOrient;
    job.command = command;
    // Made absolute against the current folder, so the recorded path still holds when the program
    // later runs from another one.
    wxFileName file(path);
    file.MakeAbsolute();
    job.pdfPath = file.GetFullPath();
    quPrintRecord_job(job, parent);
}

void quPrintRecord_addPending(wxWindow* parent)
{
    quHistory history;
    // Asked before open(), so that a start with nothing waiting leaves the history unopened.
    if (history.pendingCount() == 0)
        return;
    history.open();
    const wxString message = history.takeMessage();
    if (!message.empty())
        quDialog_message(message, "Print History", wxOK | wxICON_INFORMATION, parent);
}

const char* const quPrint_failedText =
    "There was a problem printing.\nPerhaps your current printer is not set correctly?";

quPrintResult quPrint_withDialog(wxPrintout& printout, wxWindow* parent, wxPrintDialogData& used)
{
    // The dialog works on a copy: after a cancel or an error both g_pPrintData and `used` are
    // unchanged, so callers may rely on `used` only after quPRINT_DONE.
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

// True means the labels went out, even if `recorded` is 0 because the history did not take the
// job.
bool quPrintRecord_reprint(const quHistoryJob& original, const std::vector<int>& numbers, int row, int col,
                           const wxString& pdf, wxWindow* parent, long long& recorded, wxString& why)
{
    why.clear();
    recorded = 0;
    quPrintM list;
    quPaperValues paper;
    if (!quPrintJob_reprintLabels(original, numbers, row, col, list, paper, why))
        return false;
    quHistoryJob job = quPrintJob_reprintJob(original, list, paper);
    job.command = "Reprint of job " + wxString::Format("%lld", original.id);
    if (!numbers.empty())
        job.command += ", labels " + quHistory_labelsText(numbers);
    const wxString title = wxString::Format("Quillon Reprint of Job %lld", original.id);
    quPdfRequest request;
    request.paper = paper;
    request.dateOrient = original.dateOrient;
    request.title = title;
    // Labels cut at their edge are named before they go out again.
    if (!quPrintout_goOnWithCutLabels(list, request, "Reprint",
                                      pdf.empty() ? "Print them anyway?" : "Export them anyway?", parent))
        return false;
    if (!pdf.empty())
    {
        if (!quPdf_export(list, request, pdf, &why))
            return false;
        wxFileName file(pdf);
        file.MakeAbsolute();
        job.pdfPath = file.GetFullPath();
        recorded = quPrintRecord_job(job, parent);
        return true;
    }
    quPrintout printout(title.utf8_str(), paper, original.dateOrient, list);
    printout.setDrawRect(false);
    wxPrintDialogData used;
    switch (quPrint_withDialog(printout, parent, used))
    {
    case quPRINT_DONE:
        // Narrows the record to the pages printed, which are known only now that the dialog has
        // closed.
        takeDialogChoices(job, used);
        recorded = quPrintRecord_job(job, parent);
        return true;
    case quPRINT_ERROR:
        why = quPrint_failedText;
        return false;
    case quPRINT_CANCELLED:
        return false;
    }
    return false;
}
