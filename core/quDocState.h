#pragma once
#include <functional>
#include <wx/string.h>

// What the program knows about the open protocol beyond its records: the file
// it was loaded from or last saved to (empty after New or a failed load), and
// whether records or stored options were edited since. Ticks for a print round
// do not count as edits.
void quDoc_setFile(const wxString& path);
wxString quDoc_getFile();
void quDoc_setModified(bool modified);
void quDoc_markModified();
bool quDoc_isModified();
// Called after every change of the file or of the modified state (the main
// window keeps its title up to date with it).
void quDoc_setListener(std::function<void()> listener);
