#pragma once
#include <wx/event.h>
#include <wx/window.h>

#include "model/quKinds.h"

// What the panels tell the window that holds them. Each event travels up
// from the panel that sends it; the main window acts on it.

// A protocol of the tree is about to be chosen (GetString() its file):
// Veto() keeps the open one.
wxDECLARE_EVENT(plEVT_PROTOCOL_CHANGING, wxNotifyEvent);
// A tree item was chosen: GetInt() 1 for a protocol item, GetString() its
// protocol file; 0 for an area or the root, GetString() the item's text.
wxDECLARE_EVENT(plEVT_PROTOCOL_CHOSEN, wxCommandEvent);
// The user asked to link the protocol GetString(), or to unlink (empty).
wxDECLARE_EVENT(plEVT_LINK_ASKED, wxCommandEvent);
// The ticks of whole kinds changed in the document.
wxDECLARE_EVENT(plEVT_TICKS_CHANGED, wxCommandEvent);

// What an edit of the document is called in the Edit menu ("Delete
// surface"), and the merge key that makes edits that follow each other one
// step (the keystrokes typed into one field; empty: a step of its own).
struct plEdit
{
    wxString what;
    wxString mergeKey;
    // Said in the status bar, when not empty.
    wxString status;
};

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
    // The edit that changed the record (plEVT_RECORD_CHANGED).
    const plEdit& getEdit() const { return m_edit; }
    void setEdit(const plEdit& edit) { m_edit = edit; }

    wxEvent* Clone() const override { return new plRecordEvent(*this); }

private:
    int m_iKind;
    int m_iColumn;
    int m_iRow;
    bool m_bWholeColumn;
    plEdit m_edit;
};

// The user changed the window's document elsewhere than in a record (an
// option, the paper chosen): the window takes the edit for Undo, marks its
// title and keeps the document safe from a crash.
class plEditEvent : public wxCommandEvent
{
public:
    plEditEvent(wxEventType type = wxEVT_NULL, const plEdit& edit = plEdit()) : wxCommandEvent(type), m_edit(edit) {}
    const plEdit& getEdit() const { return m_edit; }
    wxEvent* Clone() const override { return new plEditEvent(*this); }

private:
    plEdit m_edit;
};
wxDECLARE_EVENT(plEVT_DOCUMENT_EDITED, plEditEvent);
// Sends plEVT_DOCUMENT_EDITED from `from`.
void plEvents_edited(wxWindow* from, const plEdit& edit);

// Something the window says in its status bar (GetString()).
wxDECLARE_EVENT(plEVT_STATUS, wxCommandEvent);
void plEvents_status(wxWindow* from, const wxString& text);

// A row was selected: by the user in a checklist, or (row -1) an editor
// lets go of its record ("Clear"). The kind's column is already its active
// column; the window shows the record in the kind's editor.
wxDECLARE_EVENT(plEVT_RECORD_SELECTED, plRecordEvent);
// An editor or a checklist changed its kind's records: the record at the row
// (its text, flags or tick), or with isWholeColumn() the column's list, after
// which the row is the one to select (-1 for none). The window refreshes the
// checklist and takes the edit (getEdit()) as plEVT_DOCUMENT_EDITED.
wxDECLARE_EVENT(plEVT_RECORD_CHANGED, plRecordEvent);
