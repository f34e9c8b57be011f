/*
 * Submits a PDF file to a CUPS printer and hands back either the job number or the reason CUPS
 * gives for refusing it.
 */
#include "labels/quPrintQueue.h"

#include <cups/cups.h>
#include <string>

#include "core/quText.h"

bool quPrintQueue_sendPdf(const wxString& pdf, const wxString& printer, const wxString& title, int copies, int& job,
                          wxString& why)
{
    cups_option_t* options = nullptr;
    int count = 0;
    count = cupsAddOption("document-format", "application/pdf", count, &options);
    // A count of 1 or below adds no option.
    if (copies > 1)
        count = cupsAddOption("copies", std::to_string(copies).c_str(), count, &options);
    job = cupsPrintFile(quToFileText(printer).c_str(), quToFileText(pdf).c_str(), quToFileText(title).c_str(),
                        count, options);
    cupsFreeOptions(count, options);
    // cupsPrintFile returns 0 on failure, so job is 0 whenever the result is false.
    if (job > 0)
        return true;
    why = quFromFileText(cupsLastErrorString());
    return false;
}
