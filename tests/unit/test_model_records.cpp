/*
 * Checks five record types through their XML form: what writeXml puts out, what createXml reads
 * back, and how copy, reset and isBlank treat the fields. The fill and firstText overloads give
 * the types one common face, so the typed suite can run the same checks on each. Text travels from
 * record to element to string in written and back in readInto, and roundTrip joins the two. The
 * plain tests after the typed suite cover tag order, defaults and fields that differ from type to
 * type.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <tinyxml.h>

#include "model/quRecords.h"

namespace
{
// The record's element as XML text, as a protocol file holds it.
template <class T>
std::string written(const T& record)
{
    // The tag name is arbitrary: createXml also accepts roots such as "g" or "quSurface0" below,
    // so a record is read by its children alone.
    TiXmlElement element("rec");
    record.writeXml(element);
    TiXmlPrinter printer;
    // Stream printing drops indentation and line breaks, so expected texts can be written as one
    // unbroken string.
    printer.SetStreamPrinting();
    element.Accept(&printer);
    return printer.Str();
}

// Parses `xml` (one element) and reads it into `record`.
template <class T>
void readInto(T& record, const std::string& xml)
{
    TiXmlDocument doc;
    doc.Parse(xml.c_str());
    // A failed ASSERT returns only from this function, which must therefore be void. The caller
    // goes on with whatever the record then holds.
    ASSERT_FALSE(doc.Error()) << xml;
    ASSERT_TRUE(record.createXml(doc.RootElement())) << xml;
}

// Writes `record` to XML text and reads that text into a new record.
template <class T>
T roundTrip(const T& record)
{
    T read;
    readInto(read, written(record));
    return read;
}

// Lists the tags of the root's direct children in document order. The text must be well-formed
// with a root element, because the root is used without a check.
std::vector<std::string> childNames(const std::string& xml)
{
    TiXmlDocument doc;
    doc.Parse(xml.c_str());
    std::vector<std::string> names;
    for (const TiXmlElement* c = doc.RootElement()->FirstChildElement(); c; c = c->NextSiblingElement())
        names.push_back(c->Value());
    return names;
}

// Sets every stored text of a record to `text` (the fields that decide
// blankness are the texts).
void fill(quSurface& r, const wxString& text)
{
    for (int i = 0; i < 6; ++i)
        r.setLine(i, text);
}
void fill(quGown& r, const wxString& text) { r.setName(text); }
void fill(quAir& r, const wxString& text) { r.setLine0(text); }
void fill(quWFI& r, const wxString& text) { r.setPort(text); }
void fill(quSample& r, const wxString& text)
{
    r.setLine0(text);
    r.setLot(text);
    r.setItem(text);
}
// Returns one text that fill has set, not necessarily the first. For quSurface and quSample it is
// the last one fill writes, so a loop or read that stops early shows.
wxString firstText(const quSurface& r) { return r.getLine5(); }
wxString firstText(const quGown& r) { return r.getName(); }
wxString firstText(const quAir& r) { return r.getLine0(); }
wxString firstText(const quWFI& r) { return r.getPort(); }
wxString firstText(const quSample& r) { return r.getItem(); }
} // namespace

template <class T>
class RecordKinds : public ::testing::Test
{
};
using RecordTypes = ::testing::Types<quSurface, quGown, quAir, quWFI, quSample>;
// Every TYPED_TEST below is instantiated once per listed type. Adding a type to the list also
// needs fill and firstText overloads for it.
TYPED_TEST_SUITE(RecordKinds, RecordTypes);

TYPED_TEST(RecordKinds, NullElementIsRefusedAndChangesNothing)
{
    TypeParam record;
    // Text and flag are set first, so a createXml that cleared the record before looking at the
    // pointer would fail.
    fill(record, "kept");
    record.setCheck(true);
    EXPECT_FALSE(record.createXml(nullptr));
    EXPECT_EQ(firstText(record), "kept");
    EXPECT_TRUE(record.isCheck());
}

TYPED_TEST(RecordKinds, CheckValueForms)
{
    struct Case { const char* child; bool check; };
    // A non-zero number sets the flag ("2"), and a text without digits clears it ("yes"). A
    // missing val or a missing element counts as set, and of two check elements the first decides.
    const Case cases[] = {
        {"<check val=\"0\"/>", false}, {"<check val=\"2\"/>", true}, {"<check val=\"yes\"/>", false},
        {"<check/>", true},            {"", true},                   {"<check val=\"1\"/><check val=\"0\"/>", true},
    };
    for (const Case& c : cases)
    {
        TypeParam record;
        // Starting from the opposite value proves that the read assigns the flag and does not just
        // leave it.
        record.setCheck(!c.check);
        readInto(record, std::string("<rec>") + c.child + "</rec>");
        EXPECT_EQ(record.isCheck(), c.check) << c.child;
    }
}

TYPED_TEST(RecordKinds, LinkFlagIsNeitherWrittenNorRead)
{
    TypeParam plain;
    fill(plain, "Sink");
    TypeParam linked(plain);
    linked.setLink(true);
    EXPECT_EQ(written(linked), written(plain));
    // The fill text must not contain "link" itself, or this search would find it; "Sink" does not.
    EXPECT_EQ(written(plain).find("link"), std::string::npos);

    TypeParam fresh;
    readInto(fresh, "<rec><link val=\"1\"/></rec>");
    EXPECT_FALSE(fresh.isLink());
    // Reading leaves the link flag as it was, so a reused record stays linked until the flag is
    // cleared or the record is reset.
    readInto(linked, "<rec/>");
    EXPECT_TRUE(linked.isLink());
}

TYPED_TEST(RecordKinds, SpecialAndNonAsciiTextRoundTrips)
{
    // FromUTF8 is needed because a plain narrow literal is converted by the current locale, which
    // may not be UTF-8.
    const wxString texts[] = {"R&D <Zone \"A\"> 'x'", wxString::FromUTF8("Salle stérile 3 · 25 °C µ"), ""};
    for (const wxString& text : texts)
    {
        TypeParam record;
        fill(record, text);
        EXPECT_EQ(firstText(roundTrip(record)), text);
    }
    TypeParam record;
    fill(record, "a&b<c\"d");
    const std::string xml = written(record);
    EXPECT_NE(xml.find("a&amp;b&lt;c&quot;d"), std::string::npos) << xml;
}

TYPED_TEST(RecordKinds, CopyTakesEveryFieldAndResetRestoresDefaults)
{
    TypeParam source;
    fill(source, "Door handle");
    source.setCheck(true);
    source.setLink(true);
    TypeParam copy;
    copy.copy(source);
    EXPECT_EQ(written(copy), written(source));
    // The link flag is absent from the written text, so comparing texts cannot show whether it was
    // copied; it needs its own check here and after reset.
    EXPECT_TRUE(copy.isLink());
    TypeParam assigned;
    assigned = source;
    EXPECT_TRUE(assigned.isCheck());
    // Copying a record onto itself must keep its values; clearing the target first would lose
    // them.
    assigned.copy(assigned);
    EXPECT_EQ(written(assigned), written(source));

    assigned.reset();
    EXPECT_EQ(written(assigned), written(TypeParam()));
    EXPECT_FALSE(assigned.isLink());
    EXPECT_TRUE(assigned.isBlank());
}

TEST(Records, ChildrenAreWrittenInFileOrder)
{
    using Names = std::vector<std::string>;
    // Reading copes with absent children, so a round trip would not notice a changed tag order.
    // These lists do.
    EXPECT_EQ(childNames(written(quSurface())),
              (Names{"line0", "line1", "line2", "line3", "line4", "line5", "check", "mf"}));
    EXPECT_EQ(childNames(written(quGown())), (Names{"name", "check", "mf"}));
    EXPECT_EQ(childNames(written(quAir())), (Names{"line0", "check", "mf"}));
    EXPECT_EQ(childNames(written(quWFI())), (Names{"port", "util_sample_type", "check", "work_order"}));
    EXPECT_EQ(childNames(written(quSample())),
              (Names{"line0", "lot", "item", "dept", "storage", "number", "check"}));
}

TEST(Records, DefaultsAreWrittenAsTheirValues)
{
    EXPECT_EQ(written(quSurface()),
              "<rec><line0 val=\"\" /><line1 val=\"\" /><line2 val=\"\" /><line3 val=\"\" />"
              "<line4 val=\"\" /><line5 val=\"\" /><check val=\"0\" /><mf val=\"0\" /></rec>");
    // The work order flag starts as true, unlike check and mf, which start as 0.
    EXPECT_EQ(written(quWFI()),
              "<rec><port val=\"\" /><util_sample_type val=\"0\" /><check val=\"0\" />"
              "<work_order val=\"1\" /></rec>");
}

TEST(Records, EmptyElementReadsBlankWithFlagsSet)
{
    quSurface surface;
    // The old text must go: a missing line element reads as empty and does not keep the earlier
    // value.
    surface.setLine3("old");
    readInto(surface, "<quSurface0/>");
    EXPECT_TRUE(surface.isBlank());
    // Absent flags read as true although a new quSurface has them false, so reading an empty
    // element is not the same as a reset.
    EXPECT_TRUE(surface.isCheck());
    EXPECT_TRUE(surface.getMF());

    quGown gown;
    readInto(gown, "<g/>");
    EXPECT_TRUE(gown.getMF() && gown.isCheck() && gown.isBlank());
    quAir air;
    readInto(air, "<a/>");
    EXPECT_TRUE(air.getMF() && air.isCheck() && air.isBlank());

    quWFI water;
    water.setWorkOrder(false);
    water.setUtilSampleType(3);
    readInto(water, "<w/>");
    EXPECT_TRUE(water.isWorkOrder());
    EXPECT_EQ(water.getUtilSampleType(), 0);
    EXPECT_TRUE(water.isBlank());

    quSample sample;
    sample.setNumber(4);
    sample.setDept(1);
    readInto(sample, "<s/>");
    EXPECT_EQ(sample.getNumber(), 0);
    EXPECT_EQ(sample.getDept(), 0);
    EXPECT_TRUE(sample.isCheck());
}

// Digits are taken up to the first other character, so "12abc" gives 12 and "abc" gives 0. Neither
// makes createXml fail, as readInto asserts its success.
TEST(Records, NumbersReadAsLeadingDigits)
{
    struct Case { const char* val; int number; };
    const Case cases[] = {{"12abc", 12}, {"abc", 0}, {"-3", -3}, {"7", 7}};
    for (const Case& c : cases)
    {
        quSample sample;
        readInto(sample, std::string("<s><number val=\"") + c.val + "\"/><dept val=\"" + c.val +
                             "\"/></s>");
        EXPECT_EQ(sample.getNumber(), c.number) << c.val;
        EXPECT_EQ(sample.getDept(), c.number) << c.val;
        quWFI water;
        readInto(water, std::string("<w><util_sample_type val=\"") + c.val + "\"/></w>");
        EXPECT_EQ(water.getUtilSampleType(), c.number) << c.val;
    }
}

TEST(Records, EveryFieldRoundTrips)
{
    quSurface surface;
    for (int i = 0; i < 6; ++i)
        surface.setLine(i, wxString::Format("line %d", i));
    surface.setCheck(true);
    quSurface s2 = roundTrip(surface);
    EXPECT_EQ(s2.getLine0(), "line 0");
    EXPECT_EQ(s2.getLine4(), "line 4");
    EXPECT_EQ(s2.getLine5(), "line 5");
    EXPECT_TRUE(s2.isCheck());
    // The flag was written as 0, and that explicit 0 is what keeps it false; without the element
    // it would read as true.
    EXPECT_FALSE(s2.getMF());

    quWFI water;
    water.setPort("Loop 1 / POU 12");
    water.setUtilSampleType(4);
    water.setWorkOrder(false);
    quWFI w2 = roundTrip(water);
    EXPECT_EQ(w2.getPort(), "Loop 1 / POU 12");
    EXPECT_EQ(w2.getUtilSampleType(), 4);
    EXPECT_FALSE(w2.isWorkOrder());
    EXPECT_FALSE(w2.isCheck());

    quSample sample;
    sample.setLine0("Buffer");
    sample.setLot("L-42");
    sample.setItem("IT 7");
    // The three numbers differ, so values swapped between tags would show.
    sample.setDept(1);
    sample.setStorage(2);
    sample.setNumber(5);
    quSample p2 = roundTrip(sample);
    EXPECT_EQ(p2.getLot(), "L-42");
    EXPECT_EQ(p2.getItem(), "IT 7");
    EXPECT_EQ(p2.getDept(), 1);
    EXPECT_EQ(p2.getStorage(), 2);
    EXPECT_EQ(p2.getNumber(), 5);

    quGown gown;
    gown.setName("Left glove");
    gown.setMF(true);
    EXPECT_TRUE(roundTrip(gown).getMF());
}

TEST(Records, BlankTestLooksOnlyAtTheNamingFields)
{
    quWFI water;
    water.setUtilSampleType(2);
    // For quWFI a non-zero sample type alone makes the record non-blank, even with an empty port.
    // The flags do not count.
    EXPECT_FALSE(water.isBlank());
    water.setUtilSampleType(0);
    water.setCheck(true);
    water.setWorkOrder(false);
    EXPECT_TRUE(water.isBlank());

    quSample sample;
    sample.setNumber(5);
    sample.setDept(1);
    EXPECT_TRUE(sample.isBlank());
    sample.setLot("x");
    EXPECT_FALSE(sample.isBlank());

    quSurface surface;
    surface.setMF(true);
    EXPECT_TRUE(surface.isBlank());
    surface.setLine5("x");
    EXPECT_FALSE(surface.isBlank());
}

TEST(Records, ResetWaterKeepsOnlyWorkOrder)
{
    quWFI water;
    water.setCheck(true);
    water.setLink(true);
    water.setWorkOrder(false);
    water.setPort("p");
    water.reset();
    // The flag was set to false above, so true here is the default restored by reset, not the
    // earlier value kept.
    EXPECT_TRUE(water.isWorkOrder());
    EXPECT_FALSE(water.isCheck());
    EXPECT_FALSE(water.isLink());
    EXPECT_TRUE(water.getPort().empty());
}
