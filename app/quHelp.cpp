/*
 * Finds the manual by trying fixed places relative to a program's folder; the overload without
 * arguments passes in the running executable's folder.
 */
#include "app/quHelp.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/stdpaths.h>

#include "quInstallLayout.h"

wxString quHelp_manualPath(const wxString& programDir)
{
    // Installed; in the build folder beside the program, or one folder up
    // for the test programs.
    const wxString candidates[] = {programDir + "/" + QU_HELP_FROM_GUI_PROGRAM,
                                   programDir + "/data/quillon-help.html",
                                   programDir + "/../data/quillon-help.html"};
    // Order matters: the first existing file wins, so an installed manual hides a built one.
    for (const wxString& candidate : candidates)
        if (wxFileExists(candidate))
        {
            wxFileName file(candidate);
            // Folds the "..": /b/tests/../data/quillon-help.html becomes
            // /b/data/quillon-help.html.
            file.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
            return file.GetFullPath();
        }
    return wxString();
}

wxString quHelp_manualPath()
{
    return quHelp_manualPath(wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath());
}
