// Test main for the window tests: starts the real application object once per
// process, in a fresh workspace folder, runs the tests and shuts it down.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/fileconf.h>
#include <wx/evtloop.h>
#include <wx/filefn.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include "app/quApp.h"
#include "print/quDialogs.h"
#include "app/quFrame.h"
#include "quGuiTest.h"

namespace
{
quTest::TempDir* s_workspace = nullptr;
quTest::TempDir* s_settings = nullptr;
std::vector<char*> s_arguments;
std::string s_startFolder;
} // namespace

namespace quTest
{
quFrame* frame()
{
    return quFrame::instance();
}

void command(int id)
{
    wxCommandEvent event(wxEVT_MENU, id);
    frame()->GetEventHandler()->ProcessEvent(event);
}

wxString workspace()
{
    return s_workspace ? s_workspace->path() : wxString();
}

wxString settingsFile()
{
    return s_settings ? s_settings->file("Quillon.conf") : wxString();
}

void yield()
{
    for (int i = 0; i < 3; ++i)
    {
        if (wxTheApp)
            wxTheApp->ProcessPendingEvents();
        wxYield();
    }
}

bool waitUntil(const std::function<bool()>& done, int milliseconds)
{
    const wxLongLong end = wxGetLocalTimeMillis() + milliseconds;
    for (;;)
    {
        yield();
        if (done())
            return true;
        if (wxGetLocalTimeMillis() > end)
            return false;
        wxMilliSleep(5);
    }
}

bool settleLayout(int milliseconds)
{
    wxWindow* top = frame();
    const bool laidOut = waitUntil(
        [top] {
            const wxSizer* sizer = top->GetSizer();
            return !sizer || sizer->GetSize() == top->GetClientSize();
        },
        milliseconds);
    return settle(milliseconds) && laidOut;
}

bool settle(int milliseconds)
{
    // Idle twice in a row: what one round of events started (a relayout, a
    // repaint) is done too.
    int quiet = 0;
    return waitUntil(
        [&quiet] {
            quiet = wxTheApp && !wxTheApp->Pending() && !wxTheApp->HasPendingEvents() ? quiet + 1 : 0;
            return quiet >= 2;
        },
        milliseconds);
}

bool activate(wxTopLevelWindow* window)
{
    window->Raise();
    window->SetFocus();
    for (int waited = 0; waited < 5000; waited += 20)
    {
        yield();
        if (window->IsActive())
            return true;
        wxMilliSleep(20);
    }
    return window->IsActive();
}
} // namespace quTest

int main(int argc, char** argv)
{
    // The arguments as given, for a start afresh (InitGoogleTest takes its
    // own out of argv).
    s_arguments.assign(argv, argv + argc);
    s_arguments.push_back(nullptr);
    char* folder = getcwd(nullptr, 0);
    s_startFolder = folder ? folder : "/";
    free(folder);
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();

    s_workspace = new quTest::TempDir;
    // A workspace of its own (a folder with "Protocols"), so that the start
    // stays in it and does not go looking for the user's ~/Quillon.
    wxMkdir(s_workspace->file("Protocols"));
    wxSetWorkingDirectory(s_workspace->path());
    // The program's settings go to a file of the test's own, never to the
    // user's configuration.
    s_settings = new quTest::TempDir;

    quTest::installAssertHandler();
    int toolkitArgc = 1;
    char* toolkitArgv[] = {argv[0], nullptr};
    wxApp::SetInstance(new quApp);
    if (!wxEntryStart(toolkitArgc, toolkitArgv))
    {
        // A display busy with other programs' windows may refuse a connection
        // for a moment. The toolkit cannot be started twice in one process:
        // the test starts afresh, a few times, a second apart.
        const char* tried = getenv("QU_TEST_TOOLKIT_STARTS");
        const int starts = tried ? atoi(tried) : 0;
        if (starts < 5)
        {
            fprintf(stderr, "the toolkit did not start (no display?); starting again\n");
            setenv("QU_TEST_TOOLKIT_STARTS", std::to_string(starts + 1).c_str(), 1);
            if (::chdir(s_startFolder.c_str()) != 0)
                return 2;
            delete s_workspace;
            delete s_settings;
            ::sleep(1);
            execv("/proc/self/exe", s_arguments.data());
        }
        fprintf(stderr, "cannot start the toolkit (no display?)\n");
        return 2;
    }
    quTest::installAssertHandler();
    delete wxConfigBase::Set(new wxFileConfig("Quillon", wxString(), quTest::settingsFile(), wxString(),
                                              wxCONFIG_USE_LOCAL_FILE));
    if (!wxTheApp->CallOnInit())
    {
        fprintf(stderr, "the application did not start\n");
        return 2;
    }
    // No test may wait for a user: a dialog that no test answers fails the
    // test at once and is cancelled.
    quDialog_setUnexpectedHandler(
        [](const wxString& what) { ADD_FAILURE() << "unexpected dialog: " << what.ToStdString(); });
    // Messages the toolkit logs go to the test's output; a log window would
    // wait for a click that never comes.
    delete wxLog::SetActiveTarget(new wxLogStderr);
    // An event loop must exist for yields and modal-free dialogs to work.
    wxEventLoop loop;
    wxEventLoopBase::SetActive(&loop);
    quTest::yield();

    const int result = RUN_ALL_TESTS();

    if (quFrame::instance())
        quFrame::instance()->Destroy();
    quTest::yield();
    wxTheApp->OnExit();
    delete wxConfigBase::Set(nullptr);
    wxEntryCleanup();
    delete s_workspace;
    delete s_settings;
    return result;
}
