// The daily round without the mouse, driven by real keys through the display:
// F6 and Shift+F6 round the tree, the checklist, the editor and the
// notebook; Ctrl+PgDn and Ctrl+PgUp change the page from anywhere; Alt and a
// letter press a button; the usual shortcuts work beside the program's own,
// whose Ctrl+V and Ctrl+A leave a text field its paste and select-all; and
// what is typed into the editor with nothing selected becomes a new record.
#include <functional>
#include <string>
#include <vector>

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/notebook.h>
#include <wx/print.h>
#include <wx/treectrl.h>
#include <wx/uiaction.h>

#include "app/quFrame.h"
#include "model/quLists.h"
#include "panelTestHelpers.h"
#include "panels/plArea.h"
#include "panels/plEditors.h"
#include "panels/plPaper.h"
#include "quDocTestSupport.h"

namespace
{
const std::string s_room = "<quSample>"
                           "<quSurface0><line0 val=\"Door handle\"/><check val=\"1\"/></quSurface0>"
                           "<quSurface0><line0 val=\"Bench\"/><check val=\"0\"/></quSurface0></quSample>";

// The window with the keyboard focus on `window`, as a click puts it there.
class Keyboard : public ::testing::Test
{
protected:
    quTest::FakeDialogs dialogs;
    quTest::Workspace ws;
    wxString room;
    wxUIActionSimulator keys;

    void SetUp() override
    {
        room = ws.protocol("Corridor/Room.xml", s_room);
        plArea_rebuildTree();
        quTest::frame()->setNotebookPage(0);
        ASSERT_TRUE(quDoc_load(room, true));
        ASSERT_TRUE(quTest::activate(quTest::frame()));
    }
    void TearDown() override
    {
        quTest::frame()->setNotebookPage(0);
        quTest::yield();
    }

    static wxWindow* focus()
    {
        quTest::yield();
        return wxWindow::FindFocus();
    }
    // Whether the focus is on `window` or inside it.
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
};
} // namespace

TEST_F(Keyboard, F6GoesRoundTheTreeTheChecklistTheEditorAndTheNotebook)
{
    quFrame* frame = quTest::frame();
    wxWindow* tree = plArea::instance()->getTree();
    wxWindow* checklist = plSurface::instance(plSurface::getColActive())->getListBox();
    wxWindow* editor = plSurfaceCtrl::instance()->FindWindow(0);
    wxWindow* notebook = frame->getNotebook();
    EXPECT_EQ(frame->focusRing(), (std::vector<wxWindow*>{tree, checklist, editor, notebook}));

    focusOn(tree);
    const std::vector<wxWindow*> forward = {checklist, editor, notebook, tree};
    for (wxWindow* next : forward)
    {
        keys.Char(WXK_F6);
        EXPECT_TRUE(quTest::waitFor([next] { return focus() == next; }))
            << "F6 went to " << (focus() ? focus()->GetClassInfo()->GetClassName() : L"nothing");
    }
    const std::vector<wxWindow*> backward = {notebook, editor, checklist, tree};
    for (wxWindow* next : backward)
    {
        keys.Char(WXK_F6, wxMOD_SHIFT);
        EXPECT_TRUE(quTest::waitFor([next] { return focus() == next; }))
            << "Shift+F6 went to " << (focus() ? focus()->GetClassInfo()->GetClassName() : L"nothing");
    }

    // On the Options page: the tree, the page, the notebook.
    frame->setNotebookPage(6);
    const std::vector<wxWindow*> ring = frame->focusRing();
    ASSERT_EQ(ring.size(), 3u);
    EXPECT_EQ(ring[1], frame->getNotebook()->GetPage(6));
    focusOn(tree);
    keys.Char(WXK_F6);
    EXPECT_TRUE(quTest::waitFor([frame] { return focusIn(frame->getNotebook()->GetPage(6)); }));
}

TEST_F(Keyboard, CtrlPageDownAndUpChangeThePageFromAnywhere)
{
    quFrame* frame = quTest::frame();
    struct Start
    {
        const char* name;
        std::function<wxWindow*()> window;
    };
    const Start starts[] = {
        {"the tree", [] { return plArea::instance()->getTree(); }},
        {"an editor's field", [] { return plSurfaceCtrl::instance()->FindWindow(2); }},
        {"a checklist", [] { return plSurface::instance(0)->getListBox(); }},
    };
    for (const Start& start : starts)
    {
        frame->setNotebookPage(0);
        focusOn(start.window());
        keys.Char(WXK_PAGEDOWN, wxMOD_CONTROL);
        EXPECT_TRUE(quTest::waitFor([frame] { return frame->getNotebookPage() == 1; })) << start.name;
        EXPECT_EQ(frame->getCurrentEditor(), quFrame::EDITOR_GOWN) << start.name;
        keys.Char(WXK_PAGEDOWN, wxMOD_CONTROL);
        EXPECT_TRUE(quTest::waitFor([frame] { return frame->getNotebookPage() == 2; })) << start.name;
        keys.Char(WXK_PAGEUP, wxMOD_CONTROL);
        EXPECT_TRUE(quTest::waitFor([frame] { return frame->getNotebookPage() == 1; })) << start.name;
    }
    // From the first page back to the last.
    frame->setNotebookPage(0);
    focusOn(plArea::instance()->getTree());
    keys.Char(WXK_PAGEUP, wxMOD_CONTROL);
    EXPECT_TRUE(quTest::waitFor([frame] { return frame->getNotebookPage() == 6; }));
}

// Alt and the button's letter press it: the editor's buttons on a sampling
// page, the Paper page's on the Paper page.
TEST_F(Keyboard, AltAndALetterPressTheButton)
{
    quTest::selectRow(plSurface::instance(0), 0);
    focusOn(plSurface::instance(0)->getListBox());
    keys.Char('a', wxMOD_ALT); // Add
    ASSERT_TRUE(quTest::waitFor([] { return quSurfaceM::instance(0)->size() == 3; }));
    EXPECT_EQ(quSurfaceM::instance(0)->getLine0(1), "");
    EXPECT_EQ(plSurface::instance(0)->getSelected(), 1);
    keys.Char('d', wxMOD_ALT); // Del
    ASSERT_TRUE(quTest::waitFor([] { return quSurfaceM::instance(0)->size() == 2; }));
    keys.Char('o', wxMOD_ALT); // Down
    ASSERT_TRUE(quTest::waitFor([] { return quSurfaceM::instance(0)->getLine0(0) == "Door handle"; }));
    EXPECT_EQ(quSurfaceM::instance(0)->getLine0(1), "Bench");
    keys.Char('r', wxMOD_ALT); // Clear
    EXPECT_TRUE(quTest::waitFor([] { return plSurfaceCtrl::instance()->getRow() == -1; }));
    keys.Char('n', wxMOD_ALT); // None
    EXPECT_TRUE(quTest::waitFor([] { return !quSurfaceM::instance(0)->get(0)->isCheck(); }));

    quTest::frame()->setNotebookPage(5);
    plPaper& paper = *plPaper::instance();
    paper.use6570();
    paper.markSaved();
    focusOn(paper.getSpin(plPaper::ROWS));
    keys.Char('z', wxMOD_ALT); // Zudiz
    EXPECT_TRUE(quTest::waitFor([&paper] { return paper.getRows() == 20 && paper.getCols() == 4; }));
}

// The usual shortcuts beside the program's own: Ctrl+P prints, Ctrl+Shift+P
// previews, Ctrl+Shift+S saves as. Ctrl+V and Ctrl+A are the program's
// Print Preview and Save As only where no text field takes them: in a field
// they paste and select all.
TEST_F(Keyboard, StandardShortcutsWorkAndTextFieldsKeepPasteAndSelectAll)
{
    int prints = 0;
    quDialog_setPrintHook([&prints](wxPrinter&, wxWindow*, wxPrintout&) {
        ++prints;
        return quPRINT_CANCELLED;
    });
    auto previews = [] {
        int count = 0;
        for (wxWindow* window : wxTopLevelWindows)
            count += dynamic_cast<wxPreviewFrame*>(window) && !window->IsBeingDeleted() ? 1 : 0;
        return count;
    };
    // Closed as its Close button closes it: the windows it disabled are
    // enabled again.
    auto closePreviews = [] {
        for (wxWindow* window : wxTopLevelWindows)
            if (dynamic_cast<wxPreviewFrame*>(window))
                window->Close(true);
        quTest::yield();
    };
    wxWindow* tree = plArea::instance()->getTree();

    focusOn(tree);
    keys.Char('p', wxMOD_CONTROL);
    EXPECT_TRUE(quTest::waitFor([&prints] { return prints == 1; })) << "Ctrl+P";
    keys.Char('r', wxMOD_CONTROL);
    EXPECT_TRUE(quTest::waitFor([&prints] { return prints == 2; })) << "Ctrl+R";
    keys.Char('p', wxMOD_CONTROL | wxMOD_SHIFT);
    EXPECT_TRUE(quTest::waitFor([&] { return previews() == 1; })) << "Ctrl+Shift+P";
    closePreviews();
    ASSERT_TRUE(quTest::activate(quTest::frame()));
    focusOn(tree);
    keys.Char('v', wxMOD_CONTROL);
    EXPECT_TRUE(quTest::waitFor([&] { return previews() == 1; })) << "Ctrl+V in the tree";
    closePreviews();
    ASSERT_TRUE(quTest::activate(quTest::frame()));
    focusOn(tree);
    keys.Char('s', wxMOD_CONTROL | wxMOD_SHIFT);
    EXPECT_TRUE(quTest::waitFor([this] { return dialogs.saveAsked == 1; })) << "Ctrl+Shift+S";
    keys.Char('a', wxMOD_CONTROL);
    EXPECT_TRUE(quTest::waitFor([this] { return dialogs.saveAsked == 2; })) << "Ctrl+A in the tree";

    // In a field of the editor: select all, paste.
    quTest::selectRow(plSurface::instance(0), 1);
    auto* field = dynamic_cast<wxTextCtrl*>(plSurfaceCtrl::instance()->FindWindow(1));
    ASSERT_NE(field, nullptr);
    quTest::typeText(field, "Room 1.12");
    focusOn(field);
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTheClipboard->SetData(new wxTextDataObject("Corridor B"));
    wxTheClipboard->Close();
    keys.Char('a', wxMOD_CONTROL);
    EXPECT_TRUE(quTest::waitFor([field] {
        long from = 0, to = 0;
        field->GetSelection(&from, &to);
        return from == 0 && to == 9;
    })) << "Ctrl+A selects the field's text";
    keys.Char('v', wxMOD_CONTROL);
    EXPECT_TRUE(quTest::waitFor([] { return quSurfaceM::instance(0)->get(1)->getLine1() == "Corridor B"; }))
        << field->GetValue();
    EXPECT_EQ(previews(), 0) << "no preview from a field";
    EXPECT_EQ(dialogs.saveAsked, 2) << "no Save As from a field";
    EXPECT_EQ(prints, 2);
    quDialog_setPrintHook(nullptr);
}

// With nothing selected, what is typed into an editor's field is a new record
// at the top of the active column, ticked and selected; one Undo takes the
// typing and the record back.
TEST_F(Keyboard, TypingWithNothingSelectedStartsANewRecord)
{
    plSurfaceCtrl* editor = plSurfaceCtrl::instance();
    plSurface::setColActive(1);
    quTest::selectRow(plSurface::instance(1), 0);
    quTest::click(editor, 7); // Clear
    ASSERT_EQ(editor->getRow(), -1);
    focusOn(editor->FindWindow(0));
    keys.Text("sink");
    ASSERT_TRUE(quTest::waitFor([] { return quSurfaceM::instance(1)->getLine0(0) == "sink"; }));
    EXPECT_EQ(quSurfaceM::instance(1)->size(), 1) << "in place of the empty column's blank row";
    EXPECT_TRUE(quSurfaceM::instance(1)->get(0)->isCheck());
    EXPECT_EQ(plSurface::instance(1)->getSelected(), 0);
    EXPECT_EQ(plSurface::instance(1)->getListBox()->GetString(0), "sink");
    EXPECT_EQ(editor->getRow(), 0);
    EXPECT_TRUE(focus() == editor->FindWindow(0)) << "the focus stays in the field";
    EXPECT_EQ(dynamic_cast<wxTextCtrl*>(editor->FindWindow(0))->GetInsertionPoint(), 4);
    EXPECT_EQ(quTest::frame()->GetTitle(), "*Room - Quillon");

    keys.Char('z', wxMOD_CONTROL);
    ASSERT_TRUE(quTest::waitFor([] { return quSurfaceM::instance(1)->getLine0(0).empty(); }));
    EXPECT_TRUE(quSurfaceM::instance(1)->get(0)->isBlank());
    EXPECT_EQ(plSurface::instance(1)->getListBox()->GetString(0), "(blank label)");
    EXPECT_EQ(quTest::frame()->GetTitle(), "Room - Quillon");
}

// Space ticks and unticks the selected row of a checklist, the row the user
// sees highlighted (nothing without a selection); Ctrl+P prints and Ctrl+N
// starts a new protocol from a checklist too, whose list would take them for
// its cursor.
TEST_F(Keyboard, SpaceTicksTheSelectedRowAndTheShortcutsWorkInAChecklist)
{
    plSurface* column = plSurface::instance(0);
    wxCheckListBox* list = column->getListBox();
    focusOn(list);
    quTest::selectRow(column, 1);
    ASSERT_FALSE(quSurfaceM::instance(0)->get(1)->isCheck());
    keys.Char(WXK_SPACE);
    ASSERT_TRUE(quTest::waitFor([] { return quSurfaceM::instance(0)->get(1)->isCheck(); }));
    EXPECT_TRUE(list->IsChecked(1));
    EXPECT_EQ(quTest::frame()->getStatus(), "Ticked \"Bench\"");
    EXPECT_EQ(quTest::frame()->GetTitle(), "*Room - Quillon");
    keys.Char(WXK_SPACE);
    ASSERT_TRUE(quTest::waitFor([] { return !quSurfaceM::instance(0)->get(1)->isCheck(); }));
    EXPECT_EQ(quTest::frame()->GetTitle(), "Room - Quillon");

    // No row selected: Space ticks nothing, whichever row the list's
    // keyboard cursor is on.
    column->deselect();
    focusOn(list);
    ASSERT_EQ(list->GetSelection(), wxNOT_FOUND);
    keys.Char(WXK_SPACE);
    quTest::yield();
    EXPECT_TRUE(quSurfaceM::instance(0)->get(0)->isCheck());
    EXPECT_FALSE(quSurfaceM::instance(0)->get(1)->isCheck());
    EXPECT_EQ(quTest::frame()->GetTitle(), "Room - Quillon");

    int prints = 0;
    quDialog_setPrintHook([&prints](wxPrinter&, wxWindow*, wxPrintout&) {
        ++prints;
        return quPRINT_CANCELLED;
    });
    focusOn(list);
    keys.Char('p', wxMOD_CONTROL);
    EXPECT_TRUE(quTest::waitFor([&prints] { return prints == 1; })) << "Ctrl+P in a checklist";
    quDialog_setPrintHook(nullptr);
    focusOn(list);
    keys.Char('n', wxMOD_CONTROL);
    EXPECT_TRUE(quTest::waitFor([] { return quDoc_getFile().empty(); })) << "Ctrl+N in a checklist";
}
