#pragma once
#include <functional>
#include <vector>
#include <wx/string.h>

class wxDialog;
class wxDirDialog;
class wxFileDialog;
class wxPageSetupDialog;
class wxPrinter;
class wxPrintout;
class wxWindow;

// Every modal dialog of the program goes through these calls: messages,
// questions, file choosers (open, save, the protocol to link, the paper
// file, the PDF), print and page setup; and so does the web browser the
// manual opens in. The logic around a dialog thus runs
// without showing it: tests install hooks that answer instead of the user,
// and with the unexpected-dialog handler set (the window tests set it), a
// dialog that no hook answers calls the handler and is cancelled instead of
// waiting for a user.

// A message box; returns the button pressed (wxOK, wxYES, wxNO, wxCANCEL).
// Its caption and text also go to the run log.
int quDialog_message(const wxString& text, const wxString& caption, long style, wxWindow* parent);
// Shows a prepared file dialog; true with the chosen full path when the user
// confirmed it.
bool quDialog_file(wxFileDialog& dialog, wxString& path);
// The chooser of a PDF file to write, titled `title`, in the working folder
// with `name` proposed (through quDialog_file).
bool quDialog_pdfFile(wxWindow* parent, const wxString& title, const wxString& name, wxString& path);
// Shows a prepared folder dialog; true with the chosen folder when the user
// confirmed it.
bool quDialog_dir(wxDirDialog& dialog, wxString& path);
// The open protocol (`name`, empty for a new one) has unsaved edits,
// `changes` in words, one a line (may be empty): wxYES saves them, wxNO
// discards them, wxCANCEL keeps the document. Cancel, which loses nothing,
// is the answer Enter gives. Asked through the message hook with the style
// wxYES_NO | wxCANCEL | wxCANCEL_DEFAULT | wxICON_QUESTION.
int quDialog_saveChanges(wxWindow* parent, const wxString& name, const wxString& changes = wxString());
// The Paper page shows values that differ from the paper file `name` (empty:
// no file chosen) in `changes` (one a line), and `next` would replace them
// ("Choosing 5160 Air", "Quillon ends"): wxYES saves them first, wxNO
// discards them, wxCANCEL keeps them. The caption is "Paper"; the style as
// above, Cancel the default.
int quDialog_savePaperChanges(wxWindow* parent, const wxString& name, const wxString& changes, const wxString& next);
// A job could start at the next free cell of the paper's last sheet on its
// output: `offer` says where and why ("Start at row 2, column 2: the last
// ... (job 7)."). wxYES starts there ("Start There"), wxNO keeps the first
// cell set on the Paper page, row `keepRow` and column `keepCol` counted
// from 0 ("Keep Row 1, Column 1"), wxCANCEL prints nothing. Asked through
// the message hook under `caption` with the style
// wxYES_NO | wxCANCEL | wxICON_QUESTION; Enter starts there.
int quDialog_nextCell(wxWindow* parent, const wxString& caption, const wxString& offer, int keepRow, int keepCol);
// Edits that were not saved when Quillon last ended without closing its
// window (`what`, in words) can be put back: wxYES restores them, wxNO
// drops them. The caption is "Restore Unsaved Changes"; the style
// wxYES_NO | wxICON_QUESTION.
int quDialog_restoreChanges(wxWindow* parent, const wxString& what);
// Opens `url` (a file:// address of the manual) in the desktop's web
// browser; false when no browser could be started.
bool quDialog_openBrowser(const wxString& url);
// The open protocol's file (`path`) was changed by another program or
// instance since it was loaded or saved: wxYES overwrites that change, wxNO
// reloads the file (the edits made here are dropped), wxCANCEL keeps both.
// Asked through the message hook with the caption "Save Protocol" and the
// style wxYES_NO | wxCANCEL | wxICON_WARNING.
int quDialog_fileChanged(wxWindow* parent, const wxString& path);

// Asks for a line of text: `text` says what for, `value` comes in as the
// text proposed and goes out as the text given. True when the user
// confirmed it (the text may still be empty).
bool quDialog_textEntry(wxWindow* parent, const wxString& text, const wxString& caption, wxString& value);
// A reprint holds labels whose sample IDs were voided (`ids`): wxYES prints
// them again, wxNO prints nothing. No is the answer Enter gives. Asked
// through the message hook with the caption "Reprint" and the style
// wxYES_NO | wxNO_DEFAULT | wxICON_WARNING.
int quDialog_reprintVoided(wxWindow* parent, const std::vector<wxString>& ids);

// How a print through the platform's print dialog ended.
enum quPrintResult { quPRINT_DONE, quPRINT_CANCELLED, quPRINT_ERROR };
// Prints `printout` with `printer`, showing the print dialog first.
quPrintResult quDialog_print(wxPrinter& printer, wxWindow* parent, wxPrintout& printout);
// Shows the page setup dialog modally; returns how it was closed.
int quDialog_pageSetup(wxPageSetupDialog& dialog);
// Shows one of the program's own dialogs modally; returns how it was closed
// (wxID_OK, wxID_CANCEL, ...).
int quDialog_show(wxDialog& dialog);

using quMessageHook = std::function<int(const wxString& text, const wxString& caption, long style, wxWindow* parent)>;
using quFileDialogHook = std::function<bool(wxFileDialog& dialog, wxString& path)>;
using quDirDialogHook = std::function<bool(wxDirDialog& dialog, wxString& path)>;
using quPrintHook = std::function<quPrintResult(wxPrinter& printer, wxWindow* parent, wxPrintout& printout)>;
using quPageSetupHook = std::function<int(wxPageSetupDialog& dialog)>;
using quShowHook = std::function<int(wxDialog& dialog)>;
using quBrowserHook = std::function<bool(const wxString& url)>;
using quTextEntryHook = std::function<bool(const wxString& text, const wxString& caption, wxString& value)>;
// Replace the real dialogs (an empty hook restores them); each returns the
// hook it replaced.
quMessageHook quDialog_setMessageHook(quMessageHook hook);
quFileDialogHook quDialog_setFileHook(quFileDialogHook hook);
quDirDialogHook quDialog_setDirHook(quDirDialogHook hook);
quPrintHook quDialog_setPrintHook(quPrintHook hook);
quPageSetupHook quDialog_setPageSetupHook(quPageSetupHook hook);
quShowHook quDialog_setShowHook(quShowHook hook);
quBrowserHook quDialog_setBrowserHook(quBrowserHook hook);
quTextEntryHook quDialog_setTextEntryHook(quTextEntryHook hook);

// Called with a description of any dialog that no hook answers; the dialog is
// then cancelled (wxCANCEL, no file, no text, quPRINT_CANCELLED) instead of
// shown. An
// empty handler (the program's) shows the real dialogs.
using quUnexpectedDialogHandler = std::function<void(const wxString& what)>;
void quDialog_setUnexpectedHandler(quUnexpectedDialogHandler handler);
