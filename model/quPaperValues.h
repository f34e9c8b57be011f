#pragma once
#include <array>
#include <map>
#include <string>
#include <vector>
#include <tinyxml.h>
#include <wx/string.h>

// The fifteen values of a label stock (a "paper"), as plain numbers, and the
// calibration of the printer it is printed on. Lengths are in units of the
// printout's logical page of 850 x 1100 units (1/100 inch on US Letter); the
// font size is in points. The order of the members is the order of the Paper
// page and of the paper file.
struct quPaperValues
{
    int offsetX = 0;        // first column used on the first page (0-based)
    int offsetY = 0;        // first row used in that column on the first page
    int labelLines = 0;     // printed lines of a label (3 up to 3, all 6 above 6)
    int textBorderX = 0;    // text distance from the left and right cell edges
    int textBorderY = 0;    // text distance from the top and bottom cell edges
    int fontSize = 0;       // label font, points
    int lineTextHeight = 0; // distance from one label line to the next
    int marginX = 0;        // left edge of the first cell column
    int marginY = 0;        // top edge of the first cell row
    int rowGapX = 0;        // gap between two cell columns
    int rowGapY = 0;        // gap between two cell rows
    int colSize = 0;        // cell width
    int rowSize = 0;        // cell height
    int rows = 0;           // cell rows per sheet
    int cols = 0;           // cell columns per sheet

    // Printer calibration: where this printer puts the page, corrected. Every
    // point (x, y) of the logical page is printed at
    // (x * printScaleX / 100 + printOffsetX, y * printScaleY / 100 + printOffsetY),
    // the page's top left corner staying the origin.
    int printOffsetX = 0;   // 1/100 inch, may be negative
    int printOffsetY = 0;
    int printScaleX = 100;  // percent
    int printScaleY = 100;

    // The sample code on each label: 0 none, 1 a DataMatrix of the label's
    // sample ID with the ID written below it; its side in 1/100 inch (0:
    // the size this stock's cells take, quPaper_codeSide); the side of the
    // label it stands on (0 right, 1 left).
    int barcode = 0;
    int barcodeSize = 0;
    int barcodeSide = 0;

    // What a paper file held for a value that is not written there as a
    // plain number ("abc", "8pt", "", "99999999999"), by the value's key,
    // with the value it was read as. Whatever names the value while it is
    // still the value read quotes the file's text (quPaper_problem), and a
    // value that is no whole number at all is refused. Not one of the
    // paper's values: comparisons leave it out.
    struct FileText
    {
        std::string text;
        int read = 0;
    };
    std::map<std::string, FileText> fileTexts = {};

    // The three built-in stocks. Each sets the thirteen layout values and
    // leaves both first-page offsets and the printer calibration as they are.
    void use5167(); // 4 x 20 three-line labels, 1.70 x 0.50 inch
    void use5160(); // 3 x 10 six-line labels, 2.59 x 1.00 inch
    void use6570(); // 4 x 8 six-line labels, 1.75 x 1.25 inch

    // rows x cols, 0 without cells; at most INT_MAX.
    int cells() const;
    // How many of a label's six lines are printed: 3 up to 3, all 6 above 6.
    int printedLines() const;
    // Whether the printer calibration moves or scales anything.
    bool isCalibrated() const;

    bool operator==(const quPaperValues& o) const;
    bool operator!=(const quPaperValues& o) const { return !(*this == o); }
};

// The logical page that the printout fits to the whole sheet.
constexpr int quSheetWidth = 850;
constexpr int quSheetHeight = 1100;

// Why the grid of cells of `v` cannot be laid onto the 850 x 1100 sheet, in
// words for the user ("its 100 rows of cells reach ..."), or the empty text
// when it can. Any value a paper file may hold is judged without overflow: a
// negative value, cells without width or height, a grid that reaches beyond
// the sheet, a line height taller than the sheet. A paper without cells
// (rows or cols 0) has no grid problem; it prints nothing.
wxString quPaper_gridProblem(const quPaperValues& v);
// The largest label font, in points: far above any label.
constexpr int quPaperMaxFontSize = 200;
// Why labels cannot be printed on `v`: a value of its file that is no whole
// number, the grid's problem, or a font size under 1 pt or over
// quPaperMaxFontSize. The empty text when they can. A value is named by the
// file's own text where it was not written as a plain number.
wxString quPaper_problem(const quPaperValues& v);
// The value of `key` for a message: its number followed by `unit`, or,
// while it is the value its paper file held in other writing, that text in
// quotes ("abc").
wxString quPaper_valueText(const quPaperValues& v, const char* key, int value, const char* unit = "");

// One value of the paper: its caption on the Paper page, its key in the paper
// file, the upper end of its range (the lower end is 0) and its member.
struct quPaperField
{
    const char* caption;
    const char* key;
    int maxValue;
    int quPaperValues::*member;
};

constexpr int quPaperFieldCount = 15;
// The fifteen values in page and file order.
const std::array<quPaperField, quPaperFieldCount>& quPaper_fields();

// One value of the printer calibration: its caption on the Paper page, its
// unit there, its key in the paper file, its range and the value a file
// without the key reads.
struct quPaperCalibrationField
{
    const char* caption;
    const char* unit;
    const char* key;
    int minValue;
    int maxValue;
    int missingValue;
    int quPaperValues::*member;

    // `value` held within the range.
    int held(int value) const { return value < minValue ? minValue : value > maxValue ? maxValue : value; }
};

constexpr int quPaperCalibrationCount = 4;
// Horizontal and vertical offset, horizontal and vertical scale, in page and
// file order (the file holds them after the fifteen).
const std::array<quPaperCalibrationField, quPaperCalibrationCount>& quPaper_calibrationFields();

constexpr int quPaperCodeCount = 3;
// The sample code's kind, side length and side, in page and file order (the
// file holds them after the calibration, and only when a code is chosen).
const std::array<quPaperCalibrationField, quPaperCodeCount>& quPaper_codeFields();
// The side of the sample code in 1/100 inch: the paper's own, or for 0 a
// size that fits the cells of this paper (two thirds of the cell's height,
// at most a third of its width, from a quarter to four fifths of an inch).
int quPaper_codeSide(const quPaperValues& v);

// How many of a label's six lines a "Label Lines" value prints.
int quPaper_printedLines(int labelLines);

// Cells of the first page that stay empty before its first label: the
// first-page offset counted column by column. A row offset of rows or more
// leaves its whole column empty, a column offset of cols or more the whole
// page. 0 for a paper without cells. Any numbers give the result without
// overflow (at most INT_MAX).
int quPaper_firstPageSkip(int rows, int cols, int offsetX, int offsetY);
inline int quPaper_firstPageSkip(const quPaperValues& v)
{
    return quPaper_firstPageSkip(v.rows, v.cols, v.offsetX, v.offsetY);
}

// ---- Paper files: root element "quPaper" with one child per value ----
// Appends the fifteen value elements to `root`, in field order, then the four
// calibration elements.
void quPaper_writeXml(const quPaperValues& values, TiXmlElement& root);
// Reads the fifteen values from `root`; a missing element or "val" reads 0.
// The calibration values read 0 (offsets) and 100 (scales) when missing and
// are held in their ranges. False (values unchanged) for a null root.
bool quPaper_readXml(const TiXmlElement* root, quPaperValues& values);
// Loads a paper file; false with the values unchanged when the file cannot be
// read or holds no "quPaper" element (a run-log line says which). `why`, when
// given, receives the reason in words.
bool quPaper_loadFile(const wxString& path, quPaperValues& values, wxString* why = nullptr);
// The paper files of the "Paper" folder of the working directory, by name
// (file name without ".xml"), in reading order.
std::vector<wxString> quPaper_names();
// "Paper/<name>.xml"
wxString quPaper_path(const wxString& name);

// Saves a paper file (no XML declaration); false when it could not be written.
bool quPaper_saveFile(const wxString& path, const quPaperValues& values, wxString* why = nullptr);
