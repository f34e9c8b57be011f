#include "panels/plEvents.h"

wxDEFINE_EVENT(plEVT_PROTOCOL_CHANGING, wxNotifyEvent);
wxDEFINE_EVENT(plEVT_PROTOCOL_CHOSEN, wxCommandEvent);
wxDEFINE_EVENT(plEVT_LINK_ASKED, wxCommandEvent);
wxDEFINE_EVENT(plEVT_TICKS_CHANGED, wxCommandEvent);
wxDEFINE_EVENT(plEVT_RECORD_SELECTED, plRecordEvent);
wxDEFINE_EVENT(plEVT_RECORD_CHANGED, plRecordEvent);
