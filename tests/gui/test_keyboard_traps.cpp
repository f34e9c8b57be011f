// Where the round by keyboard alone used to get stuck, driven by real keys
// through the display: the tree entered with nothing selected, arrows passing
// an area on their way to a protocol, F6 after opening from the tree, typing
// after Add, the print history and its dialogs; and what the window shows:
// the Print menu's keys, the linked records, the editors' captions, a paper
// chosen with no protocol open.
#include <functional>
#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/notebook.h>
#include <wx/stattext.h>
#include <wx/treectrl.h>
#include <wx/uiaction.h>

#include "app/quFrame.h"
#include "model/quLists.h"
#include "panelTestHelpers.h"
#include "panels/plArea.h"
#include "panels/plEditors.h"
#include "panels/plPaper.h"
#include "print/quHistoryWindow.h"
#include "quDocTestSupport.h"

namespace
{
const std::string s_room = "<quSample>"
                           "<quSurface0><line0 val=\"Door handle\"/><check val=\"1\"/></quSurface0>"
                           "<quSurface0><line0 val=\"Bench\"/><check val=\"0\"/></quSurface0></quSample>";
const std::string s_store = "<quSample><quSurface0><line0 val=\"Shelf\"/><check val=\"1\"/></quSurface0></quSample>";

// Two areas: "Annex" with "Store", "Corridor" with "Room" (open). The tree
// reads, top down: Protocols, Annex, Store, Corridor, Room.
class KeyboardTraps : public ::testing::Test
{
protected:
    quTest::FakeDialogs dialogs;
    quTest::Workspace ws;
    wxString room, store;
    wxUIActionSimulator keys;

    void SetUp() override
    {
        room = ws.protocol("Corridor/Room.xml", s_room);
        store = ws.protocol("Annex/Store.xml", s_store);
        plArea_rebuildTree();
        quTest::frame()->setNotebookPage(0);
        plSurface::setColActive(0);
        ASSERT_TRUE(quDoc_load(room, true));
        ASSERT_TRUE(quTest::activate(quTest::frame()));
    }
    void TearDown() override
    {
        quTest::frame()->setNotebookPage(0);
        quTest::yield();
    }

    static wxTreeCtrl* tree() { return plArea::instance()->getTree(); }
    static wxWindow* focus()
    {
        quTest::yield();
        return wxWindow::FindFocus();
    }
    static wxString focusName()
    {
        wxWindow* w = focus();
        return w ? wxString(w->GetClassInfo()->GetClassName()) : wxString("nothing");
    }
    static bool focusIn(wxWindow* window)
    {
        for (wxWindow* w = focus(); w; w = w->GetParent())
            if (w == window)
                return true;
        return false;
    }
    void focusOn(wxWindow* window)
    {
        window->SetFocus();
        ASSERT_TRUE(quTest::waitFor([window] { return focusIn(window); })) << window->GetClassInfo()->GetClassName();
    }
    static wxString selectedText()
    {
        const wxTreeItemId item = tree()->GetSelection();
        return item.IsOk() ? tree()->GetItemText(item) : wxString("(nothing)");
    }
    // The first text of surface column 0: what the document holds.
    static wxString firstSurface()
    {
        return quSurfaceM::instance(0)->size() > 0 ? wxString(quSurfaceM::instance(0)->getLine0(0)) : wxString();
    }
};
} // namespace

// After New nothing in the tree is selected: F6 brings the focus there and
// the arrows walk it, the areas on the way opening nothing.
TEST_F(KeyboardTraps, TheTreeIsEnteredByKeyboardWithNothingSelected)
{
    quTest::command(quFrame::ID_NEW);
    ASSERT_TRUE(quDoc_getFile().empty());
    ASSERT_FALSE(tree()->GetSelection().IsOk());
    quFrame* frame = quTest::frame();
    focusOn(frame->getNotebook());
    keys.Char(WXK_F6);
    ASSERT_TRUE(quTest::waitFor([] { return focus() == tree(); })) << "F6 went to " << focusName();
    EXPECT_EQ(selectedText(), "Protocols") << "the focus is shown on the first item";
    EXPECT_TRUE(quDoc_getFile().empty()) << "the root opens nothing";

    keys.Char(WXK_DOWN);
    EXPECT_TRUE(quTest::waitFor([] { return selectedText() == "Annex"; })) << selectedText();
    EXPECT_TRUE(quDoc_getFile().empty()) << "an area opens nothing";
    keys.Char(WXK_DOWN);
    EXPECT_TRUE(quTest::waitFor([this] { return quXmlSameFile(quDoc_getFile(), store); })) << quDoc_getFile();
    EXPECT_EQ(firstSurface(), "Shelf");
    EXPECT_EQ(dialogs.changesAsked, 0);
    EXPECT_TRUE(dialogs.messages.empty());
}

// Arrowing past an area neither closes the protocol open nor asks about its
// unsaved edits: only a protocol item opens; back on the open protocol
// nothing is asked either.
TEST_F(KeyboardTraps, ArrowingOverAnAreaKeepsTheOpenProtocol)
{
    ASSERT_TRUE(plArea::instance()->showProtocol("Corridor", "Room"));
    // An unsaved edit of the open protocol.
    quTest::selectRow(plSurface::instance(0), 1);
    quTest::typeText(plSurfaceCtrl::instance()->FindWindow(0), "Bench, wiped");
    ASSERT_TRUE(quDoc_hasUnsavedEdits());
    focusOn(tree());

    keys.Char(WXK_UP);
    ASSERT_TRUE(quTest::waitFor([] { return selectedText() == "Corridor"; })) << selectedText();
    EXPECT_TRUE(quXmlSameFile(quDoc_getFile(), room)) << "the area closed the protocol: " << quDoc_getFile();
    EXPECT_EQ(quSurfaceM::instance(0)->getLine0(1), "Bench, wiped");
    EXPECT_EQ(dialogs.changesAsked, 0) << "Save? asked on the way: " << dialogs.lastQuestion;

    // The next protocol: the unsaved edits are asked about; Cancel stays.
    dialogs.answer = wxCANCEL;
    keys.Char(WXK_UP);
    ASSERT_TRUE(quTest::waitFor([this] { return dialogs.changesAsked == 1; }));
    quTest::settle();
    EXPECT_TRUE(quXmlSameFile(quDoc_getFile(), room));
    EXPECT_EQ(quSurfaceM::instance(0)->getLine0(1), "Bench, wiped");

    // Back down onto the open protocol: nothing asked, nothing reloaded.
    ASSERT_EQ(selectedText(), "Corridor");
    keys.Char(WXK_DOWN);
    ASSERT_TRUE(quTest::waitFor([] { return selectedText() == "Room"; })) << selectedText();
    EXPECT_EQ(dialogs.changesAsked, 1);
    EXPECT_EQ(quSurfaceM::instance(0)->getLine0(1), "Bench, wiped");
    EXPECT_TRUE(quDoc_hasUnsavedEdits());
}

// A protocol opened with the arrows: F6 goes on to its checklist, where a row
// is selected so that the user sees the focus, and round the ring.
TEST_F(KeyboardTraps, F6AfterOpeningFromTheTreeGoesToAVisibleRowOfTheChecklist)
{
    quTest::command(quFrame::ID_NEW);
    focusOn(tree());
    ASSERT_EQ(selectedText(), "Protocols");
    for (int i = 0; i < 4; ++i)
        keys.Char(WXK_DOWN);
    ASSERT_TRUE(quTest::waitFor([this] { return quXmlSameFile(quDoc_getFile(), room); })) << quDoc_getFile();
    ASSERT_TRUE(quTest::waitFor([] { return selectedText() == "Room"; })) << selectedText();
    quTest::settle();

    quFrame* frame = quTest::frame();
    plSurface* column = plSurface::instance(plSurface::getColActive());
    keys.Char(WXK_F6);
    ASSERT_TRUE(quTest::waitFor([column] { return focus() == column->getListBox(); })) << "F6 went to "
                                                                                      << focusName();
    EXPECT_TRUE(quTest::waitFor([column] { return column->getSelected() == 0; }))
        << "no row shows the focus: " << column->getSelected();
    quTest::settle();
    EXPECT_EQ(column->getSelected(), 0) << "the selection stays";
    EXPECT_EQ(plSurfaceCtrl::instance()->getRow(), 0) << "the editor shows the row";
    // The arrows go on from there.
    keys.Char(WXK_DOWN);
    EXPECT_TRUE(quTest::waitFor([column] { return column->getSelected() == 1; }));
    EXPECT_TRUE(quTest::waitFor([] { return plSurfaceCtrl::instance()->getRow() == 1; }));

    keys.Char(WXK_F6);
    EXPECT_TRUE(quTest::waitFor([] { return focus() == plSurfaceCtrl::instance()->firstField(); })) << focusName();
    keys.Char(WXK_F6);
    EXPECT_TRUE(quTest::waitFor([frame] { return focus() == frame->getNotebook(); })) << focusName();
    keys.Char(WXK_F6);
    EXPECT_TRUE(quTest::waitFor([] { return focus() == tree(); })) << focusName();
    EXPECT_EQ(selectedText(), "Room");
    EXPECT_EQ(dialogs.changesAsked, 0);
}

// Space on "Add" adds a record and puts the focus into its first field: the
// name typed next goes there, its spaces add nothing.
TEST_F(KeyboardTraps, AfterAddTheNameTypedGoesIntoTheNewRecord)
{
    quTest::selectRow(plSurface::instance(0), 0);
    plSurfaceCtrl* editor = plSurfaceCtrl::instance();
    wxWindow* add = editor->FindWindow(6);
    ASSERT_NE(dynamic_cast<wxButton*>(add), nullptr);
    ASSERT_EQ(dynamic_cast<wxButton*>(add)->GetLabelText(), "Add");
    focusOn(add);
    keys.Char(WXK_SPACE);
    ASSERT_TRUE(quTest::waitFor([] { return quSurfaceM::instance(0)->size() == 3; }));
    EXPECT_TRUE(quTest::waitFor([editor] { return focus() == editor->firstField(); })) << focusName();
    keys.Text("Sink 2 left");
    EXPECT_TRUE(quTest::waitFor([] { return quSurfaceM::instance(0)->getLine0(1) == "Sink 2 left"; }))
        << quSurfaceM::instance(0)->getLine0(1);
    quTest::settle();
    EXPECT_EQ(quSurfaceM::instance(0)->size(), 3) << "no blank record added by the spaces";
    EXPECT_EQ(quSurfaceM::instance(0)->getLine0(0), "Door handle");
    EXPECT_EQ(quSurfaceM::instance(0)->getLine0(2), "Bench");
}

// With nothing selected, a click on an editor's box adds no record (which
// would print a blank label); the text typed then starts the record, with
// what the box was set to.
TEST_F(KeyboardTraps, ABoxClickedWithNothingSelectedStartsNoRecord)
{
    quTest::frame()->setNotebookPage(3);
    plWFICtrl* editor = plWFICtrl::instance();
    plWFI::setColActive(2);
    ASSERT_EQ(quWFIM::instance(2)->size(), 1);
    ASSERT_TRUE(quWFIM::instance(2)->get(0)->isBlank());
    quTest::selectRow(plWFI::instance(2), 0);
    quTest::click(editor, 4); // Clear
    ASSERT_EQ(editor->getRow(), -1);
    auto* workOrder = dynamic_cast<wxCheckBox*>(editor->FindWindow(11));
    ASSERT_NE(workOrder, nullptr);
    ASSERT_FALSE(workOrder->GetValue());
    quTest::clickCheckBox(workOrder);
    quTest::chooseItem(editor->FindWindow(1), 2); // "Clean Steam"
    EXPECT_EQ(quWFIM::instance(2)->size(), 1);
    EXPECT_TRUE(quWFIM::instance(2)->get(0)->isBlank()) << "the box and the choice started a record";
    EXPECT_EQ(editor->getRow(), -1);
    EXPECT_FALSE(quDoc_hasUnsavedEdits());

    quTest::typeText(editor->FindWindow(0), "Port 7");
    ASSERT_EQ(quWFIM::instance(2)->size(), 1);
    EXPECT_EQ(quWFIM::instance(2)->getPort(0), "Port 7");
    EXPECT_TRUE(quWFIM::instance(2)->getWorkOrder(0));
    EXPECT_EQ(quWFIM::instance(2)->getUtilSampleType(0), 2);
    EXPECT_EQ(editor->getRow(), 0);
}

// The print history opens with the focus in "Sample ID", where a code
// reader's scan goes; Alt+C and Esc close it.
TEST_F(KeyboardTraps, PrintHistoryOpensInTheSampleIdFieldAndEscCloses)
{
    for (const bool byEsc : {true, false})
    {
        quTest::command(quFrame::ID_HISTORY);
        quHistoryWindow* window = quHistoryWindow::instance();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(quTest::activate(window));
        EXPECT_TRUE(quTest::waitFor([window] { return focus() == window->getSampleIdField(); })) << focusName();
        keys.Text("7KX4");
        EXPECT_TRUE(quTest::waitFor([window] { return window->getSampleIdField()->GetValue() == "7KX4"; }))
            << "typed elsewhere: " << focusName();
        if (byEsc)
            keys.Char(WXK_ESCAPE);
        else
            keys.Char('c', wxMOD_ALT);
        EXPECT_TRUE(quTest::waitFor([] { return quHistoryWindow::instance() == nullptr; }))
            << (byEsc ? "Esc" : "Alt+C");
        if (quHistoryWindow::instance())
            quHistoryWindow::instance()->Close(true);
        quTest::settle();
    }
    ASSERT_TRUE(quTest::activate(quTest::frame()));
}

// Print and Print Preview show the keys that work everywhere, also in a text
// field, where Ctrl+V pastes.
TEST(PrintMenu, ShowsTheShortcutsThatAlwaysWork)
{
    wxMenuBar* bar = quTest::frame()->GetMenuBar();
    struct Case
    {
        int id;
        int flags, key;
    } cases[] = {{quFrame::ID_PRINT, wxACCEL_CTRL, 'P'}, {quFrame::ID_PREVIEW, wxACCEL_CTRL | wxACCEL_SHIFT, 'P'}};
    for (const Case& c : cases)
    {
        wxMenuItem* item = bar->FindItem(c.id);
        ASSERT_NE(item, nullptr);
        wxAcceleratorEntry* shown = item->GetAccel();
        ASSERT_NE(shown, nullptr) << item->GetItemLabel();
        EXPECT_EQ(shown->GetFlags(), c.flags) << item->GetItemLabel();
        EXPECT_EQ(shown->GetKeyCode(), c.key) << item->GetItemLabel();
        delete shown;
    }
}

// Every field of every editor has its caption beside it, named after the
// record's field.
TEST(EditorCaptions, EveryFieldHasACaption)
{
    // The static text that follows `control` in its row (in a nested column
    // for a choice).
    std::function<wxString(wxSizer*, wxWindow*)> captionIn = [&](wxSizer* sizer, wxWindow* control) -> wxString {
        bool after = false;
        for (wxSizerItem* item : sizer->GetChildren())
        {
            if (item->GetWindow() == control)
            {
                after = true;
                continue;
            }
            if (!after)
                continue;
            if (auto* text = dynamic_cast<wxStaticText*>(item->GetWindow()))
                return text->GetLabel();
            if (item->GetSizer())
                for (wxSizerItem* inner : item->GetSizer()->GetChildren())
                    if (auto* text = dynamic_cast<wxStaticText*>(inner->GetWindow()))
                        return text->GetLabel();
            if (item->GetWindow())
                return wxString();
        }
        return wxString();
    };
    struct Case
    {
        const char* kind;
        wxWindow* editor;
        std::vector<std::pair<int, const char*>> fields; // id, caption
    } cases[] = {
        {"surface",
         plSurfaceCtrl::instance(),
         {{0, "Line 1"}, {1, "Line 2"}, {2, "Line 3"}, {3, "Line 4"}, {4, "Line 5"}, {5, "Line 6"}}},
        {"gown", plGownCtrl::instance(), {{0, "Name"}}},
        {"air", plAirCtrl::instance(), {{0, "Position"}}},
        {"water", plWFICtrl::instance(), {{0, "Port"}, {1, "Type"}}},
        {"sample",
         plSampleCtrl::instance(),
         {{0, "Name"}, {1, "Lot"}, {2, "Item"}, {12, "Dept"}, {13, "Storage"}, {3, "Samples"}}},
    };
    for (const Case& c : cases)
        for (const auto& [id, caption] : c.fields)
        {
            wxWindow* control = c.editor->FindWindow(id);
            ASSERT_NE(control, nullptr) << c.kind << " " << id;
            ASSERT_NE(control->GetContainingSizer(), nullptr) << c.kind << " " << id;
            EXPECT_EQ(captionIn(control->GetContainingSizer(), control), caption) << c.kind << " field " << id;
        }
}

// With no protocol open, choosing a paper changes nothing Save would keep:
// no "*" and nothing to ask about. An open protocol keeps its paper: there
// the choice is an unsaved change.
TEST(PaperChoice, MarksNoUntitledProtocolAsChanged)
{
    quTest::FakeDialogs dialogs;
    quTest::Workspace ws;
    for (const char* name : {"5160 Air", "5167 Zudiz"})
        ws.dir().write(wxString("Paper/") + name + ".xml",
                       quTest::readFile(quTest::sourceDir() + "/sample/Paper/" + name + ".xml"));
    const wxString room = ws.protocol("Corridor/Room.xml", s_room);
    plArea_rebuildTree();
    plPaper& paper = *plPaper::instance();
    paper.rebuildPresets();
    paper.markSaved();
    auto choose = [&paper](const wxString& name) {
        wxListBox* list = paper.getPaperList();
        const int index = list->FindString(name, true);
        ASSERT_NE(index, wxNOT_FOUND) << name;
        list->SetSelection(index);
        wxCommandEvent event(wxEVT_LISTBOX, plPaper::ID_PAPER_LIST);
        event.SetEventObject(list);
        event.SetInt(index);
        list->GetEventHandler()->ProcessEvent(event);
    };

    quTest::command(quFrame::ID_NEW);
    quTest::frame()->setNotebookPage(5);
    ASSERT_EQ(quTest::frame()->GetTitle(), "Quillon");
    choose("5160 Air");
    EXPECT_EQ(paper.getPaperChoiceStr(), "5160 Air");
    EXPECT_EQ(quTest::frame()->GetTitle(), "Quillon");
    EXPECT_FALSE(quDoc_hasUnsavedEdits());
    quTest::click(&paper, plPaper::ID_ZUDIZ);
    EXPECT_EQ(quTest::frame()->GetTitle(), "Quillon");
    EXPECT_FALSE(quDoc_hasUnsavedEdits());
    choose("5167 Zudiz");
    EXPECT_EQ(quTest::frame()->GetTitle(), "Quillon");
    EXPECT_FALSE(quDoc_hasUnsavedEdits());
    // Opening another protocol asks nothing.
    plArea::instance()->getTree()->SelectItem(plArea::instance()->findItem("Corridor", "Room"));
    EXPECT_EQ(dialogs.changesAsked, 0);

    // The protocol open: its paper is part of it.
    ASSERT_TRUE(quXmlSameFile(quDoc_getFile(), room)) << quDoc_getFile();
    choose("5160 Air");
    EXPECT_EQ(quTest::frame()->GetTitle(), "*Room - Quillon");
    quTest::frame()->setNotebookPage(0);
}
