#include <cstdlib>

#include "app/quApp.h"
#include "labels/quCommandLine.h"

wxIMPLEMENT_APP_NO_MAIN(quApp);

int main(int argc, char** argv)
{
    // Commands of the command line run on the core alone: no display, no
    // window toolkit.
    int status = 0;
    if (quCommandLine_run(argc, argv, status))
        return status;
    // The program draws nothing with OpenGL: spare the toolkit's probe of it
    // at start (time and memory), unless the user asked for something else.
    setenv("GDK_GL", "disable", 0);
    return wxEntry(argc, argv);
}
