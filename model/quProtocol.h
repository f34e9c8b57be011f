#pragma once
#include <functional>
#include <string>

#include <tinyxml.h>
#include <wx/string.h>

#include "core/quXmlFile.h"
#include "model/quOptions.h"
#include "model/quPaperValues.h"

// The protocol document: the twenty record lists (model/quLists.h), the print
// options and the paper the labels are laid onto. A protocol file holds the
// lists and the stored options under the root "quSample": the gown, surface,
// air, water and generic sample lists of columns 0 to 3 in this order, then
// "options". Reading finds elements by name, so any order loads.
//
// `why`, when given, receives the reason for a failure in words for the user.

// The document's options and paper values. Whatever shows them (the Options
// and Paper pages) keeps them up to date; label generation reads them.
quOptions& quProtocol_options();
quPaperValues& quProtocol_paper();

// What changed the document as a whole; views refresh on it.
enum quDocChange
{
    quDOC_CLEARED, // New: lists and options reset
    quDOC_LOADED,  // a protocol was loaded (or a load failed and left it cleared)
    quDOC_LINKS    // the linked protocol was added, replaced or removed
};
// The one listener told after each such change (the main window's view).
void quProtocol_setListener(std::function<void(quDocChange)> listener);
// Tells the listener about a change made outside the operations below.
void quProtocol_changed(quDocChange change);

// Loads a protocol: clears the document, reads the file and links the
// protocol its options name. Succeeds also when the linked protocol cannot
// be read, and when the protocol links itself (its records are then shown
// twice); `why` then says so. A failure leaves the document cleared.
// `stamp`, when given, receives what the file held (to notice a change by
// another program before saving over it).
bool quPrint_createXml(const wxString& path, wxString* why = nullptr, quFileStamp* stamp = nullptr);
// Saves the document (linked records left out); `stamp` as for a load.
bool quPrint_writeXml(const wxString& path, wxString* why = nullptr, quFileStamp* stamp = nullptr);
// Adds the records of `path` to the lists, marked as linked.
bool quPrint_linkXml(const wxString& path, wxString* why = nullptr);
// Clears the document: every list back to its placeholder, options to their
// reset values.
void quPrint_resetAll();

// Replaces the linked protocol by `path`: the old linked records go, the
// link path is set and the records of `path` are added. False with `why`
// when nothing could be added (the path stays set, and is linked again at
// the next load).
bool quProtocol_link(const wxString& path, wxString* why = nullptr);
// Removes the linked protocol and its records.
void quProtocol_unlink();
// Removes every linked record of the five kinds.
void quProtocol_removeLinks();

// The document as a protocol file holds it (linked records left out).
void quPrint_buildXml(TiXmlDocument& doc);

// What the user edits in the document, as text: the protocol without the
// ticks of a print round and without the notebook page. Two equal texts mean
// no edit between them.
std::string quPrint_editedContent();
