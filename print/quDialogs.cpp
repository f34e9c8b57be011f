#include "print/quDialogs.h"

#include <utility>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>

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
