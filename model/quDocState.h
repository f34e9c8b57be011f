#pragma once
#include <functional>
#include <wx/string.h>

#include "core/quXmlFile.h"

// Entry points of the window onto the file state of the document it shows
// (quDocument_window()): the file it was loaded from or last saved to (empty
// after New or a failed load), and whether records or stored options were
// edited since. Ticks for a print round do not count as edits.
void quDoc_setFile(const wxString& path);
// The file together with what it held when it was loaded or saved.
void quDoc_setFile(const wxString& path, const quFileStamp& stamp);
wxString quDoc_getFile();
// What the file held when it was loaded or last saved; not known after New, a
// failed load, or a file set without a stamp.
quFileStamp quDoc_getFileStamp();
// Whether another program or instance changed the file since it was loaded
// or saved (to ask before a save writes over that change). Unchanged when no
// file or no stamp is known.
quFileChange quDoc_fileChange();
void quDoc_setModified(bool modified);
void quDoc_markModified();
bool quDoc_isModified();
// Called after every change of the file or of the modified state (the main
// window keeps its title up to date with it).
void quDoc_setListener(std::function<void()> listener);
