#pragma once
#include <wx/event.h>

#include "model/quKinds.h"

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

// One record of a kind: its column (0 to 3) and row (-1 for none).
class plRecordEvent : public wxCommandEvent
{
public:
    plRecordEvent(wxEventType type = wxEVT_NULL, int kind = quKIND_SURFACE, int column = 0, int row = -1,
                  bool wholeColumn = false)
        : wxCommandEvent(type), m_iKind(kind), m_iColumn(column), m_iRow(row), m_bWholeColumn(wholeColumn)
    {
    }

    int getKind() const { return m_iKind; }
    int getColumn() const { return m_iColumn; }
    int getRow() const { return m_iRow; }
    // Records of the column were added, removed, moved or (un)ticked, not
    // just the one row edited.
    bool isWholeColumn() const { return m_bWholeColumn; }

    wxEvent* Clone() const override { return new plRecordEvent(*this); }

private:
    int m_iKind;
    int m_iColumn;
    int m_iRow;
    bool m_bWholeColumn;
};

// A row was selected: by the user in a checklist, or (row -1) an editor
// lets go of its record ("Clear"). The kind's column is already its active
// column; the window shows the record in the kind's editor.
wxDECLARE_EVENT(plEVT_RECORD_SELECTED, plRecordEvent);
// An editor changed its kind's records: the record at the row (its text or
// its flags), or with isWholeColumn() the column's list, after which the row
// is the one to select (-1 for none). The window refreshes the checklist.
wxDECLARE_EVENT(plEVT_RECORD_CHANGED, plRecordEvent);
