/*
 * Tests saving, loading and linking whole protocol files against the lists and options that the
 * program shares. Most tests fill the document, write it into a temporary folder, and then check
 * the lists after a load or link, or the bytes of the file. Refused files are covered for both
 * directions, each with the reason text the user gets and the state the document is left in. Since
 * the document is shared, the fixture resets it before and after each test.
 */
#include <string>
#include <vector>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <tinyxml.h>
#include <wx/dir.h>

#include "model/quLists.h"
#include "labels/quPrintM.h"
#include "model/quProtocol.h"
#include "quTestSupport.h"

// The document operations without a window: the records and the options of
// the document, saved and loaded as the program does.

namespace
{
std::vector<std::string> rootChildren(const std::string& xml)
{
    // The document dies with this function, so names are returned as copies. Text without a root
    // element gives an empty list.
    TiXmlDocument doc;
    doc.Parse(xml.c_str());
    std::vector<std::string> names;
    if (const TiXmlElement* root = doc.RootElement())
        for (const TiXmlElement* c = root->FirstChildElement(); c; c = c->NextSiblingElement())
            names.push_back(c->Value());
    return names;
}

// Sizes of the twenty lists: gown, surface, air, water, sample, columns 0-3.
std::vector<int> sizes()
{
    std::vector<int> result;
    for (int c = 0; c < 4; ++c)
        result.push_back(quGownM::instance(c)->size());
    for (int c = 0; c < 4; ++c)
        result.push_back(quSurfaceM::instance(c)->size());
    for (int c = 0; c < 4; ++c)
        result.push_back(quAirM::instance(c)->size());
    for (int c = 0; c < 4; ++c)
        result.push_back(quWFIM::instance(c)->size());
    for (int c = 0; c < 4; ++c)
        result.push_back(quSampleM::instance(c)->size());
    return result;
}

// Five kinds times four columns, each holding just its placeholder.
const std::vector<int> s_cleared(20, 1);

// A document with something in every kind, as a user would have made it.
void fillDocument()
{
    // After the reset each list has one blank row, which the set calls overwrite. createSurface
    // adds a second surface to column 1, and createAir at 0 puts its record before the
    // placeholder, which moves to row 1. That makes 22 records in 20 lists.
    quPrint_resetAll();
    quSurfaceM::instance(1)->setSurface(0, "Stopper bowl", "Grade A", "", "", "", "", true, false);
    quSurfaceM::instance(1)->createSurface(-1, "Filling needle", "Grade A", "", "", "", "", true, false, true);
    quGownM::instance(0)->set(0, "Left glove", false, false);
    quAirM::instance(2)->createAir(0, "RABS 1 left", true, false);
    quWFIM::instance(3)->set(0, "POU 12", 2, true, false);
    quSampleM::instance(0)->setSample(0, "Buffer A", "L1", "IT-9", 1, 0, 3, false);
}

class ProtocolFiles : public ::testing::Test
{
protected:
    void SetUp() override { quPrint_resetAll(); }
    // Also runs after a failed ASSERT, so a broken test does not leave its records or options to
    // the next one.
    void TearDown() override { quPrint_resetAll(); }
    quTest::TempDir m_dir;
};
} // namespace

TEST_F(ProtocolFiles, NewDocumentSavedAndLoadedAgainHoldsThePlaceholders)
{
    const wxString path = m_dir.file("new.xml");
    ASSERT_TRUE(quPrint_writeXml(path));
    const std::string text = quTest::readFile(path);
    // Searching backwards from position 0 can only match at the very start, so this is a prefix
    // test.
    EXPECT_EQ(text.rfind("<quSample>", 0), 0u) << "no XML declaration: " << text.substr(0, 40);

    std::vector<std::string> expected;
    for (const char* tag : {"quGown", "quSurface", "quAir", "quWFI", "quLiqSample"})
        for (int c = 0; c < 4; ++c)
            expected.push_back(tag + std::to_string(c));
    // Twenty list elements, one per placeholder, then the options as the last child.
    expected.push_back("options");
    EXPECT_EQ(rootChildren(text), expected);

    // An extra record that is not in the file: the load must drop it for the sizes to come out as
    // cleared.
    quSurfaceM::instance(2)->createSurface(-1, "x", "", "", "", "", "", false, false, false);
    ASSERT_TRUE(quPrint_createXml(path));
    EXPECT_EQ(sizes(), s_cleared);
    EXPECT_TRUE(quSurfaceM::instance(2)->get(0)->getMF());
    EXPECT_TRUE(quWFIM::instance(1)->get(0)->isWorkOrder());
    EXPECT_EQ(quSampleM::instance(3)->get(0)->getNumber(), 1);
    EXPECT_FALSE(quGownM::instance(0)->get(0)->isCheck());
}

TEST_F(ProtocolFiles, FilledDocumentRoundTrips)
{
    fillDocument();
    const wxString path = m_dir.file("full.xml");
    ASSERT_TRUE(quPrint_writeXml(path));
    // Keeps the first save so that a value lost or changed on loading shows up as a difference in
    // the second one.
    const std::string first = quTest::readFile(path);
    quPrint_resetAll();
    ASSERT_TRUE(quPrint_createXml(path));
    EXPECT_EQ(quSurfaceM::instance(1)->getLine0(1), "Filling needle");
    EXPECT_TRUE(quSurfaceM::instance(1)->get(1)->isCheck());
    EXPECT_EQ(quGownM::instance(0)->getName(0), "Left glove");
    EXPECT_EQ(quAirM::instance(2)->getLine0(0), "RABS 1 left");
    EXPECT_EQ(quWFIM::instance(3)->getUtilSampleType(0), 2);
    EXPECT_EQ(quSampleM::instance(0)->get(0)->getItem(), "IT-9");
    // Saving what was loaded writes the same file again.
    ASSERT_TRUE(quPrint_writeXml(path));
    EXPECT_EQ(quTest::readFile(path), first);
}

// A very large protocol: 140,000 records written by hand in a compact form
// (about 10 MB) load, save (more than three times the size, above what older
// versions would read) and load again.
// The program never writes a protocol it would then refuse.
TEST_F(ProtocolFiles, VeryLargeProtocolSavesAndLoadsAgain)
{
    // Divisible by four, so i % 4 deals out exactly 35,000 records to each column.
    const int records = 140000;
    std::string compact = "<quSample>";
    for (int i = 0; i < records; ++i)
        compact += "<quSurface" + std::to_string(i % 4) + "><line0 val=\"Room " + std::to_string(i) +
                   " bench\"/><check val=\"1\"/></quSurface" + std::to_string(i % 4) +
                   ">";
    compact += "</quSample>";
    const wxString path = m_dir.write("large.xml", compact);
    wxString why;
    ASSERT_TRUE(quPrint_createXml(path, &why)) << why;
    // 35,000 and not 35,001: the first record fills the placeholder instead of following it.
    ASSERT_EQ(quSurfaceM::instance(3)->size(), records / 4);
    ASSERT_TRUE(quPrint_writeXml(path, &why)) << why;
    const std::string saved = quTest::readFile(path);
    EXPECT_GT(saved.size(), 3 * compact.size());
    EXPECT_GT(saved.size(), 32u * 1024 * 1024);
    quPrint_resetAll();
    ASSERT_TRUE(quPrint_createXml(path, &why)) << why;
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(quSurfaceM::instance(c)->size(), records / 4);
    // The last row of column 2 is 34,999, which came from i = 4 * 34,999 + 2 = 139,998, that is
    // records - 2.
    EXPECT_EQ(quSurfaceM::instance(2)->getLine0(records / 4 - 1), wxString::Format("Room %d bench", records - 2));
    EXPECT_TRUE(quSurfaceM::instance(1)->get(7)->isCheck());
}

TEST_F(ProtocolFiles, FilesThatAreNoProtocolLoadAsClearedDocumentWithReason)
{
    std::string deep;
    // These elements are never closed. TinyXML parses children recursively, so nesting of this
    // depth could use up the stack; the load must refuse it with a reason instead.
    for (int i = 0; i < 200000; ++i)
        deep += "<quSample>";
    const wxString huge = m_dir.file("huge.xml");
    // Stretches a tiny file to 400 MB without writing that much data, which is enough to exceed
    // the size limit.
    ASSERT_EQ(::truncate(m_dir.write("huge.xml", "<quSample>").mb_str(), 400LL * 1024 * 1024), 0);
    struct Case { wxString path; const char* reason; };
    // Each path goes with a piece of the reason it must produce. The garbage bytes are given with
    // their length because they contain zero bytes, at which a plain C string would end. Reading
    // /dev/zero would never reach an end, so it has to be refused by its file type.
    const Case cases[] = {
        {m_dir.write("paper.xml", "<quPaper><rows val=\"10\"/></quPaper>"), "quSample"},
        {m_dir.file("missing.xml"), "does not exist"},
        {m_dir.write("deep.xml", deep), "nested"},
        {huge, "too large"},
        {m_dir.write("garbage.xml", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)), "XML"},
        {m_dir.path(), "folder"},
        {"/dev/zero", "not a regular file"},
        {m_dir.write("empty.xml", ""), "XML"},
        // Cut off inside a multi-byte character: the parser must not read on.
        {m_dir.write("cut1.xml", "<quSample><quGown0><name val=\"\xc8"), "XML"},
        {m_dir.write("cut2.xml", "<quSample><quGown0>\xe2\x82"), "XML"},
        {m_dir.write("cut3.xml", "<quSample><q\xf0"), "XML"},
    };
    for (const Case& c : cases)
    {
        // Filled again for each case, so that the cleared sizes prove that even a refused load
        // empties the old document.
        fillDocument();
        wxString why;
        EXPECT_FALSE(quPrint_createXml(c.path, &why)) << c.path;
        EXPECT_NE(why.Find(c.reason), wxNOT_FOUND) << c.path << ": " << why;
        EXPECT_EQ(sizes(), s_cleared) << c.path;
        EXPECT_TRUE(quGownM::instance(0)->get(0)->isBlank()) << c.path;
    }
}

TEST_F(ProtocolFiles, ElementsLoadInAnyOrderAndOnlyTheFirstRootCounts)
{
    const wxString path = m_dir.write(
        "odd.xml",
        "<!-- comment --><other/><quSample>"
        "<options><link_0 val=\"\"/></options>"
        "<quSurface1><line0 val=\"s1\"/></quSurface1>"
        "<quWFI0><port val=\"w1\"/></quWFI0>"
        "<quGown2><name val=\"g\"/></quGown2>"
        "<quWFI0><port val=\"w2\"/></quWFI0>"
        "<quSurface1><line0 val=\"s2\"/></quSurface1>"
        "<quSurface1><line0 val=\"s3\"/></quSurface1>"
        "<quSurface7><line0 val=\"seven\"/></quSurface7>"
        "</quSample><quSample><quAir0><line0 val=\"second root\"/></quAir0></quSample>");
    // The comment and the foreign element before quSample are passed over, and options standing
    // ahead of the records do no harm.
    ASSERT_TRUE(quPrint_createXml(path));
    EXPECT_EQ(quSurfaceM::instance(1)->size(), 3);
    EXPECT_EQ(quSurfaceM::instance(1)->getLine0(2), "s3");
    // Column 7 belongs to no list, so its record must not turn up in one of the other columns.
    for (int c : {0, 2, 3})
    {
        EXPECT_EQ(quSurfaceM::instance(c)->size(), 1) << c;
        EXPECT_TRUE(quSurfaceM::instance(c)->get(0)->isBlank()) << c;
    }
    EXPECT_EQ(quWFIM::instance(0)->getPort(1), "w2");
    EXPECT_EQ(quGownM::instance(2)->getName(0), "g");
    // The air record is in the second quSample, which must be ignored.
    EXPECT_TRUE(quAirM::instance(0)->get(0)->isBlank());
}

TEST_F(ProtocolFiles, LinkAddsMarkedRecordsThatSaveLeavesOut)
{
    fillDocument();
    const wxString other = m_dir.file("other.xml");
    ASSERT_TRUE(quPrint_writeXml(other));
    const std::string own = quTest::readFile(other);

    // Linking a protocol into itself shows its records twice; a column that
    // held only its blank placeholder ends with one record, now linked.
    ASSERT_TRUE(quPrint_linkXml(other));
    // Two own rows followed by the same two as linked ones, so rows 0 and 1 are own and row 2 is
    // the first linked one.
    EXPECT_EQ(quSurfaceM::instance(1)->size(), 4);
    EXPECT_TRUE(quSurfaceM::instance(1)->get(2)->isLink());
    EXPECT_FALSE(quSurfaceM::instance(1)->get(1)->isLink());
    EXPECT_EQ(quGownM::instance(0)->size(), 2);
    EXPECT_EQ(quGownM::instance(3)->size(), 1);
    EXPECT_TRUE(quGownM::instance(3)->get(0)->isLink());

    const wxString saved = m_dir.file("saved.xml");
    ASSERT_TRUE(quPrint_writeXml(saved));
    // 22 own records and the options, less the 15 blank placeholders that
    // linked records filled: those are linked records now.
    EXPECT_EQ(rootChildren(own).size(), 23u);
    // What remains is two surfaces, one gown, two air records, one water record, one sample and
    // the options element.
    EXPECT_EQ(rootChildren(quTest::readFile(saved)).size(), 8u);
    EXPECT_EQ(quTest::readFile(saved).find("quGown3"), std::string::npos);

    wxString why;
    EXPECT_FALSE(quPrint_linkXml(m_dir.file("nowhere.xml"), &why));
    EXPECT_NE(why.Find("does not exist"), wxNOT_FOUND);
    EXPECT_FALSE(quPrint_linkXml(""));
    // The two failed links must leave both the own and the earlier linked rows in place.
    EXPECT_EQ(quSurfaceM::instance(1)->size(), 4) << "a failed link changes nothing";
}

TEST_F(ProtocolFiles, EditedContentIgnoresTicksButNotEdits)
{
    fillDocument();
    const std::string before = quPrint_editedContent();
    // Takes away the tick that fillDocument set on the second surface, while the next line sets a
    // new one; neither may count as an edit.
    quSurfaceM::instance(1)->setCheckAll(false);
    quWFIM::instance(3)->setCheck(0, true);
    EXPECT_EQ(quPrint_editedContent(), before);
    quGownM::instance(0)->set(0, "Right glove", false, false);
    EXPECT_NE(quPrint_editedContent(), before);
    // Putting the old name back gives the old content again, so the comparison goes by value and
    // not by whether something was ever touched.
    quGownM::instance(0)->set(0, "Left glove", false, false);
    EXPECT_EQ(quPrint_editedContent(), before);
    // Swaps the air record with the placeholder below it: a changed order counts as an edit even
    // when no record changed.
    quAirM::instance(2)->airDown(0);
    EXPECT_NE(quPrint_editedContent(), before);
}

TEST_F(ProtocolFiles, SaveThatCannotWriteReportsAndKeepsTheOldFile)
{
    fillDocument();
    // A plain file that is used as if it were a folder in the first case; it must still hold its x
    // at the end.
    const wxString blocker = m_dir.write("plain-file", "x");
    struct Case { wxString path; const char* reason; };
    const Case cases[] = {
        {blocker + "/inside.xml", "folder"},
        {m_dir.file("no/such/folder/p.xml"), "folder does not exist"},
        {m_dir.path(), "folder"},
    };
    for (const Case& c : cases)
    {
        wxString why;
        EXPECT_FALSE(quPrint_writeXml(c.path, &why)) << c.path;
        EXPECT_NE(why.Find(c.reason), wxNOT_FOUND) << c.path << ": " << why;
    }
    EXPECT_EQ(quTest::readFile(blocker), "x");
}

// A folder the user may not write to. The test suite may run as root, whom
// permissions do not stop, so the save runs in a child process that has given
// up root first (user and group "nobody").
TEST_F(ProtocolFiles, SaveIntoReadOnlyFolderFailsAndLeavesTheFileIntact)
{
    const wxString folder = m_dir.file("locked");
    const wxString path = m_dir.write("locked/Line 1.xml", "<quSample><quGown0><name val=\"old\"/></quGown0></quSample>");
    // Read and search without write: the file inside can still be opened by its path, but nothing
    // can be created in, renamed in or removed from the folder.
    ASSERT_EQ(::chmod(folder.mb_str(), 0555), 0);
    // The child may run as another user, who needs search permission on the outer folder just to
    // reach the locked one.
    ASSERT_EQ(::chmod(m_dir.path().mb_str(), 0755), 0);
    fillDocument();

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        // The order matters: groups and group id must be given up while the process is still root,
        // because after setuid it may no longer change them. The child leaves by _exit, so no
        // destructors or exit handlers of the copied test program run, which could otherwise
        // delete the temporary folder under the parent.
        if (::getuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(3);
        if (::access(folder.mb_str(), W_OK) == 0)
            ::_exit(4); // the folder is still writable: the test would prove nothing
        wxString why;
        // The child has its own copy of the filled document, and its only way to report back is
        // the exit code.
        const bool saved = quPrint_writeXml(path, &why);
        ::_exit(saved ? 1 : (why.Find("cannot be written") != wxNOT_FOUND ? 0 : 2));
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::chmod(folder.mb_str(), 0755);
    // The exit code means something only if the child ended normally and not by a signal. Write
    // permission has already been restored, so the folder can be emptied even if this check ends
    // the test.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: saved anyway, 2: wrong reason, 3: could not drop root, 4: still writable";
    EXPECT_EQ(quTest::readFile(path), "<quSample><quGown0><name val=\"old\"/></quGown0></quSample>");
    wxArrayString left;
    // Hidden files are counted as well, so the single file must be the old protocol itself.
    EXPECT_EQ(wxDir::GetAllFiles(folder, &left, "", wxDIR_FILES | wxDIR_HIDDEN), 1u) << "no temporary file is left";
}

TEST_F(ProtocolFiles, OptionsAreSavedLoadedAndResetWithTheDocument)
{
    // A reference to the shared options, so the loads and resets below show through it.
    quOptions& options = quProtocol_options();
    options.repeatNumTimes = 3;
    options.extra = false;
    options.anaerobeChoice = 2;
    options.paperChoice = "5160 Air";
    options.wo = "WO-1"; // not stored
    const wxString path = m_dir.file("options.xml");
    ASSERT_TRUE(quPrint_writeXml(path));
    const std::string text = quTest::readFile(path);
    EXPECT_NE(text.find("<repeat_times val=\"3\" />"), std::string::npos) << text;
    EXPECT_NE(text.find("<paper_choice val=\"5160 Air\" />"), std::string::npos) << text;
    EXPECT_EQ(text.find("WO-1"), std::string::npos) << "the work order is not stored";

    // Load starts from the reset values and reads the stored ones over them.
    options.wo = "WO-2";
    options.repeatNumTimes = 9;
    ASSERT_TRUE(quPrint_createXml(path));
    EXPECT_EQ(options.repeatNumTimes, 3);
    // The reset value is true, so the false here can only come from the stored 0 that was read
    // over it.
    EXPECT_FALSE(options.extra);
    EXPECT_EQ(options.anaerobeChoice, 2);
    EXPECT_EQ(options.paperChoice, "5160 Air");
    EXPECT_EQ(options.wo, "") << "not stored: back to its reset value";

    quPrint_resetAll();
    EXPECT_EQ(options.repeatNumTimes, 0);
    EXPECT_TRUE(options.extra) << "the reset value of \"extra\" is ticked";
    EXPECT_EQ(options.paperChoice, "5160 Air") << "New keeps the paper";
}

TEST_F(ProtocolFiles, LoadAndLinkTellTheViewOnce)
{
    fillDocument();
    const wxString path = m_dir.file("told.xml");
    ASSERT_TRUE(quPrint_writeXml(path));
    std::vector<quDocChange> told;
    // Set after filling and saving, so only the five calls below are recorded. The function keeps
    // a reference to the local vector told.
    quProtocol_setListener([&told](quDocChange change) { told.push_back(change); });
    quPrint_createXml(path);
    quProtocol_link(path);
    quProtocol_unlink();
    quPrint_resetAll();
    // A load that fails still reports quDOC_LOADED, because it has cleared the document and the
    // view has to follow.
    quPrint_createXml(m_dir.file("missing.xml"));
    // Must be removed before the test ends: TearDown resets the document, which would call the
    // listener after told is gone.
    quProtocol_setListener(nullptr);
    const std::vector<quDocChange> expected = {quDOC_LOADED, quDOC_LINKS, quDOC_LINKS, quDOC_CLEARED, quDOC_LOADED};
    EXPECT_EQ(told, expected);
}
