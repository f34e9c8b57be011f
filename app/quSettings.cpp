#include "app/quSettings.h"

#include <wx/config.h>

namespace
{
const char* const s_szWorkspace = "/Workspace";
}

wxString quSettings_workspace()
{
    wxConfigBase* config = wxConfigBase::Get();
    return config ? config->Read(s_szWorkspace, wxString()) : wxString();
}

void quSettings_setWorkspace(const wxString& folder)
{
    if (wxConfigBase* config = wxConfigBase::Get())
    {
        config->Write(s_szWorkspace, folder);
        config->Flush();
    }
}
