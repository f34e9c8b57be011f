// What a protocol file may hold beyond what the program reads: texts longer
// than a field holds are refused with their line, elements the program does
// not know are named with their line and remembered, so that a Save does not
// drop them unnoticed.
#include <climits>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/dir.h>

#include "core/quText.h"
#include "model/quDocument.h"
#include "model/quOptions.h"
#include "quTestSupport.h"

namespace
{
// A protocol with one surface point whose first line is `line0`, after the
// given lines of other elements.
std::string protocol(const std::string& line0, const std::string& before = std::string(),
                     const std::string& options = "<paper_choice val=\"5167 Zudiz\"/>")
{
    return "<quSample>\n" + before + "  <quSurface0>\n    <line0 val=\"" + line0 +
           "\"/>\n    <check val=\"1\"/>\n  </quSurface0>\n  <options>\n    " + options +
           "\n  </options>\n</quSample>\n";
}

// The std::string fill constructor repeats a single byte only, so a character of two UTF-8 bytes
// needs this helper.
std::string times(const std::string& piece, size_t n)
{
    std::string text;
    text.reserve(piece.size() * n);
    for (size_t i = 0; i < n; ++i)
        text += piece;
    return text;
}

std::vector<wxString> lines(const wxString& text)
{
    std::vector<wxString> result;
    // The '\0' turns off wxSplit's escape character, which is a backslash by default, so
    // backslashes in a message stay as they are. Empty pieces are dropped, so a trailing line
    // break does not count as a warning.
    for (const wxString& line : wxSplit(text, '\n', '\0'))
        if (!line.empty())
            result.push_back(line);
    return result;
}
} // namespace

TEST(ProtocolLimits, TextsLongerThanAFieldAreRefusedWithTheirLine)
{
    struct Case
    {
        const char* what;
        std::string content;
        // Compared as the start of the message, so a case may leave out the ending.
        const char* refusal; // null: loads
    };
    const std::string e = "\xc3\xa9"; // é: two bytes, one character
    // The limit counts characters, not bytes: 10,000 times é is 20,000 bytes and still loads,
    // while 12,345 times é is reported as 12,345 and not as 24,690. The last two cases show where
    // the limit does not apply: to an option that holds a number, and to elements that are skipped
    // anyway.
    const Case cases[] = {
        {"a text of 10,000 characters", protocol(std::string(10000, 'x')), nullptr},
        {"10,000 characters of two bytes each", protocol(times(e, 10000)), nullptr},
        {"one character more", protocol(std::string(10001, 'x')),
         "line 3: the text of \"line0\" is 10,001 characters long; a field holds at most 10,000"},
        {"12,345 characters of two bytes each", protocol(times(e, 12345)),
         "line 3: the text of \"line0\" is 12,345 characters long; a field holds at most 10,000"},
        {"an option's text", protocol("Door", "", "<paper_choice val=\"" + std::string(10001, 'p') + "\"/>"),
         "line 7: the text of \"paper_choice\" is 10,001 characters long"},
        {"the text of a record of another kind",
         protocol("Door", "  <quGown2>\n    <name val=\"" + std::string(20000, 'g') + "\"/>\n  </quGown2>\n"),
         "line 3: the text of \"name\" is 20,000 characters long"},
        {"a long number is no text", protocol("Door", "", "<repeat_times val=\"" + std::string(20000, '1') + "\"/>"),
         nullptr},
        {"an element not loaded is not measured",
         protocol("Door", "  <quNotes>\n    <line0 val=\"" + std::string(20000, 'n') + "\"/>\n  </quNotes>\n"),
         nullptr},
    };
    quTest::TempDir dir;
    for (const Case& c : cases)
    {
        const wxString path = dir.write("p.xml", c.content);
        // A new document for each case, so that nothing loaded by an earlier one can hide a
        // failure.
        quDocument document;
        wxString why;
        const bool loaded = document.load(path, &why);
        if (!c.refusal)
        {
            EXPECT_TRUE(loaded) << c.what << ": " << why;
            continue;
        }
        EXPECT_FALSE(loaded) << c.what;
        EXPECT_TRUE(why.StartsWith(c.refusal)) << c.what << ": " << why;
        // A refused file leaves the document cleared.
        EXPECT_EQ(document.list<quSurfaceM>(0).getLine0(0), "") << c.what;
    }
}

// A text of 20 MB is refused after one pass over the file: nothing of it is
// converted or copied character by character, and the linked protocol
// (which would be read next) is never reached.
TEST(ProtocolLimits, ATextOfTwentyMegabytesIsRefused)
{
    quTest::TempDir dir;
    const wxString path = dir.write("big.xml", protocol(std::string(20 * 1024 * 1024, 'x'), "",
                                                        "<link_0 val=\"missing.xml\"/>"));
    quDocument document;
    wxString why;
    EXPECT_FALSE(document.load(path, &why));
    // 20 * 1024 * 1024 is 20,971,520. Comparing the whole message also shows that no warning about
    // the missing linked file was appended.
    EXPECT_EQ(why, "line 3: the text of \"line0\" is 20,971,520 characters long; a field holds at most 10,000");
}

TEST(ProtocolLimits, SavingRefusesATextLongerThanAFieldAndWritesNothing)
{
    quTest::TempDir dir;
    const wxString path = dir.write("p.xml", protocol("Door"));
    // Kept to prove byte for byte that a refused save leaves the existing file alone.
    const std::string before = quTest::readFile(path);
    quDocument document;
    ASSERT_TRUE(document.load(path));
    // The setter takes the long text without complaint; the limit is enforced when the document is
    // saved.
    document.list<quSurfaceM>(0).get(0)->setLine3(wxString('y', 10001));
    wxString why;
    EXPECT_FALSE(document.save(path, &why));
    // There is no file line to report here, so the message names the field and the element it
    // would be written to.
    EXPECT_EQ(why, "the text of \"line3\" is 10,001 characters long; a field holds at most 10,000 (in quSurface0); "
                   "nothing was saved");
    EXPECT_EQ(quTest::readFile(path), before);

    // Exactly at the limit the save must work, and loading the result shows that saving and
    // loading agree on where the limit lies.
    document.list<quSurfaceM>(0).get(0)->setLine3(wxString('y', 10000));
    EXPECT_TRUE(document.save(path, &why)) << why;
    quDocument again;
    EXPECT_TRUE(again.load(path, &why)) << why;
    EXPECT_EQ(again.list<quSurfaceM>(0).get(0)->getLine3().length(), 10000u);
}

TEST(ProtocolLimits, AnOptionTextLongerThanAFieldIsRefused)
{
    const quOptionKey* wo = quOptions_findKey("wo");
    // The key is dereferenced below, so the test has to stop here if the lookup finds nothing.
    ASSERT_NE(wo, nullptr);
    quOptions options;
    wxString why;
    EXPECT_TRUE(quOptions_setText(options, *wo, wxString('7', 10000), &why));
    EXPECT_FALSE(quOptions_setText(options, *wo, wxString('7', 12345), &why));
    EXPECT_EQ(why, "wo takes a text of at most 10,000 characters, not one of 12,345");
    // The refused text must not replace or shorten the stored one: the 10,000 characters set first
    // are still there.
    EXPECT_EQ(options.wo.length(), 10000u);
}

TEST(ProtocolLimits, NumbersAreGroupedByThousands)
{
    // The values lie on both sides of the first separator, and the negative ones show that the
    // sign takes no place in a group. LLONG_MIN is the hard case: its magnitude is one more than
    // LLONG_MAX, so it cannot be negated as a long long.
    const std::pair<long long, const char*> cases[] = {
        {0, "0"}, {999, "999"}, {1000, "1,000"}, {12345, "12,345"}, {-1234567, "-1,234,567"},
        {LLONG_MIN, "-9,223,372,036,854,775,808"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(quGroupedNumber(c.first), c.second) << c.first;
}

TEST(UnknownElements, AreNamedWithTheirLineAndRememberedUntilASave)
{
    quTest::TempDir dir;
    // Line 2: a misspelt surface element; line 5: a misspelt field of a
    // point; line 12: an option no protocol stores.
    const std::string content = "<quSample>\n"
                                "  <quSurfce0>\n"
                                "    <line0 val=\"Door handle\"/>\n"
                                "  </quSurfce0>\n"
                                "  <quGown1><nme val=\"Left glove\"/></quGown1>\n"
                                "  <quSurface0>\n"
                                "    <line0 val=\"Bench\"/>\n"
                                "    <check val=\"1\"/>\n"
                                "  </quSurface0>\n"
                                "  <options>\n"
                                "    <no_day val=\"0\"/>\n"
                                "    <wo val=\"123\"/>\n"
                                "  </options>\n"
                                "</quSample>\n";
    const wxString path = dir.write("p.xml", content);
    quDocument document;
    wxString why;
    ASSERT_TRUE(document.load(path, &why)) << why;
    // The warnings follow the order of the file. An unknown element directly under the root costs
    // a whole point, whereas one inside a point or the options costs only itself, and the wording
    // tells these apart.
    const std::vector<wxString> expected = {
        "unknown element quSurfce0 at line 2; its point is not loaded",
        "unknown element nme in quGown1 at line 5; it is not loaded",
        "unknown element wo in options at line 12; it is not loaded",
    };
    EXPECT_EQ(lines(why), expected);
    // The document keeps the same texts that load() reports, so they can still be shown after the
    // message is gone.
    EXPECT_EQ(document.unknownElements(), expected);
    EXPECT_EQ(document.unknownElementCount(), 3);
    // What is known is loaded as ever.
    EXPECT_EQ(document.list<quSurfaceM>(0).getLine0(0), "Bench");
    // The misspelt quSurfce0 must not turn into a second, empty surface point.
    EXPECT_EQ(document.list<quSurfaceM>(0).size(), 1);

    // A save writes what was loaded, and the file then holds nothing unknown.
    ASSERT_TRUE(document.save(path, &why)) << why;
    // Once saved, the file no longer contains the skipped elements, so there is nothing left to
    // warn about.
    EXPECT_TRUE(document.unknownElements().empty());
    EXPECT_EQ(document.unknownElementCount(), 0);
    quDocument again;
    ASSERT_TRUE(again.load(path, &why));
    EXPECT_EQ(why, "");
    EXPECT_EQ(again.unknownElementCount(), 0);

    // A clear (New) forgets them too.
    ASSERT_TRUE(document.load(dir.write("q.xml", content)));
    // The content is written afresh under another name because the save above has rewritten p.xml.
    EXPECT_EQ(document.unknownElementCount(), 3);
    document.clear();
    EXPECT_EQ(document.unknownElementCount(), 0);
}

// At most ten elements are named, and the rest are summed up in one closing line, so a badly
// damaged file does not flood the user with messages.
TEST(UnknownElements, ManyAreCountedAndTheFirstNamed)
{
    quTest::TempDir dir;
    std::string before;
    for (int i = 0; i < 25; ++i)
        before += "  <quSurfce0/>\n";
    const wxString path = dir.write("p.xml", protocol("Door", before));
    quDocument document;
    wxString why;
    ASSERT_TRUE(document.load(path, &why));
    const std::vector<wxString> warnings = lines(why);
    ASSERT_EQ(warnings.size(), 11u) << why;
    EXPECT_EQ(warnings.front(), "unknown element quSurfce0 at line 2; its point is not loaded");
    EXPECT_EQ(warnings[9], "unknown element quSurfce0 at line 11; its point is not loaded");
    EXPECT_EQ(warnings.back(), "and 15 more unknown elements that are not loaded");
    EXPECT_EQ(document.unknownElementCount(), 25);
    // The count covers all 25 elements, while the stored texts stop at ten; code that needs the
    // total must use the count and not the size of this list.
    EXPECT_EQ(document.unknownElements().size(), 10u);
}

TEST(UnknownElements, AreWarnedBesideALinkThatCannotBeAdded)
{
    quTest::TempDir dir;
    const wxString path =
        dir.write("p.xml", protocol("Door", "  <quAir9/>\n", "<link_0 val=\"" + std::string("gone.xml") + "\"/>"));
    quDocument document;
    wxString why;
    // Neither an unknown element nor a missing linked file makes the load fail. Both are warnings
    // in the same message, with the file's own elements ahead of the link.
    ASSERT_TRUE(document.load(path, &why));
    const std::vector<wxString> warnings = lines(why);
    ASSERT_EQ(warnings.size(), 2u) << why;
    EXPECT_EQ(warnings[0], "unknown element quAir9 at line 2; its point is not loaded");
    EXPECT_TRUE(warnings[1].StartsWith("the linked protocol gone.xml was not added")) << warnings[1];
}

TEST(UnknownElements, TheSampleProtocolsHoldNone)
{
    wxArrayString files;
    wxDir::GetAllFiles(quTest::sourceDir() + "/sample/Protocols", &files, "*.xml");
    // Without this check a wrong source directory would let the test pass with no file examined.
    ASSERT_FALSE(files.empty());
    for (const wxString& file : files)
    {
        quDocument document;
        wxString why;
        ASSERT_TRUE(document.load(file, &why)) << file << ": " << why;
        // A sample that fails here either has a misspelt element or uses one that the loader has
        // not been taught.
        EXPECT_EQ(document.unknownElementCount(), 0) << file << ": " << why;
    }
}

namespace
{
// What loading a protocol gives: the result, the message, the document as
// it would be saved, the elements not loaded and the file's SHA-256.
struct Loaded
{
    bool ok = false;
    wxString why;
    // The document as XML text, which makes everything that buildXml() writes comparable in one
    // step.
    std::string saved;
    std::vector<wxString> unknown;
    // Held apart from the list, which names only the first ten.
    int unknownCount = 0;
    std::string sha256;
};

// Loads the file in one of the two ways, chosen by `whole`, and records the outcome even when the
// load fails, so that refused files can be compared as well.
Loaded loadWith(const wxString& path, bool whole)
{
    quXmlFile_forceWholeParse(whole);
    quDocument doc;
    Loaded l;
    quFileStamp stamp;
    l.ok = doc.load(path, &l.why, &stamp);
    // The switch outlives the document, so it is put back right after the load; otherwise later
    // loads would go on parsing whole files and the comparison would prove nothing.
    quXmlFile_forceWholeParse(false);
    TiXmlDocument xml;
    doc.buildXml(xml);
    TiXmlPrinter printer;
    xml.Accept(&printer);
    // Copied, because the printer and its buffer end with this function.
    l.saved = printer.Str();
    l.unknown = doc.unknownElements();
    l.unknownCount = doc.unknownElementCount();
    l.sha256 = stamp.sha256;
    return l;
}
} // namespace

// A protocol is read one sampling point at a time, never held whole; what
// it gives is what parsing the whole file gives, for files as they are
// saved and for every odd layout: line ends, comments, declarations,
// elements not loaded, texts too long, broken files.
TEST(PiecewiseLoading, GivesWhatTheWholeFileGives)
{
    // The shortest text that is refused, built from the program's own constant so that it follows
    // a change of the limit.
    const std::string longText(quFieldMaxChars + 1, 'x');
    // Written without a line break, so inserting it does not shift the line numbers of what
    // follows.
    const std::string point = "<quSurface1><line0 val=\"Sink\"/><check val=\"1\"/></quSurface1>";
    // No expected result is given, since the whole-file parse is the reference. To cover another
    // layout, add its name and text; it may be a file that loads or one that is refused.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"as saved", "<quSample>\n    <quSurface0>\n        <line0 val=\"Door\" />\n    </quSurface0>\n    " + point +
                         "\n    <options>\n        <no_date val=\"1\" />\n    </options>\n</quSample>\n"},
        {"CR LF line ends", "<quSample>\r\n<quSurfce0/>\r\n" + point + "\r\n<quAir9 />\r\n</quSample>\r\n"},
        {"CR line ends", "<quSample>\r<quGown0>\r<line0 val=\"Cuff\"/>\r<bogus/></quGown0>\r<x/></quSample>"},
        {"LF CR line ends", "<quSample>\n\r\n\r<x/>\n\r" + point + "<y/></quSample>"},
        {"declaration and comments", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- room 4 -->\n<quSample>\n"
                                     "<!-- a <note> -->\n" + point + "\n<!-- -->\n<zz/>\n</quSample>\n<!-- end -->\n"},
        {"quoted brackets", "<quSample><quSurface0><line0 val=\"a > b / c\"/><line1 val='x<y'/></quSurface0>"
                            "<u a=\"/>\"/></quSample>"},
        {"CDATA and texts", "<quSample><quSurface0><line0 val=\"A\"/><![CDATA[ <x> ]]>text</quSurface0>\n"
                            "<w/></quSample>"},
        {"a text in the root", "<quSample>stray\n<bad/>" + point + "</quSample>"},
        {"two options", "<quSample><options><no_date val=\"1\"/></options><options><no_date val=\"0\"/>"
                        "</options></quSample>"},
        {"a declaration in a point", "<quSample><quSurface0><?xml version=\"1.0\"?><line0 val=\"D\"/></quSurface0>"
                                     "\n<q/></quSample>"},
        {"a root with attributes", "<quSample version=\"2\">\n" + point + "<k/></quSample>"},
        {"another element first", "<other/>\n<quSample>" + point + "\n<k/></quSample>"},
        {"empty root", "<quSample/>"},
        {"no root", "<quSampl>" + point + "</quSampl>"},
        {"a text too long", "<quSample>\n" + point + "\n<quAir2><line0 val=\"" + longText + "\"/></quAir2></quSample>"},
        {"an unknown element then a text too long",
         "<quSample>\n<odd/>\n<options><work_order val=\"" + longText + "\"/></options></quSample>"},
        {"a point not closed", "<quSample>\n" + point + "\n<quSurface0><line0 val=\"x\"/>\n</quSample>"},
        {"end tags crossed", "<quSample>\n<quSurface0><line0 val=\"x\"></quSurface0></line0>\n</quSample>"},
        {"options read, then a broken point", "<quSample><options><notebook_page val=\"2\"/><paper_choice "
                                              "val=\"5160 Avery\"/></options>\n<quSurface0><line0 val=x/></quSurface0>"
                                              "</quSample>"},
        {"a bad attribute", "<quSample>\n<quSurface0><line0 val=x/></quSurface0>\n</quSample>"},
        {"garbage after the root", "<quSample>" + point + "</quSample>\njunk"},
        {"an element after the root", "<quSample>" + point + "</quSample>\n<more/>"},
        {"a comment not closed", "<quSample>" + point + "<!-- open </quSample>"},
        {"the root not closed", "<quSample>\n" + point},
        {"entities", "<quSample><quSurface0><line0 val=\"A &amp; B &lt;&#x41;&gt; &quot;\"/></quSurface0></quSample>"},
        {"a bracket before a point", "<quSample><<quSurface0><line0 val=\"x\"/><check val=\"1\"/></quSurface0>"
                                     "</quSample>"},
        {"a bracket inside a point", "<quSample><quSurface0>< x><line0 val=\"x\"/></quSurface0><quSurface0/>"
                                     "</quSample>"},
        {"a doctype", "<!DOCTYPE quSample>\n<quSample>" + point + "<t/></quSample>"},
    };
    quTest::TempDir dir;
    for (const auto& [name, text] : cases)
    {
        // Adds the case name to each failure below, which would otherwise not tell which layout
        // differed.
        SCOPED_TRACE(name);
        const wxString path = dir.write("p.xml", text);
        // Both loads read the same file, so a difference can only come from the way it is parsed.
        const Loaded piecewise = loadWith(path, false);
        const Loaded whole = loadWith(path, true);
        EXPECT_EQ(piecewise.ok, whole.ok);
        // The full message must agree, including the line numbers, which the piecewise reader has
        // to keep right across points and all kinds of line ends.
        EXPECT_EQ(piecewise.why, whole.why);
        EXPECT_EQ(piecewise.saved, whole.saved);
        EXPECT_EQ(piecewise.unknown, whole.unknown);
        EXPECT_EQ(piecewise.unknownCount, whole.unknownCount);
        // The hash must match for refused files too, so stopping at an error may not leave the
        // rest of the file out of it.
        EXPECT_EQ(piecewise.sha256, whole.sha256);
    }
}

// A link that fails part way (a text too long in its last point) leaves the
// document as it was.
TEST(PiecewiseLoading, AFailedLinkAddsNothing)
{
    quTest::TempDir dir;
    const wxString own = dir.write("own.xml", "<quSample><quSurface0><line0 val=\"Own\"/></quSurface0></quSample>");
    // The first surface and the air point are valid and come before the text that is too long, so
    // the failure strikes when there are already points that could have been added.
    const wxString other = dir.write(
        "other.xml", "<quSample><quSurface0><line0 val=\"Linked\"/></quSurface0><quAir0><line0 val=\"Air\"/></quAir0>"
                     "<quSurface1><line0 val=\"" + std::string(quFieldMaxChars + 1, 'x') + "\"/></quSurface1></quSample>");
    quDocument doc;
    ASSERT_TRUE(doc.load(own));
    TiXmlDocument before;
    doc.buildXml(before);
    const int surfaces = doc.list<quSurfaceM>(0).size();
    const int air = doc.list<quAirM>(0).size();
    wxString why;
    EXPECT_FALSE(doc.addLinked(other, &why));
    EXPECT_NE(why.Find("line 1"), wxNOT_FOUND) << why;
    EXPECT_EQ(doc.list<quSurfaceM>(0).size(), surfaces);
    EXPECT_EQ(doc.list<quAirM>(0).size(), air);
    // The size alone is not enough: if the linked air point had taken the place of the blank one,
    // the count could be the same. The document's own file has no air point, so only the blank may
    // be there.
    EXPECT_TRUE(doc.list<quAirM>(0).onlyBlank()) << "the placeholder is back";
}
