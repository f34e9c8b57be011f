#pragma once
#include <wx/string.h>

// The manual: an HTML page installed with the program
// (<prefix>/share/doc/quillon/quillon-help.html), or made in the build
// folder (data/quillon-help.html) when the program runs from there.

// The manual's file for a window program in `programDir`; empty when there is
// none.
wxString quHelp_manualPath(const wxString& programDir);
// The same for the running program.
wxString quHelp_manualPath();
