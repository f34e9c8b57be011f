/*
 * Builds label lists from plain input values and from ticked records, and checks the labels'
 * texts, order and number. A test adds records to the shared per-column lists through the
 * fixture's helpers, sets options in one input object, builds, and compares the result with labels
 * written out by hand. The record lists outlive a test, so the fixture clears them before and
 * after each one. Parameterized suites run the same check over water types, gown marks, form
 * counts and page offsets. The page tests also hold the list against the sheet layout's own
 * arithmetic, so that both agree on where a page starts.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <ostream>
#include <string>
#include <vector>
#include <wx/datetime.h>

#include "labels/quPrintM.h"
#include "model/quLists.h"
#include "labels/quSheetLayout.h"

// Shows a label in failure messages: left texts, right texts, date.
void PrintTo(const quPrint& label, std::ostream* os)
{
    *os << "L[";
    // The bar is written before each line but the first, so empty lines still show and a text on
    // the wrong line can be told from a missing one.
    for (int i = 0; i < quPrint::LINES; ++i)
        *os << (i ? "|" : "") << label.getLineLeft(i).utf8_str();
    *os << "] R[";
    for (int i = 0; i < quPrint::LINES; ++i)
        *os << (i ? "|" : "") << label.getLineRight(i).utf8_str();
    *os << "] D[" << label.getDate().utf8_str() << "]";
}

namespace
{
using Kind = quKind;

std::string str(const wxString& s)
{
    return std::string(s.utf8_str());
}

// A label from its left texts, the right texts of lines 0 to 2 and the date.
quPrint label(std::vector<const char*> left, std::vector<const char*> right = {}, const char* date = "")
{
    quPrint p;
    for (size_t i = 0; i < left.size(); ++i)
        p.setLineLeft(static_cast<int>(i), left[i]);
    for (size_t i = 0; i < right.size(); ++i)
        p.setLineRight(static_cast<int>(i), right[i]);
    p.setDate(date);
    return p;
}

// A label with nothing set, which is what the build puts on the cells it leaves empty to reach the
// end of a page.
const quPrint BLANK;
// How the sampling date set in SetUp(), 7 March 2009, reads on a label: month, day, two-digit
// year.
const char* const DATE = "3/7/09";

// Empties columns 0 to 3 of one kind. The lists are shared through instance(), so records left
// there would turn up in the next test's labels.
template <class List>
void clearKind()
{
    for (int c = 0; c < 4; ++c)
    {
        List* list = List::instance(c);
        list->reset();
        list->free(0);
    }
}

// Label generation on plain values, with records in the real lists.
class LabelRules : public ::testing::Test
{
protected:
    // Also run by TearDown(), so it must work on lists that are already filled as well as on empty
    // ones.
    void SetUp() override
    {
        clearKind<quSurfaceM>();
        clearKind<quAirM>();
        clearKind<quWFIM>();
        clearKind<quSampleM>();
        clearKind<quGownM>();
        in.date = wxDateTime(7, wxDateTime::Mar, 2009);
        in.autoclaveExpDate = wxDateTime(10, wxDateTime::Mar, 2010);
        in.paper.use5167(); // 20 rows x 4 columns, 3 label lines
    }
    void TearDown() override
    {
        // The lists outlive the fixture, so the last test's records are removed for whatever runs
        // next in the same program.
        SetUp();
    }

    // Appends a record to a column's list and ticks its row.
    void tick(Kind kind, int column, int row)
    {
        // The ticks are kept apart from the records, by kind, column and row. The vector grows
        // just as far as the row needs, with the rows between unticked: ticking row 3 of an empty
        // column gives false, false, false, true. No record has to exist at that row.
        std::vector<bool>& t = in.ticks[kind][column];
        if (static_cast<int>(t.size()) <= row)
            t.resize(row + 1, false);
        t[row] = true;
    }
    void surface(int column, const char* line0, bool mf = false, bool ticked = true)
    {
        // The new record is taken to be the last in its column, so its row is size() - 1. With
        // ticked false the vector is not grown and may stay shorter than the list, a state the
        // build has to cope with too.
        quSurfaceM* list = quSurfaceM::instance(column);
        list->createSurface(-1, line0, "s1", "s2", "s3", "s4", "s5", mf, false, false);
        if (ticked)
            tick(quKIND_SURFACE, column, list->size() - 1);
    }
    void air(int column, const char* line0, bool mf = false)
    {
        quAirM* list = quAirM::instance(column);
        list->createAir(-1, line0, mf, false);
        tick(quKIND_AIR, column, list->size() - 1);
    }
    void water(int column, const char* port, int type, bool workOrder)
    {
        quWFIM* list = quWFIM::instance(column);
        list->add(-1, port, type, workOrder, false, false);
        tick(quKIND_WFI, column, list->size() - 1);
    }
    void sample(int column, const char* name, int dept, int storage, int number)
    {
        quSampleM* list = quSampleM::instance(column);
        // The fixed texts L9 and I4 come back in the tests as "Lot: L9" and "Item: I4".
        list->createSample(-1, name, "L9", "I4", dept, storage, number, false, false);
        tick(quKIND_SAMPLE, column, list->size() - 1);
    }
    void gown(int column, const char* name, bool mf = false)
    {
        quGownM* list = quGownM::instance(column);
        list->add(-1, name, mf, false, false);
        tick(quKIND_GOWN, column, list->size() - 1);
    }

    // Returns copies, so a test can keep the labels of one build while the next replaces the
    // content of list. The result of create() is not looked at here; the test of the label limit
    // calls create() itself.
    std::vector<quPrint> build()
    {
        list.create(in);
        std::vector<quPrint> out;
        for (int i = 0; i < list.size(); ++i)
            out.push_back(*list.get(i));
        return out;
    }
    // Reads the list as the last build left it, so build() has to be called first.
    std::vector<std::string> leftTexts(int line)
    {
        std::vector<std::string> out;
        for (int i = 0; i < list.size(); ++i)
            out.push_back(str(list.get(i)->getLineLeft(line)));
        return out;
    }

    // Options stay set from one build to the next within a test, so a later build differs from the
    // one before just by the fields changed in between.
    quLabelInputs in;
    quPrintM list;
};
} // namespace

// Repeating an empty pass gives nothing either, as long as passes do not have to start on a new
// page.
TEST_F(LabelRules, NothingTickedGivesAnEmptyList)
{
    surface(0, "unticked", false, false);
    in.repeatNumTimes = 3;
    EXPECT_TRUE(build().empty());
}

// Column 2 is filled first but its label comes last: the order is by column, then by row. Column 0
// has its rows 0 and 2 ticked, which with the one of column 2 makes three labels.
TEST_F(LabelRules, SurfaceLabelsCarryTheirLinesDateAndMediaFillMark)
{
    surface(2, "late column");
    surface(0, "plain", false);
    surface(0, "skipped", true, false);
    surface(0, "flagged", true);
    // A tick past the end of the list has no record and is skipped.
    tick(quKIND_SURFACE, 1, 3);

    // The mark needs both this switch and the record's own flag, so "plain" stays without it.
    in.mediaFill = true;
    std::vector<quPrint> labels = build();
    ASSERT_EQ(labels.size(), 3u);
    EXPECT_EQ(labels[0], label({"plain", "s1", "s2", "s3", "s4", "s5"}, {}, DATE));
    EXPECT_EQ(labels[1], label({"flagged", "s1", "s2", "s3", "s4", "s5"}, {"", "", "(MF)"}, DATE));
    EXPECT_EQ(labels[2], label({"late column", "s1", "s2", "s3", "s4", "s5"}, {}, DATE));

    // With the switch off the flag of "flagged" leaves no trace, and noDate leaves the date empty.
    in.mediaFill = false;
    in.noDate = true;
    labels = build();
    EXPECT_EQ(labels[1], label({"flagged", "s1", "s2", "s3", "s4", "s5"}));
}

TEST_F(LabelRules, AirLabelsHaveStartAndEndLines)
{
    air(0, "Fill room", true);
    air(3, "Airlock", false);
    in.mediaFill = true;
    // Blanks take the place of the day, to be filled in by hand, while month and year stay
    // printed.
    in.noDay = true;
    const std::vector<quPrint> labels = build();
    ASSERT_EQ(labels.size(), 2u);
    const char* date = "3/     /09";
    EXPECT_EQ(labels[0], label({"Fill room", "Start_________By________", "End _________By________"},
                               {"", "", "(MF)"}, date));
    EXPECT_EQ(labels[1],
              label({"Airlock", "Start_________By________", "End _________By________"}, {}, date));
}

namespace
{
struct WaterCase
{
    int type;
    // Whether the record asks for the work order number on its labels.
    bool workOrder;
    // Left texts of lines 0 to 2 of each label, in order.
    std::vector<std::vector<const char*>> labels;
};

// Joins the parameter to the fixture, so the TEST_P body can use the record helpers and the inputs
// directly.
class WaterLabels : public ::testing::WithParamInterface<WaterCase>, public LabelRules
{
};
// GoogleTest finds this by argument-dependent lookup, so it has to stand in the namespace of
// WaterCase. Without it a failed case would be shown as raw bytes.
void PrintTo(const WaterCase& c, std::ostream* os)
{
    *os << "type " << c.type << (c.workOrder ? " with" : " without") << " work order";
}

const char* const WFI = "WFI System Sample";
const char* const STEAM = "Clean Steam Sample";
const char* const MQC = "Dept: MQC, 2-8 deg C";
const char* const AQC = "Dept: AQC, R.T.";
} // namespace

TEST_P(WaterLabels, TypeSelectsTheLabels)
{
    const WaterCase& c = GetParam();
    water(1, "P", c.type, c.workOrder);
    // Set for the cases without a work order too, to show that the number stays off the labels
    // unless the record asks for it. The PEP label of type 1 is the exception: it reads "PEP 123"
    // either way.
    in.wo = "123";
    const std::vector<quPrint> labels = build();
    ASSERT_EQ(labels.size(), c.labels.size());
    for (size_t i = 0; i < labels.size(); ++i)
        EXPECT_EQ(labels[i], label(c.labels[i], {}, DATE)) << "label " << i;
    // The flag follows the record even where the type gives no label, as with type 5.
    EXPECT_EQ(list.getWO(), c.workOrder);
}

// Types 0 to 4 give 2, 5, 5, 1 and 1 labels. Type 1 has two for MQC, two for AQC and the PEP one;
// type 2 has four for AQC and then one for MQC. The values 5 and -1 lie outside the known types
// and give none.
INSTANTIATE_TEST_SUITE_P(
    Types, WaterLabels,
    ::testing::Values(
        WaterCase{0, true, {{"P 123", WFI, MQC}, {"P 123", WFI, MQC}}},
        WaterCase{0, false, {{"P", WFI, MQC}, {"P", WFI, MQC}}},
        WaterCase{1,
                  true,
                  {{"P 123", WFI, MQC},
                   {"P 123", WFI, MQC},
                   {"P 123", WFI, AQC},
                   {"P 123", WFI, AQC},
                   {"PEP 123", WFI, AQC}}},
        WaterCase{1,
                  false,
                  {{"P", WFI, MQC}, {"P", WFI, MQC}, {"P", WFI, AQC}, {"P", WFI, AQC}, {"PEP 123", WFI, AQC}}},
        WaterCase{2,
                  true,
                  {{"P 123", STEAM, AQC},
                   {"P 123", STEAM, AQC},
                   {"P 123", STEAM, AQC},
                   {"P 123", STEAM, AQC},
                   {"P 123", STEAM, MQC}}},
        WaterCase{2,
                  false,
                  {{"P", STEAM, AQC}, {"P", STEAM, AQC}, {"P", STEAM, AQC}, {"P", STEAM, AQC}, {"P", STEAM, MQC}}},
        WaterCase{3, true, {{"P 123", "Drinking Water", MQC}}},
        WaterCase{3, false, {{"P", "Drinking Water", MQC}}},
        WaterCase{4, true, {{"P 123", "RO System Sample", MQC}}},
        WaterCase{4, false, {{"P", "RO System Sample", MQC}}},
        WaterCase{5, true, {}},
        WaterCase{-1, false, {}}));

TEST_F(LabelRules, EachWaterRecordSetsItsOwnWorkOrderFlag)
{
    water(0, "A", 3, false);
    water(0, "B", 3, true);
    water(1, "C", 4, false);
    in.wo = "77";
    build();
    EXPECT_EQ(leftTexts(0), (std::vector<std::string>{"A", "B 77", "C"}));
    // C is built last and has no work order, so the true of B must not stick.
    EXPECT_FALSE(list.getWO());
}

TEST_F(LabelRules, GenericSampleLabelsAreNumberedFromOne)
{
    // The last argument is the number of labels: 3 + 0 + 1 gives the four below, and the numbering
    // starts again at 1 for "Rinse".
    sample(0, "Buffer", 1, 1, 3);
    sample(0, "Nothing", 1, 1, 0);
    sample(2, "Rinse", 0, 0, 1);
    const std::vector<quPrint> labels = build();
    ASSERT_EQ(labels.size(), 4u);
    const std::string init = "Init:" + std::string(12, ' ');
    for (int k = 0; k < 3; ++k)
    {
        EXPECT_EQ(str(labels[k].getLine0Left()), "Buffer " + std::to_string(k + 1));
        EXPECT_EQ(str(labels[k].getLine1Left()), "Lot: L9  ");
        EXPECT_EQ(str(labels[k].getLine1Right()), "Item: I4");
        EXPECT_EQ(str(labels[k].getLine2Left()), init + "MQC 2-8C");
        EXPECT_EQ(str(labels[k].getLine2Right()), DATE);
        EXPECT_TRUE(labels[k].getDate().empty());
    }
    // Department 0 and storage 0 read "AQC RT", where 1 and 1 above read "MQC 2-8C".
    EXPECT_EQ(str(labels[3].getLine0Left()), "Rinse 1");
    EXPECT_EQ(str(labels[3].getLine2Left()), init + "AQC RT");
}

namespace
{
struct GownCase
{
    bool mediaFill;
    // 0 gives one set of plates without "(A)", 1 gives a plain set followed by one with "(A)", and
    // 2 gives just the set with "(A)".
    int anaerobe;
    // Expected line 2 right texts of gown A (media-fill flag set) and B.
    std::vector<const char*> marksA;
    // Needs as many entries as marksA, because the test takes the number of sets from marksA and
    // uses it as the index here too.
    std::vector<const char*> marksB;
};

class GownLabels : public ::testing::WithParamInterface<GownCase>, public LabelRules
{
};
void PrintTo(const GownCase& c, std::ostream* os)
{
    *os << "media fill " << c.mediaFill << ", anaerobe choice " << c.anaerobe;
}
} // namespace

TEST_P(GownLabels, SevenSitesPerGownWithMarks)
{
    const GownCase& c = GetParam();
    gown(1, "A", true);
    gown(1, "B", false);
    in.mediaFill = c.mediaFill;
    in.anaerobeChoice = c.anaerobe;
    const std::vector<quPrint> labels = build();
    // Seven sites for each set of marks. With two sets a gown has 14 labels and both gowns 28.
    const size_t perGown = 7 * c.marksA.size();
    ASSERT_EQ(labels.size(), 2 * perGown);
    for (size_t i = 0; i < labels.size(); ++i)
    {
        const bool isA = i < perGown;
        // With 14 labels per gown, label 24 belongs to B: 24 % 14 = 10 and 10 / 7 = 1, the second
        // set, at site 24 % 7 = 3.
        const size_t set = (i % perGown) / 7;
        const char* mark = isA ? c.marksA[set] : c.marksB[set];
        // The temporary string behind c_str() lives to the end of the full expression, and so
        // through the whole call of label().
        EXPECT_EQ(labels[i], label({isA ? "A" : "B", str(quPrintM::s_raGown[i % 7]).c_str()},
                                   {"", "", mark}, DATE))
            << "label " << i;
    }
    // The loop takes its expected site names from s_raGown itself and would not notice a changed
    // table, so the first and last names are written out here.
    EXPECT_EQ(str(labels[0].getLine1Left()), "1 - Glove, Right");
    EXPECT_EQ(str(labels[6].getLine1Left()), "7 - Mask / Halvern");
}

INSTANTIATE_TEST_SUITE_P(Choices, GownLabels,
                         ::testing::Values(GownCase{true, 0, {"(MF)"}, {""}},
                                           GownCase{false, 0, {""}, {""}},
                                           GownCase{false, 1, {"", "(A)"}, {"", "(A)"}},
                                           GownCase{true, 1, {"(MF)", "(MF)(A)"}, {"", "(A)"}},
                                           GownCase{true, 2, {"(MF)(A)"}, {"(A)"}},
                                           GownCase{false, 2, {"(A)"}, {"(A)"}}));

TEST_F(LabelRules, ExtraAirsFollowTheFourthAirColumn)
{
    air(0, "air0");
    air(3, "air3");
    water(0, "P", 3, false);
    in.extra = true;
    // The count has an effect just while extra is on; below it keeps its value of 2 and adds
    // nothing.
    in.extraAirs = 2;
    in.mediaFill = true;
    const std::vector<quPrint> labels = build();
    EXPECT_EQ(leftTexts(0), (std::vector<std::string>{"air0", "air3", "Room______Set_____",
                                                      "Room______Set_____", "P"}));
    // An extra air has no record and so no flag of its own: the media-fill switch alone marks it.
    EXPECT_EQ(labels[2], label({"Room______Set_____", "Start_________By________", "End _________By________"},
                               {"", "", "(MF)"}, DATE));

    in.extra = false;
    build();
    EXPECT_EQ(leftTexts(0), (std::vector<std::string>{"air0", "air3", "P"}));
}

TEST_F(LabelRules, ExtraGownsAndRandomPlatesFollowTheFourthGownColumn)
{
    gown(0, "g0");
    gown(3, "g3");
    in.extra = true;
    in.extraGowns = 1;
    in.randomGloves = 2;
    in.randomGoggles = 1;
    in.anaerobeChoice = 2; // does not apply to extra and random plates
    in.genericSampleNum = 1;
    in.paper.labelLines = 6;
    std::vector<quPrint> labels = build();
    // In order: g0 at 0, g3 at 7, the extra gown at 14, two pairs of gloves at 21, the goggle at
    // 25 and the generic form at 26. The indexes below rest on these starts.
    ASSERT_EQ(labels.size(), 7u + 7u + 7u + 4u + 1u + 1u);
    EXPECT_EQ(str(labels[13].getLine0Left()), "g3");
    for (int j = 0; j < 7; ++j)
        EXPECT_EQ(labels[14 + j], label({"", str(quPrintM::s_raGown[j]).c_str()}, {}, DATE));
    // Each random glove count gives a right and a left label, so 2 gives right, left, right, left.
    const char* gloves[] = {"VR1 - Random Glove, Right", "VR2 - Random Glove, Left"};
    for (int j = 0; j < 4; ++j)
        EXPECT_EQ(labels[21 + j], label({"", gloves[j % 2]}, {}, DATE));
    EXPECT_EQ(labels[25], label({"", "VR3 - Random Goggle"}, {}, DATE));
    EXPECT_EQ(str(labels[26].getLine1Left()), "[BB][Conc][TOC][Cond][BF][LAL]");

    // Extra and random plates have no record flag, so the switch is enough to mark them.
    in.mediaFill = true;
    labels = build();
    EXPECT_EQ(str(labels[14].getLine2Right()), "(MF)");
    EXPECT_EQ(str(labels[21].getLine2Right()), "(MF)");
    EXPECT_EQ(str(labels[25].getLine2Right()), "(MF)");

    // Turns off the random plates as well as the extra gown; two gowns of 7 and the generic form
    // remain.
    in.extra = false;
    EXPECT_EQ(build().size(), 14u + 1u);
}

TEST_F(LabelRules, KindsFollowTheBuildOrder)
{
    // The records are added in the reverse of the expected order, so the result can come from the
    // build alone and not from the order of adding.
    gown(0, "gown");
    sample(0, "sample", 0, 0, 1);
    water(0, "water", 3, false);
    air(0, "air");
    surface(0, "surface");
    in.autoclaveLabelNum = 1;
    in.autoclaveCode = "K";
    in.genericSampleNum = 1;
    // More than 5 lines put a generic form on one label; the 3 lines of the paper chosen in
    // SetUp() would give two and move the autoclave label.
    in.paper.labelLines = 6;
    build();
    const std::vector<std::string> first = leftTexts(0);
    // The gown takes indexes 4 to 10, one for each of its 7 sites, which puts the generic form at
    // 11 and the autoclave label at 12.
    ASSERT_EQ(first.size(), 1u + 1u + 1u + 1u + 7u + 1u + 1u);
    EXPECT_EQ(first[0], "surface");
    EXPECT_EQ(first[1], "air");
    EXPECT_EQ(first[2], "water");
    EXPECT_EQ(first[3], "sample 1");
    EXPECT_EQ(first[4], "gown");
    EXPECT_EQ(first[10], "gown");
    EXPECT_EQ(first[11], ""); // the generic form's first line is empty
    EXPECT_EQ(str(list.get(11)->getLine1Left()), "[BB][Conc][TOC][Cond][BF][LAL]");
    EXPECT_EQ(first[12], "Code: K");
}

namespace
{
struct FormCase
{
    int choice; // 0 labels, 1 pages
    // Forms or pages, as choice says; a form can take two labels.
    int count;
    int rows;
    int cols;
    // Up to 5 lines a form is split over two labels, above that it fits on one.
    int lines;
    int labels;
};

class GenericForms : public ::testing::WithParamInterface<FormCase>, public LabelRules
{
};
void PrintTo(const FormCase& c, std::ostream* os)
{
    *os << (c.choice ? "pages " : "labels ") << c.count << " on " << c.rows << " x " << c.cols << ", "
        << c.lines << " lines";
}
} // namespace

// For choice 1 the pages are turned into cells and then into whole forms: 3 x 3 cells with 3 lines
// hold 9 / 2 = 4 forms, so 8 labels and one cell unused. For choice 0, 3 forms give 6 labels at 3
// lines and 3 labels at 6 lines.
TEST_P(GenericForms, CountInFormsOrWholePages)
{
    const FormCase& c = GetParam();
    in.genericSampleChoice = c.choice;
    in.genericSampleNum = c.count;
    in.paper.rows = c.rows;
    in.paper.cols = c.cols;
    in.paper.labelLines = c.lines;
    const std::vector<quPrint> labels = build();
    ASSERT_EQ(static_cast<int>(labels.size()), c.labels);
    if (labels.empty())
        return;
    const quPrint six = label({"", "[BB][Conc][TOC][Cond][BF][LAL]", "Sample:____In Process: [Y][N]",
                               "CPR/Lot:________Item:_______", "Init/Date:________/__________",
                               "Dept:[MQC] [AQC]   [RT] [2-8]"});
    const quPrint top = label({"", "[BB][Conc][TOC][Cond][BF][LAL]", "Sample:____In Process: [Y][N]"});
    const quPrint bottom = label({"CPR/Lot:________Item:_______", "Init/Date:________/__________",
                                  "Dept:[MQC] [AQC]   [RT] [2-8]"});
    for (size_t i = 0; i < labels.size(); ++i)
    {
        // A split form puts its halves next to each other, so even indexes hold the top and odd
        // ones the bottom.
        if (c.lines <= 5)
            EXPECT_EQ(labels[i], i % 2 == 0 ? top : bottom) << "label " << i;
        else
            EXPECT_EQ(labels[i], six) << "label " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, GenericForms,
                         ::testing::Values(FormCase{1, 2, 20, 4, 3, 160}, // 80 two-label forms
                                           FormCase{1, 2, 20, 4, 6, 160}, // 160 one-label forms
                                           FormCase{1, 2, 20, 4, 5, 160},
                                           FormCase{0, 3, 20, 4, 3, 6},
                                           FormCase{0, 3, 20, 4, 6, 3},
                                           FormCase{1, 1, 3, 3, 3, 8}, // 9 cells: 4 whole forms
                                           FormCase{1, 1, 0, 4, 3, 0},
                                           FormCase{0, 0, 20, 4, 3, 0},
                                           FormCase{0, -2, 20, 4, 6, 0}));

TEST_F(LabelRules, AutoclaveLabelsWithAndWithoutSterilizationDate)
{
    in.autoclaveCode = "AC-1";
    in.autoclaveLabelNum = 1;
    // Mode 1 counts pages: one page of 10 x 3 cells gives 30 labels. Mode 0, used further down,
    // counts single labels.
    in.autoclaveLabelMode = 1;
    in.paper.use5160(); // 10 rows x 3 columns
    in.noDate = true;   // the sampling date options do not apply

    std::vector<quPrint> labels = build();
    ASSERT_EQ(labels.size(), 30u);
    for (const quPrint& l : labels)
        EXPECT_EQ(l, label({"Code: AC-1", "Exp Date: 3/10/10"}));

    in.autoclaveSterDate = true;
    labels = build();
    ASSERT_EQ(labels.size(), 30u);
    for (const quPrint& l : labels)
        EXPECT_EQ(l, label({"Code: AC-1", "Ster Date: 2/10/10", "Exp Date: 3/10/10"}));

    in.autoclaveLabelMode = 0;
    in.autoclaveLabelNum = 2;
    EXPECT_EQ(build().size(), 2u);
    in.autoclaveLabelNum = 0;
    EXPECT_EQ(build().size(), 0u);
}

TEST_F(LabelRules, RepeatCountRunsIdenticalPasses)
{
    surface(0, "s");
    gown(2, "g");
    // Counts the passes after the first: 1 + 2 = 3 passes, each of one surface and seven gown
    // labels.
    in.repeatNumTimes = 2;
    const std::vector<quPrint> labels = build();
    ASSERT_EQ(labels.size(), 3u * 8u);
    for (size_t i = 8; i < labels.size(); ++i)
        EXPECT_EQ(labels[i], labels[i % 8]) << "label " << i;

    // -1 leaves no pass at all, so even with a new page for each pass there is no page to fill up.
    in.repeatNumTimes = -1;
    in.repeatOnNewPage = true;
    EXPECT_TRUE(build().empty());
}

TEST_F(LabelRules, RebuildingReplacesTheList)
{
    surface(0, "s");
    build();
    build();
    // Two builds of one record leave one label; a list that was added to would have two.
    EXPECT_EQ(list.size(), 1);
}

namespace
{
struct NewPageCase
{
    int perPass; // labels of one pass (one-label forms)
    // Passes after the first, so passStarts has repeat + 1 entries.
    int repeat;
    // Columns left free at the left of the first page; offsetY is the same for rows at the top.
    // Later pages use the whole grid.
    int offsetX;
    int offsetY;
    // First label of every pass, and the length of the whole list.
    std::vector<int> passStarts;
    int total;
};

class RepeatOnNewPage : public ::testing::WithParamInterface<NewPageCase>, public LabelRules
{
};
void PrintTo(const NewPageCase& c, std::ostream* os)
{
    *os << c.perPass << " labels per pass, repeat " << c.repeat << ", offsets " << c.offsetX << ","
        << c.offsetY;
}
} // namespace

// The expected list is a map of blank cells with the passes cut out of it. With a row offset of 1
// the first page has 79 places: label 0 is the first pass, 1 to 78 are blank, 79 is the second
// pass, and the total is 79 + 80 = 159.
TEST_P(RepeatOnNewPage, EveryPassStartsANewSheet)
{
    const NewPageCase& c = GetParam();
    in.paper.labelLines = 6; // one label per form, 80 cells
    in.genericSampleNum = c.perPass;
    in.repeatNumTimes = c.repeat;
    in.repeatOnNewPage = true;
    in.paper.offsetX = c.offsetX;
    in.paper.offsetY = c.offsetY;
    const std::vector<quPrint> labels = build();
    ASSERT_EQ(static_cast<int>(labels.size()), c.total);
    // Starts as blank throughout; the loops then clear the places each pass fills.
    std::vector<bool> blank(c.total, true);
    for (int start : c.passStarts)
        for (int i = start; i < start + c.perPass && i < c.total; ++i)
            blank[i] = false;
    for (int i = 0; i < c.total; ++i)
        EXPECT_EQ(labels[i] == BLANK, blank[i]) << "label " << i;
}

// Totals are the places on the first page plus 80 for each further page. Passes of 80 fill 0 to
// 79, leave 80 to 159 blank and start again at 160, which gives 320.
INSTANTIATE_TEST_SUITE_P(
    Passes, RepeatOnNewPage,
    ::testing::Values(
        // An empty pass still fills one whole page.
        NewPageCase{0, 0, 0, 0, {0}, 80},
        NewPageCase{1, 1, 0, 0, {0, 80}, 160},
        // A pass that fills its page exactly is followed by a blank page.
        NewPageCase{80, 1, 0, 0, {0, 160}, 320},
        NewPageCase{81, 0, 0, 0, {0}, 160},
        // The first page starts at row 1: it holds 79 labels.
        NewPageCase{1, 1, 0, 1, {0, 79}, 159},
        // The first page starts at column 1: 60 labels.
        NewPageCase{1, 1, 1, 0, {0, 60}, 140},
        // A row offset below the grid leaves column 1 empty too.
        NewPageCase{1, 1, 1, 25, {0, 40}, 120},
        // A column offset right of the grid leaves the whole first page empty.
        NewPageCase{1, 1, 4, 0, {0, 80}, 160}));

// A page without cells can never be filled, so the padding has to be left out instead of looping
// or dividing by zero. What remains is one surface label for each of the two passes.
TEST_F(LabelRules, RepeatOnNewPageWithoutCellsAddsNothing)
{
    surface(0, "s");
    in.repeatNumTimes = 1;
    in.repeatOnNewPage = true;
    in.paper.rows = 0;
    EXPECT_EQ(build().size(), 2u);
    in.paper.rows = 20;
    in.paper.cols = 0;
    in.paper.offsetX = 2;
    EXPECT_EQ(build().size(), 2u);
}

TEST_F(LabelRules, NothingTickedWithRepeatOnNewPageFillsOnePagePerPass)
{
    in.repeatOnNewPage = true;
    std::vector<quPrint> labels = build();
    ASSERT_EQ(labels.size(), 80u);
    for (const quPrint& l : labels)
        EXPECT_EQ(l, BLANK);
    // Three passes of one blank page each: 3 x 80.
    in.repeatNumTimes = 2;
    EXPECT_EQ(build().size(), 240u);
}

// The printout's own page arithmetic agrees: with "Repeat On New Page" every
// pass after the first starts on the first cell of a page, and the list ends
// at the end of a page, whatever the first-page offsets.
TEST_F(LabelRules, RepeatedPassesStartWhereThePrintoutStartsAPage)
{
    in.paper.labelLines = 6; // one label per form
    in.repeatNumTimes = 2;
    in.repeatOnNewPage = true;
    for (bool wide : {true, false})
    {
        if (wide)
            in.paper.use5167(); // 20 x 4
        else
            in.paper.use5160(); // 10 x 3
        // Choosing a paper brings its own number of label lines, so the 6 has to be set after it.
        in.paper.labelLines = 6;
        // Made before the offsets are set; the loops hand those to each call instead, so one
        // layout serves all the offsets of a paper.
        const quSheetLayout layout(in.paper);
        // 80 fills a page of the 20 x 4 paper exactly and 30 one of the 10 x 3 paper, while 95
        // runs over a page on both. The offsets reach from none to past the grid: column 3 is
        // still on the wide paper but off the narrow one.
        for (int perPass : {1, 7, 30, 80, 95})
            for (int ox : {0, 1, 2, 3, 7})
                for (int oy : {0, 1, 9, 19, 25})
                {
                    SCOPED_TRACE(::testing::Message() << "rows " << in.paper.rows << " pass " << perPass
                                                      << " offsets " << ox << "," << oy);
                    in.genericSampleNum = perPass;
                    in.paper.offsetX = ox;
                    in.paper.offsetY = oy;
                    build();
                    const int total = list.size();
                    const int pages = layout.pageCount(total, ox, oy);
                    // The first label of the page after the last equals the length of the list
                    // just when the last page is full.
                    EXPECT_EQ(layout.firstLabel(pages, ox, oy), total) << "list ends inside a page";
                    // Starts of the pages, and of the passes (a form after a blank).
                    std::vector<int> pageStarts;
                    for (int p = 1; p < pages; ++p)
                        pageStarts.push_back(layout.firstLabel(p, ox, oy));
                    int passes = 1;
                    // A pass shows as a form right after a blank. That works because even a pass
                    // that fills its page is followed by a blank page, while a pass running on to
                    // a second page has no blank inside it. The first pass has nothing before it,
                    // so the count starts at 1.
                    for (int i = 1; i < total; ++i)
                        if (!(*list.get(i) == BLANK) && *list.get(i - 1) == BLANK)
                        {
                            ++passes;
                            EXPECT_NE(std::find(pageStarts.begin(), pageStarts.end(), i), pageStarts.end())
                                << "pass starts at label " << i;
                        }
                    // The first pass and its two repeats.
                    EXPECT_EQ(passes, 3);
                }
    }
}

TEST_F(LabelRules, ABuildBeyondTheLabelLimitGivesNoLabelsInsteadOfACutOffRound)
{
    // Generic forms on every cell of 100 pages of a 100 x 100 paper, repeated
    // 100 times, would be 10^8 labels.
    surface(0, "s");
    in.paper.rows = 100;
    in.paper.cols = 100;
    in.paper.labelLines = 6;
    in.genericSampleNum = 100;
    in.genericSampleChoice = 1;
    in.repeatNumTimes = 100;
    // The overflow is told in two ways, by the result and by isOverflow(), and the list is left
    // empty instead of holding part of the labels.
    EXPECT_FALSE(list.create(in));
    EXPECT_TRUE(list.isOverflow());
    EXPECT_EQ(list.size(), 0);

    // Just inside the limit the build is complete.
    in.repeatNumTimes = 0;
    // A page has 100 x 100 = 10000 labels here. One page fewer than the limit has room for leaves
    // space for the surface label, which is the 1 added in the size below.
    in.genericSampleNum = quPrintM::s_iMaxLabels / 10000 - 1;
    EXPECT_TRUE(list.create(in));
    // The same list overflowed just before, so this also shows that a new build clears the mark.
    EXPECT_FALSE(list.isOverflow());
    EXPECT_EQ(list.size(), 1 + (quPrintM::s_iMaxLabels / 10000 - 1) * 10000);
}
