#pragma once
#include <functional>

#include <wx/string.h>

class wxWindow;

// The document commands of the File menu and of the protocol tree, with the
// rules that keep a protocol from being lost:
// - Save writes to the file the document was last loaded from or saved to;
//   with no such file (after New or a failed load) it is Save As.
// - Save As starts in the area folder of the protocol (Protocols/<area>/),
//   proposes the protocol's name, and keeps the saved protocol open: it is
//   the document's file from then on and is selected in the tree.
// - Saving replaces the file only once the new one is completely written; a
//   failure is shown to the user and changes nothing.
// - A failed load is shown to the user with the file and the reason.
// - Before the document is replaced or the program ends, unsaved edits of
//   records or stored options are offered for saving (Save / Discard /
//   Cancel). Ticks for a print round do not count as edits.

// The dialogs these commands show. They are replaceable so that tests can
// answer them without a modal window.
struct quDocDialogs
{
    // Full path of an existing file to open; empty when cancelled.
    std::function<wxString(wxWindow* parent)> chooseOpenFile;
    // Full path to save to, starting in `folder` (relative to the working
    // directory; empty for the working directory itself) with the file name
    // `name` proposed; empty when cancelled.
    std::function<wxString(wxWindow* parent, const wxString& folder, const wxString& name)> chooseSaveFile;
    // The open protocol (`name`, empty for a new one) has unsaved edits:
    // wxYES saves them, wxNO discards them, wxCANCEL keeps the document.
    std::function<int(wxWindow* parent, const wxString& name)> askSaveChanges;
    // A failure (wxICON_ERROR) or a warning (wxICON_WARNING) for the user.
    std::function<void(wxWindow* parent, const wxString& message, const wxString& caption, long icon)> showMessage;
    // The workspace folder to open (the one holding Protocols and Paper),
    // starting in `folder`; empty when cancelled.
    std::function<wxString(wxWindow* parent, const wxString& folder)> chooseWorkspace;
};

// The dialogs in use; the program's own are installed at start.
quDocDialogs& quDoc_dialogs();
// The program's own dialogs.
quDocDialogs quDoc_standardDialogs();

// True when an edit was reported (quDoc_markModified, which also marks the
// title) or the document differs from what was last loaded, saved or cleared.
bool quDoc_hasUnsavedEdits();
// Takes the document as it stands as the unedited state.
void quDoc_markClean();

// Asks about unsaved edits, if any. True when the document may be replaced
// (nothing to save, saved, or discarded); false when the user cancelled or the
// save failed or was cancelled.
bool quDoc_confirmDiscard();

// File New: clears the document (after asking about unsaved edits).
bool quDoc_new();
// File Open: asks for a file and loads it.
bool quDoc_open();
// Loads `path` as the document. A failure leaves the document cleared and is
// shown to the user when `report` is set.
bool quDoc_load(const wxString& path, bool report);
// File Save and File Save As.
bool quDoc_save();
bool quDoc_saveAs();
// Where Save As starts ("Protocols/<area>/", "Protocols/" or empty for the
// working directory) and the file name it proposes.
wxString quDoc_saveFolder();
wxString quDoc_saveName();

// File Open Workspace: asks for the folder that holds Protocols and Paper,
// makes it the working directory (after asking about unsaved edits), clears
// the document, shows the folder's protocols and papers and remembers the
// folder for the next start.
bool quDoc_openWorkspace();
