// The program `quillon`: commands of the command line run here, on the core
// alone (no display, no window toolkit); anything else starts the window
// program, quillon-gui, which lives beside it (or where it is installed),
// with the same arguments.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

#include "cli/quCommandLine.h"
#include "core/quFileIo.h"
#include "quInstallLayout.h"

int main(int argc, char** argv)
{
    int status = 0;
    if (quCommandLine_run(argc, argv, status))
        return status;

    // Beside this program in its build folder; where the package or
    // `cmake --install` put it, found from this program's folder whatever the
    // prefix; where the configured prefix puts it.
    const std::string candidates[] = {quProgramFolder() + "/quillon-gui", quProgramFolder() + "/" QU_GUI_FROM_PROGRAM,
                                      QU_GUI_PROGRAM};
    for (const std::string& program : candidates)
    {
        if (access(program.c_str(), X_OK) != 0)
            continue;
        argv[0] = const_cast<char*>(program.c_str());
        execv(program.c_str(), argv);
        fprintf(stderr, "quillon: cannot start the window program %s: %s\n", program.c_str(), strerror(errno));
        return 1;
    }
    fprintf(stderr, "quillon: the window program quillon-gui is missing (looked beside this program and at %s)\n",
            QU_GUI_PROGRAM);
    return 1;
}
