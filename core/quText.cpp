#include "core/quText.h"

#include <wx/strconv.h>

wxString quFromFileText(const std::string& bytes)
{
    if (bytes.empty())
        return wxString();
    wxString text = wxString::FromUTF8(bytes.data(), bytes.size());
    if (!text.empty())
        return text;
    // Not valid UTF-8: the byte string comes from an 8-bit program.
    static wxCSConv cp1252(wxFONTENCODING_CP1252);
    text = wxString(bytes.data(), cp1252, bytes.size());
    if (!text.empty())
        return text;
    // Last resort: every byte as the character of the same number.
    return wxString(bytes.data(), wxConvISO8859_1, bytes.size());
}

std::string quToFileText(const wxString& text)
{
    const wxScopedCharBuffer utf8 = text.utf8_str();
    return std::string(utf8.data(), utf8.length());
}

std::string quLogText(const wxString& text)
{
    return quToFileText(text);
}
