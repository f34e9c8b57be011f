// Label generation on the running main window: create() reads the ticks of
// the checklist columns, the options page and the paper page.
#include <wx/checklst.h>
#include <wx/datetime.h>

#include "labels/quPrintM.h"
#include "model/quProtocol.h"
#include "panelTestHelpers.h"
#include "panels/plPaper.h"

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
        plOptions::instance()->setLink0("");
        quTest::resetDocument();
        quPrint_freeAll();
    }

    // Ticks (or clears) a row as a click on its box does.
    static void tickRow(plChecklistColumn* column, int row, bool on = true)
    {
        column->getListBox()->Check(row, on);
        wxCommandEvent toggled(wxEVT_CHECKLISTBOX, plChecklistColumn::ID_LIST);
        toggled.SetEventObject(column->getListBox());
        toggled.SetInt(row);
        column->getListBox()->GetEventHandler()->ProcessEvent(toggled);
    }

    // Puts one record in gown column 2 and one in water column 1 (their own
    // check flags cleared) and ticks their rows in the columns.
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
        tickRow(plGown::instance(2), 0);
        tickRow(plWFI::instance(1), 0);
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
    tickRow(plGown::instance(2), 0, false);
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

TEST_F(LabelCreate, LoadedProtocolAndItsLinkedRecordsPrintAsTicked)
{
    quTest::TempDir dir;
    quTest::ChangeDir cd(dir.path());
    const wxString linked = dir.write("Protocols/Area/Linked.xml",
                                      "<quSample>"
                                      "<quGown0><name val=\"Visitor\"/><check val=\"1\"/><mf val=\"0\"/></quGown0>"
                                      "</quSample>");
    const std::string own =
        "<quSample>"
        "<quGown0><name val=\"Operator\"/><check val=\"0\"/><mf val=\"1\"/></quGown0>"
        "<quSurface1><line0 val=\"Stopper bowl\"/><check val=\"1\"/><mf val=\"1\"/></quSurface1>"
        "<quWFI0><port val=\"POU 12\"/><util_sample_type val=\"1\"/><check val=\"1\"/>"
        "<work_order val=\"0\"/></quWFI0>"
        "<options><no_day val=\"0\"/><no_month val=\"0\"/><no_date val=\"0\"/>"
        "<media_fill val=\"1\"/><extra val=\"0\"/><repeat_times val=\"1\"/>"
        "<repeat_new_page val=\"0\"/><link_0 val=\"" +
        std::string(linked.utf8_str()) + "\"/></options>"
        "</quSample>";
    const wxString path = dir.write("Protocols/Area/Room.xml", own);
    ASSERT_TRUE(quPrint_createXml(path));
    plOptions::instance()->setWO("W1");
    plOptions::instance()->setDate(wxDateTime(31, wxDateTime::Dec, 2010));

    ASSERT_TRUE(quPrint_create());
    // Per pass: the surface, five water labels, the linked gown's seven.
    ASSERT_EQ(quPrint_size(), 2 * 13);
    EXPECT_EQ(str(quPrint_get(0)->getLine0Left()), "Stopper bowl");
    EXPECT_EQ(str(quPrint_get(0)->getLine2Right()), "(MF)");
    EXPECT_EQ(str(quPrint_get(0)->getDate()), "12/31/10");
    EXPECT_EQ(str(quPrint_get(1)->getLine0Left()), "POU 12");
    EXPECT_EQ(str(quPrint_get(5)->getLine0Left()), "POU 12EP W1");
    EXPECT_EQ(str(quPrint_get(6)->getLine0Left()), "Visitor");
    EXPECT_EQ(str(quPrint_get(6)->getLine2Right()), "");
    for (int i = 0; i < 13; ++i)
        EXPECT_EQ(*quPrint_get(13 + i), *quPrint_get(i)) << "label " << i;
}
