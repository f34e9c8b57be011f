#include "app/quApp.h"

#include <wx/cmndata.h>
#include <wx/filename.h>
#include <wx/print.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

#include "app/quDocCommands.h"
#include "app/quFrame.h"
#include "core/CXLog.h"
#include "core/quWorkspace.h"
#include "core/quXml.h"
#include "print/quExportCommand.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

bool quApp::Initialize(int& argc, wxChar** argv)
{
    bool exporting = false;
    for (int i = 1; i < argc; ++i)
        if (wxString(argv[i]) == "--export-pdf")
            exporting = true;
    const char* display = getenv("DISPLAY");
    const char* wayland = getenv("WAYLAND_DISPLAY");
    if (exporting && (!display || !*display) && (!wayland || !*wayland))
    {
        fprintf(stderr,
                "quillon: the PDF export lays out its text with the window toolkit and needs a display.\n"
                "Without one, run it on a virtual display:\n  xvfb-run -a %s\n",
                quExportUsage);
        return false;
    }
    return wxApp::Initialize(argc, argv);
}

namespace
{
// Moves into the workspace of an interactive start (see core/quWorkspace.h):
// the working folder when it is one, else ~/Quillon, made on first start.
quWorkspaceStart enterWorkspace()
{
    const std::string working(wxGetCwd().fn_str());
    const std::string home(wxGetHomeDir().fn_str());
    const std::string programDir(wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath().fn_str());
    // No workspace is remembered between runs yet.
    const std::string remembered;
    quWorkspaceStart start = quWorkspace_prepare(working, remembered, home, programDir);
    if (start.dir != working && !wxSetWorkingDirectory(wxString(start.dir.c_str(), *wxConvFileName)))
    {
        start.why = "cannot change to " + start.dir;
        start.made = quWorkspaceMade::Failed;
        start.dir = working;
    }
    return start;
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
    std::vector<wxString> args;
    for (int i = 1; i < argc; ++i)
        args.push_back(argv[i]);
    quExportArgs exportArgs;
    wxString error;
    const bool argsOk = quExport_parseArgs(args, exportArgs, error);
    m_bExport = exportArgs.requested;

    // The command-line export reads and writes the paths it is given
    // relative to the folder it was started in.
    quWorkspaceStart workspace;
    if (!m_bExport)
        workspace = enterWorkspace();

    // "--log" opens the diagnostic run log "log.txt" in the workspace.
    for (int i = 1; i < argc; ++i)
        if (argv[i] == "--log")
            g_cLog.create();

    g_cLog.line("App Created!");
    if (!m_bExport)
        logWorkspace(workspace);
    quFrame::createInstance(!m_bExport);
    if (!m_bExport && workspace.made == quWorkspaceMade::Failed)
    {
        // Said once the window is up: the tree then shows the folder the
        // program works in instead.
        const wxString message = "Quillon could not use the workspace folder " +
                                 wxString(workspace.choice.dir.c_str(), *wxConvFileName) + ": " +
                                 wxString::FromUTF8(workspace.why.c_str()) + "\n\nIt works in " + wxGetCwd() +
                                 " instead.";
        CallAfter([message] {
            quDoc_dialogs().showMessage(quFrame::instance(), message, "Workspace", wxICON_WARNING);
        });
    }

    g_pPrintData = new wxPrintData;
    // The label stocks are US Letter sheets and the layout is fitted to the
    // whole sheet, so printing starts on Letter paper.
    g_pPrintData->SetPaperId(wxPAPER_LETTER);
    g_pPageSetupData = new wxPageSetupDialogData;
    *g_pPageSetupData = *g_pPrintData;
    g_pPageSetupData->SetMarginTopLeft(wxPoint(200, 13));
    g_pPageSetupData->SetMarginBottomRight(wxPoint(200, 13));

    if (m_bExport)
    {
        if (!argsOk)
        {
            fprintf(stderr, "quillon: %s\nusage: %s\n", error.utf8_str().data(), quExportUsage);
            m_iExportStatus = 2;
        }
        else
            m_iExportStatus = quExport_run(exportArgs);
    }
    return true;
}

int quApp::OnRun()
{
    if (m_bExport)
        return m_iExportStatus;
    return wxApp::OnRun();
}

int quApp::OnExit()
{
    delete g_pPrintData;
    g_pPrintData = nullptr;
    delete g_pPageSetupData;
    g_pPageSetupData = nullptr;
    return 1;
}
