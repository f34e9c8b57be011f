/*
 * Makes random sample IDs and judges typed ones. An ID ends in a check character computed over the
 * rest in a 32-element field, so make() and shapeOf() both rest on remainder(). Typed text goes
 * through normalize() first, because the arithmetic expects only alphabet characters.
 */
#include "core/quSampleId.h"

#include <cstring>
#include <random>
#include <sys/random.h>

namespace quSampleId
{
const char* const ALPHABET = "23456789ABCDEFGHJKLMNPQRSTUVWXYZ";

namespace
{
int valueOf(char c)
{
    // strchr also matches the terminating null, which would give 32, so a null character is sorted
    // out first.
    const char* at = c ? std::strchr(ALPHABET, c) : nullptr;
    return at ? static_cast<int>(at - ALPHABET) : -1;
}

// x times the field's generator, in GF(32) made with x^5 + x^2 + 1.
int timesGenerator(int x)
{
    x <<= 1;
    // Brings the result back below 32: 16 doubles to 32, and 32 ^ 0x25 is 5.
    if (x & 32)
        x ^= 0x25;
    return x & 31;
}

// What the check comes to after `text`: zero for a whole ID.
int remainder(const std::string& text)
{
    int value = 0;
    for (char c : text)
        value = timesGenerator(value) ^ valueOf(c);
    return value;
}

unsigned randomWord()
{
    unsigned word = 0;
    if (getrandom(&word, sizeof word, 0) == static_cast<ssize_t>(sizeof word))
        return word;
    static std::random_device s_device;
    return s_device();
}
} // namespace

char checkCharacter(const std::string& body)
{
    // Appending c makes the remainder timesGenerator(r) ^ c, which is zero only for this c: body
    // "3" gives '4'.
    return ALPHABET[timesGenerator(remainder(body))];
}

std::string make()
{
    std::string body;
    while (body.size() < LENGTH - 1)
    {
        // Five bits at a time, evenly over the alphabet.
        unsigned word = randomWord();
        for (int k = 0; k < 6 && body.size() < LENGTH - 1; ++k, word >>= 5)
            body += ALPHABET[word & 31];
    }
    return body + checkCharacter(body);
}

std::string makeCalibrationCode()
{
    const std::string prefix = CALIBRATION_PREFIX;
    // The cut drops characters from the end, so isCalibrationCode() tests only the alphabet, not a
    // check.
    return prefix + make().substr(0, LENGTH - prefix.size());
}

bool isCalibrationCode(const std::string& text)
{
    const std::string prefix = CALIBRATION_PREFIX;
    if (text.size() != static_cast<size_t>(LENGTH) || text.compare(0, prefix.size(), prefix) != 0)
        return false;
    for (size_t i = prefix.size(); i < text.size(); ++i)
        if (valueOf(text[i]) < 0)
            return false;
    return true;
}

std::string normalize(const wxString& text)
{
    std::string id;
    for (wxUniChar c : text)
    {
        const unsigned long u = c.GetValue();
        if (u == ' ' || u == '-')
            continue;
        const char upper = static_cast<char>(u >= 'a' && u <= 'z' ? u - 'a' + 'A' : u);
        // The cast may fold a wide character onto a letter (U+0141 onto 'A'), hence the test of u
        // itself.
        if (u > 127 || valueOf(upper) < 0)
            return std::string();
        id += upper;
    }
    return id.size() == static_cast<size_t>(LENGTH) ? id : std::string();
}

Shape shapeOf(const wxString& text)
{
    const std::string id = normalize(text);
    // An empty string has remainder zero and would pass as VALID below.
    if (id.empty())
        return Shape::NOT_AN_ID;
    return remainder(id) == 0 ? Shape::VALID : Shape::WRONG_CHECK;
}
} // namespace quSampleId
