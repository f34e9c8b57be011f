#pragma once
#include <wx/string.h>

class wxWindow;
struct quJournalFound;

// The document commands of the File menu and of the protocol tree, with the
// rules that keep a protocol from being lost:
// - Save writes to the file the document was last loaded from or saved to;
//   with no such file (after New or a failed load) it is Save As.
// - Save As starts in the area folder of the protocol (Protocols/<area>/),
//   proposes the protocol's name, and keeps the saved protocol open: it is
//   the document's file from then on and is selected in the tree.
// - Saving replaces the file only once the new one is completely written; a
//   failure is shown to the user and changes nothing.
// - Save first compares the file with what was loaded or last saved: when
//   another program or instance changed it meanwhile, the user chooses
//   between overwriting that change, reloading the file (dropping the
//   edits) and cancelling (quDialog_fileChanged).
// - A failed load is shown to the user with the file and the reason.
// - Before the document is replaced or the program ends, unsaved edits (of
//   records, ticks, stored options, the link or the paper chosen: whatever
//   Save would write) are named and offered for saving (Save / Discard /
//   Cancel, Cancel the default).
// - The tree follows the document: Open and Save As select the protocol's
//   item, New selects none. The protocol opened or saved last is the one the
//   next start opens (app/quSettings.h).

// Their dialogs go through print/quDialogs.h: the open and save file
// choosers ("Open Protocol", "Save Protocol"), the save-changes question and
// the messages.

// True when an edit was reported (quDoc_markModified, which also marks the
// title) or what Save would write differs from what was last loaded, saved
// or cleared (app/quEdits.h).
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
// File Save and File Save As. Save asks first when the file was changed by
// another program since it was loaded or saved; true only when it saved.
bool quDoc_save();
bool quDoc_saveAs();
// Where Save As starts ("Protocols/<area>/", "Protocols/" or empty for the
// working directory) and the file name it proposes.
wxString quDoc_saveFolder();
wxString quDoc_saveName();

// File Open Workspace: asks for the folder that holds Protocols and Paper
// (quDialog_dir), makes it the working directory (after asking about unsaved
// edits), clears the document, shows the folder's protocols and papers and
// remembers the folder for the next start.
bool quDoc_openWorkspace();

// Puts back the unsaved edits a journal found at start holds
// (app/quJournal.h): the protocol they belong to is opened as its file is now,
// and the edits are laid on top, unsaved. False, with a message, when the
// journal cannot be read.
bool quDoc_restoreJournal(const quJournalFound& found);
