// Window tests of a start as from the desktop menu: the real application is
// started in a child process whose HOME is a temporary folder and whose
// working folder holds no workspace. Each start gets a process of its own, as
// each start of the program does; the checks of the running window are made
// in the child, the checks of the files in the test process.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/filefn.h>
#include <wx/init.h>
#include <wx/checklst.h>
#include <wx/listbox.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>
#include <wx/utils.h>

#include "app/quApp.h"
#include "app/quDocCommands.h"
#include "app/quFrame.h"
#include "model/quDocState.h"
#include "model/quLists.h"
#include "panels/plArea.h"
#include "panels/plChecklists.h"
#include "panels/plEditors.h"
#include "panels/plOptions.h"
#include "panels/plPaper.h"
#include "print/quDialogs.h"
#include "quTestSupport.h"

namespace fs = std::filesystem;

namespace
{
// Messages the started program showed, in the child process; a check that
// expects one takes it out.
std::vector<std::string> s_messages;
// Questions it asked, and how they are answered.
std::vector<std::string> s_questions;
int s_answer = wxCANCEL;

void yield()
{
    for (int i = 0; i < 3; ++i)
    {
        if (wxTheApp)
            wxTheApp->ProcessPendingEvents();
        wxYield();
    }
}

// Waits (handling the child's events) until `done` holds, at most `ms`
// milliseconds.
bool waitFor(const std::function<bool()>& done, int ms = 20000)
{
    for (int waited = 0; waited < ms; waited += 20)
    {
        yield();
        if (done())
            return true;
        wxMilliSleep(20);
    }
    return done();
}

// The exit status of a child whose toolkit could not start.
constexpr int s_toolkitRefused = 11;

int statusOf(pid_t pid)
{
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

pid_t startChild(const std::string& home, const std::string& cwd, const std::function<void()>& check);

// Starts the application in a child process with HOME set to `home` and
// `cwd` as its working folder, runs `check` on the running window and ends
// the child. Returns the child's exit status: 0 when the start worked and
// `check` found nothing wrong.
int startAndCheck(const std::string& home, const std::string& cwd, const std::function<void()>& check)
{
    // A display busy with other programs' windows may refuse a connection
    // for a moment: a start the toolkit refused (before the program did
    // anything) is made again, a few times, a second apart.
    for (int refused = 0;; ++refused)
    {
        const pid_t pid = startChild(home, cwd, check);
        if (pid < 0)
            return -1;
        const int status = statusOf(pid);
        if (status != s_toolkitRefused || refused == 4)
            return status;
        fprintf(stderr, "the toolkit did not start (no display?); starting again\n");
        sleep(1);
    }
}

// The same, but the parent does not wait: it gets the child's process.
pid_t startChild(const std::string& home, const std::string& cwd, const std::function<void()>& check)
{
    fflush(stdout);
    fflush(stderr);
    const pid_t pid = fork();
    if (pid != 0)
        return pid;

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
        _exit(s_toolkitRefused);
    }
    quTest::installAssertHandler();
    if (!wxTheApp->CallOnInit())
        _exit(12);
    // Messages are recorded; any other dialog fails the check and is
    // cancelled.
    quDialog_setUnexpectedHandler(
        [](const wxString& what) { ADD_FAILURE() << "unexpected dialog: " << what.ToStdString(); });
    quDialog_setMessageHook([](const wxString& text, const wxString&, long style, wxWindow*) {
        if (style & wxYES_NO)
        {
            s_questions.push_back(text.ToStdString());
            return s_answer;
        }
        s_messages.push_back(text.ToStdString());
        return int(wxOK);
    });
    wxEventLoop loop;
    wxEventLoopBase::SetActive(&loop);
    yield();

    check();
    for (const std::string& message : s_messages)
        ADD_FAILURE() << "unexpected message box: " << message;
    for (const std::string& question : s_questions)
        ADD_FAILURE() << "unexpected question: " << question;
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

// The journals of unsaved edits in `ws`, by name.
std::vector<std::string> journals(const std::string& ws)
{
    std::vector<std::string> out;
    for (const auto& entry : fs::directory_iterator(ws))
    {
        const std::string name = entry.path().filename().string();
        if (name.rfind(".quillon-journal", 0) == 0 && name.size() > 4 && name.substr(name.size() - 4) == ".xml")
            out.push_back(entry.path().string());
    }
    std::sort(out.begin(), out.end());
    return out;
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
    // the example, and the example is open, selected in the tree, with a
    // word on what to do.
    const int first = startAndCheck(home, desktop, [&] {
        EXPECT_EQ(std::string(wxGetCwd().fn_str()), ws);
        EXPECT_EQ(treeContents(), (std::map<std::string, std::vector<std::string>>{
                                      {"Grade B Corridor", {"Corridor B1"}}}));
        EXPECT_EQ(paperList(), (std::vector<std::string>{"5160 Air", "5167 Zudiz", "6570 Novatek"}));
        const wxTreeItemId item = plArea::instance()->findItem("Grade B Corridor", "Corridor B1");
        ASSERT_TRUE(item.IsOk());
        EXPECT_TRUE(waitFor([] { return !quDoc_getFile().empty(); }));
        EXPECT_EQ(quDoc_getFile(), s_example);
        EXPECT_EQ(plArea::instance()->getTree()->GetSelection(), item);
        EXPECT_TRUE(quFrame::instance()->getStatus().StartsWith("The example protocol Corridor B1 is open: tick the "
                                                                "points of today's round"))
            << quFrame::instance()->getStatus();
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

    // Second start: the same workspace, shown as the user left it, with the
    // protocol of the last session open.
    const int second = startAndCheck(home, desktop, [&] {
        EXPECT_EQ(std::string(wxGetCwd().fn_str()), ws);
        EXPECT_EQ(treeContents(), (std::map<std::string, std::vector<std::string>>{
                                      {"Clean Room 2", {"Bench"}}, {"Grade B Corridor", {"Corridor B1"}}}));
        EXPECT_EQ(paperList(), (std::vector<std::string>{"5160 Air", "5167 Zudiz"}));
        EXPECT_TRUE(waitFor([] { return quDoc_getFile() == s_example; })) << quDoc_getFile();
        EXPECT_FALSE(quDoc_hasUnsavedEdits());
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

// Edits of a window killed without a chance to save (kill -9) are in the
// workspace's journal within a second; the next start offers them back:
// restored, they are there, unsaved, and a save removes the journal; dropped,
// the protocol opens as its file is and the journal is gone.
TEST(DefaultWorkspace, EditsOfAKilledWindowAreOfferedBackAtTheNextStart)
{
    for (int answer : {wxYES, wxNO})
    {
        SCOPED_TRACE(answer == wxYES ? "restored" : "dropped");
        quTest::TempDir root;
        const std::string home = std::string(root.path().fn_str()) + "/home";
        const std::string ws = std::string(root.path().fn_str()) + "/lab";
        fs::create_directories(home);
        fs::create_directories(ws + "/Protocols/Grade B Corridor");
        fs::create_directories(ws + "/Paper");
        fs::copy_file(sample() + "/" + s_example, ws + "/" + s_example);
        // The example's paper: 5160, a font of 10 pt.
        fs::copy_file(sample() + "/Paper/5160 Air.xml", ws + "/Paper/5160 Air.xml");
        const std::string protocolBefore = quTest::readFile(ws + "/" + s_example);

        // The user opens the example, retypes a surface, unticks another and
        // sets a work order; then the program is killed.
        const pid_t pid = startChild(home, ws, [] {
            wxTreeCtrl* tree = plArea::instance()->getTree();
            tree->SelectItem(plArea::instance()->findItem("Grade B Corridor", "Corridor B1"));
            ASSERT_TRUE(waitFor([] { return quDoc_getFile() == s_example; }));
            wxCheckListBox* list = plSurface::instance(0)->getListBox();
            list->SetSelection(1);
            wxCommandEvent selected(wxEVT_LISTBOX, list->GetId());
            selected.SetEventObject(list);
            selected.SetInt(1);
            list->GetEventHandler()->ProcessEvent(selected);
            auto* line = dynamic_cast<wxTextCtrl*>(plSurfaceCtrl::instance()->FindWindow(0));
            ASSERT_NE(line, nullptr);
            line->SetValue("Floor at room 1.12, edited");
            list->Check(0, false);
            wxCommandEvent ticked(wxEVT_CHECKLISTBOX, list->GetId());
            ticked.SetEventObject(list);
            ticked.SetInt(0);
            list->GetEventHandler()->ProcessEvent(ticked);
            plOptions::instance()->setWO("WO-4711");
            // And the paper's font size, typed on the Paper page.
            wxSpinCtrl* font = plPaper::instance()->getSpin(plPaper::FONT_SIZE);
            font->SetValue(11);
            wxSpinEvent typed(wxEVT_SPINCTRL, font->GetId());
            typed.SetEventObject(font);
            typed.SetInt(11);
            font->GetEventHandler()->ProcessEvent(typed);
            ASSERT_TRUE(plPaper::instance()->hasUnsavedChanges());
            // Until the test kills it.
            waitFor([] { return false; }, 60000);
            ADD_FAILURE() << "the window was not killed";
        });
        ASSERT_GT(pid, 0);
        // Within a second of the last edit the journal holds all of it (a
        // generous bound for a busy machine).
        bool journaled = false;
        std::string journal;
        for (int waited = 0; waited < 30000 && !journaled; waited += 50)
        {
            const std::vector<std::string> found = journals(ws);
            journal = found.size() == 1 ? found[0] : std::string();
            const std::string text = journal.empty() ? std::string() : quTest::readFile(journal);
            journaled = text.find("Floor at room 1.12, edited") != std::string::npos &&
                        text.find("WO-4711") != std::string::npos &&
                        text.find("<font_size val=\"11\" />") != std::string::npos;
            if (!journaled)
                usleep(50 * 1000);
        }
        kill(pid, SIGKILL);
        EXPECT_EQ(statusOf(pid), 128 + SIGKILL);
        ASSERT_TRUE(journaled) << "no journal of the edits in " << ws;
        EXPECT_EQ(quTest::readFile(ws + "/" + s_example), protocolBefore) << "nothing was saved";

        s_answer = answer;
        const int status = startAndCheck(home, ws, [&] {
            ASSERT_TRUE(waitFor([] { return !s_questions.empty() && !quDoc_getFile().empty(); }));
            ASSERT_EQ(s_questions.size(), 1u);
            EXPECT_NE(s_questions[0].find("were not saved"), std::string::npos) << s_questions[0];
            EXPECT_NE(s_questions[0].find("The protocol " + std::string(s_example)), std::string::npos)
                << s_questions[0];
            EXPECT_NE(s_questions[0].find("1 surface edited"), std::string::npos) << s_questions[0];
            EXPECT_NE(s_questions[0].find("1 tick"), std::string::npos) << s_questions[0];
            EXPECT_NE(s_questions[0].find("The values of the paper 5160 Air"), std::string::npos) << s_questions[0];
            EXPECT_NE(s_questions[0].find("Font Size: 11, was 10"), std::string::npos) << s_questions[0];
            s_questions.clear();
            EXPECT_EQ(quDoc_getFile(), s_example);
            if (answer == wxYES)
            {
                EXPECT_EQ(quSurfaceM::instance(0)->getLine0(1), "Floor at room 1.12, edited");
                EXPECT_FALSE(quSurfaceM::instance(0)->get(0)->isCheck());
                EXPECT_EQ(plOptions::instance()->getWO(), "WO-4711");
                EXPECT_EQ(plSurface::instance(0)->getListBox()->GetString(1), "Floor at room 1.12, edited");
                EXPECT_TRUE(quFrame::instance()->GetTitle().StartsWith("*")) << quFrame::instance()->GetTitle();
                EXPECT_EQ(plPaper::instance()->getFontSize(), 11);
                EXPECT_TRUE(plPaper::instance()->hasUnsavedChanges());
                // Both saved, there is nothing left to restore.
                wxCommandEvent savePaper(wxEVT_BUTTON, plPaper::ID_SAVE);
                savePaper.SetEventObject(plPaper::instance());
                plPaper::instance()->GetEventHandler()->ProcessEvent(savePaper);
                EXPECT_FALSE(plPaper::instance()->hasUnsavedChanges());
                wxCommandEvent save(wxEVT_MENU, quFrame::ID_SAVE);
                quFrame::instance()->GetEventHandler()->ProcessEvent(save);
                EXPECT_TRUE(waitFor([&] { return !fs::exists(journal); })) << "the journal stayed after Save";
            }
            else
            {
                EXPECT_EQ(quSurfaceM::instance(0)->getLine0(1), "Floor at room 1.12");
                EXPECT_TRUE(quSurfaceM::instance(0)->get(0)->isCheck());
                EXPECT_FALSE(quDoc_hasUnsavedEdits());
                EXPECT_EQ(plPaper::instance()->getFontSize(), 10);
                EXPECT_FALSE(fs::exists(journal));
            }
        });
        s_answer = wxCANCEL;
        ASSERT_EQ(status, 0) << "the start after the kill failed (see its output above)";
        EXPECT_FALSE(fs::exists(journal));
        EXPECT_TRUE(journals(ws).empty());
        EXPECT_FALSE(fs::exists(journal.substr(0, journal.size() - 4) + ".lock")) << "the lock went with it";
        const std::string saved = quTest::readFile(ws + "/" + s_example);
        quPaperValues paper;
        ASSERT_TRUE(quPaper_loadFile(ws + "/Paper/5160 Air.xml", paper));
        if (answer == wxYES)
        {
            EXPECT_NE(saved.find("Floor at room 1.12, edited"), std::string::npos);
            EXPECT_EQ(paper.fontSize, 11);
        }
        else
        {
            EXPECT_EQ(saved, protocolBefore);
            EXPECT_EQ(paper.fontSize, 10);
        }
    }
}

// A clean end removes the journal: nothing is offered at the next start.
TEST(DefaultWorkspace, ACleanEndLeavesNothingToRestore)
{
    quTest::TempDir root;
    const std::string home = std::string(root.path().fn_str()) + "/home";
    const std::string ws = std::string(root.path().fn_str()) + "/lab";
    fs::create_directories(home);
    fs::create_directories(ws + "/Protocols/Grade B Corridor");
    fs::copy_file(sample() + "/" + s_example, ws + "/" + s_example);
    const int first = startAndCheck(home, ws, [&] {
        quDoc_load(s_example, true);
        plOptions::instance()->setWO("WO-1");
        wxCheckListBox* list = plSurface::instance(0)->getListBox();
        list->Check(0, false);
        wxCommandEvent ticked(wxEVT_CHECKLISTBOX, list->GetId());
        ticked.SetEventObject(list);
        ticked.SetInt(0);
        list->GetEventHandler()->ProcessEvent(ticked);
        EXPECT_TRUE(waitFor([&] { return journals(ws).size() == 1; }));
        // The user ends the program and drops the edits.
        s_answer = wxNO;
        quFrame::instance()->Close(false);
        yield();
        s_questions.clear();
        s_answer = wxCANCEL;
        EXPECT_TRUE(journals(ws).empty());
    });
    ASSERT_EQ(first, 0);
    const int second = startAndCheck(home, ws, [&] {
        EXPECT_TRUE(waitFor([] { return quDoc_getFile() == s_example; }));
        EXPECT_TRUE(s_questions.empty());
    });
    ASSERT_EQ(second, 0);
}

namespace
{
// A window that opens the example, sets the work order `wo` and unticks
// the first surface, then waits to be killed.
std::function<void()> editAndWait(const std::string& wo)
{
    return [wo] {
        ASSERT_TRUE(quDoc_load(s_example, true));
        plOptions::instance()->setWO(wo);
        wxCheckListBox* list = plSurface::instance(0)->getListBox();
        list->Check(0, false);
        wxCommandEvent ticked(wxEVT_CHECKLISTBOX, list->GetId());
        ticked.SetEventObject(list);
        ticked.SetInt(0);
        list->GetEventHandler()->ProcessEvent(ticked);
        waitFor([] { return false; }, 90000);
        ADD_FAILURE() << "the window was not killed";
    };
}

// The journal of `ws` holding `text`, waited for (empty: none came).
std::string journalHolding(const std::string& ws, const std::string& text)
{
    for (int waited = 0; waited < 30000; waited += 50)
    {
        for (const std::string& journal : journals(ws))
            if (quTest::readFile(journal).find(text) != std::string::npos)
                return journal;
        usleep(50 * 1000);
    }
    return std::string();
}

bool exitedOrZombie(pid_t pid)
{
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid;
}
} // namespace

// Two windows on one workspace keep a journal each. The first is killed and
// not yet reaped by its parent (a zombie): the next start offers its edits
// back, while the journal of the second, still running, is neither offered
// nor touched.
TEST(DefaultWorkspace, EachWindowKeepsItsOwnJournalAndAKilledOnesIsOfferedEvenUnreaped)
{
    quTest::TempDir root;
    const std::string home = std::string(root.path().fn_str()) + "/home";
    const std::string ws = std::string(root.path().fn_str()) + "/lab";
    fs::create_directories(home);
    fs::create_directories(ws + "/Protocols/Grade B Corridor");
    fs::copy_file(sample() + "/" + s_example, ws + "/" + s_example);

    const pid_t first = startChild(home, ws, editAndWait("WO-FIRST"));
    ASSERT_GT(first, 0);
    const std::string firstJournal = journalHolding(ws, "WO-FIRST");
    const pid_t second = startChild(home, ws, editAndWait("WO-SECOND"));
    ASSERT_GT(second, 0);
    const std::string secondJournal = journalHolding(ws, "WO-SECOND");
    const auto endBoth = [&] {
        kill(first, SIGKILL);
        kill(second, SIGKILL);
        statusOf(first);
        statusOf(second);
    };
    if (firstJournal.empty() || secondJournal.empty() || firstJournal == secondJournal ||
        quTest::readFile(firstJournal).find("WO-FIRST") == std::string::npos)
    {
        endBoth();
        FAIL() << "the two windows do not keep a journal each: " << firstJournal << ", " << secondJournal;
    }

    // The first window is killed; its parent does not reap it yet.
    kill(first, SIGKILL);
    for (int waited = 0; waited < 30000 && !exitedOrZombie(first); waited += 20)
        usleep(20 * 1000);
    ASSERT_TRUE(exitedOrZombie(first));

    s_answer = wxYES;
    const int status = startAndCheck(home, ws, [&] {
        ASSERT_TRUE(waitFor([] { return !s_questions.empty() && !quDoc_getFile().empty(); }));
        ASSERT_EQ(s_questions.size(), 1u) << "only the killed window's edits are offered";
        EXPECT_NE(s_questions[0].find("The protocol " + std::string(s_example)), std::string::npos) << s_questions[0];
        s_questions.clear();
        EXPECT_EQ(plOptions::instance()->getWO(), "WO-FIRST");
        EXPECT_FALSE(quSurfaceM::instance(0)->get(0)->isCheck());
        // Saved, the restored journal goes; the running window's stays.
        wxCommandEvent save(wxEVT_MENU, quFrame::ID_SAVE);
        quFrame::instance()->GetEventHandler()->ProcessEvent(save);
        EXPECT_TRUE(waitFor([&] { return !fs::exists(firstJournal); })) << "the restored journal stayed after Save";
    });
    s_answer = wxCANCEL;
    const bool secondRuns = !exitedOrZombie(second);
    endBoth();
    ASSERT_EQ(status, 0) << "the start after the kill failed (see its output above)";
    EXPECT_TRUE(secondRuns);
    ASSERT_TRUE(fs::exists(secondJournal)) << "the running window's journal was removed";
    // Still the second window's own (it may have written it again itself).
    const std::string secondText = quTest::readFile(secondJournal);
    EXPECT_NE(secondText.find("WO-SECOND"), std::string::npos) << secondText;
    EXPECT_NE(secondText.find("<pid val=\"" + std::to_string(second) + "\" />"), std::string::npos)
        << "the running window's journal was written over: " << secondText;
    EXPECT_EQ(journals(ws), std::vector<std::string>{secondJournal});
}

// A damaged journal (cut short) is said, kept aside byte for byte, and
// what of it can be read is offered back: here its first gown.
TEST(DefaultWorkspace, ADamagedJournalIsSaidKeptAsideAndWhatParsesIsOffered)
{
    // The name of the first versions' journal, and a window's own.
    for (const std::string name : {".quillon-journal.xml", ".quillon-journal-4242-1.xml"})
    {
        SCOPED_TRACE(name);
        quTest::TempDir root;
        const std::string home = std::string(root.path().fn_str()) + "/home";
        const std::string ws = std::string(root.path().fn_str()) + "/lab";
        fs::create_directories(home);
        fs::create_directories(ws + "/Protocols/Grade B Corridor");
        fs::copy_file(sample() + "/" + s_example, ws + "/" + s_example);
        const std::string damaged =
            "<quSample>\n"
            "    <journal>\n"
            "        <file val=\"Protocols/Grade B Corridor/Corridor B1.xml\" />\n"
            "        <host val=\"elsewhere\" />\n"
            "        <pid val=\"0\" />\n"
            "        <protocol_unsaved val=\"1\" />\n"
            "        <protocol_changes val=\"1 gown edited\" />\n"
            "    </journal>\n"
            "    <quGown0>\n"
            "        <name val=\"Gown kept from the crash\" />\n"
            "        <check val=\"1\" />\n"
            "        <mf val=\"0\" />\n"
            "    </quGown0>\n"
            "    <quGown0>\n"
            "        <name val=\"Cut sh";
        std::ofstream(ws + "/" + name, std::ios::binary) << damaged;

        s_answer = wxYES;
        const int status = startAndCheck(home, ws, [&] {
            ASSERT_TRUE(waitFor([] { return !s_questions.empty(); }));
            ASSERT_EQ(s_messages.size(), 1u);
            EXPECT_NE(s_messages[0].find("damaged"), std::string::npos) << s_messages[0];
            EXPECT_NE(s_messages[0].find(ws + "/.quillon-damaged-journal-"), std::string::npos) << s_messages[0];
            EXPECT_EQ(s_messages[0].find("\\n"), std::string::npos) << s_messages[0];
            s_messages.clear();
            ASSERT_EQ(s_questions.size(), 1u);
            EXPECT_NE(s_questions[0].find("The protocol " + std::string(s_example)), std::string::npos)
                << s_questions[0];
            s_questions.clear();
            EXPECT_TRUE(waitFor([] { return quDoc_getFile() == s_example; })) << quDoc_getFile();
            EXPECT_EQ(quGownM::instance(0)->getName(0), "Gown kept from the crash");
            EXPECT_TRUE(quDoc_hasUnsavedEdits());
        });
        s_answer = wxCANCEL;
        ASSERT_EQ(status, 0) << "the start failed (see its output above)";
        EXPECT_FALSE(fs::exists(ws + "/" + name)) << "the damaged journal is no journal any more";
        std::vector<std::string> aside;
        for (const auto& entry : fs::directory_iterator(ws))
            if (entry.path().filename().string().rfind(".quillon-damaged-journal-", 0) == 0)
                aside.push_back(entry.path().string());
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(quTest::readFile(aside[0]), damaged) << "kept as it was";
    }
}

// Journals of several windows gone at once are all offered, oldest first:
// one restored, the others are kept for the next start; dropped, each goes.
TEST(DefaultWorkspace, EveryOrphanedJournalIsOffered)
{
    quTest::TempDir root;
    const std::string home = std::string(root.path().fn_str()) + "/home";
    const std::string ws = std::string(root.path().fn_str()) + "/lab";
    fs::create_directories(home);
    fs::create_directories(ws + "/Protocols/Grade B Corridor");
    fs::copy_file(sample() + "/" + s_example, ws + "/" + s_example);
    const std::string protocol = quTest::readFile(ws + "/" + s_example);
    const auto journal = [&](const std::string& name, const std::string& change, int age) {
        std::string text = protocol;
        text.insert(text.find("<quSample>") + 10, "\n    <journal>\n        <file val=\"" + std::string(s_example) +
                                                      "\" />\n        <protocol_unsaved val=\"1\" />\n"
                                                      "        <protocol_changes val=\"" + change +
                                                      "\" />\n    </journal>");
        const std::string path = ws + "/" + name;
        std::ofstream(path, std::ios::binary) << text;
        fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(age));
        return path;
    };
    const std::string older = journal(".quillon-journal-101-1.xml", "Older edit", 2);
    const std::string newer = journal(".quillon-journal-202-2.xml", "Newer edit", 1);

    // Restored: the older; the newer is kept.
    s_answer = wxYES;
    int status = startAndCheck(home, ws, [&] {
        ASSERT_TRUE(waitFor([] { return !s_questions.empty() && !quDoc_getFile().empty(); }));
        ASSERT_EQ(s_questions.size(), 1u);
        EXPECT_NE(s_questions[0].find("Older edit"), std::string::npos) << s_questions[0];
        EXPECT_NE(s_questions[0].find("1 more set of unsaved edits"), std::string::npos) << s_questions[0];
        s_questions.clear();
        EXPECT_NE(quFrame::instance()->getStatus().Find("1 more set of unsaved edits is kept"), wxNOT_FOUND)
            << quFrame::instance()->getStatus();
        // Saved, the restored journal goes; the other stays.
        wxCommandEvent save(wxEVT_MENU, quFrame::ID_SAVE);
        quFrame::instance()->GetEventHandler()->ProcessEvent(save);
        EXPECT_TRUE(waitFor([&] { return !fs::exists(older); })) << "the restored journal stayed after Save";
        EXPECT_TRUE(fs::exists(newer));
    });
    ASSERT_EQ(status, 0) << "the start failed (see its output above)";
    EXPECT_TRUE(fs::exists(newer));

    // The next start offers the one kept; dropped, it goes.
    s_answer = wxNO;
    status = startAndCheck(home, ws, [&] {
        ASSERT_TRUE(waitFor([] { return !s_questions.empty() && !quDoc_getFile().empty(); }));
        ASSERT_EQ(s_questions.size(), 1u);
        EXPECT_NE(s_questions[0].find("Newer edit"), std::string::npos) << s_questions[0];
        EXPECT_EQ(s_questions[0].find("more set"), std::string::npos) << s_questions[0];
        s_questions.clear();
    });
    s_answer = wxCANCEL;
    ASSERT_EQ(status, 0) << "the start failed (see its output above)";
    EXPECT_TRUE(journals(ws).empty());
}
