#include <string>
#include <vector>

#include <unistd.h>

#include <wx/menu.h>
#include <wx/filename.h>
#include <wx/treectrl.h>

#include "app/quFrame.h"
#include "model/quLists.h"
#include "panelTestHelpers.h"
#include "panels/plArea.h"
#include "panels/plEditors.h"
#include "quDocTestSupport.h"
#include "quVersion.h"

namespace
{
const std::string s_line1 = "<quSample><quSurface0><line0 val=\"Door handle\"/></quSurface0></quSample>";

std::string firstSurface()
{
    return quSurfaceM::instance(0)->getLine0(0).ToStdString();
}

void editDocument()
{
    quSurfaceM::instance(0)->createSurface(-1, "Added bench", "", "", "", "", "", true, false, false);
}

// Loads Protocols/Cleanroom/Line1.xml through the tree.
wxString loadLine1(const quTest::Workspace& ws)
{
    const wxString path = ws.protocol("Cleanroom/Line1.xml", s_line1);
    plArea_rebuildTree();
    plArea::instance()->getTree()->SelectItem(plArea::instance()->findItem("Cleanroom", "Line1"));
    EXPECT_EQ(firstSurface(), "Door handle");
    return path;
}
} // namespace

TEST(FileCommands, SaveWritesToTheLoadedProtocolAndClearsTheMark)
{
    quTest::FakeDialogs dialogs;
    quTest::Workspace ws;
    const wxString path = loadLine1(ws);
    EXPECT_EQ(quTest::frame()->GetTitle(), "Line1 - Quillon");
    // An editor changes a record and reports the edit.
    editDocument();
    quDoc_markModified();
    EXPECT_EQ(quTest::frame()->GetTitle(), "*Line1 - Quillon");

    quTest::command(quFrame::ID_SAVE);
    EXPECT_EQ(dialogs.saveAsked, 0);
    EXPECT_NE(quTest::readFile(ws.dir().file(path)).find("Added bench"), std::string::npos);
    EXPECT_EQ(quTest::frame()->GetTitle(), "Line1 - Quillon");
    EXPECT_FALSE(quDoc_hasUnsavedEdits());
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST(FileCommands, SaveAfterNewAsksForAFileAndLeavesTheProtocolOpenedBeforeAlone)
{
    quTest::FakeDialogs dialogs;
    quTest::Workspace ws;
    const wxString path = loadLine1(ws);
    EXPECT_TRUE(plArea::instance()->getTree()->GetSelection().IsOk()) << "the tree shows the protocol opened";

    quTest::command(quFrame::ID_NEW);
    EXPECT_EQ(firstSurface(), "");
    EXPECT_FALSE(plArea::instance()->getTree()->GetSelection().IsOk()) << "a new protocol is none of the tree's";
    EXPECT_EQ(quTest::frame()->GetTitle(), "Quillon");
    editDocument();

    // Cancelled Save As: nothing written anywhere.
    quTest::command(quFrame::ID_SAVE);
    EXPECT_EQ(dialogs.saveAsked, 1);
    EXPECT_EQ(dialogs.saveFolder, "Protocols/");
    EXPECT_EQ(quTest::readFile(ws.dir().file(path)), s_line1);

    dialogs.savePath = ws.dir().file("Protocols/Cleanroom/Line2.xml");
    quTest::command(quFrame::ID_SAVE);
    EXPECT_EQ(dialogs.saveAsked, 2);
    EXPECT_EQ(quTest::readFile(ws.dir().file(path)), s_line1);
    EXPECT_NE(quTest::readFile(dialogs.savePath).find("Added bench"), std::string::npos);
}

TEST(FileCommands, SaveAsKeepsTheSavedProtocolOpenAndSelectedInTheTree)
{
    quTest::FakeDialogs dialogs;
    quTest::Workspace ws;
    wxFileName::Mkdir(ws.dir().file("Protocols/Other area"), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    loadLine1(ws);
    editDocument();
    plSurface::instance(0)->refresh();
    quTest::selectRow(plSurface::instance(0), 1);
    dialogs.savePath = ws.dir().file("Protocols/Other area/Copy.xml");
    quTest::command(quFrame::ID_SAVEAS);

    // The dialog started in the protocol's area with its name.
    EXPECT_EQ(dialogs.saveAsked, 1);
    EXPECT_EQ(dialogs.saveFolder, "Protocols/Cleanroom/");
    EXPECT_EQ(dialogs.saveName, "Line1.xml");
    // The document is still there, is the saved protocol, and is unedited.
    EXPECT_EQ(firstSurface(), "Door handle");
    EXPECT_EQ(quSurfaceM::instance(0)->getLine0(1), "Added bench");
    EXPECT_EQ(quDoc_getFile(), "Protocols/Other area/Copy.xml");
    EXPECT_EQ(quTest::frame()->GetTitle(), "Copy - Quillon");
    EXPECT_FALSE(quDoc_hasUnsavedEdits());
    EXPECT_NE(quTest::readFile(dialogs.savePath).find("Added bench"), std::string::npos);
    // The tree lists it, selected, with its area expanded.
    wxTreeCtrl* tree = plArea::instance()->getTree();
    const wxTreeItemId item = plArea::instance()->findItem("Other area", "Copy");
    ASSERT_TRUE(item.IsOk());
    EXPECT_EQ(tree->GetSelection(), item);
    EXPECT_TRUE(tree->IsExpanded(plArea::instance()->findItem("Other area")));
    EXPECT_EQ(plArea_getFilenameActive(), "Protocols/Other area/Copy.xml");
    // Selecting it did not load it again: the editor still shows its record.
    EXPECT_EQ(plSurface::instance(0)->getSelected(), 1);
    EXPECT_EQ(plSurfaceCtrl::instance()->getValues().line[0], "Added bench");
    EXPECT_EQ(quTest::frame()->GetStatusBar()->GetStatusText(), "Saved Protocols/Other area/Copy.xml");

    // Save goes on writing to the new file.
    quTest::typeText(plSurfaceCtrl::instance()->FindWindow(2), "Bench, left");
    quTest::command(quFrame::ID_SAVE);
    EXPECT_NE(quTest::readFile(dialogs.savePath).find("Bench, left"), std::string::npos);
    EXPECT_EQ(quTest::readFile(ws.dir().file("Protocols/Cleanroom/Line1.xml")), s_line1);
    EXPECT_EQ(dialogs.saveAsked, 1);
}

TEST(FileCommands, SaveAsOfANewProtocolStartsInTheAreaChosenInTheTree)
{
    quTest::FakeDialogs dialogs;
    quTest::Workspace ws;
    loadLine1(ws);
    quTest::command(quFrame::ID_NEW);
    // The area item chosen: the dialog starts in its folder.
    plArea::instance()->getTree()->SelectItem(plArea::instance()->findItem("Cleanroom"));
    quTest::command(quFrame::ID_SAVEAS);
    EXPECT_EQ(dialogs.saveFolder, "Protocols/Cleanroom/");
    EXPECT_EQ(dialogs.saveName, "New protocol.xml");

    // Nothing chosen: the protocols folder.
    plArea_rebuildTree();
    quTest::command(quFrame::ID_SAVEAS);
    EXPECT_EQ(dialogs.saveFolder, "Protocols/");

    // A file name without extension gets ".xml"; a file outside the
    // protocols folder is the document's file by its full path.
    dialogs.savePath = ws.dir().file("elsewhere");
    quTest::command(quFrame::ID_SAVEAS);
    EXPECT_TRUE(wxFileExists(ws.dir().file("elsewhere.xml")));
    EXPECT_EQ(quDoc_getFile(), ws.dir().file("elsewhere.xml"));
    EXPECT_FALSE(plArea::instance()->getTree()->GetSelection().IsOk());
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST(FileCommands, FailedSaveIsShownAndChangesNothing)
{
    quTest::FakeDialogs dialogs;
    quTest::Workspace ws;
    loadLine1(ws);
    editDocument();
    const wxString blocker = ws.dir().write("not-a-folder", "x");
    dialogs.savePath = blocker + "/Copy.xml";
    quTest::command(quFrame::ID_SAVEAS);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_NE(dialogs.messages[0].Find(dialogs.savePath), wxNOT_FOUND) << dialogs.messages[0];
    EXPECT_NE(dialogs.messages[0].Find("folder"), wxNOT_FOUND) << dialogs.messages[0];
    EXPECT_EQ(dialogs.icons[0], wxICON_ERROR);
    EXPECT_EQ(quSurfaceM::instance(0)->getLine0(1), "Added bench") << "the edits stay open";
    EXPECT_EQ(quDoc_getFile(), "Protocols/Cleanroom/Line1.xml");
    EXPECT_TRUE(quDoc_hasUnsavedEdits());
    EXPECT_TRUE(plArea::instance()->getTree()->GetSelection().IsOk());

    // The loaded protocol's own file turned into a folder: Save fails too.
    wxRemoveFile(ws.dir().file("Protocols/Cleanroom/Line1.xml"));
    wxFileName::Mkdir(ws.dir().file("Protocols/Cleanroom/Line1.xml"), wxS_DIR_DEFAULT, 0);
    quTest::command(quFrame::ID_SAVE);
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_NE(dialogs.messages[1].Find("Protocols/Cleanroom/Line1.xml"), wxNOT_FOUND) << dialogs.messages[1];
    EXPECT_TRUE(quDoc_hasUnsavedEdits());
}

TEST(FileCommands, OpenLoadsTheChosenFileOrSaysWhyNot)
{
    quTest::FakeDialogs dialogs;
    quTest::Workspace ws;
    const wxString good = ws.dir().write("elsewhere/Good.xml", s_line1);
    std::string deep;
    for (int i = 0; i < 100000; ++i)
        deep += "<a>";
    const wxString huge = ws.dir().write("huge.xml", "<quSample>");
    ASSERT_EQ(::truncate(huge.mb_str(), 300LL * 1024 * 1024), 0);
    struct Case { wxString path; const char* reason; };
    const Case cases[] = {
        {ws.dir().write("deep.xml", deep), "nested"},
        {huge, "too large"},
        {ws.dir().write("binary.xml", std::string("\0\1\2\3<<<>>>\xff\xfe", 12)), "XML"},
        {ws.dir().file("elsewhere"), "folder"},
        {"/dev/null", "regular file"},
        {ws.dir().write("paper.xml", "<quPaper><rows val=\"3\"/></quPaper>"), "quSample"},
    };
    for (const Case& c : cases)
    {
        dialogs.openPath = good;
        quTest::command(quFrame::ID_OPEN);
        ASSERT_EQ(firstSurface(), "Door handle");
        EXPECT_EQ(quDoc_getFile(), good);
        EXPECT_EQ(quTest::frame()->GetTitle(), "Good - Quillon");

        dialogs.messages.clear();
        dialogs.openPath = c.path;
        quTest::command(quFrame::ID_OPEN);
        ASSERT_EQ(dialogs.messages.size(), 1u) << c.path;
        EXPECT_NE(dialogs.messages[0].Find(c.path), wxNOT_FOUND) << dialogs.messages[0];
        EXPECT_NE(dialogs.messages[0].Find(c.reason), wxNOT_FOUND) << dialogs.messages[0];
        EXPECT_EQ(firstSurface(), "");
        EXPECT_EQ(quDoc_getFile(), "");
    }
    // A cancelled dialog changes nothing.
    dialogs.openPath = good;
    quTest::command(quFrame::ID_OPEN);
    dialogs.openPath = "";
    quTest::command(quFrame::ID_OPEN);
    EXPECT_EQ(firstSurface(), "Door handle");
}

TEST(FileCommands, UnsavedEditsAreOfferedBeforeNewOpenAndExit)
{
    quTest::FakeDialogs dialogs;
    quTest::Workspace ws;
    const wxString path = loadLine1(ws);
    const wxString other = ws.dir().write("Other.xml", "<quSample/>");
    editDocument();

    dialogs.answer = wxCANCEL;
    dialogs.openPath = other;
    const int commands[] = {quFrame::ID_NEW, quFrame::ID_OPEN, wxID_EXIT};
    for (int id : commands)
        quTest::command(id);
    // The window's close box asks as well and is refused on Cancel.
    EXPECT_FALSE(quTest::frame()->Close(false));
    EXPECT_EQ(dialogs.changesAsked, 4);
    ASSERT_NE(quTest::frame(), nullptr);
    EXPECT_TRUE(quTest::frame()->IsShown());
    EXPECT_EQ(quSurfaceM::instance(0)->getLine0(1), "Added bench");
    EXPECT_EQ(quDoc_getFile(), path);

    // Save, then New goes ahead.
    dialogs.answer = wxYES;
    quTest::command(quFrame::ID_NEW);
    EXPECT_EQ(dialogs.changesAsked, 5);
    EXPECT_EQ(firstSurface(), "");
    EXPECT_NE(quTest::readFile(ws.dir().file(path)).find("Added bench"), std::string::npos);

    // A new document with edits: Save means Save As; cancelling that
    // dialog cancels the Open as well.
    editDocument();
    dialogs.savePath = "";
    quTest::command(quFrame::ID_OPEN);
    EXPECT_EQ(dialogs.changesAsked, 6);
    EXPECT_EQ(dialogs.askedName, "");
    EXPECT_EQ(dialogs.saveAsked, 1);
    EXPECT_EQ(quSurfaceM::instance(0)->getLine0(1), "Added bench");

    // Discard, and Open loads the other file.
    dialogs.answer = wxNO;
    quTest::command(quFrame::ID_OPEN);
    EXPECT_EQ(quDoc_getFile(), other);
    EXPECT_EQ(quSurfaceM::instance(0)->size(), 1);
    EXPECT_TRUE(dialogs.messages.empty());
}

// The About box names the program and shows the version the build was made
// with, the one "quillon --version" prints and the package carries, and the
// workspace the program works in.
TEST(DocCommands, AboutShowsTheVersionAndTheWorkspace)
{
    quTest::FakeDialogs dialogs;
    quTest::command(wxID_ABOUT);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(dialogs.messages[0].StartsWith("Quillon\n(c) 2026 the Quillon developers\nVersion " QU_VERSION "\n"))
        << dialogs.messages[0];
    EXPECT_NE(dialogs.messages[0].Find("Workspace:\n" + wxGetCwd() + "\n"), wxNOT_FOUND) << dialogs.messages[0];
    EXPECT_EQ(dialogs.icons[0], long(wxICON_INFORMATION));
    EXPECT_STRNE(QU_VERSION, "");
}

// Two instances (or another program) write the same protocol: before Save
// writes over a change made since the load, the user chooses to overwrite it,
// to reload the file or to cancel.
TEST(FileCommands, SaveAsksBeforeWritingOverAChangeMadeByAnotherProgram)
{
    quTest::FakeDialogs dialogs;
    quTest::Workspace ws;
    const wxString path = loadLine1(ws);
    const std::string theirs = "<quSample><quSurface0><line0 val=\"Changed elsewhere\"/></quSurface0></quSample>";
    auto otherInstanceWrites = [&](const std::string& content) {
        ::unlink(ws.dir().file(path).fn_str());
        ws.protocol("Cleanroom/Line1.xml", content);
    };

    // Unchanged on disk: no question.
    editDocument();
    quTest::command(quFrame::ID_SAVE);
    EXPECT_EQ(dialogs.fileChangedAsked, 0);
    EXPECT_NE(quTest::readFile(path).find("Added bench"), std::string::npos);

    // Our own save is what we compare with next: still no question.
    editDocument();
    quTest::command(quFrame::ID_SAVE);
    EXPECT_EQ(dialogs.fileChangedAsked, 0);

    // Another writer, then Save: cancelled, nothing is written, the edits stay.
    otherInstanceWrites(theirs);
    editDocument();
    dialogs.fileChangedAnswer = wxCANCEL;
    quTest::command(quFrame::ID_SAVE);
    EXPECT_EQ(dialogs.fileChangedAsked, 1);
    EXPECT_NE(dialogs.fileChangedText.Find(path), wxNOT_FOUND) << dialogs.fileChangedText;
    EXPECT_EQ(quTest::readFile(path), theirs);
    EXPECT_TRUE(quDoc_hasUnsavedEdits());
    EXPECT_EQ(quSurfaceM::instance(0)->size(), 4);

    // Reload: the other version is shown, the edits are gone, nothing written.
    dialogs.fileChangedAnswer = wxNO;
    quTest::command(quFrame::ID_SAVE);
    EXPECT_EQ(dialogs.fileChangedAsked, 2);
    EXPECT_EQ(quTest::readFile(path), theirs);
    EXPECT_EQ(firstSurface(), "Changed elsewhere");
    EXPECT_EQ(quSurfaceM::instance(0)->size(), 1);
    EXPECT_FALSE(quDoc_hasUnsavedEdits());
    EXPECT_EQ(quDoc_getFile(), path);

    // The same bytes written again (only the time changes): nothing to lose,
    // no question.
    otherInstanceWrites(theirs);
    editDocument();
    quTest::command(quFrame::ID_SAVE);
    EXPECT_EQ(dialogs.fileChangedAsked, 2);
    EXPECT_NE(quTest::readFile(path).find("Added bench"), std::string::npos);

    // Overwrite: our version replaces theirs.
    otherInstanceWrites(theirs + "\n");
    editDocument();
    dialogs.fileChangedAnswer = wxYES;
    quTest::command(quFrame::ID_SAVE);
    EXPECT_EQ(dialogs.fileChangedAsked, 3);
    EXPECT_NE(quTest::readFile(path).find("Added bench"), std::string::npos);
    EXPECT_FALSE(quDoc_hasUnsavedEdits());

    // A file removed meanwhile is written again without a question.
    ::unlink(ws.dir().file(path).fn_str());
    editDocument();
    quTest::command(quFrame::ID_SAVE);
    EXPECT_EQ(dialogs.fileChangedAsked, 3);
    EXPECT_NE(quTest::readFile(path).find("Added bench"), std::string::npos);
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST(FileCommands, SaveAsksBeforeLeavingOutElementsTheProgramDoesNotKnow)
{
    quTest::FakeDialogs dialogs;
    quTest::Workspace ws;
    // A misspelt surface element: its point is not loaded.
    const std::string content = "<quSample>\n"
                                "  <quSurface0><line0 val=\"Door handle\"/></quSurface0>\n"
                                "  <quSurfce0><line0 val=\"Window sill\"/></quSurfce0>\n"
                                "</quSample>\n";
    const wxString path = ws.protocol("Cleanroom/Line1.xml", content);
    plArea_rebuildTree();
    plArea::instance()->getTree()->SelectItem(plArea::instance()->findItem("Cleanroom", "Line1"));
    EXPECT_EQ(firstSurface(), "Door handle");
    // Opening says so.
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_NE(dialogs.messages[0].Find("unknown element quSurfce0 at line 3; its point is not loaded"), wxNOT_FOUND)
        << dialogs.messages[0];

    // Save: asked first, "No" the default; No writes nothing.
    editDocument();
    quTest::command(quFrame::ID_SAVE);
    EXPECT_EQ(dialogs.unknownAsked, 1);
    EXPECT_TRUE(dialogs.unknownStyle & wxNO_DEFAULT);
    EXPECT_NE(dialogs.unknownText.Find("quSurfce0 at line 3"), wxNOT_FOUND) << dialogs.unknownText;
    EXPECT_EQ(quTest::readFile(path), content);
    EXPECT_TRUE(quDoc_hasUnsavedEdits());

    // Save As: asked too, before anything is written.
    dialogs.savePath = ws.dir().file("Protocols/Cleanroom/Copy.xml");
    quTest::command(quFrame::ID_SAVEAS);
    EXPECT_EQ(dialogs.unknownAsked, 2);
    EXPECT_FALSE(wxFileExists(dialogs.savePath));

    // Yes: saved without it, and not asked again.
    dialogs.unknownAnswer = wxYES;
    quTest::command(quFrame::ID_SAVE);
    EXPECT_EQ(dialogs.unknownAsked, 3);
    EXPECT_EQ(quTest::readFile(path).find("quSurfce0"), std::string::npos);
    EXPECT_NE(quTest::readFile(path).find("Added bench"), std::string::npos);
    editDocument();
    quTest::command(quFrame::ID_SAVE);
    EXPECT_EQ(dialogs.unknownAsked, 3);
    EXPECT_EQ(dialogs.messages.size(), 1u);
}

// The tree shows the protocol open: File > Open selects its item, New
// selects none.
TEST(FileCommands, TheTreeFollowsOpenAndNew)
{
    quTest::FakeDialogs dialogs;
    quTest::Workspace ws;
    ws.protocol("Cleanroom/Line1.xml", s_line1);
    const wxString line2 = ws.protocol("Other area/Line2.xml", s_line1);
    plArea_rebuildTree();
    wxTreeCtrl* tree = plArea::instance()->getTree();
    dialogs.openPath = ws.dir().file(line2);
    quTest::command(quFrame::ID_OPEN);
    EXPECT_EQ(dialogs.openAsked, 1);
    ASSERT_TRUE(tree->GetSelection().IsOk());
    EXPECT_EQ(tree->GetSelection(), plArea::instance()->findItem("Other area", "Line2"));
    EXPECT_EQ(quTest::frame()->GetTitle(), "Line2 - Quillon");
    EXPECT_TRUE(quTest::frame()->getStatus().StartsWith("Opened ")) << quTest::frame()->getStatus();

    quTest::command(quFrame::ID_NEW);
    EXPECT_FALSE(tree->GetSelection().IsOk());
    EXPECT_TRUE(quTest::frame()->getStatus().StartsWith("New protocol")) << quTest::frame()->getStatus();

    // A protocol outside the tree: nothing selected either.
    quTest::TempDir elsewhere;
    dialogs.openPath = elsewhere.write("Loose.xml", s_line1);
    quTest::command(quFrame::ID_OPEN);
    EXPECT_EQ(quTest::frame()->GetTitle(), "Loose - Quillon");
    EXPECT_FALSE(tree->GetSelection().IsOk());
    EXPECT_TRUE(dialogs.messages.empty());
}

// Help > Quillon Help opens the manual made with the program in the web
// browser; a browser that cannot be started is said.
TEST(DocCommands, HelpOpensTheManualInTheBrowser)
{
    quTest::FakeDialogs dialogs;
    std::vector<wxString> opened;
    bool starts = true;
    quDialog_setBrowserHook([&](const wxString& url) {
        opened.push_back(url);
        return starts;
    });
    quTest::command(quFrame::ID_MANUAL);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(opened[0].StartsWith("file://")) << opened[0];
    EXPECT_TRUE(opened[0].EndsWith("/quillon-help.html")) << opened[0];
    const wxString file = wxFileName::URLToFileName(opened[0]).GetFullPath();
    const std::string html = quTest::readFile(file);
    EXPECT_NE(html.find("<title>Quillon " QU_VERSION " - Help</title>"), std::string::npos);
    EXPECT_NE(html.find("Undo"), std::string::npos);
    EXPECT_TRUE(dialogs.messages.empty());

    starts = false;
    quTest::command(quFrame::ID_MANUAL);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_NE(dialogs.messages[0].Find(file), wxNOT_FOUND) << dialogs.messages[0];
    quDialog_setBrowserHook(nullptr);
}
