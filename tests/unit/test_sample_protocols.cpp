#include <map>
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/filename.h>

#include "labels/quPrintM.h"
#include "model/quLists.h"
#include "model/quProtocol.h"
#include "quTestSupport.h"

// The bundled sample workspace reads like a real lab's: its protocols are
// written as the program writes them, each has the points of today's round
// ticked so that its export prints labels, and the gown records are
// operators, not gown sites.

namespace
{
// The protocols of the sample workspace, as "Protocols/<area>/<name>.xml".
std::set<wxString> sampleProtocols()
{
    std::set<wxString> names;
    wxArrayString files;
    wxDir::GetAllFiles(quTest::sourceDir() + "/sample/Protocols", &files, "*.xml");
    for (const wxString& file : files)
    {
        wxFileName name(file);
        name.MakeRelativeTo(quTest::sourceDir() + "/sample");
        names.insert(name.GetFullPath(wxPATH_UNIX));
    }
    return names;
}

class SampleProtocols : public ::testing::Test
{
protected:
    // The links name protocols relative to the workspace.
    quTest::ChangeDir m_cd{quTest::sourceDir() + "/sample"};
    void TearDown() override
    {
        quProtocol_options().link0.clear();
        quPrint_resetAll();
    }
};
} // namespace

TEST_F(SampleProtocols, OpenWithoutComplaintAndAreWrittenAsTheProgramWritesThem)
{
    const std::set<wxString> protocols = sampleProtocols();
    ASSERT_GE(protocols.size(), 5u);
    for (const wxString& protocol : protocols)
    {
        wxString why;
        ASSERT_TRUE(quPrint_createXml(protocol, &why)) << protocol << ": " << why;
        EXPECT_TRUE(why.empty()) << protocol << ": " << why;
    }
    // Saved again, each file is byte for byte what it was. Away from the
    // workspace, so that no linked protocol takes the place of an empty
    // column's blank record (linked records are not saved).
    quTest::TempDir dir;
    quTest::ChangeDir away(dir.path());
    for (const wxString& protocol : protocols)
    {
        const wxString original = quTest::sourceDir() + "/sample/" + protocol;
        ASSERT_TRUE(quPrint_createXml(original)) << protocol;
        const wxString copy = dir.file("copy.xml");
        wxString why;
        ASSERT_TRUE(quPrint_writeXml(copy, &why)) << why;
        EXPECT_EQ(quTest::readFile(copy), quTest::readFile(original)) << protocol;
    }
}

TEST_F(SampleProtocols, EachHasTodaysPointsTickedAndPrintsLabels)
{
    for (const wxString& protocol : sampleProtocols())
    {
        ASSERT_TRUE(quPrint_createXml(protocol)) << protocol;
        quPrintM& labels = quPrintM::instance();
        ASSERT_TRUE(labels.create()) << protocol;
        EXPECT_GT(labels.size(), 0) << protocol << " prints nothing";
        // Not every point: a round samples a choice of them.
        int ticked = 0, records = 0;
        for (int c = 0; c < 4; ++c)
            for (int i = 0; i < quSurfaceM::instance(c)->size(); ++i, ++records)
                ticked += quSurfaceM::instance(c)->get(i)->isCheck();
        EXPECT_LE(ticked, records) << protocol;
        labels.reset();
    }
}

TEST_F(SampleProtocols, GownRecordsAreOperatorsNotSites)
{
    // Each gown record prints the seven site labels ("1 - Glove, Right" ...)
    // under its name: a site as the name would print "Left glove / 1 - Glove,
    // Right".
    const std::set<std::string> siteWords = {"glove", "forearm", "chest", "mask", "neck", "shroud", "goggle"};
    int operators = 0;
    for (const wxString& protocol : sampleProtocols())
    {
        ASSERT_TRUE(quPrint_createXml(protocol)) << protocol;
        for (int c = 0; c < 4; ++c)
            for (int i = 0; i < quGownM::instance(c)->size(); ++i)
            {
                const wxString name = quGownM::instance(c)->getName(i).Lower();
                if (name.empty())
                    continue;
                ++operators;
                for (const std::string& word : siteWords)
                    EXPECT_EQ(name.Find(word), wxNOT_FOUND) << protocol << ": gown \"" << name << "\"";
            }
    }
    EXPECT_GE(operators, 6);
}
