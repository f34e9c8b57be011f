/*
 * Defines the event types that the panels raise and two helpers that send one from a panel.
 * ProcessWindowEvent runs the handlers before it returns, so each event can live on the stack;
 * both helpers need a non-null window.
 */
#include "panels/plEvents.h"

wxDEFINE_EVENT(plEVT_PROTOCOL_CHANGING, wxNotifyEvent);
wxDEFINE_EVENT(plEVT_PROTOCOL_CHOSEN, wxCommandEvent);
wxDEFINE_EVENT(plEVT_LINK_ASKED, wxCommandEvent);
wxDEFINE_EVENT(plEVT_TICKS_CHANGED, wxCommandEvent);
wxDEFINE_EVENT(plEVT_RECORD_SELECTED, plRecordEvent);
wxDEFINE_EVENT(plEVT_RECORD_CHANGED, plRecordEvent);
wxDEFINE_EVENT(plEVT_DOCUMENT_EDITED, plEditEvent);
wxDEFINE_EVENT(plEVT_STATUS, wxCommandEvent);

void plEvents_edited(wxWindow* from, const plEdit& edit)
{
    plEditEvent edited(plEVT_DOCUMENT_EDITED, edit);
    edited.SetEventObject(from);
    from->ProcessWindowEvent(edited);
}

void plEvents_status(wxWindow* from, const wxString& text)
{
    wxCommandEvent said(plEVT_STATUS, from->GetId());
    said.SetEventObject(from);
    said.SetString(text);
    from->ProcessWindowEvent(said);
}
