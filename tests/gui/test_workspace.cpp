// The workspace: the folder that holds Protocols and Paper. Working where
// there is none, the tree says where it looked; File > Open Workspace...
// chooses one, and the choice is remembered for the next start (which
// tests/e2e/gui_start.sh shows).
#include <wx/config.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/statusbr.h>

#include "labels/quPrintM.h"
#include "app/quFrame.h"
#include "app/quSettings.h"
#include "model/quLists.h"
#include "panels/plArea.h"
#include "panels/plPaper.h"
#include "quDocTestSupport.h"

namespace
{
// A folder with Protocols/<area>/<protocol>.xml and Paper/<paper>.xml.
void makeWorkspace(const quTest::TempDir& dir, const wxString& area, const wxString& protocol,
                   const wxString& paper)
{
    dir.write("Protocols/" + area + "/" + protocol + ".xml",
              "<quSample><quSurface0><line0 val=\"" + protocol.ToStdString() + "\"/></quSurface0></quSample>");
    dir.write("Paper/" + paper + ".xml", "<quPaper><rows val=\"20\"/><cols val=\"4\"/></quPaper>");
}

// Puts the working folder, the tree, the paper list and the settings back
// as the test found them.
class OpenWorkspace : public ::testing::Test
{
protected:
    quTest::FakeDialogs dialogs;
    wxString m_cwd = wxGetCwd();
    void TearDown() override
    {
        wxSetWorkingDirectory(m_cwd);
        wxConfigBase::Get()->DeleteAll();
        plArea_rebuildTree();
        plPaper::instance()->rebuildPresets();
        quPrint_resetAll();
        quDoc_setFile(wxString());
        quDoc_setModified(false);
        quDoc_markClean();
    }
};
} // namespace

TEST_F(OpenWorkspace, WithoutProtocolsTheTreeSaysWhereItLooked)
{
    quTest::TempDir empty;
    quTest::ChangeDir cd(empty.path());
    plArea_rebuildTree();
    const wxString hint = plArea::instance()->getHint();
    EXPECT_NE(hint.Find(empty.path()), wxNOT_FOUND) << hint;
    EXPECT_NE(hint.Find("Open Workspace"), wxNOT_FOUND) << hint;
    EXPECT_EQ(plArea::instance()->getTree()->GetCount(), 1u);

    wxFileName::Mkdir(empty.file("Protocols"), wxS_DIR_DEFAULT, 0);
    plArea_rebuildTree();
    EXPECT_EQ(plArea::instance()->getHint(), "");
}

TEST_F(OpenWorkspace, ShowsItsProtocolsAndPapersAndIsRemembered)
{
    wxMenuItem* item = quTest::frame()->GetMenuBar()->FindItem(quFrame::ID_OPEN_WORKSPACE);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetItemLabelText(), "Open Workspace...");

    quTest::TempDir lab;
    makeWorkspace(lab, "Cleanroom", "Line 4", "Lab stock");
    quDoc_setFile("Protocols/Elsewhere/Old.xml");
    quProtocol_options().link0 = "Protocols/Elsewhere/Linked.xml";
    quDoc_markClean();
    dialogs.workspacePath = lab.path();
    quTest::command(quFrame::ID_OPEN_WORKSPACE);

    EXPECT_EQ(dialogs.workspaceAsked, 1);
    EXPECT_EQ(wxFileName::DirName(wxGetCwd()).GetFullPath(), wxFileName::DirName(lab.path()).GetFullPath());
    EXPECT_TRUE(plArea::instance()->findItem("Cleanroom", "Line 4").IsOk());
    EXPECT_EQ(plArea::instance()->getHint(), "");
    EXPECT_NE(plPaper::instance()->getPaperList()->FindString("Lab stock", true), wxNOT_FOUND);
    // Nothing of the other workspace stays open: Save must not write there.
    EXPECT_EQ(quDoc_getFile(), "");
    EXPECT_EQ(quProtocol_options().link0, "");
    EXPECT_EQ(quSettings_workspace(), lab.path());
    EXPECT_NE(quTest::frame()->GetStatusBar()->GetStatusText().Find(lab.path()), wxNOT_FOUND);
    EXPECT_TRUE(dialogs.messages.empty());

    // The settings file holds it for the next start.
    wxConfigBase::Get()->Flush();
    EXPECT_NE(quTest::readFile(quTest::settingsFile()).find(lab.path().ToStdString()), std::string::npos);
}

TEST_F(OpenWorkspace, AFolderWithoutProtocolsIsRefusedAndCancelledEditsStay)
{
    quTest::TempDir notAWorkspace, lab;
    makeWorkspace(lab, "Cleanroom", "Line 4", "Lab stock");
    dialogs.workspacePath = notAWorkspace.path();
    quTest::command(quFrame::ID_OPEN_WORKSPACE);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_NE(dialogs.messages[0].Find("Protocols"), wxNOT_FOUND) << dialogs.messages[0];
    EXPECT_EQ(wxGetCwd(), m_cwd);
    EXPECT_EQ(quSettings_workspace(), "");

    // Unsaved edits: Cancel keeps the workspace and the edits.
    quSurfaceM::instance(0)->setSurface(0, "edited", "", "", "", "", "", true, false);
    quDoc_markModified();
    dialogs.answer = wxCANCEL;
    dialogs.workspacePath = lab.path();
    quTest::command(quFrame::ID_OPEN_WORKSPACE);
    EXPECT_EQ(dialogs.changesAsked, 1);
    EXPECT_EQ(wxGetCwd(), m_cwd);
    EXPECT_EQ(quSurfaceM::instance(0)->getLine0(0), "edited");

    // A cancelled folder dialog changes nothing either.
    dialogs.workspacePath = "";
    quTest::command(quFrame::ID_OPEN_WORKSPACE);
    EXPECT_EQ(wxGetCwd(), m_cwd);
}
