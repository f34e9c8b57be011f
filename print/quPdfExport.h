#pragma once
#include <wx/string.h>

class quPrintout;

// Writes the pages of a printout into a PDF file: one US Letter page per
// printed sheet, the labels as real text (searchable, any Unicode
// character), fonts embedded. The file is written beside the target and
// renamed over it when complete, so a failure leaves no half-written file.
// False, with the reason in `why`, when there is nothing to print or the
// file cannot be written.
bool quPdf_export(quPrintout& printout, const wxString& path, wxString* why = nullptr);
