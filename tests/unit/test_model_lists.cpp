/*
 * Exercises the five record lists of a document (surfaces, gowns, air, water and samples) through
 * loading, linking, saving, inserting, removing, ticking, moving and sorting. A typed fixture runs
 * the shared behaviour once per list type, and a small traits struct hides how their insert calls,
 * element tags and text getters differ. The plain tests after it cover what is special to one
 * kind, the shared per-column instances and the free functions that work on four columns at once.
 * A blank placeholder record matters throughout: reset leaves one behind, and a load or link fills
 * it before appending.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <tinyxml.h>

#include "core/CXLog.h"
#include "model/quDocument.h"
#include "model/quLists.h"
#include "quTestSupport.h"

namespace
{
// A parsed protocol-like document; root() is its root element.
class Doc
{
public:
    explicit Doc(const std::string& xml)
    {
        m_doc.Parse(xml.c_str());
        // A constructor cannot use a fatal ASSERT, so a parse error is only recorded here and the
        // test runs on; the XML is printed to show which input failed.
        EXPECT_FALSE(m_doc.Error()) << xml;
    }
    // The element belongs to m_doc, so the pointer is good only as long as this Doc lives.
    TiXmlElement* root() { return m_doc.RootElement(); }

private:
    TiXmlDocument m_doc;
};

// Builds one element per text, each with a single child named key that carries the text in val.
// Texts go in unescaped, so they must not contain quotes, ampersands or angle brackets.
std::string elements(const char* tag, const std::vector<std::string>& texts, const char* key)
{
    std::string xml;
    for (const std::string& t : texts)
        xml += std::string("<") + tag + "><" + key + " val=\"" + t + "\"/></" + tag + ">";
    return xml;
}

std::vector<std::string> names(const quGownM& list)
{
    std::vector<std::string> result;
    for (const wxString& n : list.getNames())
        result.push_back(n.ToStdString());
    return result;
}

// Returns the same static list on each call, so a second call rewrites what an earlier reference
// shows. The reset leaves one blank record, and free(0) takes it out so that only the given names
// remain.
quGownM& gowns(const std::vector<std::string>& names)
{
    static quGownM list;
    list.reset();
    list.free(0);
    for (const std::string& n : names)
        list.add(-1, n, false, false, false);
    return list;
}

std::vector<std::string> childNames(const TiXmlElement& root)
{
    std::vector<std::string> result;
    for (const TiXmlElement* c = root.FirstChildElement(); c; c = c->NextSiblingElement())
        result.push_back(c->Value());
    return result;
}
} // namespace

// What a generic test needs of a kind's list: its element tag, the key of its
// first text, and its own insert member.
template <class L>
struct Kind;
// Kind has no general definition, so a list type added to ListTypes without its own specialisation
// fails to compile. Each insert passes neutral values for everything but position, text and tick.
template <>
struct Kind<quSurfaceM>
{
    static constexpr const char* tag = "quSurface";
    static constexpr const char* key = "line0";
    static void insert(quSurfaceM& l, int pos, const wxString& t, bool check) { l.createSurface(pos, t, "", "", "", "", "", false, false, check); }
    static wxString text(const quSurfaceM& l, int i) { return l.getLine0(i); }
};
template <>
struct Kind<quGownM>
{
    static constexpr const char* tag = "quGown";
    static constexpr const char* key = "name";
    static void insert(quGownM& l, int pos, const wxString& t, bool check) { l.add(pos, t, false, false, check); }
    static wxString text(const quGownM& l, int i) { return l.getName(i); }
};
template <>
struct Kind<quAirM>
{
    static constexpr const char* tag = "quAir";
    static constexpr const char* key = "line0";
    static void insert(quAirM& l, int pos, const wxString& t, bool check) { l.createAir(pos, t, false, check); }
    static wxString text(const quAirM& l, int i) { return l.getLine0(i); }
};
template <>
struct Kind<quWFIM>
{
    static constexpr const char* tag = "quWFI";
    static constexpr const char* key = "port";
    static void insert(quWFIM& l, int pos, const wxString& t, bool check) { l.add(pos, t, 0, false, false, check); }
    static wxString text(const quWFIM& l, int i) { return l.getPort(i); }
};
// The element tag differs from the class name here: sample records are stored as quLiqSample. The
// 1 passed to createSample matches the number a placeholder sample has.
template <>
struct Kind<quSampleM>
{
    static constexpr const char* tag = "quLiqSample";
    static constexpr const char* key = "line0";
    static void insert(quSampleM& l, int pos, const wxString& t, bool check) { l.createSample(pos, t, "", "", 0, 0, 1, false, check); }
    static wxString text(const quSampleM& l, int i) { return l.getLine0(i); }
};

// Typed fixture: each test body below is compiled and run once per list type, with a new m_list
// each time. Since the base class depends on the type parameter, the bodies must reach its members
// through this-> or TestFixture.
template <class L>
class ListKinds : public ::testing::Test
{
protected:
    using K = Kind<L>;
    // A list of column 2 holding the given texts and nothing else.
    L& listOf(const std::vector<std::string>& texts)
    {
        // The column number becomes the last character of the element tag, so this list reads and
        // writes quGown2, quAir2 and so on, matching what column2 builds.
        m_list.setInstance(2);
        m_list.reset();
        // Inserting appends beside the placeholder instead of filling it, so without this removal
        // {"a"} would give the two rows "" and "a".
        m_list.free(0);
        for (const std::string& t : texts)
            K::insert(m_list, -1, t, false);
        return m_list;
    }
    std::vector<std::string> texts()
    {
        std::vector<std::string> result;
        for (int i = 0; i < m_list.size(); ++i)
            result.push_back(K::text(m_list, i).ToStdString());
        return result;
    }
    std::string column2(const std::vector<std::string>& texts)
    {
        // The joined tag is a temporary string, but it lives until the end of this full
        // expression, so elements can read its characters. For gowns and {"a"} the result is one
        // quGown2 element whose name child has the value a.
        return elements((std::string(K::tag) + "2").c_str(), texts, K::key);
    }
    L m_list;
};
using ListTypes = ::testing::Types<quSurfaceM, quGownM, quAirM, quWFIM, quSampleM>;
TYPED_TEST_SUITE(ListKinds, ListTypes);

TYPED_TEST(ListKinds, NewAndResetListHoldOneBlankPlaceholder)
{
    EXPECT_EQ(this->m_list.size(), 1);
    ASSERT_NE(this->m_list.get(0), nullptr);
    EXPECT_TRUE(this->m_list.get(0)->isBlank());
    // Two inserted records first, so that the reset has something to throw away and the size has
    // to come back from 2 to 1.
    this->listOf({"a", "b"});
    this->m_list.reset();
    EXPECT_EQ(this->m_list.size(), 1);
    EXPECT_TRUE(this->m_list.get(0)->isBlank());
    EXPECT_FALSE(this->m_list.get(0)->isCheck());
    EXPECT_FALSE(this->m_list.get(0)->isLink());
}

TYPED_TEST(ListKinds, LoadFillsThePlaceholderThenAppends)
{
    struct Case { std::vector<std::string> column; std::vector<std::string> expected; };
    // A blank first record leaves the placeholder blank, so the next record fills it again: "",
    // "", "c" ends as just "c". Once the first row holds text, blanks are kept: in "", "x", "",
    // "y" the x takes row 0, then "" and "y" are appended. A column of one blank record still
    // gives one row.
    const Case cases[] = {
        {{"a", "b", "c"}, {"a", "b", "c"}},
        {{"", "", "c"}, {"c"}},
        {{"", "x", "", "y"}, {"x", "", "y"}},
        {{""}, {""}},
    };
    for (const Case& c : cases)
    {
        // Old rows are put in before each case to show that createXml replaces the content instead
        // of adding to it.
        this->listOf({"old 1", "old 2"});
        // The foreign elements around the column check that a load passes over siblings that are
        // not its own.
        Doc doc("<quSample><other/>" + this->column2(c.column) + "<options/></quSample>");
        EXPECT_TRUE(this->m_list.createXml(doc.root()));
        EXPECT_EQ(this->texts(), c.expected);
    }
}

TYPED_TEST(ListKinds, LoadOfAnotherColumnOrNullRootLeavesThePlaceholder)
{
    this->listOf({"old"});
    // The elements carry column 1 while the list is column 2, so nothing matches: the load returns
    // false, yet the old row is already gone and only the placeholder is left.
    Doc doc("<quSample>" + elements((std::string(TestFixture::K::tag) + "1").c_str(), {"a"}, TestFixture::K::key) +
            "</quSample>");
    EXPECT_FALSE(this->m_list.createXml(doc.root()));
    EXPECT_EQ(this->texts(), std::vector<std::string>{""});
    this->listOf({"old"});
    EXPECT_FALSE(this->m_list.createXml(nullptr));
    EXPECT_EQ(this->texts(), std::vector<std::string>{""});
}

TYPED_TEST(ListKinds, LinkAppendsMarkedRecordsAndRemoveLinksTakesThemAway)
{
    Doc doc("<quSample>" + this->column2({"x", "y"}) + "</quSample>");
    this->m_list.setInstance(2);
    // Starts from the placeholder, unlike listOf, to show that the first linked record fills it.
    // Row 0 is then a linked record itself, so removeLinks leaves the list at size 0, with no new
    // placeholder.
    this->m_list.reset();
    EXPECT_TRUE(this->m_list.linkXml(doc.root()));
    EXPECT_EQ(this->texts(), (std::vector<std::string>{"x", "y"}));
    EXPECT_TRUE(this->m_list.get(0)->isLink());
    this->m_list.removeLinks();
    EXPECT_EQ(this->m_list.size(), 0);

    this->listOf({"own"});
    EXPECT_TRUE(this->m_list.linkXml(doc.root()));
    EXPECT_EQ(this->texts(), (std::vector<std::string>{"own", "x", "y"}));
    EXPECT_FALSE(this->m_list.get(0)->isLink());
    // A null root and a root without matching elements both return false and leave the three rows
    // alone; unlike createXml, a failed link does not clear the list.
    EXPECT_FALSE(this->m_list.linkXml(nullptr));
    Doc empty("<quSample/>");
    EXPECT_FALSE(this->m_list.linkXml(empty.root()));
    EXPECT_EQ(this->m_list.size(), 3);
    this->m_list.removeLinks();
    EXPECT_EQ(this->texts(), std::vector<std::string>{"own"});
}

TYPED_TEST(ListKinds, SaveWritesOwnRecordsOnly)
{
    Doc linked("<quSample>" + this->column2({"l1", "l2", "l3"}) + "</quSample>");
    this->listOf({"own 1", "own 2"});
    this->m_list.linkXml(linked.root());
    // Two own records plus three linked ones; only the two own ones may appear among the written
    // elements below.
    ASSERT_EQ(this->m_list.size(), 5);
    TiXmlElement root("quSample");
    this->m_list.writeXml(root);
    const std::string tag = std::string(TestFixture::K::tag) + "2";
    EXPECT_EQ(childNames(root), (std::vector<std::string>{tag, tag}));

    Doc again("<quSample/>");
    // InsertEndChild stores a copy of root, so the written element ends up one level down, and the
    // read below has to start from that inner quSample instead of the document's root.
    again.root()->InsertEndChild(root);
    TypeParam read;
    // A list reads only the tags of its own column, so the new list must be given number 2 before
    // it can find what column 2 wrote.
    read.setInstance(2);
    EXPECT_TRUE(read.createXml(again.root()->FirstChildElement("quSample")));
    ASSERT_EQ(read.size(), 2);
    EXPECT_EQ(TestFixture::K::text(read, 1), "own 2");
}

TYPED_TEST(ListKinds, InsertPositions)
{
    struct Case { int pos; std::vector<std::string> expected; };
    // Positions 0 to 2 insert before that row, where 2 equals the size and so appends. Positions
    // outside that range, here 5 and -1, append too.
    const Case cases[] = {
        {5, {"a", "b", "new"}}, {0, {"new", "a", "b"}}, {-1, {"a", "b", "new"}},
        {1, {"a", "new", "b"}}, {2, {"a", "b", "new"}},
    };
    for (const Case& c : cases)
    {
        this->listOf({"a", "b"});
        TestFixture::K::insert(this->m_list, c.pos, "new", true);
        EXPECT_EQ(this->texts(), c.expected) << c.pos;
        // Only the new record was inserted with a tick, so the ticks must follow the records:
        // inserting at 1 gives false, true, false.
        const std::vector<bool> checks = this->m_list.getChecks();
        for (size_t i = 0; i < checks.size(); ++i)
            EXPECT_EQ(checks[i], c.expected[i] == "new") << c.pos << " row " << i;
    }
}

TYPED_TEST(ListKinds, FreeAndIllegalIndexes)
{
    TypeParam& l = this->listOf({"a", "b", "c"});
    // With three rows, 3 is the first index past the end; it and -1 must remove nothing.
    l.free(3);
    l.free(-1);
    EXPECT_EQ(this->texts(), (std::vector<std::string>{"a", "b", "c"}));
    l.free(1);
    EXPECT_EQ(this->texts(), (std::vector<std::string>{"a", "c"}));
    // After free(1) two rows remain, so index 2 is now just outside. get gives null there, while
    // the text getter gives an empty string, so callers of the getter need no range check.
    EXPECT_EQ(l.get(2), nullptr);
    EXPECT_EQ(l.get(-1), nullptr);
    EXPECT_EQ(TestFixture::K::text(l, 2), "");
    l.setCheck(1, true);
    l.setCheck(7, true);
    EXPECT_EQ(l.getChecks(), (std::vector<bool>{false, true}));
    l.setCheckAll(true);
    EXPECT_EQ(l.getChecks(), (std::vector<bool>{true, true}));
}

TEST(Lists, PlaceholderValuesPerKind)
{
    quSurfaceM surfaces;
    quGownM gowns;
    quAirM air;
    quWFIM water;
    quSampleM samples;
    // Turns the flag off first, so that the later true can only come from reset building the
    // placeholder anew.
    surfaces.get(0)->setMF(false);
    surfaces.reset();
    EXPECT_TRUE(surfaces.get(0)->getMF());
    EXPECT_FALSE(gowns.get(0)->getMF());
    EXPECT_FALSE(air.get(0)->getMF());
    EXPECT_TRUE(water.get(0)->isWorkOrder());
    EXPECT_EQ(water.get(0)->getUtilSampleType(), 0);
    EXPECT_EQ(samples.get(0)->getNumber(), 1);
    EXPECT_EQ(samples.get(0)->getDept(), 0);
    EXPECT_EQ(samples.getSampleNum(), 1);
    EXPECT_EQ(surfaces.getSurfaceNum() + gowns.getGownNum() + air.getAirNum() + water.getWFINum(), 4);
}

TEST(Lists, UpAndDownSwapNeighboursOnlyInsideTheList)
{
    quGownM& list = gowns({"a", "b", "c"});
    // The first row cannot go up, the last cannot go down, and 3 and -1 are no rows: none of these
    // four calls may change the order.
    list.gownUp(0);
    list.gownDown(2);
    list.gownUp(3);
    list.gownDown(-1);
    EXPECT_EQ(names(list), (std::vector<std::string>{"a", "b", "c"}));
    // Row 2 changes places with row 1, giving a, c, b; moving row 0 down then gives c, a, b.
    list.gownUp(2);
    EXPECT_EQ(names(list), (std::vector<std::string>{"a", "c", "b"}));
    list.gownDown(0);
    EXPECT_EQ(names(list), (std::vector<std::string>{"c", "a", "b"}));

    quWFIM water;
    // Appended after the placeholder, so p2 starts in row 1. Its type 2, link and cleared
    // work-order flag differ from the placeholder's, which shows that moving row 0 down swaps
    // whole records and not just the port text.
    water.add(-1, "p2", 2, false, true, false);
    water.wfiDown(0);
    EXPECT_EQ(water.getPort(0), "p2");
    EXPECT_EQ(water.getUtilSampleType(0), 2);
    EXPECT_TRUE(water.getLink(0));
    EXPECT_FALSE(water.getWorkOrder(0));
    EXPECT_FALSE(water.getLink(5));
    EXPECT_FALSE(water.getWorkOrder(-1));
    EXPECT_EQ(water.getUtilSampleType(9), 0);
}

TEST(Lists, GownSortIsByteWiseCaseSensitiveAndStable)
{
    struct Case { std::vector<std::string> in; bool descending; std::vector<std::string> out; };
    // Names compare by character code, so "B" comes before "a". Digits are not read as numbers:
    // "Glove 10" sorts before "Glove 2" because 1 is less than 2, and after "Glove 1" because the
    // shorter name is its prefix.
    const Case cases[] = {
        {{"b", "B", "a"}, false, {"B", "a", "b"}},
        {{"b", "B", "a"}, true, {"b", "a", "B"}},
        {{"Glove 10", "Glove 2", "Glove 1"}, false, {"Glove 1", "Glove 10", "Glove 2"}},
        {{}, false, {}},
        {{"x"}, true, {"x"}},
    };
    for (const Case& c : cases)
    {
        quGownM& list = gowns(c.in);
        list.sort(c.descending);
        EXPECT_EQ(names(list), c.out);
    }
    // Equal names keep their order: told apart by the media-fill flag.
    quGownM& list = gowns({});
    list.add(-1, "Mask", true, false, false);
    list.add(-1, "Arm", false, false, false);
    list.add(-1, "Mask", false, false, false);
    for (bool descending : {false, true})
    {
        list.sort(descending);
        // Ascending gives Arm, Mask, Mask, so the pair starts at row 1; descending gives Mask,
        // Mask, Arm and it starts at row 0. The flagged Mask must lead both times, so descending
        // cannot be a plain reversal of the ascending result.
        const int first = descending ? 0 : 1;
        EXPECT_TRUE(list.get(first)->getMF());
        EXPECT_FALSE(list.get(first + 1)->getMF());
    }
}

TEST(Lists, UpdateKeepsTheTick)
{
    quSurfaceM surfaces;
    surfaces.setCheck(0, true);
    surfaces.setSurface(0, "0", "1", "2", "3", "4", "5", false, true);
    // Row 1 does not exist, so this update must be ignored instead of adding a record.
    surfaces.setSurface(1, "x", "", "", "", "", "", false, true);
    ASSERT_EQ(surfaces.size(), 1);
    const quSurface* s = surfaces.get(0);
    EXPECT_TRUE(s->isCheck());
    EXPECT_EQ(s->getLine3(), "3");
    EXPECT_EQ(surfaces.getLine1s()[0], "1");
    EXPECT_FALSE(s->getMF());
    EXPECT_TRUE(s->isLink());

    quAirM air;
    air.setCheck(0, true);
    air.setAir(0, "Room 4", true);
    EXPECT_TRUE(air.get(0)->isCheck());
    EXPECT_TRUE(air.get(0)->getMF());
    EXPECT_FALSE(air.get(0)->getLink());

    quSampleM samples;
    samples.setSample(0, "Buffer", "L1", "I2", 1, 1, 3, true);
    const quSample* p = samples.get(0);
    EXPECT_EQ(p->getItem(), "I2");
    EXPECT_EQ(p->getNumber(), 3);
    EXPECT_TRUE(p->isLink());
    EXPECT_FALSE(p->isCheck());
}

TEST(Lists, InstanceOutsideOneToThreeIsColumnZero)
{
    quSurfaceM* zero = quSurfaceM::instance(0);
    for (int column : {7, -1, 4})
    {
        // Gives the shared list a wrong number on purpose: asking for an invalid column must
        // return this same list and set its number back to 0. Column 4 is the first one above the
        // valid range.
        zero->setInstance(3);
        EXPECT_EQ(quSurfaceM::instance(column), zero) << column;
        EXPECT_EQ(zero->getInstance(), 0);
    }
    for (int column = 1; column <= 3; ++column)
    {
        EXPECT_NE(quGownM::instance(column), quGownM::instance(0));
        EXPECT_EQ(quGownM::instance(column)->getInstance(), column);
    }
}

TEST(Lists, FreeFormsWorkOnAllFourColumnsInOrder)
{
    Doc doc("<quSample>"
            "<quGown3><name val=\"g3\"/></quGown3>"
            "<quGown0><name val=\"g0\"/></quGown0>"
            "<quGown3><name val=\"g3b\"/></quGown3>"
            "<quGown9><name val=\"nine\"/></quGown9>"
            "</quSample>");
    quGown_createXml(doc.root());
    // Column 9 matches no list and is dropped, columns without elements keep their placeholder,
    // and column 3 gathers both of its elements although another column stands between them.
    EXPECT_EQ(names(*quGownM::instance(0)), std::vector<std::string>{"g0"});
    EXPECT_EQ(names(*quGownM::instance(1)), std::vector<std::string>{""});
    EXPECT_EQ(names(*quGownM::instance(3)), (std::vector<std::string>{"g3", "g3b"}));

    quGown_linkXml(doc.root());
    // Two own records plus the same two linked. The save below leaves the linked ones out and goes
    // by column, so quGown0 comes first although the source began with quGown3.
    EXPECT_EQ(quGownM::instance(3)->size(), 4);
    TiXmlElement root("quSample");
    quGown_writeXml(root);
    EXPECT_EQ(childNames(root), (std::vector<std::string>{"quGown0", "quGown1", "quGown2", "quGown3", "quGown3"}));
    quGown_removeLinks();
    EXPECT_EQ(quGownM::instance(0)->size(), 1);
    EXPECT_EQ(quGownM::instance(1)->size(), 1);
    EXPECT_EQ(quGownM::instance(3)->size(), 2);

    const std::string tags[] = {"quSurface", "quAir", "quWFI", "quLiqSample"};
    TiXmlElement all("quSample");
    // The lists are shared by the whole program, so they are cleared before one record per column
    // is expected, and again at the end for the tests that follow.
    quDocument_window().clear();
    quSurface_writeXml(all);
    quAir_writeXml(all);
    quWFI_writeXml(all);
    quSample_writeXml(all);
    std::vector<std::string> expected;
    for (const std::string& tag : tags)
        for (int c = 0; c < 4; ++c)
            expected.push_back(tag + std::to_string(c));
    EXPECT_EQ(childNames(all), expected);
    quSurface_createXml(&all);
    quAir_linkXml(&all);
    quWFI_linkXml(&all);
    quSample_removeLinks();
    quSurface_removeLinks();
    quAir_removeLinks();
    quWFI_removeLinks();
    quSample_createXml(nullptr);
    quSample_linkXml(nullptr);
    // Each blank placeholder was filled by a linked record, so removing links emptied these
    // columns. The surfaces were loaded as own records and the samples reset by a null load, so
    // both keep one row.
    EXPECT_EQ(quAirM::instance(2)->size(), 0);
    EXPECT_EQ(quWFIM::instance(1)->size(), 0);
    EXPECT_EQ(quSurfaceM::instance(1)->size(), 1);
    EXPECT_EQ(quSampleM::instance(3)->size(), 1);
    quDocument_window().clear();
}

TEST(Lists, RunLogLinesOfSurfaceInsertAndEmptyAirColumns)
{
    quTest::TempDir dir;
    // The log is read back as log.txt in the temporary folder, so the working folder must change
    // before the log is created. Declared after dir, this object is destroyed first, while the
    // folder still exists.
    quTest::ChangeDir cd(dir.path());
    g_cLog.create();
    quSurfaceM surfaces;
    surfaces.createSurface(0, "Bench", "L1", "", "", "", "z", true, false, false);
    quAirM air;
    air.createXml(nullptr);
    Doc doc("<quSample/>");
    air.linkXml(doc.root());
    // The log is ended before the file is read, then switched off so that later tests do not go on
    // logging.
    g_cLog.end();
    g_cLog.setEnabled(false);
    const std::string log = quTest::readFile(dir.file("log.txt"));
    // The line end is part of each expected text: without it, the line for the empty lines4 would
    // also match one that holds a value.
    for (const char* line : {"createSurface: lines0: Bench\n", "createSurface: lines1: L1\n",
                             "createSurface: lines4: \n", "createSurface: lines5: z\n",
                             "quAirM::createXml: NO SAMPLE ELEMENTS!\n", "quAirM::createXML: NO AIR ELEMENTS!\n"})
        EXPECT_NE(log.find(line), std::string::npos) << line << " in\n" << log;
}
