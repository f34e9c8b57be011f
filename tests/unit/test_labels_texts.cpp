/*
 * Pins down the exact text that labels print: sampling dates with parts blanked out, expiry and
 * sterilization dates, the port text with its work order, and the underscore blanks filled in by
 * hand. The date rules are tables whose rows each run as one parameterized test, while the label
 * and label list tests build their objects step by step and also check indexes outside the valid
 * range. Texts pass through str() before they are compared, so both sides of a check are plain
 * UTF-8 strings.
 */
#include <gtest/gtest.h>
#include <string>
#include <wx/datetime.h>

#include "labels/quPrintM.h"

namespace
{
std::string str(const wxString& s)
{
    // The returned std::string copies the bytes, so it does not depend on any temporary buffer
    // behind utf8_str().
    return std::string(s.utf8_str());
}

// Taking the month as the wxDateTime enum keeps a bare number from compiling there; January is 0
// in that enum, so a number would easily be off by one.
wxDateTime day(int d, wxDateTime::Month m, int y)
{
    return wxDateTime(d, m, y);
}

struct DateCase
{
    wxDateTime date;
    bool noDay;
    bool noMonth;
    bool noDate;
    // Month, day and two-digit year without leading zeros. A blanked month leaves two spaces and a
    // blanked day five, with the slashes kept, while noDate empties the whole text whatever the
    // other flags say.
    const char* expected;
};

class SamplingDateText : public ::testing::TestWithParam<DateCase>
{
};
} // namespace

TEST_P(SamplingDateText, IsMonthDayTwoDigitYearWithBlanks)
{
    const DateCase& c = GetParam();
    EXPECT_EQ(str(quPrintM::getFormattedDate(c.date, c.noDay, c.noMonth, c.noDate)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Dates, SamplingDateText,
    ::testing::Values(
        DateCase{day(7, wxDateTime::Mar, 2009), false, false, false, "3/7/09"},
        DateCase{day(7, wxDateTime::Mar, 2009), false, true, false, "  /7/09"},
        DateCase{day(7, wxDateTime::Mar, 2009), true, false, false, "3/     /09"},
        DateCase{day(7, wxDateTime::Mar, 2009), true, true, false, "  /     /09"},
        DateCase{day(7, wxDateTime::Mar, 2009), false, false, true, ""},
        DateCase{day(7, wxDateTime::Mar, 2009), true, false, true, ""},
        DateCase{day(7, wxDateTime::Mar, 2009), false, true, true, ""},
        DateCase{day(7, wxDateTime::Mar, 2009), true, true, true, ""},
        DateCase{day(5, wxDateTime::Jun, 2000), false, false, false, "6/5/00"},
        DateCase{day(31, wxDateTime::Dec, 2010), false, false, false, "12/31/10"},
        DateCase{day(1, wxDateTime::Jan, 2011), false, false, false, "1/1/11"},
        // A date that was never set prints nothing.
        DateCase{wxDateTime(), false, false, false, ""}));

namespace
{
struct AutoclaveCase
{
    wxDateTime expDate;
    const char* exp;
    const char* ster;
};

class AutoclaveDates : public ::testing::TestWithParam<AutoclaveCase>
{
};
} // namespace

TEST_P(AutoclaveDates, SterilizationIsFourWeeksBeforeExpiry)
{
    const AutoclaveCase& c = GetParam();
    EXPECT_EQ(str(quPrintM::getAutoclaveExpDate(c.expDate)), c.exp);
    // Both texts come from the one expiry date: 10 March 2010 less 28 days is 10 February, and 20
    // January 2001 goes back over the year end to 23 December 2000.
    EXPECT_EQ(str(quPrintM::getAutoclaveSterDate(c.expDate)), c.ster);
}

INSTANTIATE_TEST_SUITE_P(
    Dates, AutoclaveDates,
    ::testing::Values(AutoclaveCase{day(10, wxDateTime::Mar, 2010), "3/10/10", "2/10/10"},
                      // 28 days back across the leap day.
                      AutoclaveCase{day(1, wxDateTime::Mar, 2012), "3/1/12", "2/2/12"},
                      AutoclaveCase{day(20, wxDateTime::Jan, 2001), "1/20/01", "12/23/00"},
                      AutoclaveCase{wxDateTime(), "", ""}));

TEST(Label, IndexedLinesOutsideTheLabelFallBackOrChangeNothing)
{
    quPrint label;
    label.setLine0Left("zero");
    label.setLine5Left("five");
    label.setLine0Right("right zero");
    EXPECT_EQ(str(label.getLineLeft(6)), "zero");
    EXPECT_EQ(str(label.getLineLeft(-1)), "zero");
    EXPECT_EQ(str(label.getLineLeft(5)), "five");
    EXPECT_EQ(str(label.getLineRight(6)), "right zero");

    const quPrint before = label;
    label.setLineRight(6, "lost");
    label.setLineLeft(-1, "lost");
    EXPECT_EQ(label, before);
    label.setLineRight(5, "kept");
    EXPECT_EQ(str(label.getLine5Right()), "kept");
}

TEST(LabelList, GetPastTheEndIsNullAndFreeClosesTheGap)
{
    quPrintM list;
    for (const char* text : {"a", "b", "c"})
    {
        quPrint label;
        label.setLine0Left(text);
        list.append(label);
    }
    EXPECT_EQ(list.get(list.size()), nullptr);
    EXPECT_EQ(list.get(-1), nullptr);

    list.free(0);
    // The size must be right before going on, because the next lines dereference what get()
    // returns.
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(str(list.get(0)->getLine0Left()), "b");
    EXPECT_EQ(str(list.get(1)->getLine0Left()), "c");
    // Index 2 was the last label before the first free; now it equals the size, so the call must
    // change nothing.
    list.free(2);
    EXPECT_EQ(list.size(), 2);
}

TEST(LabelList, PortTextCarriesTheWorkOrderOnlyWhenFlagged)
{
    quPrintM list;
    EXPECT_TRUE(list.getWO());
    // With the flag on, the separating space is added even when the work order is empty.
    EXPECT_EQ(str(list.getPortWO("P7", "")), "P7 ");
    EXPECT_EQ(str(list.getPortWO("P7", "123")), "P7 123");
    list.setWO(false);
    EXPECT_EQ(str(list.getPortWO("P7", "123")), "P7");
    EXPECT_EQ(str(list.getPortWO("P7", "")), "P7");
    // reset() also puts the flag back to its initial true.
    list.reset();
    EXPECT_TRUE(list.getWO());
}

TEST(LabelTexts, HandFillBlanksHaveTheirLengths)
{
    // Longer than any blank below, so substr(0, n) yields exactly n underscores.
    const std::string u(20, '_');
    EXPECT_EQ(str(quPrintM::s_raAir[0]), "Start" + u.substr(0, 9) + "By" + u.substr(0, 8));
    EXPECT_EQ(str(quPrintM::s_raAir[1]), "End " + u.substr(0, 9) + "By" + u.substr(0, 8));
    EXPECT_EQ(str(quPrintM::s_rBlankAir), "Room" + u.substr(0, 6) + "Set" + u.substr(0, 5));
    EXPECT_EQ(str(quPrintM::s_raGenericSample[2]), "Sample:" + u.substr(0, 4) + "In Process: [Y][N]");
    EXPECT_EQ(str(quPrintM::s_raGenericSample[3]), "CPR/Lot:" + u.substr(0, 8) + "Item:" + u.substr(0, 7));
    EXPECT_EQ(str(quPrintM::s_raGenericSample[4]), "Init/Date:" + u.substr(0, 8) + "/" + u.substr(0, 10));
    EXPECT_EQ(str(quPrintM::s_raGenericSample[5]), "Dept:[MQC] [AQC]   [RT] [2-8]");
    EXPECT_TRUE(quPrintM::s_raGenericSample[0].empty());
    EXPECT_TRUE(quPrintM::s_rBlankName.empty());
}
