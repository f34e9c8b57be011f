/*
 * Pins down how values are kept in child elements with a "val" attribute and what the getters
 * return when one is missing or odd. Elements are built by hand or through parse(), read with the
 * quXmlGet functions, and compared as objects or as the one-line text from print(). The cases fix
 * details that stored files depend on, such as atoi-like numbers and Windows-1252 bytes.
 */
#include <climits>

#include <gtest/gtest.h>
#include <tinyxml.h>

#include "core/quText.h"
#include "core/quXml.h"

namespace
{
// Parses `xml` and returns a copy of its root element.
TiXmlElement parse(const char* xml)
{
    TiXmlDocument doc;
    doc.Parse(xml);
    EXPECT_FALSE(doc.Error()) << xml;
    // The document owns its nodes and dies here, so the root is returned as a deep copy. Without a
    // root, a stand-by element lets the test go on to report its failure.
    return doc.RootElement() ? *doc.RootElement() : TiXmlElement("none");
}

std::string print(const TiXmlElement& element)
{
    TiXmlPrinter printer;
    // Stream printing leaves out indentation and line breaks, so the result can be compared as one
    // line.
    printer.SetStreamPrinting();
    element.Accept(&printer);
    return printer.Str();
}
} // namespace

TEST(XmlValues, NullParentGivesDefaults)
{
    EXPECT_TRUE(quXmlGetFirst_bool("check", nullptr, true));
    EXPECT_EQ(quXmlGetFirst_S32("n", nullptr, -7), -7);
    EXPECT_EQ(quXmlGetFirst_string("s", nullptr, "dflt"), "dflt");
    EXPECT_EQ(quXmlGet_string(nullptr, "d"), "d");
}

TEST(XmlValues, BoolAndIntFormsReadLikeAtoi)
{
    struct Case { const char* val; int number; bool flag; };
    // A flag is true when the number is not 0, so the word "true" reads as false. Numbers too
    // large for an int stop at INT_MAX.
    const Case cases[] = {
        {"1", 1, true},     {"0", 0, false},   {"2", 2, true},      {"-1", -1, true},
        {"true", 0, false}, {"", 0, false},    {"12abc", 12, true}, {"  +7", 7, true},
        {"-5", -5, true},   {"-2147483648", INT_MIN, true},          {"99999999999", INT_MAX, true},
    };
    for (const Case& c : cases)
    {
        TiXmlElement parent("p");
        TiXmlElement child("check");
        child.SetAttribute("val", c.val);
        parent.InsertEndChild(child);
        EXPECT_EQ(quXmlGetFirst_S32("check", &parent, 99), c.number) << "'" << c.val << "'";
        // The default is the opposite of the expected flag, so falling back to it would fail.
        EXPECT_EQ(quXmlGetFirst_bool("check", &parent, !c.flag), c.flag) << "'" << c.val << "'";
    }
}

TEST(XmlValues, MissingValLetterCaseAndGrandchildrenGiveDefault)
{
    // Three near misses: an element without val, a name with a capital letter, and the right name
    // one level too deep.
    TiXmlElement p = parse("<p><check/><Name val=\"x\"/><deep><name val=\"y\"/></deep></p>");
    EXPECT_TRUE(quXmlGetFirst_bool("check", &p, true));
    EXPECT_FALSE(quXmlGetFirst_bool("check", &p, false));
    EXPECT_EQ(quXmlGetFirst_string("name", &p, "d"), "d");
}

TEST(XmlValues, FirstOfTwoChildrenCounts)
{
    TiXmlElement p = parse("<p><n val=\"3\"/><n val=\"4\"/></p>");
    EXPECT_EQ(quXmlGetFirst_S32("n", &p, 0), 3);
}

TEST(XmlValues, SetFirstAppendsNeverReplaces)
{
    TiXmlElement p = parse("<p><old val=\"1\"/></p>");
    quXmlSetFirst("n", p, 1);
    quXmlSetFirst("n", p, 2);
    quXmlSetFirst("b", p, true);
    quXmlSetFirst("t", p, "text");
    EXPECT_EQ(print(p), "<p><old val=\"1\" /><n val=\"1\" /><n val=\"2\" /><b val=\"1\" /><t val=\"text\" /></p>");
    // Both values of n are in the element, and the getter takes the first, so the later 2 does not
    // show.
    EXPECT_EQ(quXmlGetFirst_S32("n", &p, 0), 1);
}

TEST(XmlValues, TextSurvivesRoundTripThroughXmlText)
{
    // The literal is split before "C" because a hex escape takes in every hex digit that follows
    // it.
    const wxString texts[] = {"A & B < C \"quoted\"", wxString::FromUTF8("Raum 3 \xC2\xB5g 5\xC2\xB0" "C caf\xC3\xA9"), ""};
    for (const wxString& text : texts)
    {
        TiXmlElement p("p");
        quXmlSetFirst("line0", p, text);
        quXmlSetFirst("n", p, -5);
        TiXmlElement back = parse(print(p).c_str());
        EXPECT_EQ(quXmlGetFirst_wxString("line0", &back, "x"), text);
        EXPECT_EQ(quXmlGetFirst_S32("n", &back, 0), -5);
    }
}

TEST(XmlValues, LegacyCodePageBytesReadAsWindows1252)
{
    // "5°C µg é" written by an 8-bit program: B0, B5, E9 are not UTF-8.
    TiXmlElement p("p");
    TiXmlElement child("line0");
    child.SetAttribute("val", "5\xB0" "C \xB5g \xE9 \x80");
    p.InsertEndChild(child);
    // The byte 80 is the euro sign in Windows-1252, U+20AC, and becomes three bytes in UTF-8.
    EXPECT_EQ(quXmlGetFirst_wxString("line0", &p, ""), wxString::FromUTF8("5\xC2\xB0" "C \xC2\xB5g \xC3\xA9 \xE2\x82\xAC"));
}

TEST(XmlValues, ToStringDecimal)
{
    EXPECT_EQ(quToString(0), "0");
    EXPECT_EQ(quToString(7), "7");
    EXPECT_EQ(quToString(-12), "-12");
    // INT_MIN has no positive counterpart in an int, so a conversion that negates first would
    // overflow.
    EXPECT_EQ(quToString(INT_MIN), "-2147483648");
}
