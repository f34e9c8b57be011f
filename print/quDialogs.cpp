#include "print/quDialogs.h"

#include <utility>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/print.h>
#include <wx/printdlg.h>

namespace
{
quMessageHook& messageHook()
{
    static quMessageHook s_hook;
    return s_hook;
}

quFileDialogHook& fileHook()
{
    static quFileDialogHook s_hook;
    return s_hook;
}

quPrintHook& printHook()
{
    static quPrintHook s_hook;
    return s_hook;
}

quPageSetupHook& pageSetupHook()
{
    static quPageSetupHook s_hook;
    return s_hook;
}
} // namespace

int quDialog_message(const wxString& text, const wxString& caption, long style, wxWindow* parent)
{
    if (messageHook())
        return messageHook()(text, caption, style, parent);
    return wxMessageBox(text, caption, style, parent);
}

bool quDialog_file(wxFileDialog& dialog, wxString& path)
{
    if (fileHook())
        return fileHook()(dialog, path);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    path = dialog.GetPath();
    return true;
}

quMessageHook quDialog_setMessageHook(quMessageHook hook)
{
    return std::exchange(messageHook(), std::move(hook));
}

quFileDialogHook quDialog_setFileHook(quFileDialogHook hook)
{
    return std::exchange(fileHook(), std::move(hook));
}

quPrintResult quDialog_print(wxPrinter& printer, wxWindow* parent, wxPrintout& printout)
{
    if (printHook())
        return printHook()(printer, parent, printout);
    if (printer.Print(parent, &printout, true))
        return quPRINT_DONE;
    return wxPrinter::GetLastError() == wxPRINTER_ERROR ? quPRINT_ERROR : quPRINT_CANCELLED;
}

int quDialog_pageSetup(wxPageSetupDialog& dialog)
{
    if (pageSetupHook())
        return pageSetupHook()(dialog);
    return dialog.ShowModal();
}

quPrintHook quDialog_setPrintHook(quPrintHook hook)
{
    return std::exchange(printHook(), std::move(hook));
}

quPageSetupHook quDialog_setPageSetupHook(quPageSetupHook hook)
{
    return std::exchange(pageSetupHook(), std::move(hook));
}
