/*
 * Converts text between the bytes of files and wxString, and holds the UTF-8 checks this needs.
 * Incoming bytes are tested as a whole: when each sequence is well-formed they are taken as UTF-8,
 * and a single bad sequence makes the entire string be read byte by byte as Windows-1252. Outgoing
 * text is written as UTF-8. Number grouping and character counting for messages stand beside this
 * and share no state with it.
 */
#include "core/quText.h"

namespace
{
// Windows-1252 0x80 to 0x9F; from 0xA0 on it is ISO 8859-1. The undefined
// 0x81, 0x8D, 0x8F, 0x90 and 0x9D keep their own number.
const unsigned short s_cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Writes one to three bytes, enough for codes up to 0xFFFF and so for the whole Windows-1252
// table. 0x20AC becomes E2 82 AC: the top 4 bits, the middle 6 and the last 6.
void appendUtf8(std::string& out, unsigned code)
{
    if (code < 0x80)
        out += static_cast<char>(code);
    else if (code < 0x800)
    {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}
} // namespace

size_t quUtf8SequenceLength(const unsigned char* p, size_t avail)
{
    if (avail == 0)
        return 0;
    const unsigned char c = p[0];
    if (c < 0x80)
        return 1;
    size_t len;
    unsigned char lo = 0x80, hi = 0xBF; // allowed range of the second byte
    // 0xC0 and 0xC1 are left out because they could only begin overlong forms of ASCII characters.
    if (c >= 0xC2 && c <= 0xDF)
        len = 2;
    else if (c >= 0xE0 && c <= 0xEF)
    {
        len = 3;
        if (c == 0xE0)
            lo = 0xA0; // no overlong forms
        else if (c == 0xED)
            hi = 0x9F; // no surrogates
    }
    else if (c >= 0xF0 && c <= 0xF4)
    {
        len = 4;
        if (c == 0xF0)
            lo = 0x90;
        else if (c == 0xF4)
            hi = 0x8F; // nothing beyond U+10FFFF
    }
    else
        return 0;
    // The length is tested first, so a sequence cut off at the end of the data is refused before
    // p[1] is read.
    if (avail < len || p[1] < lo || p[1] > hi)
        return 0;
    for (size_t i = 2; i < len; ++i)
        if (p[i] < 0x80 || p[i] > 0xBF)
            return 0;
    return len;
}

bool quIsUtf8(const char* data, size_t size)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(data);
    size_t i = 0;
    while (i < size)
    {
        if (p[i] < 0x80)
        {
            ++i;
            continue;
        }
        const size_t len = quUtf8SequenceLength(p + i, size - i);
        if (len == 0)
            return false;
        i += len;
    }
    return true;
}

void quAppendWindows1252(std::string& out, unsigned char byte)
{
    if (byte < 0x80)
        out += static_cast<char>(byte);
    else if (byte < 0xA0)
        appendUtf8(out, s_cp1252High[byte - 0x80]);
    else
        appendUtf8(out, byte);
}

wxString quFromFileText(const std::string& bytes)
{
    if (bytes.empty())
        return wxString();
    if (quIsUtf8(bytes.data(), bytes.size()))
        return wxString::FromUTF8(bytes.data(), bytes.size());
    // Not valid UTF-8: the byte string comes from an 8-bit program.
    std::string utf8;
    // A first estimate only: a byte such as 0x80 grows to three bytes, and the string then
    // enlarges itself.
    utf8.reserve(bytes.size() * 2);
    for (unsigned char c : bytes)
        quAppendWindows1252(utf8, c);
    return wxString::FromUTF8(utf8.data(), utf8.size());
}

std::string quToFileText(const wxString& text)
{
    const wxScopedCharBuffer utf8 = text.utf8_str();
    // The length is passed along so that a zero character inside the text does not end the copy.
    return std::string(utf8.data(), utf8.length());
}

std::string quLogText(const wxString& text)
{
    return quToFileText(text);
}

wxString quGroupedNumber(long long n)
{
    const bool negative = n < 0;
    // Digits of the magnitude, from the last; LLONG_MIN has no positive twin.
    unsigned long long u = negative ? 0ULL - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
    std::string digits;
    int count = 0;
    // Runs at least once, so 0 gives "0". For 12345 the digits collect as "543,21" and are
    // reversed at the end to "12,345".
    do
    {
        if (count > 0 && count % 3 == 0)
            digits += ',';
        digits += static_cast<char>('0' + u % 10);
        u /= 10;
        ++count;
    } while (u > 0);
    if (negative)
        digits += '-';
    return wxString(std::string(digits.rbegin(), digits.rend()));
}

size_t quUtf8Length(const char* data, size_t size)
{
    size_t n = 0;
    // Bytes of the form 10xxxxxx continue a character and are not counted: C3 A9 (é) counts as
    // one.
    for (size_t i = 0; i < size; ++i)
        if ((static_cast<unsigned char>(data[i]) & 0xC0) != 0x80)
            ++n;
    return n;
}
