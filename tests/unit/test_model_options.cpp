/*
 * Checks the print options on their own: how they are written to and read from XML, what a reset
 * keeps, how a date four weeks ahead is found, and how single values are set from text. Three
 * starting states are kept apart: a new object, an object after reset, and one read from an
 * element with missing keys do not agree on all their ticks.
 */
#include <string>

#include <gtest/gtest.h>
#include <tinyxml.h>

#include "model/quOptions.h"

// The print options as one value: one key table drives writing, reading,
// resetting and the command line's KEY=VALUE.

namespace
{
std::string written(const quOptions& options)
{
    TiXmlElement root("quSample");
    options.writeXml(root);
    TiXmlPrinter printer;
    // Stream printing leaves out indentation and line breaks, so the result can be compared with a
    // one-line string.
    printer.SetStreamPrinting();
    root.Accept(&printer);
    return printer.Str();
}
} // namespace

TEST(Options, StoredKeysAreWrittenInFileOrder)
{
    quOptions o;
    o.noMonth = true;
    o.extraAirs = 4;
    o.notebookPage = 3;
    o.paperChoice = "5167 Zudiz";
    o.link0 = "Protocols/A/B.xml";
    // All fifteen stored keys appear, also those never set here, so a change of order, spelling or
    // number format shows up as a difference.
    EXPECT_EQ(written(o),
              "<quSample><options><no_day val=\"0\" /><no_month val=\"1\" /><no_date val=\"0\" />"
              "<media_fill val=\"0\" /><extra_gowns val=\"0\" /><extra_airs val=\"4\" />"
              "<random_gloves val=\"0\" /><random_goggles val=\"0\" /><anaerobe_choice val=\"0\" />"
              "<extra val=\"0\" /><repeat_times val=\"0\" /><repeat_new_page val=\"0\" />"
              "<notebook_page val=\"3\" /><paper_choice val=\"5167 Zudiz\" />"
              "<link_0 val=\"Protocols/A/B.xml\" /></options></quSample>");
}

TEST(Options, MissingKeysTakeTheirDefaultsAndAMissingElementChangesNothing)
{
    TiXmlDocument doc;
    doc.Parse("<quSample><options><extra_gowns val=\"2\"/></options></quSample>");
    quOptions o;
    o.wo = "kept";
    // Only extra_gowns is present. The missing ticks come out as true although a new object has
    // noDay off, the missing count as 0 and the missing text as empty.
    ASSERT_TRUE(o.readXml(doc.RootElement()));
    EXPECT_TRUE(o.noDay);
    EXPECT_TRUE(o.noMonth);
    EXPECT_TRUE(o.noDate);
    EXPECT_TRUE(o.mediaFill);
    EXPECT_TRUE(o.extra);
    EXPECT_TRUE(o.repeatOnNewPage);
    EXPECT_EQ(o.extraGowns, 2);
    EXPECT_EQ(o.extraAirs, 0);
    EXPECT_EQ(o.paperChoice, "");
    EXPECT_EQ(o.wo, "kept") << "not a stored key";

    TiXmlDocument none;
    none.Parse("<quSample/>");
    quOptions untouched;
    untouched.repeatNumTimes = 5;
    // Without an options element or a root, readXml returns false before applying any default, so
    // the 5 survives.
    EXPECT_FALSE(untouched.readXml(none.RootElement()));
    EXPECT_FALSE(untouched.readXml(nullptr));
    EXPECT_EQ(untouched.repeatNumTimes, 5);
}

TEST(Options, ResetKeepsDatesOrientationPageChoiceAndLink)
{
    quOptions o;
    EXPECT_FALSE(o.extra) << "a new program starts with Extra Plates unticked";
    o.date = wxDateTime(31, wxDateTime::Jan, 2026);
    o.autoclaveExpDate = wxDateTime(1, wxDateTime::Mar, 2026);
    o.dateOrient = 4;
    o.notebookPage = 5;
    o.paperChoice = "p";
    o.link0 = "l";
    o.noDay = o.mediaFill = o.repeatOnNewPage = o.autoclaveSterDate = true;
    o.extraGowns = o.extraAirs = o.randomGloves = o.randomGoggles = o.anaerobeChoice = 2;
    o.autoclaveLabelNum = o.autoclaveLabelMode = o.genericSampleNum = o.genericSampleChoice = 1;
    o.repeatNumTimes = 7;
    o.wo = "w";
    o.autoclaveCode = "c";
    o.reset();

    // A new object plus the values that reset must keep describes the whole result. The one value
    // that differs from both is extra: off in a new object, on after a reset.
    quOptions expected;
    expected.extra = true;
    expected.date = o.date;
    expected.autoclaveExpDate = o.autoclaveExpDate;
    expected.dateOrient = 4;
    expected.notebookPage = 5;
    expected.paperChoice = "p";
    expected.link0 = "l";
    EXPECT_TRUE(o == expected);
    // The expected date was copied from o after the reset, so the comparison alone could not
    // notice a changed date; this checks it against the original day.
    EXPECT_EQ(o.date.GetDay(), 31);
}

TEST(Options, FourWeeksNotAMonth)
{
    // One day leads from 31 January to 1 February and 27 more to the 28th.
    EXPECT_TRUE(quOptions::fourWeeksAfter(wxDateTime(31, wxDateTime::Jan, 2026))
                    .IsSameDate(wxDateTime(28, wxDateTime::Feb, 2026)));
}

TEST(Options, ValuesSetFromTextByKey)
{
    struct Case
    {
        const char* key;
        const char* value;
        bool ok;
    };
    // Numbers must use up the whole text, so "3x" and "" fail while a minus sign is allowed;
    // 99999999999 does not fit a 32-bit int. Ticks take 1 or 0 but not "yes". The key wo can be
    // set this way although it is not stored in XML.
    const Case cases[] = {
        {"repeat_times", "3", true},     {"repeat_times", "-2", true},   {"repeat_times", "3x", false},
        {"repeat_times", "", false},     {"repeat_times", "99999999999", false},
        {"extra", "1", true},            {"extra", "0", true},           {"extra", "yes", false},
        {"paper_choice", "Any name", true}, {"wo", "", true},           {"autoclave_num", "12", true},
    };
    for (const Case& c : cases)
    {
        const quOptionKey* key = quOptions_findKey(c.key);
        ASSERT_NE(key, nullptr) << c.key;
        quOptions o;
        wxString why;
        EXPECT_EQ(quOptions_setText(o, *key, c.value, &why), c.ok) << c.key << "=" << c.value;
        if (!c.ok)
        {
            // The reason must name the key, so that the user can tell which setting was refused.
            EXPECT_NE(why.Find(c.key), wxNOT_FOUND) << why;
        }
    }
    quOptions o;
    // The reason argument may be left out.
    quOptions_setText(o, *quOptions_findKey("repeat_times"), "-2");
    EXPECT_EQ(o.repeatNumTimes, -2);
    quOptions_setText(o, *quOptions_findKey("extra"), "1");
    EXPECT_TRUE(o.extra);
    EXPECT_EQ(quOptions_findKey("no_such_key"), nullptr);
}
