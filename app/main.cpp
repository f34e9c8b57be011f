#include "app/quApp.h"

wxIMPLEMENT_APP(quApp);
