/*
 * Keeps a workspace folder and one last protocol in wxConfig. Getters return an empty string when
 * there is no config object; setters go through settingsToWrite, which first makes the settings
 * folder, and flush at once. The last protocol is stored as a pair with its workspace, so
 * remembering one for a second workspace replaces the first.
 */
#include "app/quSettings.h"

#include <wx/config.h>
#include <wx/filename.h>
#include <wx/stdpaths.h>

namespace
{
const char* const s_szWorkspace = "/Workspace";
const char* const s_szLastWorkspace = "/LastProtocol/Workspace";
const char* const s_szLastProtocol = "/LastProtocol/Protocol";
}

namespace
{
// The settings, with their folder made when it is missing (a new home
// folder has no ~/.config yet).
wxConfigBase* settingsToWrite()
{
    const wxString folder = wxStandardPaths::Get().GetUserConfigDir();
    if (!folder.empty() && !wxFileName::DirExists(folder))
        wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    return wxConfigBase::Get();
}
} // namespace

wxString quSettings_workspace()
{
    wxConfigBase* config = wxConfigBase::Get();
    return config ? config->Read(s_szWorkspace, wxString()) : wxString();
}

void quSettings_setWorkspace(const wxString& folder)
{
    if (wxConfigBase* config = settingsToWrite())
    {
        config->Write(s_szWorkspace, folder);
        config->Flush();
    }
}

wxString quSettings_lastProtocol(const wxString& workspace)
{
    wxConfigBase* config = wxConfigBase::Get();
    // The workspace is compared as exact text: after storing "/a" with a protocol, asking for "/b"
    // or "/a/" gives an empty string.
    if (!config || config->Read(s_szLastWorkspace, wxString()) != workspace)
        return wxString();
    return config->Read(s_szLastProtocol, wxString());
}

void quSettings_setLastProtocol(const wxString& workspace, const wxString& protocol)
{
    wxConfigBase* config = settingsToWrite();
    if (!config)
        return;
    // An unchanged pair costs no write or flush.
    if (config->Read(s_szLastWorkspace, wxString()) == workspace && config->Read(s_szLastProtocol, wxString()) == protocol)
        return;
    config->Write(s_szLastWorkspace, workspace);
    config->Write(s_szLastProtocol, protocol);
    config->Flush();
}
