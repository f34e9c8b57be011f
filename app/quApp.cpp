#include "app/quApp.h"

#include <wx/cmndata.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/print.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

#include "app/quDocCommands.h"
#include "app/quFrame.h"
#include "app/quJournal.h"
#include "app/quSettings.h"
#include "core/CXLog.h"
#include "history/quHistory.h"
#include "core/quWorkspace.h"
#include "core/quXml.h"
#include "print/quDialogs.h"
#include "print/quPrintCommands.h"
#include "quInstallLayout.h"

namespace
{
// Moves into the workspace of the start (see core/quWorkspace.h): the
// working folder when it is one, else ~/Quillon, made on first start from the
// data installed with the program.
quWorkspaceStart enterWorkspace()
{
    const std::string working(wxGetCwd().fn_str());
    const std::string home(wxGetHomeDir().fn_str());
    const std::string programDir(wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath().fn_str());
    const std::string remembered(quSettings_workspace().fn_str());
    quWorkspaceStart start = quWorkspace_prepare(working, remembered, home, programDir, QU_DATA_FROM_GUI_PROGRAM);
    // The installed example data is looked at, never written: no print
    // history there.
    const std::string installed = programDir + "/" + QU_DATA_FROM_GUI_PROGRAM;
    if (quWorkspace_isWorkspace(installed))
        quHistory::setInstalledDataFolder(wxString(installed.c_str(), *wxConvFileName));
    if (start.dir != working && !wxSetWorkingDirectory(wxString(start.dir.c_str(), *wxConvFileName)))
    {
        start.why = "cannot change to " + start.dir;
        start.made = quWorkspaceMade::Failed;
        start.dir = working;
    }
    return start;
}

// What the window opens with: the unsaved edits a crash left (when the user
// wants them back), else the protocol of the last session in this
// workspace, else on the first start the example protocol. The status bar
// says what to do next.
void openAtStart(bool firstStart)
{
    quFrame* frame = quFrame::instance();
    if (!frame)
        return;
    // Every journal of a window that no longer runs is offered, oldest
    // first; once one is restored, the others stay for the next start.
    const std::vector<quJournalFound> orphans = quJournal_findOrphans();
    bool restored = false;
    for (size_t i = 0; i < orphans.size(); ++i)
    {
        const quJournalFound& found = orphans[i];
        if (restored)
        {
            quJournal_release(found.path);
            continue;
        }
        if (found.damaged)
            quDialog_message("The unsaved edits kept in case of a crash are damaged: " + found.damagedWhy + ".\n\n" +
                                 (found.keptAs.empty() ? wxString()
                                                       : "The damaged file is kept as\n" + found.keptAs + "\n\n") +
                                 (found.path.empty() ? wxString("Nothing of it could be read.")
                                                     : wxString("What could be read of it is offered next.")),
                             "Restore Unsaved Changes", wxOK | wxICON_WARNING, frame);
        if (found.path.empty())
            continue;
        const int more = static_cast<int>(orphans.size() - i - 1);
        wxString what = found.summary;
        if (more > 0)
            what += wxString::Format("\n\n(%d more set%s of unsaved edits left by other windows follow%s.)", more,
                                     more == 1 ? "" : "s", more == 1 ? "s" : "");
        if (quDialog_restoreChanges(frame, what) != wxYES)
        {
            quJournal_discard(found.path);
            continue;
        }
        // One that cannot be read (the user is told) stays as it is.
        if (!quDoc_restoreJournal(found))
        {
            quJournal_release(found.path);
            continue;
        }
        restored = true;
        if (more > 0)
            frame->setStatus(wxString::Format("Restored the unsaved edits; %d more set%s of unsaved edits %s kept "
                                              "and offered when Quillon starts again in this workspace",
                                              more, more == 1 ? "" : "s", more == 1 ? "is" : "are"));
    }
    if (restored)
        return;
    const wxString example =
        wxString("Protocols/") + quWorkspaceExampleArea + "/" + quWorkspaceExampleProtocol + ".xml";
    const wxString protocol = firstStart ? example : quSettings_lastProtocol(wxGetCwd());
    if (!protocol.empty() && wxFileExists(protocol) && quDoc_load(protocol, false))
    {
        if (firstStart)
            frame->setStatus("The example protocol " + wxFileName(protocol).GetName() +
                             " is open: tick the points of today's round, Print Preview (Ctrl+Shift+P), "
                             "Print (Ctrl+P). Help: F1");
        return;
    }
    frame->setStatus("Choose the room's protocol in the tree on the left, tick the points of today's round, "
                     "Print (Ctrl+P). Help: F1");
}

void logWorkspace(const quWorkspaceStart& start)
{
    if (start.made == quWorkspaceMade::Failed)
        g_cLog.line("Workspace %s not used: %s", start.choice.dir.c_str(), start.why.c_str());
    else if (start.made == quWorkspaceMade::Created)
        g_cLog.line("Workspace %s created", start.dir.c_str());
    g_cLog.line("Workspace: %s", start.dir.c_str());
}
} // namespace

bool quApp::OnInit()
{
    // Pages that scroll show their scrollbars all the time: GTK's overlay
    // indicators appear only while the mouse moves over a page, so at a small
    // window size a cut page would not look scrollable. A user's own choice
    // in the environment is kept.
    if (!wxGetEnv("GTK_OVERLAY_SCROLLING", nullptr))
        wxSetEnv("GTK_OVERLAY_SCROLLING", "0");
    // Settings (the workspace opened last) go to the desktop's configuration
    // folder, ~/.config/Quillon.conf.
    SetAppName("Quillon");
    wxStandardPaths::Get().SetFileLayout(wxStandardPaths::FileLayout_XDG);
    const quWorkspaceStart workspace = enterWorkspace();

    // "--log" opens the diagnostic run log "log.txt" in the workspace.
    for (int i = 1; i < argc; ++i)
        if (argv[i] == "--log")
            g_cLog.create();

    g_cLog.line("App Created!");
    logWorkspace(workspace);
    quFrame::createInstance();
    if (workspace.made == quWorkspaceMade::Failed)
    {
        // Said once the window is up: the tree then shows the folder the
        // program works in instead.
        const wxString message = "Quillon could not use the workspace folder " +
                                 wxString(workspace.choice.dir.c_str(), *wxConvFileName) + ": " +
                                 wxString::FromUTF8(workspace.why.c_str()) + "\n\nIt works in " + wxGetCwd() +
                                 " instead.";
        CallAfter([message] { quDialog_message(message, "Workspace", wxOK | wxICON_WARNING, quFrame::instance()); });
    }

    g_pPrintData = new wxPrintData;
    // The label stocks are US Letter sheets and the layout is fitted to the
    // whole sheet, so printing starts on Letter paper.
    g_pPrintData->SetPaperId(wxPAPER_LETTER);
    g_pPageSetupData = new wxPageSetupDialogData;
    *g_pPageSetupData = *g_pPrintData;
    g_pPageSetupData->SetMarginTopLeft(wxPoint(200, 13));
    g_pPageSetupData->SetMarginBottomRight(wxPoint(200, 13));

    // Jobs that could not be written to the print history last time go in
    // now; the user hears of it once the window is up.
    CallAfter([] { quPrintCommand_addPendingJobs(quFrame::instance()); });
    const bool firstStart = workspace.made == quWorkspaceMade::Created;
    CallAfter([firstStart] { openAtStart(firstStart); });
    return true;
}

int quApp::OnExit()
{
    delete g_pPrintData;
    g_pPrintData = nullptr;
    delete g_pPageSetupData;
    g_pPageSetupData = nullptr;
    return 1;
}
