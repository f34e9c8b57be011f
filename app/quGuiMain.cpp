// The window program quillon-gui, started by `quillon` when no command of the
// command line is asked for.
#include <cstdlib>

#include "app/quApp.h"

wxIMPLEMENT_APP_NO_MAIN(quApp);

int main(int argc, char** argv)
{
    // The program draws nothing with OpenGL: spare the toolkit's probe of it
    // at start (time and memory), unless the user asked for something else.
    setenv("GDK_GL", "disable", 0);
    return wxEntry(argc, argv);
}
