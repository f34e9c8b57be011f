#pragma once
#include <wx/string.h>

// What the program remembers between runs, in the desktop's configuration
// folder (~/.config/Quillon.conf, through the toolkit's wxConfig).

// The workspace opened last with File > Open Workspace (empty when none).
wxString quSettings_workspace();
void quSettings_setWorkspace(const wxString& folder);

// The protocol opened or saved last in the workspace `workspace` (its path
// as the tree names it); empty when none is remembered for that workspace.
wxString quSettings_lastProtocol(const wxString& workspace);
void quSettings_setLastProtocol(const wxString& workspace, const wxString& protocol);
