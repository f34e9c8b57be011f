#include <cstdio>
#include <cstring>

#include <wx/app.h>

#include "app/quApp.h"
#include "quVersion.h"

wxIMPLEMENT_APP_NO_MAIN(quApp);

int main(int argc, char** argv)
{
    // Answered before the toolkit starts, so it works without a display.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--version") == 0)
        {
            std::printf("quillon %s\n", QU_VERSION);
            return 0;
        }
    return wxEntry(argc, argv);
}
