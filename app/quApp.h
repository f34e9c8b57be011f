/*
 * Declares the application object whose start and exit hooks wxWidgets calls.
 */
#pragma once
#include <wx/app.h>

class quApp : public wxApp
{
public:
    bool OnInit() override;
    int OnExit() override;
};

wxDECLARE_APP(quApp);
