#pragma once
#include <wx/string.h>

#include "model/quDocument.h"
#include "model/quPaperValues.h"

// The journal of unsaved edits. While the window holds edits that are not
// saved (of the protocol, or the Paper page's values), it keeps them within
// a second of every change in a hidden file of the workspace,
// ".quillon-journal.xml", written through the program's writer (nothing but
// a complete journal is ever in place). Saving everything, discarding it, or
// ending the program cleanly removes the file. A start that finds a journal
// whose program is no longer running (it crashed or was killed) offers to
// put the edits back.
//
// The journal is a protocol file (the records of the protocol itself with
// their ticks, and the stored options) with one more element, "journal":
// the protocol file the edits belong to, who wrote it (host, process and
// program), what is unsaved in words, every option of the Options page with
// the two dates, and the Paper page's values when they are unsaved.

extern const char* const quJournal_fileName;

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

// The journal of the workspace `workspace` (empty: the working folder).
wxString quJournal_path(const wxString& workspace = wxString());
// Writes the journal of the working folder; false with the reason.
bool quJournal_write(const quJournalEntry& entry, wxString& why);
// Removes the journal this program wrote last, if it wrote one.
void quJournal_remove();

// A journal found in the working folder.
struct quJournalFound
{
    wxString path;
    wxString file;       // the protocol file the edits belong to; empty: a new protocol
    wxString summary;    // what is unsaved, in words for the user
    bool writerRunning = false; // another running Quillon keeps it up to date
};
// False when the working folder holds no journal that can be read.
bool quJournal_find(quJournalFound& found);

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
// The journal at `path` is this program's from now on (its edits were
// restored): quJournal_remove removes it.
void quJournal_adopt(const wxString& path);
