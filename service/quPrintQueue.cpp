#include "service/quPrintQueue.h"

#include "service/quPrintService.h"

bool quPrintQueue_sendPdf(const wxString& pdf, const wxString& printer, const wxString& title, int copies, int& job,
                          wxString& why)
{
    // The same way to the print service as "quillon print": a time limit on
    // every request, and a stopped or refusing queue is refused up front
    // rather than left holding the job.
    quPrintService service;
    quPrinterInfo queue;
    job = 0;
    return service.findPrinter(printer, queue, why) && service.printPdf(queue, pdf, title, job, why, copies);
}
