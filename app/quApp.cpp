#include "app/quApp.h"

#include <wx/cmndata.h>
#include <wx/filefn.h>
#include <wx/print.h>
#include <wx/stdpaths.h>

#include "app/quFrame.h"
#include "app/quWorkspace.h"
#include "core/CXLog.h"
#include "core/quText.h"
#include "core/quXml.h"
#include "labels/quExportCommand.h"


bool quApp::OnInit()
{
    // "--log" opens the diagnostic run log "log.txt" in the working folder.
    for (int i = 1; i < argc; ++i)
        if (argv[i] == "--log")
            g_cLog.create();

    g_cLog.line("App Created!");

    // Settings (the workspace opened last) go to the desktop's configuration
    // folder, ~/.config/Quillon.conf.
    SetAppName("Quillon");
    wxStandardPaths::Get().SetFileLayout(wxStandardPaths::FileLayout_XDG);
    const wxString workingDir = wxGetCwd();
    const wxString workspace = quWorkspace_lookup(workingDir, quWorkspace_remembered(), workingDir);
    if (workspace != workingDir && wxSetWorkingDirectory(workspace))
        g_cLog.line("Workspace %s", quLogText(workspace).c_str());

    quFrame::createInstance();

    g_pPrintData = new wxPrintData;
    // The label stocks are US Letter sheets and the layout is fitted to the
    // whole sheet, so printing starts on Letter paper.
    g_pPrintData->SetPaperId(wxPAPER_LETTER);
    g_pPageSetupData = new wxPageSetupDialogData;
    *g_pPageSetupData = *g_pPrintData;
    g_pPageSetupData->SetMarginTopLeft(wxPoint(200, 13));
    g_pPageSetupData->SetMarginBottomRight(wxPoint(200, 13));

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
