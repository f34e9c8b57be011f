// Test main for the window tests: starts the real application object once per
// process, in a fresh workspace folder, runs the tests and shuts it down.
#include <cstring>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/fileconf.h>
#include <wx/evtloop.h>
#include <wx/filefn.h>
#include <wx/init.h>
#include <wx/log.h>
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
    wxApp::SetInstance(new quApp);
    int toolkitArgc = 1;
    char* toolkitArgv[] = {argv[0], nullptr};
    if (!wxEntryStart(toolkitArgc, toolkitArgv))
    {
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
