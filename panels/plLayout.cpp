/*
 * Builds the small arrangements of controls and sizers that the panels are laid out with. A
 * caption is created beside its control, under the same parent, and copies the tooltip at that
 * moment, so a tooltip given to the control later does not reach the caption. Windows belong to
 * their parent window, and a row belongs to the group it is added to.
 */
#include "panels/plLayout.h"

#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/tooltip.h>
#include <wx/window.h>

namespace plLayout
{
namespace
{
// A static box whose best size is that of its title.
class plTitledBox : public wxStaticBox
{
public:
    using wxStaticBox::wxStaticBox;

protected:
    wxSize DoGetBestSize() const override
    {
        // A title measuring 60 by 15 pixels gives a best size of 76 by 23.
        const wxSize title = GetTextExtent(GetLabel());
        return wxSize(title.GetWidth() + 16, title.GetHeight() + 8);
    }
};

wxStaticText* captionOf(wxWindow* control, const wxString& text)
{
    wxStaticText* caption = new wxStaticText(control->GetParent(), wxID_ANY, text);
    if (wxToolTip* tip = control->GetToolTip())
        caption->SetToolTip(tip->GetTip());
    return caption;
}
} // namespace

wxStaticBoxSizer* makeBox(wxWindow* parent, int orient, const wxString& title)
{
    return new wxStaticBoxSizer(new plTitledBox(parent, wxID_ANY, title), orient);
}

wxBoxSizer* addRow(wxSizer* group, int lead)
{
    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    row->AddSpacer(lead);
    group->Add(row, 0, wxEXPAND | wxBOTTOM | wxRIGHT, 2);
    return row;
}

void addCaptioned(wxSizer* row, wxWindow* control, const wxString& caption, int gap)
{
    row->Add(control, 0, wxALIGN_CENTER_VERTICAL);
    row->AddSpacer(gap);
    row->Add(captionOf(control, caption), 0, wxALIGN_CENTER_VERTICAL);
}

void addChoiceCaptioned(wxSizer* row, wxChoice* choice, const wxString& caption)
{
    row->Add(choice, 0, wxALIGN_CENTER_VERTICAL);
    row->AddSpacer(5);
    wxBoxSizer* column = new wxBoxSizer(wxVERTICAL);
    column->AddSpacer(2);
    column->Add(captionOf(choice, caption));
    row->Add(column, 0, wxALIGN_CENTER_VERTICAL);
}

wxChoice* makeChoice(wxWindow* parent, int id, std::initializer_list<const char*> items)
{
    wxArrayString texts;
    for (const char* item : items)
        texts.Add(item);
    return makeChoice(parent, id, texts);
}

wxChoice* makeChoice(wxWindow* parent, int id, const wxArrayString& items)
{
    wxChoice* choice = new wxChoice(parent, id, wxDefaultPosition, wxDefaultSize, items);
    choice->SetSelection(0);
    return choice;
}

void selectChoice(wxChoice* choice, int index)
{
    // With three items, index 2 is kept, while -1 and 3 both become 0. The cast keeps the
    // comparison signed.
    choice->SetSelection(index >= 0 && index < static_cast<int>(choice->GetCount()) ? index : 0);
}

bool focusShownWhole(wxWindow* page)
{
    wxWindow* focus = wxWindow::FindFocus();
    if (!focus || !page->IsDescendant(focus))
        return false;
    const wxRect shown(page->GetClientSize());
    // The control may sit inside a static box, so its position goes through screen coordinates
    // into those of the page. In a page 150 pixels high, a control at y 140 that is 20 high is cut
    // off, and the answer is false.
    const wxRect control(page->ScreenToClient(focus->GetScreenPosition()), focus->GetSize());
    return shown.Contains(control);
}

wxSpinCtrl* makeSpin(wxWindow* parent, int id)
{
    return new wxSpinCtrl(parent, id, "0", wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 0, 100, 0);
}
} // namespace plLayout
