#pragma once
#include <vector>

#include <wx/string.h>

#include "model/quDocument.h"
#include "model/quPaperValues.h"

// The journal of unsaved edits. While the window holds edits that are not
// saved (of the protocol, or the Paper page's values), it keeps them within
// a second of every change in a hidden file of the workspace of its own,
// ".quillon-journal-<process>-<start>.xml", written through the program's
// writer (nothing but a complete journal is ever in place). Beside it lies
// ".quillon-journal-<process>-<start>.lock", which the window keeps locked
// (flock) as long as it runs: the system lets the lock go the moment the
// window's process ends, however it ends (a crash, a kill, a process not yet
// reaped), so a journal whose lock can be taken belongs to no running window.
// Saving everything, discarding it, or ending the program cleanly removes
// both files. Two windows on one workspace keep two journals.
//
// A start offers every journal no running window holds, one after another
// (quJournal_findOrphans); a journal held by a running window is never
// written over or removed by another. A journal that cannot be read whole
// (damaged) is put aside under ".quillon-damaged-journal-..." and never
// removed by the program; what of it can be read is offered.
//
// The journal is a protocol file (the records of the protocol itself with
// their ticks, and the stored options) with one more element, "journal",
// first: the protocol file the edits belong to, who wrote it (host, process
// and program), what is unsaved in words, every option of the Options page
// with the two dates, and the Paper page's values when they are unsaved.

// The names' beginning: ".quillon-journal-".
extern const char* const quJournal_prefix;

// What the window writes.
struct quJournalEntry
{
    const quDocument* document = nullptr;
    bool protocolUnsaved = false;
    wxString protocolChanges; // in words, one a line
    quPaperValues paper;
    wxString paperName;       // the paper file the values belong to
    bool paperUnsaved = false;
    wxString paperChanges;    // in words, one a line
};

// This window's journal in the workspace `workspace` (empty: the working
// folder).
wxString quJournal_path(const wxString& workspace = wxString());
// Writes this window's journal in the working folder; false with the reason.
bool quJournal_write(const quJournalEntry& entry, wxString& why);
// Removes the journal this window wrote last, if it wrote one.
void quJournal_remove();

// A journal of the working folder whose window no longer runs. From being
// found until it is discarded, adopted or released, this program holds its
// lock: no other start offers it meanwhile.
struct quJournalFound
{
    wxString path;       // the journal to read
    wxString file;       // the protocol file the edits belong to; empty: a new protocol
    wxString summary;    // what is unsaved, in words for the user
    // A damaged journal: why it could not be read whole and where it was put
    // aside. `path` then names what could be read of it (this window's own
    // journal); empty when nothing could.
    bool damaged = false;
    wxString damagedWhy;
    wxString keptAs;
};
// Every journal of the working folder that no running window holds, oldest
// first.
std::vector<quJournalFound> quJournal_findOrphans();
// What a journal holds: the document (records, options with both dates and
// the notebook page and paper chosen, the linked protocol's records), and
// the Paper page's values when they were unsaved.
struct quJournalContent
{
    quDocument document;
    bool protocolUnsaved = false;
    bool paperUnsaved = false;
    quPaperValues paper;
    wxString paperName;
};
bool quJournal_read(const wxString& path, quJournalContent& content, wxString& why);
// Removes the journal at `path` (the user dropped its edits).
void quJournal_discard(const wxString& path);
// The journal at `path` is this window's from now on (its edits were
// restored): it is written on and quJournal_remove removes it.
void quJournal_adopt(const wxString& path);
// Lets go of a journal found but not offered: it stays for a later start.
void quJournal_release(const wxString& path);
