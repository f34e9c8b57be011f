#include "panels/plArea.h"

#include <algorithm>
#include <vector>

#include <wx/arrstr.h>
#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "panels/plEvents.h"
#include "panels/plLayout.h"

plArea* plArea::m_pInstance = nullptr;

wxBEGIN_EVENT_TABLE(plArea, wxPanel)
    EVT_TREE_SEL_CHANGED(plArea::ID_TREE, plArea::OnProtocolActivate)
    EVT_TREE_SEL_CHANGING(plArea::ID_TREE, plArea::OnProtocolChanging)
wxEND_EVENT_TABLE()

namespace
{
const char* const s_szRoot = "Protocols";

// The generic tree control selects its root item on idle whenever nothing is
// selected. Here selecting an item loads a protocol, and "nothing selected"
// is a state of its own (after a rebuild), so that must not happen.
class plAreaTree : public wxTreeCtrl
{
public:
    using wxTreeCtrl::wxTreeCtrl;

    void OnInternalIdle() override
    {
        const long style = m_windowStyle;
        m_windowStyle |= wxTR_MULTIPLE;
        wxTreeCtrl::OnInternalIdle();
        m_windowStyle = style;
    }

    // The keyboard cursor goes back to the item selected. (The tree moves it
    // to where an arrow pointed even when that selection was refused.)
    void keyCursorToSelection()
    {
#ifndef __WXMSW__
        if (m_current)
            m_key_current = m_current;
#endif
    }
};

// Entries of `dir` matching `pattern`, hidden ones left out, sorted by name as
// a person reads them ("Line 2" before "Line 10", letter case aside).
std::vector<wxString> listSorted(const wxString& dir, const wxString& pattern, int flags)
{
    std::vector<wxString> names;
    wxLogNull noLog;
    if (!wxDir::Exists(dir))
        return names;
    wxDir folder(dir);
    if (!folder.IsOpened())
        return names;
    wxString name;
    for (bool more = folder.GetFirst(&name, pattern, flags); more; more = folder.GetNext(&name))
        names.push_back(name);
    std::sort(names.begin(), names.end(), [](const wxString& a, const wxString& b) {
        const int natural = wxCmpNaturalGeneric(a, b);
        return natural != 0 ? natural < 0 : a.Cmp(b) < 0;
    });
    return names;
}

// Sets a flag for the lifetime of the object.
class BusyFlag
{
public:
    explicit BusyFlag(bool& flag) : m_flag(flag), m_old(flag) { m_flag = true; }
    ~BusyFlag() { m_flag = m_old; }

private:
    bool& m_flag;
    bool m_old;
};
} // namespace

plArea::plArea(wxWindow* parent)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, "panel")
{
    wxStaticBoxSizer* box = plLayout::makeBox(this, wxVERTICAL, "Areas");
    wxBoxSizer* inner = new wxBoxSizer(wxHORIZONTAL);
    // The tree fills the height its column leaves it, down to a few items,
    // and as much width as the column has: long area names stay readable.
    inner->SetMinSize(160, 140);
    m_pTree = new plAreaTree(this, ID_TREE, wxDefaultPosition, wxSize(150, 140),
                             wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_SINGLE, wxDefaultValidator,
                             "treeCtrl");
    inner->Add(m_pTree, 1, wxEXPAND, 0);
    // The keyboard needs a current item to move from: focus arriving with
    // nothing selected selects the root (which opens nothing), so that the
    // arrows work and the user sees where the focus is.
    m_pTree->Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& event) {
        event.Skip();
        selectFirstWhenNone();
    });
    box->Add(inner, 1, wxEXPAND, 0);
    m_pHint = new wxBoxSizer(wxVERTICAL);
    wxStaticText* missing = new wxStaticText(this, wxID_ANY, "No \"" + wxString(s_szRoot) + "\" folder in");
    m_pHintFolder = new wxStaticText(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                                     wxST_ELLIPSIZE_MIDDLE);
    wxStaticText* advice = new wxStaticText(this, wxID_ANY, "File > Open Workspace... opens the folder "
                                                            "that holds Protocols and Paper.");
    advice->Wrap(150);
    m_pHint->Add(missing, 0, wxEXPAND);
    m_pHint->Add(m_pHintFolder, 0, wxEXPAND | wxBOTTOM, 6);
    m_pHint->Add(advice, 0, wxEXPAND);
    box->Add(m_pHint, 0, wxEXPAND | wxALL, 3);
    SetSizer(box);
    rebuildTree();
}

plArea::~plArea()
{
    if (m_pInstance == this)
        m_pInstance = nullptr;
}

plArea* plArea::createInstance(wxWindow* parent)
{
    m_pInstance = new plArea(parent);
    m_pInstance->Show(true);
    return m_pInstance;
}

void plArea::rebuildTree()
{
    if (m_bBusy)
    {
        // Asked for from inside a selection handler of this tree: deleting
        // the items now would pull the selected item from under the control.
        CallAfter(&plArea::rebuildTree);
        return;
    }
    BusyFlag busy(m_bBusy);
    m_pTree->DeleteAllItems();
    const wxTreeItemId root = m_pTree->AddRoot(s_szRoot);
    for (const wxString& area : listSorted(s_szRoot, wxString(), wxDIR_DIRS))
    {
        const wxTreeItemId areaItem = m_pTree->AppendItem(root, area);
        for (const wxString& file : listSorted(wxString(s_szRoot) + "/" + area, "*.xml", wxDIR_FILES))
            m_pTree->AppendItem(areaItem, file.Left(file.length() - 4));
    }
    // The protocols are what the user picks from: all of them in sight.
    m_pTree->Expand(root);
    wxTreeItemIdValue cookie;
    for (wxTreeItemId area = m_pTree->GetFirstChild(root, cookie); area.IsOk();
         area = m_pTree->GetNextChild(root, cookie))
        m_pTree->Expand(area);
    // A single-selection tree makes its new root the current item.
    m_pTree->Unselect();

    // Without protocols the panel says where it looked.
    const bool found = wxDirExists(s_szRoot);
    m_pHintFolder->SetLabel(found ? wxString() : wxGetCwd());
    m_pHintFolder->SetToolTip(found ? wxString() : wxGetCwd());
    m_pHint->ShowItems(!found);
    Layout();
    if (GetParent())
        GetParent()->Layout();
}

wxString plArea::getHint() const
{
    wxString text;
    if (!m_pHintFolder->IsShown())
        return text;
    for (wxSizerItem* item : m_pHint->GetChildren())
        if (auto* line = dynamic_cast<wxStaticText*>(item->GetWindow()))
        {
            wxString said = line->GetLabel();
            said.Replace("\n", " ");
            text += (text.empty() ? "" : "\n") + said;
        }
    return text;
}

wxString plArea::parentText(const wxTreeItemId& item) const
{
    const wxTreeItemId parent = m_pTree->GetItemParent(item);
    return parent.IsOk() ? m_pTree->GetItemText(parent) : wxString();
}

wxString plArea::getFilenameActive() const
{
    const wxTreeItemId item = m_pTree->GetSelection();
    if (!item.IsOk())
        return wxString();
    return wxString(s_szRoot) + "/" + parentText(item) + "/" + m_pTree->GetItemText(item) + ".xml";
}

wxString plArea::getDirectoryActive() const
{
    const wxTreeItemId item = m_pTree->GetSelection();
    if (!item.IsOk())
        return wxString();
    return wxString(s_szRoot) + "/" + parentText(item) + "/";
}

wxString plArea::getAreaActive() const
{
    const wxTreeItemId item = m_pTree->GetSelection();
    if (!item.IsOk() || item == m_pTree->GetRootItem())
        return wxString();
    const wxTreeItemId parent = m_pTree->GetItemParent(item);
    return parent == m_pTree->GetRootItem() ? m_pTree->GetItemText(item) : m_pTree->GetItemText(parent);
}

bool plArea::showProtocol(const wxString& area, const wxString& protocol)
{
    if (m_bBusy)
        return false;
    const wxTreeItemId item = findItem(area, protocol);
    if (!item.IsOk())
        return false;
    // The selection handlers stand still while the item is selected.
    BusyFlag busy(m_bBusy);
    m_pTree->Expand(m_pTree->GetItemParent(item));
    m_pTree->SelectItem(item);
    m_pTree->EnsureVisible(item);
    return true;
}

void plArea::selectFirstWhenNone()
{
    if (m_bBusy || m_pTree->GetSelection().IsOk())
        return;
    const wxTreeItemId root = m_pTree->GetRootItem();
    if (!root.IsOk())
        return;
    BusyFlag busy(m_bBusy);
    m_pTree->SelectItem(root);
}

bool plArea::isProtocolItem(const wxTreeItemId& item) const
{
    if (!item.IsOk())
        return false;
    const wxTreeItemId parent = m_pTree->GetItemParent(item);
    return parent.IsOk() && parent != m_pTree->GetRootItem();
}

wxString plArea::fileOf(const wxTreeItemId& item) const
{
    return isProtocolItem(item) ? wxString(s_szRoot) + "/" + parentText(item) + "/" + m_pTree->GetItemText(item) + ".xml"
                                : wxString();
}

void plArea::clearSelection()
{
    if (m_bBusy)
        return;
    BusyFlag busy(m_bBusy);
    m_pTree->Unselect();
}

wxTreeItemId plArea::findItem(const wxString& area, const wxString& protocol) const
{
    const wxTreeItemId root = m_pTree->GetRootItem();
    if (!root.IsOk())
        return wxTreeItemId();
    wxTreeItemIdValue cookie;
    for (wxTreeItemId a = m_pTree->GetFirstChild(root, cookie); a.IsOk(); a = m_pTree->GetNextChild(root, cookie))
    {
        if (m_pTree->GetItemText(a) != area)
            continue;
        if (protocol.empty())
            return a;
        wxTreeItemIdValue inner;
        for (wxTreeItemId p = m_pTree->GetFirstChild(a, inner); p.IsOk(); p = m_pTree->GetNextChild(a, inner))
            if (m_pTree->GetItemText(p) == protocol)
                return p;
    }
    return wxTreeItemId();
}

void plArea::OnProtocolChanging(wxTreeEvent& event)
{
    if (m_bBusy)
        return;
    // Only a protocol item opens anything: the selection moving onto an area
    // or the root (the arrows pass them on the way) leaves the document be.
    if (!isProtocolItem(event.GetItem()))
        return;
    BusyFlag busy(m_bBusy);
    // The selection is about to replace the open document.
    wxNotifyEvent changing(plEVT_PROTOCOL_CHANGING, GetId());
    changing.SetEventObject(this);
    changing.SetString(fileOf(event.GetItem()));
    ProcessWindowEvent(changing);
    if (!changing.IsAllowed())
    {
        event.Veto();
        // The tree moves its keyboard cursor even when the selection is
        // refused: it goes back to the item that stays selected, so that the
        // next arrow moves from there.
        CallAfter([this] {
            if (auto* tree = dynamic_cast<plAreaTree*>(m_pTree))
                tree->keyCursorToSelection();
        });
    }
}

void plArea::OnProtocolActivate(wxTreeEvent&)
{
    if (m_bBusy)
        return;
    const wxTreeItemId item = m_pTree->GetSelection();
    if (!item.IsOk())
        return;
    BusyFlag busy(m_bBusy);
    // Only a protocol item names a file and opens it; an area item or the
    // root is told as such and changes nothing of the document.
    const bool protocolItem = isProtocolItem(item);
    wxCommandEvent chosen(plEVT_PROTOCOL_CHOSEN, GetId());
    chosen.SetEventObject(this);
    chosen.SetString(protocolItem ? fileOf(item) : m_pTree->GetItemText(item));
    chosen.SetInt(protocolItem ? 1 : 0);
    ProcessWindowEvent(chosen);
}

void plArea_rebuildTree()
{
    if (plArea::instance())
        plArea::instance()->rebuildTree();
}

wxString plArea_getFilenameActive()
{
    return plArea::instance() ? plArea::instance()->getFilenameActive() : wxString();
}

wxString plArea_getDirectoryActive()
{
    return plArea::instance() ? plArea::instance()->getDirectoryActive() : wxString();
}
