// Label generation on the running main window: create() reads the ticks of
// the checklist columns, the options page and the paper page.
#include <wx/checklst.h>
#include <wx/datetime.h>

#include "labels/quPrintM.h"
#include "panelTestHelpers.h"
#include "print/plPaper.h"

namespace
{
std::string str(const wxString& s)
{
    return std::string(s.utf8_str());
}

class LabelCreate : public ::testing::Test
{
protected:
    void SetUp() override
    {
        quTest::resetDocument();
        ASSERT_NE(plOptions::instance(), nullptr);
        ASSERT_NE(plPaper::instance(), nullptr);
        plPaper::instance()->use5167(); // 20 x 4 cells
        plPaper::instance()->setOffsetX(0);
        plPaper::instance()->setOffsetY(0);
    }
    void TearDown() override
    {
        plPaper::instance()->setOffsetY(0);
        quTest::resetDocument();
        quPrint_freeAll();
    }

    // Puts one record in gown column 2 and one in water column 1 (their own
    // check flags cleared) and ticks their rows in the columns only.
    void tickInColumns()
    {
        quGownM* gowns = quGownM::instance(2);
        gowns->set(0, "Operator A", true, false);
        gowns->setCheck(0, false);
        quWFIM* water = quWFIM::instance(1);
        water->set(0, "Port 3", 3, true, false);
        water->setCheck(0, false);
        plGown::instance(2)->refresh();
        plWFI::instance(1)->refresh();
        plGown::instance(2)->getListBox()->Check(0, true);
        plWFI::instance(1)->getListBox()->Check(0, true);
    }
};
} // namespace

TEST_F(LabelCreate, ReadsColumnTicksOptionsAndPaper)
{
    tickInColumns();
    plOptions* options = plOptions::instance();
    options->setDate(wxDateTime(7, wxDateTime::Mar, 2009));
    options->setMediaFill(true);
    options->setAnaerobeChoice(1); // Doubles
    options->setWO("55");

    ASSERT_TRUE(quPrint_create());
    // The water label (1) comes before the gown's 7 plain and 7 anaerobe ones.
    ASSERT_EQ(quPrint_size(), 15);
    EXPECT_EQ(str(quPrint_get(0)->getLine0Left()), "Port 3 55");
    EXPECT_EQ(str(quPrint_get(0)->getLine1Left()), "Drinking Water");
    EXPECT_EQ(str(quPrint_get(1)->getLine0Left()), "Operator A");
    EXPECT_EQ(str(quPrint_get(1)->getLine2Right()), "(MF)");
    EXPECT_EQ(str(quPrint_get(8)->getLine2Right()), "(MF)(A)");
    EXPECT_EQ(str(quPrint_get(14)->getDate()), "3/7/09");

    // The text services read the same page.
    const quPrintM& list = quPrintM::instance();
    EXPECT_EQ(str(list.getFormattedDate()), "3/7/09");
    options->setNoMonth(true);
    EXPECT_EQ(str(list.getFormattedDate()), "  /7/09");
    EXPECT_EQ(str(list.getPortWO("X")), "X 55");
    options->setAutoclaveExpDate(wxDateTime(1, wxDateTime::Mar, 2012));
    EXPECT_EQ(str(list.getAutoclaveExpDate()), "3/1/12");
    EXPECT_EQ(str(list.getAutoclaveSterDate()), "2/2/12");

    // Unticking a row in its column drops its labels.
    plGown::instance(2)->getListBox()->Check(0, false);
    quPrint_create();
    EXPECT_EQ(quPrint_size(), 1);
}

TEST_F(LabelCreate, RepeatOnNewPageFollowsThePaperPage)
{
    tickInColumns();
    plOptions* options = plOptions::instance();
    options->setRepeatNumTimes(1);
    options->setRepeatOnNewPage(true);
    // The first page starts at row 1 of column 0: it holds 79 labels.
    plPaper::instance()->setOffsetY(1);

    quPrint_create();
    ASSERT_EQ(quPrint_size(), 79 + 80);
    EXPECT_EQ(*quPrint_get(79), *quPrint_get(0));
    EXPECT_EQ(*quPrint_get(78), quPrint());
    EXPECT_EQ(*quPrint_get(79 + 7), *quPrint_get(7));
    EXPECT_EQ(*quPrint_get(79 + 8), quPrint());

    options->setGenericSampleChoice(1);
    options->setGenericSampleNum(1);
    plPaper::instance()->setLabelLines(6);
    quPrint_create();
    // A page of six-line forms (80 labels) follows the 8 labels of each pass,
    // so each pass fills two sheets.
    ASSERT_EQ(quPrint_size(), 79 + 3 * 80);
    EXPECT_EQ(str(quPrint_get(8)->getLine5Left()), "Dept:[MQC] [AQC]   [RT] [2-8]");
}
