/*
 * Picks the folder to start in by testing candidates for a "Protocols" folder. The remembered one
 * sits under the same wxConfig key that app/quSettings.cpp uses, so a setter in either file
 * changes what both read.
 */
#include "app/quWorkspace.h"

#include <wx/config.h>
#include <wx/filefn.h>
#include <wx/filename.h>

namespace
{
const char* const s_szKey = "/Workspace";
}

bool quWorkspace_is(const wxString& folder)
{
    // DirName treats the whole text as a folder, so "/a" and "/a/" both test "/a/Protocols".
    return !folder.empty() && wxDirExists(wxFileName::DirName(folder).GetPath() + "/Protocols");
}

wxString quWorkspace_lookup(const wxString& workingDir, const wxString& remembered, const wxString& fallback)
{
    if (quWorkspace_is(workingDir))
        return workingDir;
    if (quWorkspace_is(remembered))
        return remembered;
    return fallback;
}

wxString quWorkspace_remembered()
{
    wxConfigBase* config = wxConfigBase::Get();
    return config ? config->Read(s_szKey, wxString()) : wxString();
}

void quWorkspace_remember(const wxString& folder)
{
    if (wxConfigBase* config = wxConfigBase::Get())
    {
        config->Write(s_szKey, folder);
        config->Flush();
    }
}
