#pragma once
#include <initializer_list>

#include <wx/arrstr.h>
#include <wx/string.h>

class wxBoxSizer;
class wxChoice;
class wxSizer;
class wxSpinCtrl;
class wxStaticBoxSizer;
class wxWindow;

// Small building blocks shared by the panels' layouts.
namespace plLayout
{
// A titled box that can be made narrower again after it was wide. (A GTK
// static box reports the width it was last given as its best width, so a box
// sizer around one never lets it shrink; this box asks for its title's width.)
wxStaticBoxSizer* makeBox(wxWindow* parent, int orient, const wxString& title);

// A new horizontal row at the bottom of `group`, starting with `lead` pixels.
wxBoxSizer* addRow(wxSizer* group, int lead);
// `control`, then `gap` pixels, then its caption to the right. The caption
// shows the control's tooltip too, when it has one.
void addCaptioned(wxSizer* row, wxWindow* control, const wxString& caption, int gap = 4);
// A choice, 5 pixels, then its caption in a small column set 2 pixels lower
// (with the choice's tooltip, as above).
void addChoiceCaptioned(wxSizer* row, wxChoice* choice, const wxString& caption);
// Gives `control` the tooltip `tip` and returns it, for building in place.
template <class W>
W* withTip(W* control, const wxString& tip)
{
    control->SetToolTip(tip);
    return control;
}

// A choice of `items` with the first one selected.
wxChoice* makeChoice(wxWindow* parent, int id, std::initializer_list<const char*> items);
wxChoice* makeChoice(wxWindow* parent, int id, const wxArrayString& items);
// Selects item `index`; an index the choice does not have selects the first.
void selectChoice(wxChoice* choice, int index);
// Whether the control with the keyboard focus is a control of `page` shown
// whole in it: such a control needs no scrolling into view (scrolling the
// page under a click would move the control away from the mouse, and the
// click would miss it).
bool focusShownWhole(wxWindow* page);

// A spin control from 0 to 100 at 0, at the toolkit's natural size (the
// platform's spin buttons need more room than older small layouts gave).
wxSpinCtrl* makeSpin(wxWindow* parent, int id);
} // namespace plLayout
