#pragma once
#include <wx/string.h>

// Sending finished PDF pages to a queue of the system's print service (CUPS)
// without a dialog, for the command line.

// Sends the PDF file `pdf` to the queue `printer` as one job titled `title`
// and returns once the print service has accepted it, with its job number
// in `job`. False with the service's reason (an unknown queue, a service
// that cannot be reached or does not answer in time, a stopped queue or one
// that does not accept jobs, a refused job).
bool quPrintQueue_sendPdf(const wxString& pdf, const wxString& printer, const wxString& title, int copies, int& job,
                          wxString& why);
