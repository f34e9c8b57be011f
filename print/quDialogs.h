#pragma once
#include <functional>
#include <wx/string.h>

class wxFileDialog;
class wxWindow;

// Every modal question the print and paper commands ask goes through these
// two calls, so that the logic around a dialog runs without showing it:
// tests install hooks that answer instead of the user.

// A message box; returns the button pressed (wxOK, wxYES, wxNO, wxCANCEL).
int quDialog_message(const wxString& text, const wxString& caption, long style, wxWindow* parent);
// Shows a prepared file dialog; true with the chosen full path when the user
// confirmed it.
bool quDialog_file(wxFileDialog& dialog, wxString& path);

using quMessageHook = std::function<int(const wxString& text, const wxString& caption, long style, wxWindow* parent)>;
using quFileDialogHook = std::function<bool(wxFileDialog& dialog, wxString& path)>;
// Replace the real dialogs (an empty hook restores them); each returns the
// hook it replaced.
quMessageHook quDialog_setMessageHook(quMessageHook hook);
quFileDialogHook quDialog_setFileHook(quFileDialogHook hook);
