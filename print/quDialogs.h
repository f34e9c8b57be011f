#pragma once
#include <functional>
#include <wx/string.h>

class wxFileDialog;
class wxPageSetupDialog;
class wxPrinter;
class wxPrintout;
class wxWindow;

// Every modal question the print and paper commands ask goes through these
// two calls, so that the logic around a dialog runs without showing it:
// tests install hooks that answer instead of the user.

// A message box; returns the button pressed (wxOK, wxYES, wxNO, wxCANCEL).
// Its caption and text also go to the run log.
int quDialog_message(const wxString& text, const wxString& caption, long style, wxWindow* parent);
// Shows a prepared file dialog; true with the chosen full path when the user
// confirmed it.
bool quDialog_file(wxFileDialog& dialog, wxString& path);

// How a print through the platform's print dialog ended.
enum quPrintResult { quPRINT_DONE, quPRINT_CANCELLED, quPRINT_ERROR };
// Prints `printout` with `printer`, showing the print dialog first.
quPrintResult quDialog_print(wxPrinter& printer, wxWindow* parent, wxPrintout& printout);
// Shows the page setup dialog modally; returns how it was closed.
int quDialog_pageSetup(wxPageSetupDialog& dialog);

using quMessageHook = std::function<int(const wxString& text, const wxString& caption, long style, wxWindow* parent)>;
using quFileDialogHook = std::function<bool(wxFileDialog& dialog, wxString& path)>;
using quPrintHook = std::function<quPrintResult(wxPrinter& printer, wxWindow* parent, wxPrintout& printout)>;
using quPageSetupHook = std::function<int(wxPageSetupDialog& dialog)>;
// Replace the real dialogs (an empty hook restores them); each returns the
// hook it replaced.
quMessageHook quDialog_setMessageHook(quMessageHook hook);
quFileDialogHook quDialog_setFileHook(quFileDialogHook hook);
quPrintHook quDialog_setPrintHook(quPrintHook hook);
quPageSetupHook quDialog_setPageSetupHook(quPageSetupHook hook);
