/*
 * Checks the protocol tree against files written to a test workspace: which folders and files it
 * lists, and what selecting an item does to the open document. Files are written first, then the
 * tree is rebuilt to pick them up, then items are selected. The outcome is read from the gown
 * list, the document's file name and the recorded dialogs. The gown name written into a protocol
 * serves as a marker that tells which one is loaded. The tree, the lists and the document are
 * reached through shared instances, so the order of steps within a test matters.
 */
#include <string>
#include <vector>

#include <wx/filename.h>
#include <wx/treectrl.h>

#include "app/quFrame.h"
#include "model/quLists.h"
#include "panels/plArea.h"
#include "quDocTestSupport.h"

namespace
{
// The name is put in as it is, without XML escaping, so names passed here must not contain
// characters such as & or <.
const char* const s_gown = "<quSample><quGown0><name val=\"%s\"/></quGown0></quSample>";

// The text is also compared with a saved file byte for byte, so the same name must give the same
// text.
std::string gownProtocol(const std::string& name)
{
    return wxString::Format(s_gown, name).ToStdString();
}

wxTreeCtrl* tree()
{
    return plArea::instance()->getTree();
}

// Direct children only, in the order the tree shows them. The item must be valid; the cookie
// carries the position from one call to the next.
std::vector<std::string> children(const wxTreeItemId& item)
{
    std::vector<std::string> texts;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId c = tree()->GetFirstChild(item, cookie); c.IsOk(); c = tree()->GetNextChild(item, cookie))
        texts.push_back(tree()->GetItemText(c).ToStdString());
    return texts;
}

// An empty string stands for a cleared document, as the test of unloadable protocols expects.
std::string firstGown()
{
    return quGownM::instance(0)->getName(0).ToStdString();
}
} // namespace

TEST(ProtocolTree, ShowsAreaFoldersAndTheirXmlFilesSortedByName)
{
    quTest::Workspace ws;
    ws.protocol("Cleanroom/Line 1.xml", gownProtocol("a"));
    ws.protocol("Cleanroom/Line 10.xml", gownProtocol("b"));
    ws.protocol("Cleanroom/line 2.xml", gownProtocol("c"));
    ws.protocol("Cleanroom/notes.txt", "not a protocol");
    ws.protocol("Cleanroom/.hidden.xml", gownProtocol("h"));
    ws.protocol("Cleanroom/Deeper/Inner.xml", gownProtocol("d"));
    ws.protocol("Loose.xml", gownProtocol("loose"));
    ws.protocol(".Hidden area/P.xml", gownProtocol("p"));
    ws.protocol("Grade B Corridor/Corridor.xml", gownProtocol("e"));
    // With flags 0 only the last folder is made, so Protocols must exist already; the files
    // written above have created it.
    wxFileName::Mkdir(ws.dir().file("Protocols/Empty area"), wxS_DIR_DEFAULT, 0);
    plArea_rebuildTree();

    ASSERT_NE(plArea::instance(), nullptr);
    EXPECT_EQ(tree()->GetId(), 200);
    EXPECT_EQ(tree()->GetName(), "treeCtrl");
    const wxTreeItemId root = tree()->GetRootItem();
    ASSERT_TRUE(root.IsOk());
    EXPECT_EQ(tree()->GetItemText(root), "Protocols");
    EXPECT_EQ(children(root), (std::vector<std::string>{"Cleanroom", "Empty area", "Grade B Corridor"}));
    EXPECT_EQ(children(plArea::instance()->findItem("Cleanroom")),
              (std::vector<std::string>{"Line 1", "line 2", "Line 10"}));
    EXPECT_TRUE(children(plArea::instance()->findItem("Empty area")).empty());

    // Nothing is selected, also after the toolkit's idle processing.
    quTest::yield();
    EXPECT_FALSE(tree()->GetSelection().IsOk());
    EXPECT_EQ(plArea_getFilenameActive(), "");
    EXPECT_EQ(plArea_getDirectoryActive(), "");
}

TEST(ProtocolTree, WithoutProtocolsFolderOnlyTheRootIsShown)
{
    quTest::Workspace ws;
    EXPECT_EQ(tree()->GetCount(), 1u);
    // A plain file now takes the folder's name, so a check that the path merely exists would not
    // be enough.
    ws.dir().write("Protocols", "a file where the folder should be");
    plArea_rebuildTree();
    EXPECT_EQ(tree()->GetCount(), 1u);
}

TEST(ProtocolTree, SelectingAProtocolLoadsIt)
{
    quTest::FakeDialogs dialogs;
    quTest::Workspace ws;
    ws.protocol("Cleanroom/Line1.xml", gownProtocol("Left glove"));
    plArea_rebuildTree();

    // Items are found by area and by file name without the extension, while the active file name
    // below has both the folder and .xml.
    tree()->SelectItem(plArea::instance()->findItem("Cleanroom", "Line1"));
    quTest::yield();
    EXPECT_EQ(firstGown(), "Left glove");
    EXPECT_EQ(plArea_getFilenameActive(), "Protocols/Cleanroom/Line1.xml");
    EXPECT_EQ(plArea_getDirectoryActive(), "Protocols/Cleanroom/");
    EXPECT_EQ(quDoc_getFile(), "Protocols/Cleanroom/Line1.xml");
    EXPECT_EQ(quTest::frame()->GetTitle(), "Line1 - Quillon");
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(dialogs.changesAsked, 0);
}

// Only a protocol item opens: an area or the root selected (as the arrows
// pass them) leaves the open protocol as it is, and asks nothing.
TEST(ProtocolTree, SelectingAnAreaKeepsTheOpenProtocol)
{
    quTest::FakeDialogs dialogs;
    quTest::Workspace ws;
    ws.protocol("Cleanroom/Line1.xml", gownProtocol("Left glove"));
    plArea_rebuildTree();
    tree()->SelectItem(plArea::instance()->findItem("Cleanroom", "Line1"));
    ASSERT_EQ(firstGown(), "Left glove");
    // The edit exists only in memory, so a reload would show itself by bringing back "Left glove".
    quGownM::instance(0)->set(0, "Left glove, edited", false, false);
    ASSERT_TRUE(quDoc_hasUnsavedEdits());

    for (const wxTreeItemId& item : {plArea::instance()->findItem("Cleanroom"), tree()->GetRootItem()})
    {
        tree()->SelectItem(item);
        EXPECT_EQ(tree()->GetSelection(), item);
        EXPECT_EQ(firstGown(), "Left glove, edited");
        EXPECT_EQ(quDoc_getFile(), "Protocols/Cleanroom/Line1.xml");
        EXPECT_EQ(dialogs.changesAsked, 0);
        EXPECT_TRUE(dialogs.messages.empty());
    }
    // The loop ended on the root, which belongs to no area.
    EXPECT_EQ(plArea::instance()->getAreaActive(), "");
    tree()->SelectItem(plArea::instance()->findItem("Cleanroom"));
    EXPECT_EQ(plArea::instance()->getAreaActive(), "Cleanroom");

    // Back on the open protocol: nothing asked, nothing reloaded.
    tree()->SelectItem(plArea::instance()->findItem("Cleanroom", "Line1"));
    EXPECT_EQ(dialogs.changesAsked, 0);
    EXPECT_EQ(firstGown(), "Left glove, edited");
    EXPECT_TRUE(quDoc_hasUnsavedEdits());
}

TEST(ProtocolTree, RebuildShowsANewFileAndDropsTheSelection)
{
    quTest::FakeDialogs dialogs;
    quTest::Workspace ws;
    ws.protocol("Water System/Loop 1.xml", gownProtocol("x"));
    plArea_rebuildTree();
    tree()->SelectItem(plArea::instance()->findItem("Water System", "Loop 1"));
    ASSERT_TRUE(tree()->GetSelection().IsOk());

    ws.protocol("Water System/Loop 2.xml", gownProtocol("y"));
    plArea_rebuildTree();
    // Lets pending events run first, so that a selection made late by the toolkit would be caught
    // below.
    quTest::yield();
    EXPECT_TRUE(plArea::instance()->findItem("Water System", "Loop 2").IsOk());
    EXPECT_FALSE(tree()->GetSelection().IsOk());
    EXPECT_EQ(plArea_getFilenameActive(), "");
    EXPECT_EQ(firstGown(), "x") << "a rebuild does not touch the document";
}

TEST(ProtocolTree, UnloadableProtocolIsReportedAndClearsTheDocument)
{
    quTest::FakeDialogs dialogs;
    quTest::Workspace ws;
    ws.protocol("Cleanroom/Good.xml", gownProtocol("kept?"));
    // The elements are never closed, so parsing fails. Paper.xml below is well formed but has the
    // wrong root element, which is a separate reason for refusal.
    ws.protocol("Cleanroom/Broken.xml", "<quSample><quGown0>");
    ws.protocol("Cleanroom/Paper.xml", "<quPaper/>");
    plArea_rebuildTree();
    struct Case { const char* item; const char* reason; };
    const Case cases[] = {{"Broken", "XML"}, {"Paper", "quSample"}};
    for (const Case& c : cases)
    {
        // Loading the good protocol again in each round gives the document content to lose;
        // otherwise the second round would start empty and prove nothing about clearing.
        tree()->SelectItem(plArea::instance()->findItem("Cleanroom", "Good"));
        ASSERT_EQ(firstGown(), "kept?");
        dialogs.messages.clear();
        tree()->SelectItem(plArea::instance()->findItem("Cleanroom", c.item));
        ASSERT_EQ(dialogs.messages.size(), 1u) << c.item;
        EXPECT_NE(dialogs.messages[0].Find(wxString("Protocols/Cleanroom/") + c.item + ".xml"), wxNOT_FOUND)
            << dialogs.messages[0];
        EXPECT_NE(dialogs.messages[0].Find(c.reason), wxNOT_FOUND) << dialogs.messages[0];
        EXPECT_EQ(dialogs.icons[0], wxICON_ERROR);
        EXPECT_EQ(firstGown(), "");
        EXPECT_EQ(quDoc_getFile(), "") << "Save must not write over the file that failed to load";
    }
}

// The steps build on each other: the open protocol goes from One to Two and back, stays on One
// after Cancel, moves to Two after Save and returns to One after Discard. The count of questions
// runs on through them, 1, 2 and 3, and is not reset.
TEST(ProtocolTree, UnsavedEditsAreOfferedBeforeAnotherProtocolIsSelected)
{
    quTest::FakeDialogs dialogs;
    quTest::Workspace ws;
    const wxString one = ws.protocol("Line/One.xml", gownProtocol("one"));
    ws.protocol("Line/Two.xml", gownProtocol("two"));
    plArea_rebuildTree();
    const wxTreeItemId itemOne = plArea::instance()->findItem("Line", "One");
    const wxTreeItemId itemTwo = plArea::instance()->findItem("Line", "Two");
    tree()->SelectItem(itemOne);
    ASSERT_EQ(firstGown(), "one");

    // Ticks alone are no edit.
    quGownM::instance(0)->setCheck(0, true);
    tree()->SelectItem(itemTwo);
    EXPECT_EQ(dialogs.changesAsked, 0);
    EXPECT_EQ(firstGown(), "two");
    tree()->SelectItem(itemOne);

    // Cancel keeps the document and the selection.
    quGownM::instance(0)->set(0, "one, edited", false, false);
    dialogs.answer = wxCANCEL;
    tree()->SelectItem(itemTwo);
    EXPECT_EQ(dialogs.changesAsked, 1);
    EXPECT_EQ(dialogs.askedName, "One");
    // The tree must return to the item of the protocol still open, or the selection and the
    // document would disagree.
    EXPECT_EQ(tree()->GetSelection(), itemOne);
    EXPECT_EQ(firstGown(), "one, edited");

    // Save writes the edits to the protocol they belong to, then moves on.
    dialogs.answer = wxYES;
    tree()->SelectItem(itemTwo);
    EXPECT_EQ(dialogs.changesAsked, 2);
    EXPECT_EQ(firstGown(), "two");
    EXPECT_NE(quTest::readFile(ws.dir().file(one)).find("one, edited"), std::string::npos);

    // Discard drops them.
    quGownM::instance(0)->set(0, "two, edited", false, false);
    dialogs.answer = wxNO;
    tree()->SelectItem(itemOne);
    EXPECT_EQ(dialogs.changesAsked, 3);
    // One is read from disk again, and shows the edited name because the Save step wrote it there.
    EXPECT_EQ(firstGown(), "one, edited");
    // The whole file is compared, so the discarded edit has not reached it in any form.
    EXPECT_EQ(quTest::readFile(ws.dir().file("Protocols/Line/Two.xml")), gownProtocol("two"));
    EXPECT_EQ(dialogs.saveAsked, 0);
    EXPECT_TRUE(dialogs.messages.empty());
}
