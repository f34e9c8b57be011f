#pragma once
#include <wx/string.h>

// What the program remembers between runs, in the desktop's configuration
// folder (~/.config/Quillon.conf, through the toolkit's wxConfig).

// The workspace opened last with File > Open Workspace (empty when none).
wxString quSettings_workspace();
void quSettings_setWorkspace(const wxString& folder);
