#pragma once
#include <wx/app.h>

class quApp : public wxApp
{
public:
    // Refuses a command-line export without a display, saying how to run it.
    bool Initialize(int& argc, wxChar** argv) override;
    bool OnInit() override;
    // After a command-line export: its exit status, without a main loop.
    int OnRun() override;
    int OnExit() override;

private:
    bool m_bExport = false;
    int m_iExportStatus = 0;
};

wxDECLARE_APP(quApp);
