// Window tests of a start as from the desktop menu: the real application is
// started in a child process whose HOME is a temporary folder and whose
// working folder holds no workspace. Each start gets a process of its own, as
// each start of the program does; the checks of the running window are made
// in the child, the checks of the files in the test process.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/filefn.h>
#include <wx/init.h>
#include <wx/listbox.h>
#include <wx/treectrl.h>
#include <wx/utils.h>

#include "app/quApp.h"
#include "app/quDocCommands.h"
#include "app/quFrame.h"
#include "model/quDocState.h"
#include "model/quLists.h"
#include "panels/plArea.h"
#include "panels/plPaper.h"
#include "print/quDialogs.h"
#include "quTestSupport.h"

namespace fs = std::filesystem;

namespace
{
// Messages the started program showed, in the child process; a check that
// expects one takes it out.
std::vector<std::string> s_messages;

void yield()
{
    for (int i = 0; i < 3; ++i)
    {
        if (wxTheApp)
            wxTheApp->ProcessPendingEvents();
        wxYield();
    }
}

// Starts the application in a child process with HOME set to `home` and
// `cwd` as its working folder, runs `check` on the running window and ends
// the child. Returns the child's exit status: 0 when the start worked and
// `check` found nothing wrong.
int startAndCheck(const std::string& home, const std::string& cwd, const std::function<void()>& check)
{
    fflush(stdout);
    fflush(stderr);
    const pid_t pid = fork();
    if (pid < 0)
        return -1;
    if (pid > 0)
    {
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    // The child: a fresh start of the program.
    setenv("HOME", home.c_str(), 1);
    if (chdir(cwd.c_str()) != 0)
        _exit(10);
    quTest::installAssertHandler();
    wxApp::SetInstance(new quApp);
    int argc = 1;
    char name[] = "quillon";
    char* argv[] = {name, nullptr};
    if (!wxEntryStart(argc, argv))
    {
        fprintf(stderr, "cannot start the toolkit (no display?)\n");
        _exit(11);
    }
    quTest::installAssertHandler();
    if (!wxTheApp->CallOnInit())
        _exit(12);
    // Messages are recorded; any other dialog fails the check and is
    // cancelled.
    quDialog_setUnexpectedHandler(
        [](const wxString& what) { ADD_FAILURE() << "unexpected dialog: " << what.ToStdString(); });
    quDialog_setMessageHook([](const wxString& text, const wxString&, long, wxWindow*) {
        s_messages.push_back(text.ToStdString());
        return int(wxOK);
    });
    wxEventLoop loop;
    wxEventLoopBase::SetActive(&loop);
    yield();

    check();
    for (const std::string& message : s_messages)
        ADD_FAILURE() << "unexpected message box: " << message;
    const bool failed = ::testing::Test::HasFailure();

    if (quFrame::instance())
        quFrame::instance()->Destroy();
    yield();
    wxTheApp->OnExit();
    wxEntryCleanup();
    fflush(stdout);
    fflush(stderr);
    _exit(failed ? 1 : 0);
}

std::string sample()
{
    return std::string(quTest::sourceDir().fn_str()) + "/sample";
}

const char* const s_example = "Protocols/Grade B Corridor/Corridor B1.xml";

// The areas of the tree with their protocols, in the order shown.
std::map<std::string, std::vector<std::string>> treeContents()
{
    std::map<std::string, std::vector<std::string>> out;
    wxTreeCtrl* tree = plArea::instance()->getTree();
    const wxTreeItemId root = tree->GetRootItem();
    EXPECT_EQ(tree->GetItemText(root), "Protocols");
    wxTreeItemIdValue cookie;
    for (wxTreeItemId area = tree->GetFirstChild(root, cookie); area.IsOk(); area = tree->GetNextChild(root, cookie))
    {
        std::vector<std::string>& protocols = out[tree->GetItemText(area).ToStdString()];
        wxTreeItemIdValue inner;
        for (wxTreeItemId p = tree->GetFirstChild(area, inner); p.IsOk(); p = tree->GetNextChild(area, inner))
            protocols.push_back(tree->GetItemText(p).ToStdString());
    }
    return out;
}

std::vector<std::string> paperList()
{
    std::vector<std::string> out;
    wxListBox* list = plPaper::instance()->getPaperList();
    for (unsigned i = 0; i < list->GetCount(); ++i)
        out.push_back(list->GetString(i).ToStdString());
    return out;
}
} // namespace

TEST(DefaultWorkspace, MadeOnFirstStartShownInTheTreeAndLeftAloneOnTheNext)
{
    quTest::TempDir root;
    const std::string home = std::string(root.path().fn_str()) + "/home";
    const std::string desktop = std::string(root.path().fn_str()) + "/desktop";
    const std::string ws = home + "/Quillon";
    fs::create_directories(home);
    fs::create_directories(desktop);

    // First start: ~/Quillon is made, the program works in it, the tree shows
    // the example and the example opens from it.
    const int first = startAndCheck(home, desktop, [&] {
        EXPECT_EQ(std::string(wxGetCwd().fn_str()), ws);
        EXPECT_EQ(treeContents(), (std::map<std::string, std::vector<std::string>>{
                                      {"Grade B Corridor", {"Corridor B1"}}}));
        EXPECT_EQ(paperList(), (std::vector<std::string>{"5160 Air", "5167 Zudiz", "6570 Novatek"}));
        const wxTreeItemId item = plArea::instance()->findItem("Grade B Corridor", "Corridor B1");
        ASSERT_TRUE(item.IsOk());
        plArea::instance()->getTree()->SelectItem(item);
        yield();
        EXPECT_EQ(quDoc_getFile(), s_example);
        EXPECT_EQ(quSurfaceM::instance(0)->getLine0(0), "Floor at airlock 1.05");
        EXPECT_TRUE(quSurfaceM::instance(0)->getChecks().at(0)) << "the example is ticked for a round";
        EXPECT_FALSE(quDoc_hasUnsavedEdits());
    });
    ASSERT_EQ(first, 0) << "the first start failed (see its output above)";

    std::map<std::string, std::string> expected;
    expected[s_example] = quTest::readFile(sample() + "/" + s_example);
    for (const char* paper : {"Paper/5160 Air.xml", "Paper/5167 Zudiz.xml", "Paper/6570 Novatek.xml"})
        expected[paper] = quTest::readFile(sample() + "/" + paper);
    EXPECT_EQ(quTest::folderFiles(ws), expected) << "~/Quillon holds the bundled example and paper files, unchanged";
    EXPECT_TRUE(quTest::folderSnapshot(desktop).empty()) << "nothing is written into the working folder";

    // The user works in it: a protocol of their own, an edited example, one
    // paper file removed.
    {
        std::ofstream(ws + "/" + s_example, std::ios::binary) << quTest::readFile(sample() + "/" + s_example) << "\n";
        fs::create_directories(ws + "/Protocols/Clean Room 2");
        fs::copy_file(ws + "/" + s_example, ws + "/Protocols/Clean Room 2/Bench.xml");
        fs::remove(ws + "/Paper/6570 Novatek.xml");
    }
    const auto before = quTest::folderSnapshot(ws);

    // Second start: the same workspace, shown as the user left it.
    const int second = startAndCheck(home, desktop, [&] {
        EXPECT_EQ(std::string(wxGetCwd().fn_str()), ws);
        EXPECT_EQ(treeContents(), (std::map<std::string, std::vector<std::string>>{
                                      {"Clean Room 2", {"Bench"}}, {"Grade B Corridor", {"Corridor B1"}}}));
        EXPECT_EQ(paperList(), (std::vector<std::string>{"5160 Air", "5167 Zudiz"}));
    });
    ASSERT_EQ(second, 0) << "the second start failed (see its output above)";
    EXPECT_EQ(quTest::folderSnapshot(ws), before) << "the second start changed ~/Quillon";
    EXPECT_TRUE(quTest::folderSnapshot(desktop).empty());
}

TEST(DefaultWorkspace, StartInAWorkspaceStaysThereAndMakesNoDefault)
{
    quTest::TempDir root;
    const std::string home = std::string(root.path().fn_str()) + "/home";
    const std::string ws = std::string(root.path().fn_str()) + "/lab";
    fs::create_directories(home);
    fs::create_directories(ws + "/Protocols/Line 4");
    std::ofstream(ws + "/Protocols/Line 4/Filler.xml") << quTest::readFile(sample() + "/" + s_example);

    const int status = startAndCheck(home, ws, [&] {
        EXPECT_EQ(std::string(wxGetCwd().fn_str()), ws);
        EXPECT_EQ(treeContents(), (std::map<std::string, std::vector<std::string>>{{"Line 4", {"Filler"}}}));
    });
    ASSERT_EQ(status, 0) << "the start failed (see its output above)";
    EXPECT_FALSE(fs::exists(home + "/Quillon"));
}

TEST(DefaultWorkspace, WhenItCannotBeMadeTheUserIsToldAndTheWorkingFolderIsUsed)
{
    quTest::TempDir root;
    const std::string home = std::string(root.path().fn_str()) + "/home";
    const std::string desktop = std::string(root.path().fn_str()) + "/desktop";
    fs::create_directories(home);
    fs::create_directories(desktop);
    std::ofstream(home + "/Quillon") << "a file where the workspace should be";

    const int status = startAndCheck(home, desktop, [&] {
        EXPECT_EQ(std::string(wxGetCwd().fn_str()), desktop);
        EXPECT_TRUE(treeContents().empty());
        ASSERT_EQ(s_messages.size(), 1u);
        EXPECT_NE(s_messages[0].find(home + "/Quillon: " + home + "/Quillon is not a folder"), std::string::npos)
            << s_messages[0];
        EXPECT_NE(s_messages[0].find("It works in " + desktop), std::string::npos) << s_messages[0];
        s_messages.clear();
    });
    ASSERT_EQ(status, 0) << "the start failed (see its output above)";
    EXPECT_EQ(quTest::readFile(home + "/Quillon"), "a file where the workspace should be");
    EXPECT_TRUE(quTest::folderSnapshot(desktop).empty());
}
