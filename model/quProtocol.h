#pragma once
#include <functional>

#include <wx/string.h>

#include "model/quDocument.h"

// Entry points of the window onto the document it shows
// (quDocument_window()): its options and paper, the listener the window
// refreshes itself from, and linking. Code below the window works on the
// document it is given (model/quDocument.h) instead.

// The window's document's options and paper values. Whatever shows them
// (the Options and Paper pages) keeps them up to date.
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
// Tells the listener about a change of the window's document.
void quProtocol_changed(quDocChange change);

// quDocument::link, unlink and removeLinks on the window's document; link
// and unlink tell the listener.
bool quProtocol_link(const wxString& path, wxString* why = nullptr);
void quProtocol_unlink();
void quProtocol_removeLinks();
