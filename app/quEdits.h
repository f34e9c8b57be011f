#pragma once
#include <string>

#include <wx/string.h>

#include "model/quDocument.h"

// The edits of the window's document (quDocument_window()): Undo and Redo as
// deep as the session of one document, and whether the document differs from
// what its file holds.
//
// History: after every change the window commits the document. A commit
// that changed the records (their texts, flags, ticks, links, order) or the
// options keeps what the document was before as one step to undo, named for
// the Edit menu ("Delete surface"). Commits with the same non-empty merge key
// that follow each other are one step: the keystrokes typed into one field.
// Undo and Redo put back the records and options of a step; the notebook
// page, the paper and its choice, and the file state are left as they are.
// A load, New or a change of workspace starts a new history
// (quEdits_reset).
//
// Unsaved: the document differs from its file when what Save would write
// (the records of the protocol itself with their ticks, the stored options,
// the paper chosen and the link; not the notebook page) differs from what
// was loaded, saved or cleared last (quEdits_markSaved).

// Where an edit was made: the notebook page shown and the record edited
// (kind -1: none in particular).
struct quEditPlace
{
    int page = 0;
    int kind = -1;
    int column = 0;
    int row = -1;
};

// A new history that starts at the document as it stands; nothing to undo
// or redo.
void quEdits_reset();
// Records the document after a change (see above). True when the records or
// options changed since the last commit. The title's unsaved mark follows
// the document either way.
bool quEdits_commit(const wxString& what, const wxString& mergeKey = wxString(),
                    const quEditPlace& place = quEditPlace());
// The next commit starts a step of its own (a field lost the focus).
void quEdits_endMerge();

bool quEdits_canUndo();
bool quEdits_canRedo();
// What the next Undo and Redo put back ("Delete surface"); empty when none.
wxString quEdits_undoName();
wxString quEdits_redoName();
// Steps there are to undo and to redo.
int quEdits_undoCount();
int quEdits_redoCount();
// Puts back the document before the last step (after the step undone last);
// false when there is none. Where the step was made is given in `place`.
// The caller shows the document.
bool quEdits_undo(quEditPlace* place = nullptr);
bool quEdits_redo(quEditPlace* place = nullptr);

// The document as it stands is what its file holds.
void quEdits_markSaved();
// Whether what Save would write differs from what the file holds. For a
// protocol without a file (after New) the paper chosen alone is no
// difference: it is written with the first save, with the rest.
bool quEdits_differsFromSaved();
// Sets the document's modified mark (and so the title) to
// quEdits_differsFromSaved().
void quEdits_updateModified();
// What Save would write that the file does not hold, in words for the user,
// one change a line ("2 surfaces edited", "3 ticks", "the print options");
// empty when nothing differs or only a reported edit is known.
wxString quEdits_unsavedSummary();

// The document as Save writes it, without the notebook page.
std::string quEdits_savedText(const quDocument& document);
// Everything Undo puts back: every record (linked ones too) with its flags
// and every option but the notebook page and the paper choice.
std::string quEdits_stateText(const quDocument& document);
