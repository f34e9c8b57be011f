#pragma once
#include <wx/event.h>

// What the panels tell the window that holds them. Each event travels up
// from the panel that sends it; the main window acts on it.

// A protocol of the tree is about to be chosen: Veto() keeps the open one.
wxDECLARE_EVENT(plEVT_PROTOCOL_CHANGING, wxNotifyEvent);
// A tree item was chosen: GetString() is its protocol file (empty for an
// area or the root), GetInt() 1 for a protocol item.
wxDECLARE_EVENT(plEVT_PROTOCOL_CHOSEN, wxCommandEvent);
// The user asked to link the protocol GetString(), or to unlink (empty).
wxDECLARE_EVENT(plEVT_LINK_ASKED, wxCommandEvent);
// The ticks of whole kinds changed in the document.
wxDECLARE_EVENT(plEVT_TICKS_CHANGED, wxCommandEvent);
