/*
 * Describes the values of a paper layout in three field tables and runs comparison, checking, XML
 * reading and writing over them; the stock layouts and the cell arithmetic stand beside these.
 * Loading passes from quPaper_loadFile to quPaper_readXml, which fills the members and notes in
 * fileTexts each text that is not the plain form of its number. quPaper_problem then uses those
 * notes to quote a bad value as the file has it. Checks return a sentence for the user, or an
 * empty string when nothing is wrong. Products of cell counts are worked out in long long and held
 * at a limit, so huge values do not wrap round.
 */
#include "model/quPaperValues.h"

#include <algorithm>
#include <climits>
#include <wx/dir.h>
#include <wx/filefn.h>

#include "core/CXLog.h"
#include "core/quText.h"
#include "core/quXml.h"
#include "core/quXmlFile.h"

namespace
{
// Takes every layout value of `stock`: not the first-page offsets, not the
// printer calibration.
void keepOffsets(quPaperValues& v, quPaperValues stock)
{
    // `stock` is a copy of its own, so the values to keep can be put into it before it replaces
    // `v` as a whole. That last assignment also replaces fileTexts, so notes on an earlier file's
    // texts do not carry over to the stock layout.
    stock.offsetX = v.offsetX;
    stock.offsetY = v.offsetY;
    for (const quPaperCalibrationField& f : quPaper_calibrationFields())
        stock.*f.member = v.*f.member;
    for (const quPaperCalibrationField& f : quPaper_codeFields())
        stock.*f.member = v.*f.member;
    v = stock;
}
} // namespace

// Values in field order: offsets, label lines, text borders x and y, font
// size, line text height, margins x and y, gaps x and y, cell width and
// height, rows, cols.
void quPaperValues::use5167() { keepOffsets(*this, {0, 0, 3, 4, 0, 8, 15, 30, 50, 35, 0, 170, 50, 20, 4}); }
void quPaperValues::use5160() { keepOffsets(*this, {0, 0, 6, 6, 2, 10, 14, 19, 50, 16, 0, 259, 100, 10, 3}); }
void quPaperValues::use6570() { keepOffsets(*this, {0, 0, 6, 2, 2, 8, 16, 40, 50, 18, 0, 175, 125, 8, 4}); }

int quPaperValues::cells() const
{
    if (rows <= 0 || cols <= 0)
        return 0;
    // Widened before multiplying, since 100000 rows by 100000 columns would overflow an int; such
    // a product is returned as INT_MAX.
    const long long product = static_cast<long long>(rows) * cols;
    return product > INT_MAX ? INT_MAX : static_cast<int>(product);
}

int quPaperValues::printedLines() const
{
    return quPaper_printedLines(labelLines);
}

bool quPaperValues::isCalibrated() const
{
    // 0 and 100 are the neutral offset and scale, the same as the values for missing keys in
    // quPaper_calibrationFields(). The sample code fields have no part in this.
    return printOffsetX != 0 || printOffsetY != 0 || printScaleX != 100 || printScaleY != 100;
}

// Goes through the three tables, so a member without a table entry is not compared. fileTexts is
// left out: values read from "007" and from "7" are equal if their numbers are.
bool quPaperValues::operator==(const quPaperValues& o) const
{
    for (const quPaperField& f : quPaper_fields())
        if (this->*f.member != o.*f.member)
            return false;
    for (const quPaperCalibrationField& f : quPaper_calibrationFields())
        if (this->*f.member != o.*f.member)
            return false;
    for (const quPaperCalibrationField& f : quPaper_codeFields())
        if (this->*f.member != o.*f.member)
            return false;
    return true;
}

// Holds the count between 3 and 6: 0 gives 3, 5 stays 5 and 9 gives 6.
int quPaper_printedLines(int labelLines)
{
    if (labelLines <= 3)
        return 3;
    return labelLines > 6 ? 6 : labelLines;
}

const std::array<quPaperField, quPaperFieldCount>& quPaper_fields()
{
    // The order matters beyond writing: quPaper_gridProblem reports the first negative field it
    // meets here.
    static const std::array<quPaperField, quPaperFieldCount> s_fields = {{
        {"Page1 Col Offset", "page_1_col_offset", 100, &quPaperValues::offsetX},
        {"Page1 Row Offset ", "page_1_row_offset", 100, &quPaperValues::offsetY},
        {"Label Lines", "label_lines", 100, &quPaperValues::labelLines},
        {"Text Border X", "text_border_x", 100, &quPaperValues::textBorderX},
        {"Text Border Y", "text_border_y", 100, &quPaperValues::textBorderY},
        {"Font Size", "font_size", 100, &quPaperValues::fontSize},
        {"Line Text Height", "line_text_height", 100, &quPaperValues::lineTextHeight},
        {"Margin X", "margin_x", 1000, &quPaperValues::marginX},
        {"Margin Y", "margin_y", 1000, &quPaperValues::marginY},
        {"Row Gap X", "row_gap_x", 1000, &quPaperValues::rowGapX},
        {"Row Gap Y", "row_gap_y", 1000, &quPaperValues::rowGapY},
        {"Col Size", "col_size", 1000, &quPaperValues::colSize},
        {"Row Size", "row_size", 1000, &quPaperValues::rowSize},
        {"Rows", "rows", 100, &quPaperValues::rows},
        {"Cols", "cols", 100, &quPaperValues::cols},
    }};
    return s_fields;
}

const std::array<quPaperCalibrationField, quPaperCalibrationCount>& quPaper_calibrationFields()
{
    // An inch either way moves a page far enough for any printer; a scale
    // wrong by a fifth is no printer fault but another paper size.
    static const std::array<quPaperCalibrationField, quPaperCalibrationCount> s_fields = {{
        {"Print Offset X", "1/100 inch", "print_offset_x", -100, 100, 0, &quPaperValues::printOffsetX},
        {"Print Offset Y", "1/100 inch", "print_offset_y", -100, 100, 0, &quPaperValues::printOffsetY},
        {"Print Scale X", "%", "print_scale_x", 80, 120, 100, &quPaperValues::printScaleX},
        {"Print Scale Y", "%", "print_scale_y", 80, 120, 100, &quPaperValues::printScaleY},
    }};
    return s_fields;
}

const std::array<quPaperCalibrationField, quPaperCodeCount>& quPaper_codeFields()
{
    // Kept apart from the calibration table, though the entries have the same type, because
    // quPaper_writeXml leaves this group out when its three values are 0.
    static const std::array<quPaperCalibrationField, quPaperCodeCount> s_fields = {{
        {"Sample Code", "", "barcode", 0, 1, 0, &quPaperValues::barcode},
        {"Code Size", "1/100 inch", "barcode_size", 0, 200, 0, &quPaperValues::barcodeSize},
        {"Code Side", "", "barcode_side", 0, 1, 0, &quPaperValues::barcodeSide},
    }};
    return s_fields;
}

// A size set by hand wins. Otherwise the side is the smaller of two thirds of the cell height and
// one third of its width, held between 25 and 80. For the 5160 layout that is min(100 * 2 / 3, 259
// / 3) = min(66, 86) = 66.
int quPaper_codeSide(const quPaperValues& v)
{
    if (v.barcodeSize > 0)
        return v.barcodeSize;
    const int byHeight = v.rowSize * 2 / 3;
    const int byWidth = v.colSize / 3;
    return std::max(25, std::min(std::min(byHeight, byWidth), 80));
}

namespace
{
// a + b and a * b, held at LLONG_MAX instead of overflowing (no operand is
// negative).
long long addHeld(long long a, long long b)
{
    long long sum;
    // The builtin returns true when the sum does not fit. LLONG_MAX then exceeds the sheet size it
    // is compared with, so an overflowing grid is reported as too large.
    return __builtin_add_overflow(a, b, &sum) ? LLONG_MAX : sum;
}

long long mulHeld(long long a, long long b)
{
    long long product;
    return __builtin_mul_overflow(a, b, &product) ? LLONG_MAX : product;
}

// Where `count` cells of `size` with `gap` between them end, from `margin`.
long long gridEnd(int margin, int count, int size, int gap)
{
    // There is one gap fewer than there are cells, so `count` must be at least 1. The columns of
    // the 5160 layout end at 19 + 3 * 259 + 2 * 16 = 828.
    return addHeld(addHeld(margin, mulHeld(count, size)), mulHeld(count - 1, gap));
}

wxString caption(const quPaperField& field)
{
    // The caption "Page1 Row Offset " ends in a blank, which would show inside the quotes of a
    // message.
    return wxString(field.caption).Trim();
}
} // namespace

namespace
{
// Whether `text` is a whole number: an optional sign and digits, blanks
// around them allowed ("12", " -5 "); not "", "abc", "8pt", "1.5".
bool isWholeNumber(const std::string& text)
{
    size_t i = text.find_first_not_of(" \t\r\n");
    if (i != std::string::npos && (text[i] == '+' || text[i] == '-'))
        ++i;
    // `digits` is the position just after the run of digits, or npos when the digits reach the end
    // of the text.
    const size_t digits = i == std::string::npos ? i : text.find_first_not_of("0123456789", i);
    // Refuses an empty or blank text, and one like "abc" where something else stands in place of
    // the first digit.
    if (i == std::string::npos || digits == i)
        return false;
    // What follows the digits must be blank to the end. In " -5 " the run ends at index 3 and a
    // blank is left, so it passes; "8pt" and "1.5" fail on the "p" and the point.
    return digits == std::string::npos || text.find_first_not_of(" \t\r\n", digits) == std::string::npos;
}

// The file's text of `key` while `value` is still what it was read as.
const quPaperValues::FileText* fileText(const quPaperValues& v, const char* key, int value)
{
    // A note counts only while the member still has the number noted with it; once the value is
    // changed, the old text is ignored. The pointer returned leads into v.fileTexts and is good
    // until that entry is removed.
    const auto found = v.fileTexts.find(key);
    return found != v.fileTexts.end() && found->second.read == value ? &found->second : nullptr;
}

// A value of the file that is no whole number, in words; empty when there
// is none.
template <class Fields>
wxString notANumber(const quPaperValues& v, const Fields& fields)
{
    // Having a note is not yet a fault: "+5" is noted because std::to_string writes no plus sign,
    // but it is a whole number and passes here.
    for (const auto& field : fields)
        if (const quPaperValues::FileText* t = fileText(v, field.key, v.*field.member))
            if (!isWholeNumber(t->text))
                return wxString::Format("\"%s\" is \"%s\" in the paper file, which is not a whole number",
                                        wxString(field.caption).Trim(), quFromFileText(t->text));
    return wxString();
}
} // namespace

// A noted text is shown in quotes and without the unit, since it may carry one of its own; other
// values are shown as the number followed by `unit`.
wxString quPaper_valueText(const quPaperValues& v, const char* key, int value, const char* unit)
{
    if (const quPaperValues::FileText* t = fileText(v, key, value))
        return "\"" + quFromFileText(t->text) + "\"";
    return wxString::Format("%d%s", value, unit);
}

wxString quPaper_gridProblem(const quPaperValues& v)
{
    // Has to come first, because addHeld and mulHeld below count on operands that are not
    // negative.
    for (const quPaperField& field : quPaper_fields())
        if (v.*field.member < 0)
            return wxString::Format("\"%s\" is %s, and no paper value may be negative", caption(field),
                                    quPaper_valueText(v, field.key, v.*field.member));
    if (v.lineTextHeight > quSheetHeight)
        return wxString::Format("the line height (\"Line Text Height\" %d) is more than the sheet's height of %d",
                                v.lineTextHeight, quSheetHeight);
    // A layout without rows or columns has no cells to measure and is no problem here. Leaving now
    // also keeps a count of 0 out of gridEnd, where it would subtract a gap.
    if (v.rows == 0 || v.cols == 0)
        return wxString();
    if (v.colSize == 0)
        return "the cells have no width (\"Col Size\" is 0)";
    if (v.rowSize == 0)
        return "the cells have no height (\"Row Size\" is 0)";
    const long long right = gridEnd(v.marginX, v.cols, v.colSize, v.rowGapX);
    // A grid that ends exactly on the sheet's edge is accepted; the same holds for the bottom edge
    // below.
    if (right > quSheetWidth)
        return wxString::Format("its %d columns of cells reach %lld units from the left edge of the sheet, "
                                "which is %d units wide",
                                v.cols, right, quSheetWidth);
    const long long bottom = gridEnd(v.marginY, v.rows, v.rowSize, v.rowGapY);
    if (bottom > quSheetHeight)
        return wxString::Format("its %d rows of cells reach %lld units from the top of the sheet, "
                                "which is %d units high",
                                v.rows, bottom, quSheetHeight);
    return wxString();
}

wxString quPaper_problem(const quPaperValues& v)
{
    // Unreadable texts are reported before anything else, because the number stored for such a
    // text says nothing about the layout and would give a misleading message.
    wxString unread = notANumber(v, quPaper_fields());
    if (unread.empty())
        unread = notANumber(v, quPaper_calibrationFields());
    if (unread.empty())
        unread = notANumber(v, quPaper_codeFields());
    if (!unread.empty())
        return unread;
    const wxString grid = quPaper_gridProblem(v);
    if (!grid.empty())
        return grid;
    const wxString font = quPaper_valueText(v, "font_size", v.fontSize, " pt");
    // The font is checked here and not in quPaper_gridProblem, so a layout can pass that function
    // and still be refused by this one.
    if (v.fontSize < 1)
        return "the font size is " + font + ", and labels need a font of at least 1 pt";
    if (v.fontSize > quPaperMaxFontSize)
        return wxString::Format("the font size is %s, and a label font is at most %d pt", font, quPaperMaxFontSize);
    return wxString();
}

// Counts the cells passed over before the first label, going down each column in turn. With 10
// rows and 3 columns, x = 1 and y = 4 skip 1 * 10 + 4 = 14 cells. Negative offsets count as 0, and
// a sheet without cells skips nothing.
int quPaper_firstPageSkip(int rows, int cols, int offsetX, int offsetY)
{
    if (rows <= 0 || cols <= 0)
        return 0;
    const long long x = offsetX < 0 ? 0 : offsetX;
    const long long y = offsetY < 0 ? 0 : offsetY;
    long long skip;
    // An x beyond the last column skips the whole page, 30 cells in that example, whatever y is.
    if (x >= cols)
        skip = static_cast<long long>(rows) * cols;
    else if (y >= rows)
        skip = (x + 1) * rows;
    else
        skip = x * rows + y;
    return skip > INT_MAX ? INT_MAX : static_cast<int>(skip);
}

// Writes the members' numbers and not the noted texts, so saving a loaded paper replaces a text
// like "007" with its number.
void quPaper_writeXml(const quPaperValues& values, TiXmlElement& root)
{
    for (const quPaperField& f : quPaper_fields())
        quXmlSetFirst(f.key, root, values.*f.member);
    for (const quPaperCalibrationField& f : quPaper_calibrationFields())
        quXmlSetFirst(f.key, root, values.*f.member);
    // A paper without a sample code is written as before codes were known.
    if (values.barcode != 0 || values.barcodeSize != 0 || values.barcodeSide != 0)
        for (const quPaperCalibrationField& f : quPaper_codeFields())
            quXmlSetFirst(f.key, root, values.*f.member);
}

bool quPaper_readXml(const TiXmlElement* root, quPaperValues& values)
{
    if (!root)
        return false;
    // Notes from an earlier read would otherwise be matched against the new values. A null root
    // has returned by now, with `values` untouched.
    values.fileTexts.clear();
    // Notes the file's text of `key` where it is not the number it reads as.
    auto note = [&values, root](const char* key, int read) {
        const TiXmlElement* element = root->FirstChildElement(key);
        const char* text = element ? element->Attribute("val") : nullptr;
        // Text and number are compared by writing the number out again: "7" gives "7" and needs no
        // note, while "007", "+5" and "8pt" differ and are noted.
        if (text && std::to_string(quAtoi(text)) != text)
            values.fileTexts[key] = {text, read};
    };
    for (const quPaperField& f : quPaper_fields())
    {
        // A missing layout key reads as 0, so a file without "rows" gives a paper with no cells.
        values.*f.member = quXmlGetFirst_S32(f.key, root, 0);
        note(f.key, values.*f.member);
    }
    for (const quPaperCalibrationField& f : quPaper_calibrationFields())
    {
        // The value is held to the field's range before it is stored, and the note must be given
        // this held value, because fileText() compares it with the member later.
        values.*f.member = f.held(quXmlGetFirst_S32(f.key, root, f.missingValue));
        note(f.key, values.*f.member);
    }
    for (const quPaperCalibrationField& f : quPaper_codeFields())
    {
        values.*f.member = f.held(quXmlGetFirst_S32(f.key, root, f.missingValue));
        note(f.key, values.*f.member);
    }
    return true;
}

// On either failure `values` stays as it was, the reason is logged, and `why` receives it if the
// caller passed one.
bool quPaper_loadFile(const wxString& path, quPaperValues& values, wxString* why)
{
    TiXmlDocument doc;
    wxString reason;
    if (!quXmlLoadFile(path, doc, &reason))
    {
        g_cLog.line("plOptions::createXML NO DOCUMENT!");
        g_cLog.line("%s: %s", quLogText(path).c_str(), quLogText(reason).c_str());
        if (why)
            *why = reason;
        return false;
    }
    const TiXmlElement* root = doc.FirstChildElement("quPaper");
    if (!root)
    {
        g_cLog.line("plOptions::createXML NO PAPER Element!");
        if (why)
            *why = "it holds no paper layout (no \"quPaper\" element)";
        return false;
    }
    // Cannot fail at this point, since the root has been found.
    return quPaper_readXml(root, values);
}

bool quPaper_saveFile(const wxString& path, const quPaperValues& values, wxString* why)
{
    TiXmlDocument doc;
    TiXmlElement root("quPaper");
    quPaper_writeXml(values, root);
    // The document takes a copy of `root`, so the values have to be written into it first.
    doc.InsertEndChild(root);
    wxString reason;
    if (!quXmlSaveFile(doc, path, &reason, nullptr, quOutputKind::PAPER))
    {
        g_cLog.line("paper file not saved: %s: %s", quLogText(path).c_str(), quLogText(reason).c_str());
        if (why)
            *why = reason;
        return false;
    }
    return true;
}

std::vector<wxString> quPaper_names()
{
    std::vector<wxString> names;
    // The folder is looked up relative to the working directory. Testing for it first avoids the
    // error wxWidgets logs on opening a missing directory; without it the list is empty.
    if (wxDirExists("Paper"))
    {
        wxDir dir("Paper");
        wxString file;
        // IsOpened() is asked first, so a folder that exists but cannot be opened gives no names.
        for (bool more = dir.IsOpened() && dir.GetFirst(&file, "*.xml", wxDIR_FILES); more;
             more = dir.GetNext(&file))
            names.push_back(file.Left(file.length() - 4));
    }
    // Sorted as a person reads them; names differing only in case keep a
    // fixed order among themselves.
    std::sort(names.begin(), names.end(), [](const wxString& a, const wxString& b) {
        // The second comparison decides between names such as "Label" and "label". std::sort does
        // not keep the order of equal elements, so without it their order would depend on how the
        // directory was read.
        const int folded = a.CmpNoCase(b);
        return folded != 0 ? folded < 0 : a.Cmp(b) < 0;
    });
    return names;
}

// Turns a name from quPaper_names() back into its file, with the same folder and ending: "Label"
// becomes "Paper/Label.xml".
wxString quPaper_path(const wxString& name)
{
    return "Paper/" + name + ".xml";
}
