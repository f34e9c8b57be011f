#pragma once
#include <string>
#include <wx/string.h>

// Sample IDs: the identity a label carries from the print onwards, short
// enough for a small label and typed back by a person or a code reader.
//
// An ID is 11 characters of an alphabet without look-alikes (the digits 2 to
// 9 and the capital letters but I and O: 32 characters, so no O/0 and no
// I/1), ten random ones and a check character. The check character is that
// of a check over GF(32) (each character multiplies what came before by a
// generator of the field and adds its own value; the ID holds when the whole
// comes to zero): it catches every single wrong character and every swap of
// two neighbouring characters.

namespace quSampleId
{
constexpr int LENGTH = 11;
// The 32 characters an ID is written in, in value order.
extern const char* const ALPHABET;

// A new ID: ten characters from the system's random source and the check.
std::string make();
// The check character of a body of any length.
char checkCharacter(const std::string& body);

enum class Shape
{
    VALID,        // a well-formed ID with its check character right
    WRONG_CHECK,  // the right length and alphabet, but a character is wrong or two are swapped
    NOT_AN_ID     // not 11 characters of the alphabet
};
// What `text` is; letters are taken in either case and blanks or dashes
// between groups are read over (a person copying "7KX4 M2PQ RZ9").
Shape shapeOf(const wxString& text);
// `text` as an ID is written (capitals, nothing between), or empty when it
// is not 11 characters of the alphabet.
std::string normalize(const wxString& text);

// The codes of a calibration sheet (a code in every cell of one sheet, to
// measure where a printer puts the labels): "CAL0" and seven random
// characters of the alphabet. The zero is no character of the alphabet, so
// a calibration code is never a sample ID, yet it is as long as one and
// makes a symbol of the same size. The history keeps the sheet as a job of
// its own, so each code leads to its cell and to the paper and calibration
// the sheet was printed with.
constexpr const char* CALIBRATION_PREFIX = "CAL0";
std::string makeCalibrationCode();
bool isCalibrationCode(const std::string& text);
} // namespace quSampleId
