// The window program quillon-gui, started by `quillon` when no command of the
// command line is asked for.
#include <cstdio>
#include <cstdlib>

#include <wx/log.h>

#include "app/quApp.h"

wxIMPLEMENT_APP_NO_MAIN(quApp);

int main(int argc, char** argv)
{
    // The program draws nothing with OpenGL: spare the toolkit's probe of it
    // at start (time and memory), unless the user asked for something else.
    setenv("GDK_GL", "disable", 0);
    // The toolkit starts only on a display; without one the program ends
    // with the status of bad usage and says why, in the command line's words.
    bool started;
    {
        wxLogNull quiet;
        started = wxEntryStart(argc, argv);
    }
    if (!started)
    {
        const char* display = getenv("DISPLAY");
        const char* wayland = getenv("WAYLAND_DISPLAY");
        if ((!display || !*display) && (!wayland || !*wayland))
            fprintf(stderr, "quillon: no display: neither DISPLAY nor WAYLAND_DISPLAY is set (the commands run "
                            "without one: quillon --help)\n");
        else
            fprintf(stderr, "quillon: no display: cannot open the display %s\n",
                    display && *display ? display : wayland);
        return 2;
    }
    int status = 255;
    if (wxTheApp->CallOnInit())
    {
        status = wxTheApp->OnRun();
        wxTheApp->OnExit();
    }
    wxEntryCleanup();
    return status;
}
