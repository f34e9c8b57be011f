#include "print/quDialogs.h"

#include <utility>
#include <wx/dialog.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/msgdlg.h>
#include <wx/print.h>
#include <wx/printdlg.h>

#include "core/CXLog.h"
#include "core/quText.h"

namespace
{
// One installed hook of each kind; an empty one means the real dialog.
template <class Hook>
Hook& hook()
{
    static Hook s_hook;
    return s_hook;
}

template <class Hook>
Hook replace(Hook replacement)
{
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
    if (!unexpected())
        return false;
    unexpected()(what);
    return true;
}

// A question of three answers, the first two with their own labels: wxYES,
// wxNO or wxCANCEL.
int askYesNoCancel(wxWindow* parent, const wxString& text, const wxString& caption, long icon, const wxString& yes,
                   const wxString& no)
{
    const long style = wxYES_NO | wxCANCEL | icon;
    if (hook<quMessageHook>())
        return hook<quMessageHook>()(text, caption, style, parent);
    if (refused("question: " + text))
        return wxCANCEL;
    wxMessageDialog dialog(parent, text, caption, style);
    dialog.SetYesNoCancelLabels(yes, no, "Cancel");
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
    if (refused("message \"" + caption + "\": " + text))
        return wxCANCEL;
    return wxMessageBox(text, caption, style, parent);
}

int quDialog_saveChanges(wxWindow* parent, const wxString& name)
{
    const wxString what = name.empty() ? wxString("The new protocol") : "The protocol \"" + name + "\"";
    const wxString text = what + " has unsaved changes.\nDo you want to save them?";
    return askYesNoCancel(parent, text, "Quillon", wxICON_QUESTION, "&Save", "&Discard");
}

int quDialog_fileChanged(wxWindow* parent, const wxString& path)
{
    const wxString text = "The protocol file\n" + path +
                          "\nwas changed by another program or another Quillon since it was opened here.\n\n"
                          "Overwrite that change with this version, reload the file (the edits made here are "
                          "lost), or cancel?";
    return askYesNoCancel(parent, text, "Save Protocol", wxICON_WARNING, "&Overwrite", "&Reload");
}

bool quDialog_pdfFile(wxWindow* parent, const wxString& title, const wxString& name, wxString& path)
{
    wxFileDialog dialog(parent, title, wxGetCwd(), name, "PDF files (*.pdf)|*.pdf", wxFD_SAVE | wxFD_OVERWRITE_PROMPT,
                        wxDefaultPosition, wxDefaultSize, "filedlg");
    return quDialog_file(dialog, path);
}

bool quDialog_file(wxFileDialog& dialog, wxString& path)
{
    if (hook<quFileDialogHook>())
        return hook<quFileDialogHook>()(dialog, path);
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
    if (printer.Print(parent, &printout, true))
        return quPRINT_DONE;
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
