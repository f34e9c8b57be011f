#include "app/quApp.h"

#include <wx/cmndata.h>
#include <wx/print.h>

#include "app/quFrame.h"
#include "core/CXLog.h"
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

bool quApp::OnInit()
{
    // "--log" opens the diagnostic run log "log.txt" in the working folder.
    for (int i = 1; i < argc; ++i)
        if (argv[i] == "--log")
            g_cLog.create();

    std::vector<wxString> args;
    for (int i = 1; i < argc; ++i)
        args.push_back(argv[i]);
    quExportArgs exportArgs;
    wxString error;
    const bool argsOk = quExport_parseArgs(args, exportArgs, error);
    m_bExport = exportArgs.requested;

    g_cLog.line("App Created!");
    quFrame::createInstance(!m_bExport);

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
