#pragma once
#include <wx/panel.h>
#include <wx/string.h>
#include <wx/treectrl.h>

class wxStaticText;

// The protocol tree at the top of the main window's left column: the root
// "Protocols", one item per area folder of "Protocols/" in the working
// folder, and under each area one item per protocol file ("*.xml", shown
// without the extension). Areas and protocols are listed by name; the root
// and the areas are expanded. Without a "Protocols" folder the panel says
// where it looked.
//
// Selecting a protocol loads it. When the open protocol has unsaved edits the
// user is asked first, and the selection change is refused when the user
// cancels. Selecting an area or the root (as the arrow keys do on their way
// to a protocol) does nothing to the document. When the tree takes the
// keyboard focus with nothing selected, its root is selected (opening
// nothing), so that the arrows have an item to move from.
class plArea : public wxPanel
{
public:
    enum { ID_TREE = 200 };

    static plArea* createInstance(wxWindow* parent);
    // Null before createInstance and after the window is gone.
    static plArea* instance() { return m_pInstance; }
    ~plArea() override;

    // Refills the tree from the folders on disk; nothing is selected after.
    void rebuildTree();
    // "Protocols/<area>/<protocol>.xml" of the selected item, empty when
    // nothing is selected.
    wxString getFilenameActive() const;
    // "Protocols/<area>/" of the selected item, empty when nothing is selected.
    wxString getDirectoryActive() const;
    // The area of the selected item: the area item itself or the area of a
    // protocol item; empty for the root or no selection.
    wxString getAreaActive() const;
    // Selects the item of a protocol, with its area expanded, without
    // loading it (the document already is that protocol). False when the
    // tree has no such item or is busy with a selection of the user's.
    bool showProtocol(const wxString& area, const wxString& protocol);
    // Selects nothing (the document is no protocol of the tree).
    void clearSelection();
    // Selects the root, without opening anything, when nothing is selected.
    void selectFirstWhenNone();
    // Whether `item` is a protocol (not an area or the root).
    bool isProtocolItem(const wxTreeItemId& item) const;
    // What the panel says about where it looked for protocols: empty when
    // there is a "Protocols" folder.
    wxString getHint() const;

    wxTreeCtrl* getTree() const { return m_pTree; }
    // The item of a protocol or (with an empty name) of an area; invalid when
    // the tree has none.
    wxTreeItemId findItem(const wxString& area, const wxString& protocol = wxString()) const;

    void OnProtocolActivate(wxTreeEvent& event);
    void OnProtocolChanging(wxTreeEvent& event);

private:
    explicit plArea(wxWindow* parent);
    wxString parentText(const wxTreeItemId& item) const;
    // "Protocols/<area>/<protocol>.xml" of a protocol item; empty for others.
    wxString fileOf(const wxTreeItemId& item) const;

    static plArea* m_pInstance;
    wxTreeCtrl* m_pTree = nullptr;
    // The note shown without a "Protocols" folder: what is missing, where
    // (the folder, shortened in the middle when it is long), what to do.
    wxSizer* m_pHint = nullptr;
    wxStaticText* m_pHintFolder = nullptr;
    // Set while the tree is refilled or while a selection is handled, so
    // that a rebuild asked for meanwhile waits until the handler is done.
    bool m_bBusy = false;

    wxDECLARE_EVENT_TABLE();
};

void plArea_rebuildTree();
wxString plArea_getFilenameActive();
wxString plArea_getDirectoryActive();
