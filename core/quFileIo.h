#pragma once
#include <string>
#include <wx/string.h>

// Small pieces of file input and output on file descriptors.

// Writes all of `text` to `fd`, again after an interrupted write. False with
// the error number in `err` when the file takes no more.
bool quWriteAll(int fd, const std::string& text, int& err);
// The system's text of an error number.
wxString quErrnoText(int err);
// Makes the folder `path` and the folders above it that are missing. A
// folder that is there already (made meanwhile by another program too) is
// fine. False with the system's reason (naming the folder that could not be
// made) otherwise.
bool quMakeFolder(const wxString& path, wxString& why);
// The folder of the running program's file, as the system names it (empty
// when it does not say).
std::string quProgramFolder();
