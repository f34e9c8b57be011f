#pragma once
#include <string>
#include <wx/string.h>

// Text crossing the file boundary. Protocol and paper files are UTF-8; files
// written by older 8-bit programs may hold Windows-1252 bytes (°, µ, é), so
// text that is not valid UTF-8 is read as Windows-1252 instead of being lost.
wxString quFromFileText(const std::string& bytes);
std::string quToFileText(const wxString& text);

// The same conversion for text handed to printf-style run-log lines.
std::string quLogText(const wxString& text);
