#pragma once
// Helpers for the window tests of the notebook pages and editors: user
// actions sent as the toolkit's own events, and a clean document.
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/checklst.h>
#include <wx/choice.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include "app/quDocCommands.h"
#include "app/quEdits.h"
#include "app/quFrame.h"
#include "model/quDocState.h"
#include "core/quXmlFile.h"
#include "model/quLists.h"
#include "labels/quPrintM.h"
#include "model/quProtocol.h"
#include "panels/plChecklists.h"
#include "panels/plOptions.h"
#include "quGuiTest.h"

namespace quTest
{
// Every list back to its placeholder, every column refreshed, options reset,
// no column selected, nothing modified: the state Save compares with.
inline void resetDocument()
{
    quPrint_resetAll();
    quDoc_setModified(false);
    quDoc_markClean();
}

// The document as it stands, as if a protocol holding it had just been
// opened: nothing unsaved, nothing to undo.
inline void asOpened()
{
    quDoc_setModified(false);
    quDoc_markClean();
    quEdits_reset();
}

inline bool parse(TiXmlDocument& doc, const char* text)
{
    return quXmlParseText(text, doc);
}

// Tests of the panels start from a clean document on the first page and
// leave the first page shown.
class PanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetDocument();
        frame()->setNotebookPage(0);
    }
    void TearDown() override { frame()->setNotebookPage(0); }
};

// A click on the button with `id` inside `panel`.
inline void click(wxWindow* panel, int id)
{
    wxWindow* button = panel->FindWindow(id);
    ASSERT_NE(button, nullptr) << "no control " << id;
    wxCommandEvent event(wxEVT_BUTTON, id);
    event.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(event);
}

// The user clicks a check box: its value flips and it reports the click.
inline void clickCheckBox(wxCheckBox* box)
{
    box->SetValue(!box->GetValue());
    wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
    event.SetEventObject(box);
    event.SetInt(box->GetValue() ? 1 : 0);
    box->GetEventHandler()->ProcessEvent(event);
}

// The user types `text` into a field (replacing what it held).
inline void typeText(wxWindow* field, const wxString& text)
{
    auto* control = dynamic_cast<wxTextCtrl*>(field);
    ASSERT_NE(control, nullptr);
    control->SetValue(text); // raises the toolkit's text-changed event
}

// The user picks item `index` of a choice.
inline void chooseItem(wxWindow* window, int index)
{
    auto* choice = dynamic_cast<wxChoice*>(window);
    ASSERT_NE(choice, nullptr);
    choice->SetSelection(index);
    wxCommandEvent event(wxEVT_CHOICE, choice->GetId());
    event.SetEventObject(choice);
    event.SetInt(index);
    choice->GetEventHandler()->ProcessEvent(event);
}

// The user turns a spin control to `value` with its arrows.
inline void spinTo(wxWindow* window, int value)
{
    auto* spin = dynamic_cast<wxSpinCtrl*>(window);
    ASSERT_NE(spin, nullptr);
    spin->SetValue(value);
    wxSpinEvent event(wxEVT_SPINCTRL, spin->GetId());
    event.SetEventObject(spin);
    event.SetInt(value);
    spin->GetEventHandler()->ProcessEvent(event);
}

// The user selects `row` of a checklist column.
inline void selectRow(plChecklistColumn* column, int row)
{
    wxCheckListBox* list = column->getListBox();
    list->SetSelection(row);
    wxCommandEvent event(wxEVT_LISTBOX, list->GetId());
    event.SetEventObject(list);
    event.SetInt(row);
    event.SetString(list->GetString(static_cast<unsigned>(row)));
    list->GetEventHandler()->ProcessEvent(event);
}

// Waits (handling events) until `done` holds, at most `ms` milliseconds (a
// bound far above what any machine needs); returns whether it held.
template <class Done>
bool waitFor(Done done, int ms = 30000)
{
    return waitUntil(done, ms);
}

// The user clicks the text of `row` of a checklist column with the mouse:
// a real click through the display, so that the toolkit decides, as it does
// for the user, whether the click is reported. False when the row is not on
// the screen. `across` moves the click that many pixels right of the row's
// middle: a press far enough from the one before in the same list is never
// taken with it as a double click, however soon it follows.
inline bool clickRowWithMouse(plChecklistColumn* column, int row, int across = 0)
{
    wxCheckListBox* list = column->getListBox();
    yield();
    const wxSize size = list->GetClientSize();
    for (int y = 1; y < size.GetHeight(); y += 2)
        if (list->HitTest(wxPoint(size.GetWidth() / 2, y)) == row)
        {
            // The middle of the row: a few pixels below its first line.
            const wxPoint target = list->ClientToScreen(wxPoint(size.GetWidth() / 2 + across, y + 6));
            wxUIActionSimulator mouse;
            mouse.MouseMove(target);
            yield();
            mouse.MouseClick();
            return true;
        }
    return false;
}

// The user clicks the tick box of `row` of a checklist column.
inline void toggleRow(plChecklistColumn* column, int row)
{
    wxCheckListBox* list = column->getListBox();
    list->Check(static_cast<unsigned>(row), !list->IsChecked(static_cast<unsigned>(row)));
    wxCommandEvent event(wxEVT_CHECKLISTBOX, list->GetId());
    event.SetEventObject(list);
    event.SetInt(row);
    list->GetEventHandler()->ProcessEvent(event);
}

// Title of a checklist column's box.
inline wxString boxTitle(wxWindow* panel)
{
    auto* box = dynamic_cast<wxStaticBoxSizer*>(panel->GetSizer());
    return box ? box->GetStaticBox()->GetLabel() : wxString();
}
} // namespace quTest
