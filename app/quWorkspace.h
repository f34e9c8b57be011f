#pragma once
#include <wx/string.h>

// The workspace: the folder that holds "Protocols" and "Paper", which the
// program makes its working directory.

// True when `folder` holds a "Protocols" folder.
bool quWorkspace_is(const wxString& folder);

// The folder to start in: the working directory when it is a workspace, else
// the remembered workspace when it still is one, else `fallback`.
wxString quWorkspace_lookup(const wxString& workingDir, const wxString& remembered, const wxString& fallback);

// The workspace remembered in the program's settings (empty when none), and
// remembering one for the next start.
wxString quWorkspace_remembered();
void quWorkspace_remember(const wxString& folder);
