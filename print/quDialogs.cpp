#include "print/quDialogs.h"

#include <utility>
#include <wx/filedlg.h>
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
} // namespace

int quDialog_message(const wxString& text, const wxString& caption, long style, wxWindow* parent)
{
    g_cLog.line("Message \"%s\": %s", quLogText(caption).c_str(), quLogText(text).c_str());
    if (hook<quMessageHook>())
        return hook<quMessageHook>()(text, caption, style, parent);
    return wxMessageBox(text, caption, style, parent);
}

bool quDialog_file(wxFileDialog& dialog, wxString& path)
{
    if (hook<quFileDialogHook>())
        return hook<quFileDialogHook>()(dialog, path);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    path = dialog.GetPath();
    return true;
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
    if (printer.Print(parent, &printout, true))
        return quPRINT_DONE;
    return wxPrinter::GetLastError() == wxPRINTER_ERROR ? quPRINT_ERROR : quPRINT_CANCELLED;
}

int quDialog_pageSetup(wxPageSetupDialog& dialog)
{
    if (hook<quPageSetupHook>())
        return hook<quPageSetupHook>()(dialog);
    return dialog.ShowModal();
}

quPrintHook quDialog_setPrintHook(quPrintHook hook)
{
    return replace(std::move(hook));
}

quPageSetupHook quDialog_setPageSetupHook(quPageSetupHook hook)
{
    return replace(std::move(hook));
}
