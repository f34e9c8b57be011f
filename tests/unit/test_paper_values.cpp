/*
 * Pins down the paper values: the field table, the presets, the XML file form, the printer
 * calibration and the small calculations on them. quPaper_fields() ties each caption, key and
 * largest value to a member pointer, so tests can walk the table without naming members.
 * numbered() gives a paper whose table values all differ, a starting point that exposes swapped,
 * skipped or wrongly overwritten members. The file tests save and load through quPaper_saveFile
 * and quPaper_loadFile, in a temporary folder or on the papers under sample/Paper.
 */
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "core/quXml.h"
#include "model/quPaperValues.h"
#include "quTestSupport.h"

namespace
{
quPaperValues numbered()
{
    // Every value different, so a value landing in the wrong member shows.
    quPaperValues v;
    // Values run 10, 20, up to 150 in table order, so offsetX is 10, rows 140 and cols 150. The
    // calibration members are not in this table and keep their defaults.
    int n = 1;
    for (const quPaperField& f : quPaper_fields())
        v.*f.member = 10 * n++;
    return v;
}
} // namespace

TEST(PaperValues, FieldsInPageOrderWithCaptionsKeysAndRanges)
{
    struct Row { const char* caption; const char* key; int max; };
    // Captions are compared exactly, including the space at the end of "Page1 Row Offset ".
    const Row rows[] = {
        {"Page1 Col Offset", "page_1_col_offset", 100}, {"Page1 Row Offset ", "page_1_row_offset", 100},
        {"Label Lines", "label_lines", 100},           {"Text Border X", "text_border_x", 100},
        {"Text Border Y", "text_border_y", 100},       {"Font Size", "font_size", 100},
        {"Line Text Height", "line_text_height", 100}, {"Margin X", "margin_x", 1000},
        {"Margin Y", "margin_y", 1000},                {"Row Gap X", "row_gap_x", 1000},
        {"Row Gap Y", "row_gap_y", 1000},              {"Col Size", "col_size", 1000},
        {"Row Size", "row_size", 1000},                {"Rows", "rows", 100},
        {"Cols", "cols", 100},
    };
    // This has to be an ASSERT: the loop indexes both tables by the same i, and a shorter field
    // table would be read past its end.
    ASSERT_EQ(quPaper_fields().size(), std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i)
    {
        EXPECT_STREQ(quPaper_fields()[i].caption, rows[i].caption) << i;
        EXPECT_STREQ(quPaper_fields()[i].key, rows[i].key) << i;
        EXPECT_EQ(quPaper_fields()[i].maxValue, rows[i].max) << i;
    }
    // Every field has its own member: writing each through its field keeps
    // all fifteen values apart.
    const quPaperValues v0 = numbered();
    // If two fields shared a member, the later write would replace the earlier one, both would
    // read the same value, and the set would hold fewer than fifteen.
    std::set<int> distinct;
    for (const quPaperField& f : quPaper_fields())
        distinct.insert(v0.*f.member);
    EXPECT_EQ(distinct.size(), std::size(rows));
    // The member order of the struct is the table order too.
    quPaperValues v;
    // Distinct members could still be attached to the wrong captions. Setting members by name and
    // reading them by index catches that for these five: label lines sit at index 2, rows at 13
    // and cols at 14.
    v.offsetX = 1; v.offsetY = 2; v.rows = 3; v.cols = 4; v.labelLines = 5;
    EXPECT_EQ(v.*quPaper_fields()[0].member, 1);
    EXPECT_EQ(v.*quPaper_fields()[1].member, 2);
    EXPECT_EQ(v.*quPaper_fields()[2].member, 5);
    EXPECT_EQ(v.*quPaper_fields()[13].member, 3);
    EXPECT_EQ(v.*quPaper_fields()[14].member, 4);
}

TEST(PaperValues, PresetsSetThirteenValuesAndLeaveTheOffsets)
{
    // The braces below fill quPaperValues in member order, so a reordered struct would change
    // their meaning. They give fifteen values; the calibration members after them take their
    // defaults.
    struct Case { void (quPaperValues::*preset)(); quPaperValues expected; };
    // In field order: offsets (kept), label lines, text borders, font size,
    // line text height, margins, gaps, cell width and height, rows, cols.
    const Case cases[] = {
        {&quPaperValues::use5167, {3, 17, 3, 4, 0, 8, 15, 30, 50, 35, 0, 170, 50, 20, 4}},
        {&quPaperValues::use5160, {3, 17, 6, 6, 2, 10, 14, 19, 50, 16, 0, 259, 100, 10, 3}},
        {&quPaperValues::use6570, {3, 17, 6, 2, 2, 8, 16, 40, 50, 18, 0, 175, 125, 8, 4}},
    };
    for (const Case& c : cases)
    {
        // A value the preset forgets stays at its number from numbered(), for example 140 rows,
        // and the comparison fails.
        quPaperValues v = numbered();
        v.offsetX = 3;
        v.offsetY = 17;
        (v.*c.preset)();
        EXPECT_EQ(v, c.expected) << c.expected.rows << "x" << c.expected.cols;
    }
}

TEST(PaperValues, PresetGridsFitOnALetterSheet)
{
    for (auto preset : {&quPaperValues::use5167, &quPaperValues::use5160, &quPaperValues::use6570})
    {
        quPaperValues v;
        (v.*preset)();
        // There is one gap fewer than there are columns. For 5167 this is 30 + 4 * 170 + 3 * 35 =
        // 815, within the 850 hundredths of an inch of a letter sheet.
        EXPECT_LE(v.marginX + v.cols * v.colSize + (v.cols - 1) * v.rowGapX, 850);
        // All three presets come to 1050 of 1100 here, for 5160 as 50 + 10 * 100 + 9 * 0.
        EXPECT_LE(v.marginY + v.rows * v.rowSize + (v.rows - 1) * v.rowGapY, 1100);
    }
}

TEST(PaperValues, FirstPageSkipCountsColumnByColumn)
{
    // The skip is full columns times rows plus the row offset, so offsets 2 and 5 on 20 rows give
    // 2 * 20 + 5 = 45. A row offset is held to the column height, so 1 and 99 give 20 + 20 = 40,
    // and the total never passes the 80 cells of the page.
    struct Case { int rows, cols, x, y, skip; };
    const Case cases[] = {
        {20, 4, 0, 0, 0},   {20, 4, 0, 1, 1},    {20, 4, 1, 0, 20},  {20, 4, 2, 5, 45},
        {20, 4, 0, 20, 20}, {20, 4, 1, 99, 40},  {20, 4, 3, 20, 80}, // a row offset past the column
        {20, 4, 4, 0, 80},  {20, 4, 100, 3, 80},                     // a column offset past the page
        {0, 4, 1, 1, 0},    {20, 0, 1, 1, 0},                        // no cells
    };
    for (const Case& c : cases)
        EXPECT_EQ(quPaper_firstPageSkip(c.rows, c.cols, c.x, c.y), c.skip)
            << c.rows << "x" << c.cols << " offsets " << c.x << "," << c.y;
    quPaperValues v;
    v.use6570();
    v.offsetX = 1;
    v.offsetY = 2;
    // 6570 has 8 rows, so one skipped column and two cells make 8 + 2 = 10.
    EXPECT_EQ(quPaper_firstPageSkip(v), 10);
    EXPECT_EQ(v.cells(), 32);
}

TEST(PaperValues, FileHoldsFifteenElementsInOrderWithoutDeclaration)
{
    quTest::TempDir dir;
    const wxString path = dir.file("stock.xml");
    const quPaperValues v = numbered();
    ASSERT_TRUE(quPaper_saveFile(path, v));
    const std::string text = quTest::readFile(path);
    EXPECT_EQ(text.find("<?xml"), std::string::npos);
    // With position 0, rfind can match only at the very start, so this tests that the text begins
    // with the root tag.
    EXPECT_EQ(text.rfind("<quPaper>", 0), 0u) << text;
    size_t at = 0;
    int n = 1;
    for (const quPaperField& f : quPaper_fields())
    {
        const std::string element = std::string("<") + f.key + " val=\"" + std::to_string(10 * n++) + "\" />";
        // Each search starts where the previous element was found, so an element out of order is
        // reported as missing.
        const size_t found = text.find(element, at);
        ASSERT_NE(found, std::string::npos) << element << " after " << at << " in\n" << text;
        at = found;
    }

    quPaperValues back;
    ASSERT_TRUE(quPaper_loadFile(path, back));
    EXPECT_EQ(back, v);
}

TEST(PaperValues, MissingElementsReadAsZero)
{
    quTest::TempDir dir;
    const wxString path = dir.write("norows.xml",
        "<quPaper><label_lines val=\"6\"/><cols val=\"3\"/><col_size val=\"259\"/>"
        "<row_size/><rows_extra val=\"9\"/></quPaper>");
    // Starting from non-zero values proves that a load sets absent fields to 0 and does not keep
    // the old ones. In the file above, row_size has no val and also reads as 0, while rows_extra
    // must not be taken for rows.
    quPaperValues v = numbered();
    ASSERT_TRUE(quPaper_loadFile(path, v));
    quPaperValues expected;
    expected.labelLines = 6;
    expected.cols = 3;
    expected.colSize = 259;
    EXPECT_EQ(v, expected);
    EXPECT_EQ(v.cells(), 0);
}

TEST(PaperValues, UnreadableFilesLeaveTheValuesAlone)
{
    quTest::TempDir dir;
    const wxString paths[] = {
        dir.file("missing.xml"),
        dir.write("other.xml", "<quSample><rows val=\"3\"/></quSample>"),
        dir.write("broken.xml", "<quPaper><rows val=\"3\">"),
    };
    for (const wxString& path : paths)
    {
        // A failed load is all or nothing: the broken file does contain rows 3, yet the values
        // must still equal numbered().
        quPaperValues v = numbered();
        wxString why;
        EXPECT_FALSE(quPaper_loadFile(path, v, &why)) << path;
        EXPECT_EQ(v, numbered()) << path;
        EXPECT_FALSE(why.empty()) << path;
    }
    quPaperValues v = numbered();
    EXPECT_FALSE(quPaper_readXml(nullptr, v));
    EXPECT_EQ(v, numbered());
}

TEST(PaperValues, SaveIntoMissingFolderFailsWithReason)
{
    quTest::TempDir dir;
    wxString why;
    // Saving does not create missing parent folders; it returns false and fills in the reason.
    EXPECT_FALSE(quPaper_saveFile(dir.file("no/such/folder/p.xml"), numbered(), &why));
    EXPECT_FALSE(why.empty());
}

TEST(PaperValues, BundledPaperFilesHoldThePresets)
{
    struct Case { const char* file; void (quPaperValues::*preset)(); };
    const Case cases[] = {
        {"5167 Zudiz.xml", &quPaperValues::use5167},
        {"5160 Air.xml", &quPaperValues::use5160},
        {"6570 Novatek.xml", &quPaperValues::use6570},
    };
    for (const Case& c : cases)
    {
        quPaperValues expected;
        (expected.*c.preset)();
        // The expected paper has zero offsets, so equality also shows that loading one of these
        // files replaces the offsets 10 and 20 set here.
        quPaperValues loaded = numbered();
        ASSERT_TRUE(quPaper_loadFile(quTest::sourceDir() + "/sample/Paper/" + c.file, loaded)) << c.file;
        EXPECT_EQ(loaded, expected) << c.file;
    }
}

TEST(PaperValues, CalibrationKeysFollowTheFifteenWithUnitsAndRanges)
{
    struct Row { const char* caption; const char* unit; const char* key; int min, max, missing; };
    // Unlike the fifteen, these fields have a lower bound and their own value for an absent key. A
    // scale has to fall back to 100 percent, not to 0.
    const Row rows[] = {
        {"Print Offset X", "1/100 inch", "print_offset_x", -100, 100, 0},
        {"Print Offset Y", "1/100 inch", "print_offset_y", -100, 100, 0},
        {"Print Scale X", "%", "print_scale_x", 80, 120, 100},
        {"Print Scale Y", "%", "print_scale_y", 80, 120, 100},
    };
    ASSERT_EQ(quPaper_calibrationFields().size(), std::size(rows));
    quPaperValues v;
    for (size_t i = 0; i < std::size(rows); ++i)
    {
        const quPaperCalibrationField& f = quPaper_calibrationFields()[i];
        EXPECT_STREQ(f.caption, rows[i].caption);
        EXPECT_STREQ(f.unit, rows[i].unit);
        EXPECT_STREQ(f.key, rows[i].key);
        EXPECT_EQ(f.minValue, rows[i].min);
        EXPECT_EQ(f.maxValue, rows[i].max);
        EXPECT_EQ(f.missingValue, rows[i].missing);
        EXPECT_EQ(v.*f.member, rows[i].missing) << "a new paper is not calibrated";
    }
    EXPECT_FALSE(v.isCalibrated());
    // The numbers are mere markers to match members with table entries. Assigning a member applies
    // no range, so scales of 3 and 4 are kept as they are.
    v.printOffsetX = 1;
    v.printOffsetY = 2;
    v.printScaleX = 3;
    v.printScaleY = 4;
    EXPECT_EQ(v.*quPaper_calibrationFields()[0].member, 1);
    EXPECT_EQ(v.*quPaper_calibrationFields()[1].member, 2);
    EXPECT_EQ(v.*quPaper_calibrationFields()[2].member, 3);
    EXPECT_EQ(v.*quPaper_calibrationFields()[3].member, 4);
}

TEST(PaperValues, FileWithoutCalibrationReadsNoneAndSavingWritesItAfterTheFifteen)
{
    quTest::TempDir dir;
    // A paper file as written before calibration existed: the 5167 stock.
    const wxString old = quTest::sourceDir() + "/sample/Paper/5167 Zudiz.xml";
    // The test rests on this file having no calibration keys; if it were saved again with them,
    // this check would fail first.
    EXPECT_EQ(quTest::readFile(old).find("print_"), std::string::npos);
    quPaperValues v = numbered();
    // Stale calibration is planted here so that the load has to overwrite it with 0 and 100.
    v.printOffsetX = 7;
    v.printScaleY = 90;
    ASSERT_TRUE(quPaper_loadFile(old, v));
    EXPECT_EQ(v.printOffsetX, 0);
    EXPECT_EQ(v.printOffsetY, 0);
    EXPECT_EQ(v.printScaleX, 100);
    EXPECT_EQ(v.printScaleY, 100);
    EXPECT_FALSE(v.isCalibrated());

    // Saved again: the fifteen as before, then the four, in their order.
    v.printOffsetX = 10;
    v.printOffsetY = -5;
    v.printScaleX = 101;
    const wxString path = dir.file("again.xml");
    ASSERT_TRUE(quPaper_saveFile(path, v));
    const std::string text = quTest::readFile(path);
    // cols is the last of the fifteen, so searching onward from it shows that the four calibration
    // elements come after them.
    const size_t cols = text.find("<cols val=\"4\" />");
    ASSERT_NE(cols, std::string::npos) << text;
    size_t at = cols;
    for (const char* element : {"<print_offset_x val=\"10\" />", "<print_offset_y val=\"-5\" />",
                                "<print_scale_x val=\"101\" />", "<print_scale_y val=\"100\" />"})
    {
        const size_t found = text.find(element, at);
        ASSERT_NE(found, std::string::npos) << element << " after the fifteen in\n" << text;
        at = found;
    }
    // The element is 27 characters long, so 28 leaves exactly one character, the line break,
    // before the closing tag. Nothing else may follow the four.
    EXPECT_EQ(text.find("</quPaper>"), text.find("<print_scale_y val=\"100\" />") + 28) << text;
    quPaperValues back;
    ASSERT_TRUE(quPaper_loadFile(path, back));
    EXPECT_EQ(back, v);
    EXPECT_TRUE(back.isCalibrated());
}

TEST(PaperValues, CalibrationOutsideItsRangeIsHeldInRange)
{
    quTest::TempDir dir;
    const wxString path = dir.write("wild.xml",
        "<quPaper><print_offset_x val=\"-500\"/><print_offset_y val=\"101\"/>"
        "<print_scale_x val=\"0\"/><print_scale_y val=\"250\"/></quPaper>");
    quPaperValues v;
    ASSERT_TRUE(quPaper_loadFile(path, v));
    // Values out of range are moved to the nearest bound and the load still succeeds. A scale of 0
    // that is present becomes 80, whereas an absent one reads as 100.
    EXPECT_EQ(v.printOffsetX, -100);
    EXPECT_EQ(v.printOffsetY, 100);
    EXPECT_EQ(v.printScaleX, 80);
    EXPECT_EQ(v.printScaleY, 120);
}

TEST(PaperValues, PresetsKeepThePrinterCalibration)
{
    for (auto preset : {&quPaperValues::use5167, &quPaperValues::use5160, &quPaperValues::use6570})
    {
        quPaperValues v;
        // All four differ from the defaults 0 and 100, so a preset that reset the calibration
        // would be noticed.
        v.printOffsetX = 12;
        v.printOffsetY = -3;
        v.printScaleX = 99;
        v.printScaleY = 102;
        (v.*preset)();
        EXPECT_EQ(v.printOffsetX, 12);
        EXPECT_EQ(v.printOffsetY, -3);
        EXPECT_EQ(v.printScaleX, 99);
        EXPECT_EQ(v.printScaleY, 102);
    }
}

TEST(PaperValues, PrintedLinesOfALabelLinesValue)
{
    struct Case { int labelLines, printed; };
    // The count is held between 3 and 6: 0 gives 3, 5 stays 5 and 7 gives 6. The stored labelLines
    // may lie outside that, as its field allows up to 100.
    const Case cases[] = {{-1, 3}, {0, 3}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 6}, {100, 6}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(quPaper_printedLines(c.labelLines), c.printed) << c.labelLines;
        quPaperValues v;
        v.labelLines = c.labelLines;
        EXPECT_EQ(v.printedLines(), c.printed);
    }
}
