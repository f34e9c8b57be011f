#pragma once
#include <cstddef>
#include <string>
#include <wx/string.h>

// Text crossing the file boundary. Protocol and paper files are UTF-8; files
// written by older 8-bit programs may hold Windows-1252 bytes (°, µ, é), so
// text that is not valid UTF-8 is read as Windows-1252 instead of being lost.
wxString quFromFileText(const std::string& bytes);
std::string quToFileText(const wxString& text);

// The same conversion for text handed to printf-style run-log lines.
std::string quLogText(const wxString& text);

// `n` in digits with a comma between thousands, for messages: "12,345".
wxString quGroupedNumber(long long n);
// The characters of well-formed UTF-8 text (its bytes that start one).
size_t quUtf8Length(const char* data, size_t size);

// Length of the well-formed UTF-8 sequence at `p` (at most `avail` bytes
// long), or 0 when none starts there: overlong forms, surrogates and code
// points beyond U+10FFFF are not well-formed.
size_t quUtf8SequenceLength(const unsigned char* p, size_t avail);
// Whether all of the bytes are well-formed UTF-8.
bool quIsUtf8(const char* data, size_t size);
// Appends one byte read as Windows-1252 to `out` as UTF-8. The five bytes
// that Windows-1252 leaves undefined stand for the characters of their own
// number, as in ISO 8859-1.
void quAppendWindows1252(std::string& out, unsigned char byte);
