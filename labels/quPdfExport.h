#pragma once
#include <wx/string.h>

#include "model/quPaperValues.h"

class quPrintM;

// Writes label sheets into a PDF file: one US Letter page per printed sheet,
// the labels as real text (searchable, any Unicode character), fonts
// embedded, drawn exactly where Print puts them. The file is written beside
// the target and renamed over it when complete, so a failure leaves no
// half-written file. False, with the reason in `why`, when there is nothing
// to print or the file cannot be written.
struct quPdfRequest
{
    quPaperValues paper;
    int dateOrient = 0;
    bool outlines = false; // draw the cell outlines too
    wxString title = "Quillon Printout";
};

bool quPdf_export(const quPrintM& labels, const quPdfRequest& request, const wxString& path,
                  wxString* why = nullptr);
