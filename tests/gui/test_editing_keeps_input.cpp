// Editing never loses input: every keystroke reaches the record the user sees
// selected, what is typed into an editor without a record starts a new one,
// and what the user saves comes back when the protocol is opened again.
#include <algorithm>
#include <string>
#include <vector>
#include <wx/settings.h>

#include "labels/quPrintM.h"
#include "app/quDocCommands.h"
#include "app/quFrame.h"
#include "model/quLists.h"
#include "panelTestHelpers.h"
#include "panels/plEditors.h"
#include "quDocTestSupport.h"

namespace
{
std::string surface(int column, const std::string& line0)
{
    const std::string tag = "quSurface" + std::to_string(column);
    return "<" + tag + "><line0 val=\"" + line0 + "\"/><mf val=\"1\"/></" + tag + ">";
}

std::string gown(int column, const std::string& name)
{
    const std::string tag = "quGown" + std::to_string(column);
    return "<" + tag + "><name val=\"" + name + "\"/></" + tag + ">";
}

// The water loop the room links.
const std::string s_loop = "<quSample>" + surface(0, "Linked tap") + gown(0, "Linked operator") +
                           "<quWFI0><port val=\"POU 1\"/></quWFI0></quSample>";
// A room: two surfaces in column 0, two in column 1, one operator, and the
// loop linked.
const std::string s_room = "<quSample>" + surface(0, "Door") + surface(0, "Bench") + surface(1, "Wall") +
                           surface(1, "Floor") + gown(0, "A. Moreau") +
                           "<options><link_0 val=\"Protocols/Water/Loop.xml\"/></options></quSample>";

std::vector<wxString> lines0(int column)
{
    std::vector<wxString> texts;
    const quSurfaceM* list = quSurfaceM::instance(column);
    for (int i = 0; i < list->size(); ++i)
        texts.push_back(list->getLine0(i) + (list->get(i)->isLink() ? " (linked)" : ""));
    return texts;
}

wxCheckBox* box(wxWindow* editor, int id)
{
    return dynamic_cast<wxCheckBox*>(editor->FindWindow(id));
}

// Every editor shows no record: its fields are empty, ready for a new one.
void expectNoEditorHasARecord(const char* after)
{
    const struct
    {
        const char* kind;
        plRecordEditor* editor;
    } editors[] = {{"surface", plSurfaceCtrl::instance()}, {"gown", plGownCtrl::instance()},
                   {"air", plAirCtrl::instance()},         {"water", plWFICtrl::instance()},
                   {"sample", plSampleCtrl::instance()}};
    for (const auto& e : editors)
    {
        EXPECT_EQ(e.editor->getRow(), -1) << e.kind << " after " << after;
        wxWindow* first = e.editor->FindWindow(0);
        ASSERT_NE(first, nullptr) << e.kind;
        EXPECT_TRUE(first->IsEnabled()) << e.kind << " after " << after;
        auto* text = dynamic_cast<wxTextCtrl*>(first);
        ASSERT_NE(text, nullptr) << e.kind;
        EXPECT_EQ(text->GetValue(), "") << e.kind << " after " << after;
    }
}

class EditingKeepsInput : public ::testing::Test
{
protected:
    quTest::FakeDialogs dialogs;
    quTest::Workspace ws;
    wxString room;

    void SetUp() override
    {
        ws.protocol("Water/Loop.xml", s_loop);
        room = ws.protocol("Line/Room.xml", s_room);
        quTest::frame()->setNotebookPage(0);
        ASSERT_TRUE(quDoc_load(room, true));
    }
    void TearDown() override
    {
        quTest::frame()->setNotebookPage(0);
        EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages.front();
    }
};
} // namespace

TEST_F(EditingKeepsInput, LinkCannotBeTickedOnAnOwnRecordSoSaveKeepsIt)
{
    ASSERT_EQ(lines0(0), (std::vector<wxString>{"Door", "Bench", "Linked tap (linked)"}));
    plSurfaceCtrl* editor = plSurfaceCtrl::instance();
    quTest::selectRow(plSurface::instance(0), 0);
    quTest::clickCheckBox(box(editor, 14));
    EXPECT_FALSE(quSurfaceM::instance(0)->get(0)->isLink());
    EXPECT_FALSE(box(editor, 14)->GetValue());

    // The same for an operator, then save and open again: both are there.
    quTest::frame()->setNotebookPage(1);
    quTest::selectRow(plGown::instance(0), 0);
    quTest::clickCheckBox(box(plGownCtrl::instance(), 12));
    EXPECT_FALSE(quGownM::instance(0)->get(0)->isLink());

    EXPECT_EQ(editor->getRow(), -1) << "the surface editor let go with the page";
    quTest::frame()->setNotebookPage(0);
    quTest::selectRow(plSurface::instance(0), 0);
    quTest::typeText(editor->FindWindow(1), "at the airlock");
    quTest::command(quFrame::ID_SAVE);
    ASSERT_TRUE(quDoc_load(room, true));
    EXPECT_EQ(lines0(0), (std::vector<wxString>{"Door", "Bench", "Linked tap (linked)"}));
    EXPECT_EQ(quSurfaceM::instance(0)->get(0)->getLine1(), "at the airlock");
    EXPECT_EQ(quGownM::instance(0)->getName(0), "A. Moreau");
    EXPECT_FALSE(quGownM::instance(0)->get(0)->isLink());
}

TEST_F(EditingKeepsInput, UntickingLinkMakesALinkedRecordThisProtocolsOwn)
{
    plSurfaceCtrl* editor = plSurfaceCtrl::instance();
    quTest::selectRow(plSurface::instance(0), 2);
    ASSERT_TRUE(box(editor, 14)->GetValue());
    quTest::clickCheckBox(box(editor, 14));
    EXPECT_FALSE(quSurfaceM::instance(0)->get(2)->isLink());
    EXPECT_TRUE(quDoc_hasUnsavedEdits());
    quTest::command(quFrame::ID_SAVE);
    EXPECT_NE(quTest::readFile(ws.dir().file(room)).find("Linked tap"), std::string::npos);

    // Opened again: the record is the room's own, and the loop's record
    // comes with the link as before.
    ASSERT_TRUE(quDoc_load(room, true));
    EXPECT_EQ(lines0(0), (std::vector<wxString>{"Door", "Bench", "Linked tap", "Linked tap (linked)"}));
}

TEST_F(EditingKeepsInput, ClickingARowHighlightedBeforeInAnotherColumnSelectsIt)
{
    // Real clicks, so that the toolkit decides which clicks it reports.
    quTest::frame()->Raise();
    quTest::yield();
    plSurface* column0 = plSurface::instance(0);
    plSurface* column1 = plSurface::instance(1);
    plSurfaceCtrl* editor = plSurfaceCtrl::instance();

    ASSERT_TRUE(quTest::clickRowWithMouse(column0, 1));
    ASSERT_TRUE(quTest::waitFor([&] { return editor->getRow() == 1 && editor->getColumn() == 0; }));
    ASSERT_TRUE(quTest::clickRowWithMouse(column1, 1));
    ASSERT_TRUE(quTest::waitFor([&] { return editor->getColumn() == 1; }));
    EXPECT_EQ(column0->getSelected(), -1);
    EXPECT_EQ(editor->getValues().line[0], "Floor");

    // "Bench" again: the row the user chose last in its column. A second
    // press near the first in the same list within the double-click time is
    // taken by the toolkit as a double click, which selects nothing; this
    // one is pressed farther along the row than the toolkit's double-click
    // distance, so it is a click of its own whenever it comes.
    const int apart = 4 * std::max(wxSystemSettings::GetMetric(wxSYS_DCLICK_X), 8);
    ASSERT_GT(column0->getListBox()->GetClientSize().GetWidth() / 2, apart + 10) << "the row is too narrow";
    ASSERT_TRUE(quTest::clickRowWithMouse(column0, 1, apart));
    EXPECT_TRUE(quTest::waitFor([&] { return editor->getColumn() == 0; }))
        << "the click on the row chosen before was not reported";
    EXPECT_EQ(plSurface::getColActive(), 0);
    EXPECT_EQ(column0->getSelected(), 1);
    EXPECT_EQ(column1->getSelected(), -1) << "only one row of the kind is selected";
    EXPECT_EQ(editor->getRow(), 1);
    EXPECT_EQ(editor->getValues().line[0], "Bench");

    // What the user types goes into the record they see selected.
    quTest::typeText(editor->FindWindow(2), "under the window");
    EXPECT_EQ(quSurfaceM::instance(0)->get(1)->getLine2(), "under the window");
    EXPECT_EQ(quSurfaceM::instance(1)->get(1)->getLine2(), "");
}

TEST_F(EditingKeepsInput, AfterLoadNewDeleteAndUnlinkNoEditorHasARecord)
{
    plSurfaceCtrl* editor = plSurfaceCtrl::instance();
    expectNoEditorHasARecord("load");

    // A selection shows that record.
    quTest::selectRow(plSurface::instance(1), 1);
    EXPECT_EQ(editor->getValues().line[0], "Floor");

    // Del of the last row: nothing left to show.
    quTest::click(editor, 8);
    EXPECT_EQ(quSurfaceM::instance(1)->size(), 1);
    EXPECT_EQ(plSurface::instance(1)->getSelected(), -1);
    EXPECT_EQ(editor->getRow(), -1);
    EXPECT_EQ(editor->getValues().line[0], "");
    EXPECT_FALSE(editor->FindWindow(8)->IsEnabled()) << "Del needs a record";

    // Del of a row with one after it: that one is selected and shown, and
    // typing goes there.
    quTest::selectRow(plSurface::instance(0), 0);
    quTest::click(editor, 8);
    EXPECT_EQ(plSurface::instance(0)->getSelected(), 0);
    EXPECT_EQ(editor->getValues().line[0], "Bench");
    quTest::typeText(editor->FindWindow(3), "typed after Del");
    EXPECT_EQ(quSurfaceM::instance(0)->get(0)->getLine3(), "typed after Del");

    // Unlink while a linked record is shown: the record is gone, and so is
    // the editor's.
    quTest::selectRow(plSurface::instance(0), 1);
    ASSERT_TRUE(quSurfaceM::instance(0)->get(1)->isLink());
    quTest::click(plOptions::instance(), plOptions::ID_UNLINK);
    EXPECT_EQ(quSurfaceM::instance(0)->size(), 1);
    expectNoEditorHasARecord("Unlink");

    // New: the same; typing fills the new protocol's blank row.
    dialogs.answer = wxNO;
    quTest::selectRow(plSurface::instance(0), 0);
    quTest::command(quFrame::ID_NEW);
    expectNoEditorHasARecord("New");
    quTest::typeText(editor->FindWindow(0), "Pass box");
    EXPECT_EQ(quSurfaceM::instance(0)->size(), 1);
    EXPECT_EQ(quSurfaceM::instance(0)->getLine0(0), "Pass box");
    EXPECT_EQ(plSurface::instance(0)->getListBox()->GetString(0), "Pass box");
    EXPECT_EQ(plSurface::instance(0)->getSelected(), 0);
}

TEST_F(EditingKeepsInput, AnEditorLetsGoWhenItsKindLosesTheSelection)
{
    // Selecting a surface clears the gown selections (as the checklists
    // always did); the gown editor then shows no record either.
    quTest::frame()->setNotebookPage(1);
    quTest::selectRow(plGown::instance(0), 0);
    EXPECT_EQ(plGownCtrl::instance()->getRow(), 0);
    quTest::frame()->setNotebookPage(0);
    quTest::selectRow(plSurface::instance(0), 0);
    EXPECT_EQ(plGown::instance(0)->getSelected(), -1);
    EXPECT_EQ(plGownCtrl::instance()->getRow(), -1);
    EXPECT_EQ(plGownCtrl::instance()->getValues().name, "");

    // Ticking whole kinds on the Options page keeps the selection.
    quTest::click(plOptions::instance(), plOptions::ID_CHECK_EVERYTHING);
    EXPECT_EQ(plSurface::instance(0)->getSelected(), 0);
    EXPECT_EQ(plSurfaceCtrl::instance()->getRow(), 0);
    EXPECT_TRUE(plSurface::instance(0)->isChecked(0));
}
