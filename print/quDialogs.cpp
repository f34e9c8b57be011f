/*
 * Puts one layer between the program and its modal dialogs, so that an answer can come from an
 * installed function instead of a user. Nearly all calls here take the same path: an installed
 * hook answers first, then the unexpected-dialog handler may refuse, and only then is the real
 * dialog shown. Messages, questions, text entries and web addresses are logged before that choice,
 * so the log has them whoever answers. Hooks and handler are kept in function-local statics that
 * last for the whole run.
 */
#include "print/quDialogs.h"

#include <utility>
#include <wx/dialog.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/print.h>
#include <wx/textdlg.h>
#include <wx/printdlg.h>
#include <wx/utils.h>

#include "core/CXLog.h"
#include "core/quText.h"

namespace
{
// One installed hook of each kind; an empty one means the real dialog.
template <class Hook>
Hook& hook()
{
    // There is one static for each hook type, so the type alone selects the slot. Two hook aliases
    // with the same signature would be one type and share one slot; a new kind of hook needs a
    // signature of its own.
    static Hook s_hook;
    return s_hook;
}

template <class Hook>
Hook replace(Hook replacement)
{
    // Returns the hook that was installed, so that a caller can put it back when it is done.
    return std::exchange(hook<Hook>(), std::move(replacement));
}

quUnexpectedDialogHandler& unexpected()
{
    static quUnexpectedDialogHandler s_handler;
    return s_handler;
}

// True when no real dialog may be shown: the handler was told.
bool refused(const wxString& what)
{
    // With no handler set the caller goes on to the real dialog. With one set the caller must
    // return its own form of "cancelled".
    if (!unexpected())
        return false;
    unexpected()(what);
    return true;
}

// A question of three answers, the first two with their own labels: wxYES,
// wxNO or wxCANCEL. `defaults` may make Cancel the answer of Enter.
int askYesNoCancel(wxWindow* parent, const wxString& text, const wxString& caption, long icon, const wxString& yes,
                   const wxString& no, long defaults = 0)
{
    // This is the style a hook receives. The button labels are not part of it, so a hook has to
    // tell the questions apart by text and caption.
    const long style = wxYES_NO | wxCANCEL | icon | defaults;
    g_cLog.line("Question \"%s\": %s", quLogText(caption).c_str(), quLogText(text).c_str());
    if (hook<quMessageHook>())
        return hook<quMessageHook>()(text, caption, style, parent);
    if (refused("question: " + text))
        return wxCANCEL;
    wxMessageDialog dialog(parent, text, caption, style);
    dialog.SetYesNoCancelLabels(yes, no, "Cancel");
    // ShowModal answers with wxID_ values, while callers and hooks use wxYES, wxNO and wxCANCEL as
    // wxMessageBox does. Whatever is neither Yes nor No, such as closing the box, counts as
    // Cancel.
    switch (dialog.ShowModal())
    {
    case wxID_YES: return wxYES;
    case wxID_NO: return wxNO;
    default: return wxCANCEL;
    }
}
} // namespace

void quDialog_setUnexpectedHandler(quUnexpectedDialogHandler handler)
{
    unexpected() = std::move(handler);
}

int quDialog_message(const wxString& text, const wxString& caption, long style, wxWindow* parent)
{
    g_cLog.line("Message \"%s\": %s", quLogText(caption).c_str(), quLogText(text).c_str());
    if (hook<quMessageHook>())
        return hook<quMessageHook>()(text, caption, style, parent);
    // The refusal is wxCANCEL even for a box that has only an OK button, so callers must not
    // expect one of the buttons they asked for.
    if (refused("message \"" + caption + "\": " + text))
        return wxCANCEL;
    return wxMessageBox(text, caption, style, parent);
}

namespace
{
// "Unsaved changes:\n  - 2 surfaces edited\n  - ..." for changes one a line.
wxString listed(const wxString& changes)
{
    if (changes.empty())
        return wxString();
    wxString text = "\n\nNot saved:";
    // The '\0' turns off wxSplit's backslash escape, so that a backslash in a change stays as it
    // is. Two lines "a" and "b" become "Not saved:" with "  - a" and "  - b" under it.
    for (const wxString& line : wxSplit(changes, '\n', '\0'))
        text += "\n  - " + line;
    return text;
}
} // namespace

int quDialog_saveChanges(wxWindow* parent, const wxString& name, const wxString& changes)
{
    const wxString what = name.empty() ? wxString("The new protocol") : "The protocol \"" + name + "\"";
    // With no changes given, listed() adds nothing and the question follows the first sentence
    // directly.
    const wxString text = what + " has unsaved changes." + listed(changes) +
                          "\n\nSave them, discard them, or cancel and keep working on them?";
    return askYesNoCancel(parent, text, "Quillon", wxICON_QUESTION, "&Save", "&Discard", wxCANCEL_DEFAULT);
}

int quDialog_savePaperChanges(wxWindow* parent, const wxString& name, const wxString& changes, const wxString& next)
{
    const wxString what = name.empty() ? wxString("The values on the Paper page") : "The paper \"" + name + "\"";
    // The verb follows the subject chosen above: "The values on the Paper page have", "The paper
    // "X" has".
    const wxString text = what + " " + (name.empty() ? "have" : "has") + " unsaved changes." + listed(changes) +
                          "\n\n" + next + " replaces them. Save them first, discard them, or cancel and keep them?";
    return askYesNoCancel(parent, text, "Paper", wxICON_QUESTION, "&Save", "&Discard", wxCANCEL_DEFAULT);
}

int quDialog_nextCell(wxWindow* parent, const wxString& caption, const wxString& offer, int keepRow, int keepCol)
{
    // Rows and columns come in counted from 0 and are shown from 1: 0 and 2 give "Row 1, Column
    // 3", in small letters in the text and as it stands on the button.
    const wxString keep = wxString::Format("Row %d, Column %d", keepRow + 1, keepCol + 1);
    const wxString text = offer + "\n\nStart there, keep the first cell set on the Paper page (" + keep.Lower() +
                          "), or cancel?";
    // No default is passed, so Enter gives the first answer, unlike the questions about unsaved
    // changes.
    return askYesNoCancel(parent, text, caption, wxICON_QUESTION, "&Start There", "&Keep " + keep);
}

int quDialog_restoreChanges(wxWindow* parent, const wxString& what)
{
    const wxString text = "Quillon ended without closing its window, and these edits were not saved:\n\n" + what +
                          "\n\nRestore them? (No drops them.)";
    // There is no Cancel in this style, hence the separate code: a refused dialog and a closed one
    // both answer wxNO.
    const long style = wxYES_NO | wxICON_QUESTION;
    g_cLog.line("Question \"Restore Unsaved Changes\": %s", quLogText(text).c_str());
    if (hook<quMessageHook>())
        return hook<quMessageHook>()(text, "Restore Unsaved Changes", style, parent);
    if (refused("question: " + text))
        return wxNO;
    wxMessageDialog dialog(parent, text, "Restore Unsaved Changes", style);
    dialog.SetYesNoLabels("&Restore", "&Drop");
    return dialog.ShowModal() == wxID_YES ? wxYES : wxNO;
}

bool quDialog_openBrowser(const wxString& url)
{
    g_cLog.line("Browser: %s", quLogText(url).c_str());
    if (hook<quBrowserHook>())
        return hook<quBrowserHook>()(url);
    if (refused("web browser: " + url))
        return false;
    return wxLaunchDefaultBrowser(url);
}

quBrowserHook quDialog_setBrowserHook(quBrowserHook hook)
{
    // The argument's type picks the slot in replace(); the parameter hides the hook() template
    // here, so the slot cannot be named directly in this body. The other setters work the same
    // way.
    return replace(std::move(hook));
}

int quDialog_fileChanged(wxWindow* parent, const wxString& path)
{
    const wxString text = "The protocol file\n" + path +
                          "\nwas changed by another program or another Quillon since it was opened here.\n\n"
                          "Overwrite that change with this version, reload the file (the edits made here are "
                          "lost), or cancel?";
    // Cancel is the answer to Enter, because each of the other two loses somebody's edits.
    return askYesNoCancel(parent, text, "Save Protocol", wxICON_WARNING, "&Overwrite", "&Reload", wxCANCEL_DEFAULT);
}

bool quDialog_textEntry(wxWindow* parent, const wxString& text, const wxString& caption, wxString& value)
{
    g_cLog.line("Text asked \"%s\": %s", quLogText(caption).c_str(), quLogText(text).c_str());
    if (hook<quTextEntryHook>())
        return hook<quTextEntryHook>()(text, caption, value);
    if (refused("text entry \"" + caption + "\": " + text))
        return false;
    wxTextEntryDialog dialog(parent, text, caption, value);
    // `value` is written only after OK, so a cancelled dialog leaves the caller's proposed text as
    // it was.
    if (dialog.ShowModal() != wxID_OK)
        return false;
    value = dialog.GetValue();
    return true;
}

quTextEntryHook quDialog_setTextEntryHook(quTextEntryHook hook)
{
    return replace(std::move(hook));
}

int quDialog_reprintVoided(wxWindow* parent, const std::vector<wxString>& ids)
{
    wxString list;
    for (const wxString& id : ids)
        list += "\n  " + id;
    const wxString text = wxString(ids.size() == 1 ? "This label was voided:" : "These labels were voided:") + list +
                          "\n\nA voided label is not to be used. Print " + (ids.size() == 1 ? "it" : "them") +
                          " again all the same?";
    // Goes through quDialog_message and so through its hook and log. Anything but wxYES, including
    // the wxCANCEL of a refused dialog, is turned into wxNO, and nothing is printed by accident.
    return quDialog_message(text, "Reprint", wxYES_NO | wxNO_DEFAULT | wxICON_WARNING, parent) == wxYES ? wxYES
                                                                                                       : wxNO;
}

bool quDialog_pdfFile(wxWindow* parent, const wxString& title, const wxString& name, wxString& path)
{
    wxFileDialog dialog(parent, title, wxGetCwd(), name, "PDF files (*.pdf)|*.pdf", wxFD_SAVE | wxFD_OVERWRITE_PROMPT,
                        wxDefaultPosition, wxDefaultSize, "filedlg");
    // The prepared dialog goes through quDialog_file, so the file hook answers for PDF choosers
    // too and no hook of their own is needed.
    if (!quDialog_file(dialog, path))
        return false;
    // A name typed without its extension is a PDF file's name.
    if (!path.empty() && !wxFileName(path).HasExt())
        path += ".pdf";
    return true;
}

bool quDialog_file(wxFileDialog& dialog, wxString& path)
{
    if (hook<quFileDialogHook>())
        return hook<quFileDialogHook>()(dialog, path);
    // On a refusal or a cancelled dialog `path` keeps what the caller had in it; the result alone
    // tells whether it was chosen.
    if (refused("file dialog \"" + dialog.GetMessage() + "\""))
        return false;
    if (dialog.ShowModal() != wxID_OK)
        return false;
    path = dialog.GetPath();
    return true;
}

bool quDialog_dir(wxDirDialog& dialog, wxString& path)
{
    if (hook<quDirDialogHook>())
        return hook<quDirDialogHook>()(dialog, path);
    if (refused("folder dialog \"" + dialog.GetMessage() + "\""))
        return false;
    if (dialog.ShowModal() != wxID_OK)
        return false;
    path = dialog.GetPath();
    return true;
}

quDirDialogHook quDialog_setDirHook(quDirDialogHook hook)
{
    return replace(std::move(hook));
}

quMessageHook quDialog_setMessageHook(quMessageHook hook)
{
    return replace(std::move(hook));
}

quFileDialogHook quDialog_setFileHook(quFileDialogHook hook)
{
    return replace(std::move(hook));
}

quPrintResult quDialog_print(wxPrinter& printer, wxWindow* parent, wxPrintout& printout)
{
    if (hook<quPrintHook>())
        return hook<quPrintHook>()(printer, parent, printout);
    if (refused("print dialog"))
        return quPRINT_CANCELLED;
    // The last argument makes wxPrinter show its print dialog before printing.
    if (printer.Print(parent, &printout, true))
        return quPRINT_DONE;
    // Print() returns false both for a cancelled dialog and for a failure; the last error tells
    // them apart, and anything but wxPRINTER_ERROR counts as cancelled.
    return wxPrinter::GetLastError() == wxPRINTER_ERROR ? quPRINT_ERROR : quPRINT_CANCELLED;
}

int quDialog_pageSetup(wxPageSetupDialog& dialog)
{
    if (hook<quPageSetupHook>())
        return hook<quPageSetupHook>()(dialog);
    if (refused("page setup dialog"))
        return wxID_CANCEL;
    return dialog.ShowModal();
}

int quDialog_show(wxDialog& dialog)
{
    if (hook<quShowHook>())
        return hook<quShowHook>()(dialog);
    // Callers compare with the dialog's own wxID_ results, so the refusal is wxID_CANCEL here and
    // not wxCANCEL.
    if (refused("dialog \"" + dialog.GetTitle() + "\""))
        return wxID_CANCEL;
    return dialog.ShowModal();
}

quShowHook quDialog_setShowHook(quShowHook hook)
{
    return replace(std::move(hook));
}

quPrintHook quDialog_setPrintHook(quPrintHook hook)
{
    return replace(std::move(hook));
}

quPageSetupHook quDialog_setPageSetupHook(quPageSetupHook hook)
{
    return replace(std::move(hook));
}
