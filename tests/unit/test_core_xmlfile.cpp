/*
 * Tests loading and saving of XML files through real files in a temporary folder. Most cases wrap
 * a value with fileWithValue(), write it with load() and compare the text read back, or look for
 * fragments of the reason when the file is refused. Accepted files are also saved and loaded
 * again, so that reading and writing are held to the same text. The limits on size, depth,
 * attributes and nodes are tried from both sides where that is cheap, partly through
 * quXmlPrepareText() alone, which needs no parse.
 */
#include <sys/stat.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/filename.h>

#include "core/quText.h"
#include "core/quXml.h"
#include "core/quXmlFile.h"
#include "quTestSupport.h"

namespace
{
// A protocol-like file whose root holds one value element <v val="...">,
// the value written as given (quotes included).
std::string fileWithValue(const std::string& quotedValue, const std::string& before = "")
{
    return "<quSample>\n" + before + "    <v val=" + quotedValue + " />\n</quSample>\n";
}

std::string utf8(const char* text)
{
    return text;
}

// Loads `content` from a real file; the value of <v> or the reason.
struct Loaded
{
    // Stays false with an empty value when the file is refused, and then only `why` has something
    // to say.
    bool ok = false;
    std::string value; // UTF-8
    wxString why;
};

// Writes the content under one fixed name, so each call replaces the file of the call before. That
// file stays on disk afterwards, and the hostile-file test loads it a second time.
Loaded load(const quTest::TempDir& dir, const std::string& content)
{
    // A new file each time: rewriting one in place waits for the disk.
    ::unlink(dir.file("case.xml").fn_str());
    const wxString path = dir.write("case.xml", content);
    Loaded result;
    TiXmlDocument doc;
    result.ok = quXmlLoadFile(path, doc, &result.why);
    // If the root or <v> is missing, the getter falls back to "(none)", which no case expects, so
    // lost elements show up as a wrong value.
    if (result.ok)
        result.value = quToFileText(quXmlGetFirst_wxString("v", doc.FirstChildElement("quSample"), "(none)"));
    return result;
}
} // namespace

TEST(XmlFile, NestingDepthIgnoresCommentsQuotesAndEmptyElements)
{
    // Only b and c lie inside a, so the depth is 2. The tags in the quoted value and in the
    // comment would make it deeper if they were counted.
    EXPECT_EQ(quXmlNestingDepth("<a><b/><c x=\"<d>\"><!-- <e><f> --></c></a>", 100), 2);
    EXPECT_EQ(quXmlNestingDepth("<?xml version=\"1.0\"?><a><![CDATA[<x><y>]]></a>", 100), 1);
}

TEST(XmlFile, RefusesWhatIsNotAProtocolWithAReason)
{
    quTest::TempDir dir;
    // TinyXML descends into children by recursion, so 100,000 open tags could exhaust the stack if
    // they reached the parser.
    std::string deep;
    for (int i = 0; i < 100000; ++i)
        deep += "<a>";
    struct Case { wxString path; const char* reason; };
    // /dev/zero has no end, so it has to be refused by its type and not by what it holds. The
    // explicit length of 13 keeps the NUL bytes of the binary file, since a plain string literal
    // would end at the first one.
    const Case cases[] = {
        {dir.file("missing.xml"), "does not exist"},
        {dir.path(), "folder"},
        {"/dev/zero", "not a regular file"},
        {dir.write("deep.xml", deep), "nested"},
        {dir.write("binary.xml", std::string("\x7f" "ELF\0\0\x01\x02<<>>", 13)), "XML"},
        {dir.write("text.xml", "just some words"), "XML"},
    };
    for (const Case& c : cases)
    {
        TiXmlDocument doc;
        wxString why;
        EXPECT_FALSE(quXmlLoadFile(c.path, doc, &why)) << c.path;
        EXPECT_NE(why.Find(c.reason), wxNOT_FOUND) << c.path << ": " << why;
    }
}

TEST(XmlFile, NamedPipeIsRefusedWithoutWaitingForAWriter)
{
    quTest::TempDir dir;
    const wxString path = dir.file("pipe.xml");
    // Opening a pipe for reading normally blocks until someone opens it for writing. Nobody does
    // here, so a loader that just opened the path would hang the test.
    ASSERT_EQ(::mkfifo(path.fn_str(), 0644), 0);
    TiXmlDocument doc;
    wxString why;
    EXPECT_FALSE(quXmlLoadFile(path, doc, &why));
    EXPECT_NE(why.Find("not a regular file"), wxNOT_FOUND) << why;
}

TEST(XmlFile, RefusesHugeFileWithoutReadingIt)
{
    quTest::TempDir dir;
    const wxString path = dir.file("huge.xml");
    FILE* f = fopen(path.fn_str(), "wb");
    ASSERT_NE(f, nullptr);
    // The byte that follows lands at offset limit + 1, which makes the file limit + 2 bytes long.
    fseek(f, quXmlMaxFileSize + 1, SEEK_SET); // sparse: costs no disk
    fputc('x', f);
    // Closing flushes the buffered byte. Before that the file could still look empty to the
    // loader.
    fclose(f);
    TiXmlDocument doc;
    wxString why;
    EXPECT_FALSE(quXmlLoadFile(path, doc, &why));
    EXPECT_NE(why.Find("too large"), wxNOT_FOUND) << why;
}

// Hostile and hand-edited files: each loads with exactly the text written, or
// is refused with the reason (and the line where the reason applies).
TEST(XmlFile, HostileFilesLoadTheirTextOrAreRefusedWithTheReason)
{
    auto repeat = [](const std::string& s, long long n) {
        std::string out;
        out.reserve(s.size() * static_cast<size_t>(n));
        for (long long i = 0; i < n; ++i)
            out += s;
        return out;
    };
    // Gives attributes with distinct names, as in ` a0="0" a1="1"`. With val in front, 31 of them
    // make the 32 that an element may have, and 32 make one too many.
    auto attributes = [](int n) {
        std::string out;
        for (int i = 0; i < n; ++i)
            out += " a" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
        return out;
    };
    // Puts a zero byte after each character, which is UTF-16 only for ASCII input. The variant
    // without a mark must be recognised by these zero bytes alone.
    auto utf16le = [](const std::string& ascii, bool bom) {
        std::string out = bom ? std::string("\xFF\xFE", 2) : std::string();
        for (char c : ascii)
            out += c, out += '\0';
        return out;
    };
    auto utf16be = [](const std::string& ascii) {
        std::string out("\xFE\xFF", 2);
        for (char c : ascii)
            out += '\0', out += c;
        return out;
    };
    struct Case
    {
        const char* name;
        std::string content;
        std::string value;   // the loaded text when accepted (UTF-8)
        const char* reason;  // null: accepted; else words of the refusal
        const char* reason2; // further words (the line), or null
    };
    // A row with a null reason must load with exactly `value`. The encoding is judged for each
    // value as a whole: C3 A9 E9 starts like a UTF-8 "é", but the lone E9 makes all three bytes
    // Windows-1252, so three characters come out. 1114112 is hex 110000, one past the last Unicode
    // character, and the much longer number checks that overflow does not wrap round to a valid
    // one.
    const Case cases[] = {
        // Entities: an ampersand that starts none stays as written.
        {"bare ampersand", fileWithValue("\"R&D Lab\""), "R&D Lab", nullptr, nullptr},
        {"ampersands", fileWithValue("\"A && B &\""), "A && B &", nullptr, nullptr},
        {"unknown entity", fileWithValue("\"&nbsp; &copy;\""), "&nbsp; &copy;", nullptr, nullptr},
        {"entity without semicolon", fileWithValue("\"&amp &lt\""), "&amp &lt", nullptr, nullptr},
        {"empty reference", fileWithValue("\"&#; &#x;\""), "&#; &#x;", nullptr, nullptr},
        {"reference with letters", fileWithValue("\"&#12a; &#X41;\""), "&#12a; &#X41;", nullptr, nullptr},
        {"ampersand at the end", fileWithValue("\"Lab &\""), "Lab &", nullptr, nullptr},
        {"ampersand in single quotes", fileWithValue("'R&D \"x\"'"), "R&D \"x\"", nullptr, nullptr},
        {"known entities", fileWithValue("\"&amp;&lt;&gt;&quot;&apos;\""), "&<>\"'", nullptr, nullptr},
        {"references", fileWithValue("\"&#65;&#x42;&#x43;&#233;&#x20AC;&#x10FFFF;\""),
         utf8("ABC\xC3\xA9\xE2\x82\xAC\xF4\x8F\xBF\xBF"), nullptr, nullptr},
        {"reference with leading zeros", fileWithValue("\"&#0000065;\""), "A", nullptr, nullptr},
        {"reference to NUL", fileWithValue("\"x&#0;y\"", "\n"), "", "NUL", "line 3"},
        {"hex reference to NUL", fileWithValue("\"&#x0000;\""), "", "NUL", "line 2"},
        {"reference beyond Unicode", fileWithValue("\"x&#1114112;y\""), "", "no Unicode character", "line 2"},
        {"hex reference beyond Unicode", fileWithValue("\"&#x110000;\""), "", "no Unicode character", "line 2"},
        {"huge reference", fileWithValue("\"&#99999999999999999999999999;\""), "", "no Unicode character", "line 2"},
        {"surrogate reference", fileWithValue("\"&#xD800;\""), "", "no Unicode character", "line 2"},
        // Windows-1252 bytes in values (more in the test below).
        {"Windows-1252 before the closing quote", fileWithValue("\"Caf\xE9\""), utf8("Caf\xC3\xA9"), nullptr, nullptr},
        {"Windows-1252 before the closing single quote", fileWithValue("'Caf\xE9'"), utf8("Caf\xC3\xA9"), nullptr,
         nullptr},
        {"Windows-1252 before a space", fileWithValue("\"Caf\xE9 s\""), utf8("Caf\xC3\xA9 s"), nullptr, nullptr},
        {"Windows-1252 with an entity", fileWithValue("\"\xB5g & \xE9&amp;\""), utf8("\xC2\xB5g & \xC3\xA9&"), nullptr,
         nullptr},
        {"a value that is not UTF-8 is Windows-1252 as a whole", fileWithValue("\"\xC3\xA9\xE9\""),
         utf8("\xC3\x83\xC2\xA9\xC3\xA9"), nullptr, nullptr},
        {"UTF-8", fileWithValue("\"Caf\xC3\xA9 \xE2\x82\xAC\""), utf8("Caf\xC3\xA9 \xE2\x82\xAC"), nullptr, nullptr},
        {"Windows-1252 outside values", "<quSample>\n<!-- \xE9t\xE9 -->\n<v val=\"ok\"/><x\xE9/>\n</quSample>", "ok",
         nullptr, nullptr},
        {"Windows-1252 in element text", "<quSample><t>R&D \xE9</t><v val=\"ok\"/></quSample>", "ok", nullptr,
         nullptr},
        // Attributes: per element and in all.
        {"32 attributes", "<quSample>\n<v val=\"ok\"" + attributes(31) + "/>\n</quSample>", "ok", nullptr, nullptr},
        {"33 attributes", "<quSample>\n\n<v val=\"ok\"" + attributes(32) + "/>\n</quSample>", "",
         "has more than 32 attributes", "line 3"},
        {"500,000 attributes", "<quSample><v" + attributes(500000) + "/></quSample>", "",
         "has more than 32 attributes", "line 1"},
        {"attributes in all", "<quSample>" + repeat("<a" + attributes(32) + "/>\n", 62501) + "</quSample>", "",
         "more than 2000000 attributes", "line 62501"},
        // Elements in all.
        {"too many elements", "<quSample>" + repeat("<a/>", quXmlMaxNodes) + "</quSample>", "",
         "more than 2000000 elements", nullptr},
        {"too many comments", "<quSample>" + repeat("<!---->", quXmlMaxNodes) + "</quSample>", "",
         "more than 2000000 elements, comments and texts", nullptr},
        // Document types and encodings.
        {"DOCTYPE", "<!DOCTYPE quSample [\n<!ENTITY x \"y\">\n]>\n<quSample><v val=\"&x;\"/></quSample>", "",
         "document type", "line 1"},
        {"DOCTYPE after a declaration", "<?xml version=\"1.0\"?>\n<!doctype quSample>\n<quSample/>", "",
         "document type", "line 2"},
        {"declaration", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + fileWithValue("\"R&D\""), "R&D", nullptr,
         nullptr},
        {"declaration inside the root", "<quSample><?xml version='1.0' encoding='&'?><v val=\"ok\"/></quSample>", "ok",
         nullptr, nullptr},
        {"nothing but a declaration", "<?xml version=\"1.0\"?>\n", "", "XML", nullptr},
        {"byte order mark", "\xEF\xBB\xBF" + fileWithValue("\"ok\""), "ok", nullptr, nullptr},
        {"UTF-16LE", utf16le(fileWithValue("\"ok\""), true), "", "UTF-16", nullptr},
        {"UTF-16LE without mark", utf16le(fileWithValue("\"ok\""), false), "", "UTF-16", nullptr},
        {"UTF-16BE", utf16be(fileWithValue("\"ok\"")), "", "UTF-16", nullptr},
    };
    quTest::TempDir dir;
    for (const Case& c : cases)
    {
        const Loaded got = load(dir, c.content);
        if (!c.reason)
        {
            EXPECT_TRUE(got.ok) << c.name << ": " << got.why;
            EXPECT_EQ(got.value, c.value) << c.name;
            // Nothing was loaded that could be saved, so only this case ends and the others still
            // run.
            if (!got.ok)
                continue;
            // What was loaded saves and loads back unchanged.
            TiXmlDocument doc;
            // load() hands back only the text of <v>, so the document is read again from the file
            // it left behind.
            ASSERT_TRUE(quXmlLoadFile(dir.file("case.xml"), doc));
            wxString why;
            ASSERT_TRUE(quXmlSaveFile(doc, dir.file("again.xml"), &why)) << c.name << ": " << why;
            TiXmlDocument back;
            ASSERT_TRUE(quXmlLoadFile(dir.file("again.xml"), back, &why)) << c.name << ": " << why;
            // Comparing with the expected text, not with the first load, also catches an entity or
            // a bare ampersand that was escaped wrongly on saving.
            EXPECT_EQ(quToFileText(quXmlGetFirst_wxString("v", back.FirstChildElement("quSample"), "(none)")),
                      c.value)
                << c.name;
        }
        else
        {
            EXPECT_FALSE(got.ok) << c.name;
            EXPECT_NE(got.why.Find(c.reason), wxNOT_FOUND) << c.name << ": " << got.why;
            if (c.reason2)
            {
                // The second fragment is mostly the line number, which sends the user to the right
                // place in the file.
                EXPECT_NE(got.why.Find(c.reason2), wxNOT_FOUND) << c.name << ": " << got.why;
            }
        }
    }
}

// The limits themselves are allowed (checked without parsing: a document of
// two million elements takes seconds to build).
TEST(XmlFile, LimitsAreInclusive)
{
    // The root counts as a node, so it takes limit - 1 children to reach the limit exactly.
    std::string text = "<r>";
    for (long long i = 0; i < quXmlMaxNodes - 1; ++i)
        text += "<a/>";
    text += "</r>";
    wxString why;
    EXPECT_TRUE(quXmlPrepareText(text, nullptr, &why)) << why;
    // Position 3 is just behind "<r>", so the extra element becomes the first child and takes the
    // count one over.
    text.insert(3, "<a/>");
    EXPECT_FALSE(quXmlPrepareText(text, nullptr, &why));

    std::string deep;
    for (int i = 0; i < quXmlMaxDepth; ++i)
        deep += "<a>";
    for (int i = 0; i < quXmlMaxDepth; ++i)
        deep += "</a>";
    EXPECT_TRUE(quXmlPrepareText(deep, nullptr, &why)) << why;
    // One more element around the deepest allowed text goes one level too deep. The message is
    // compared with a literal 256, which ties this check to that value of the limit.
    EXPECT_FALSE(quXmlPrepareText("<a>" + deep + "</a>", nullptr, &why));
    EXPECT_NE(why.Find("nested more than 256"), wxNOT_FOUND) << why;
}

// Every byte that is not UTF-8 on its own, at every place in a value: the
// value reads as Windows-1252 and nothing around it is lost.
TEST(XmlFile, Windows1252IsReadWhereverItStandsInAValue)
{
    quTest::TempDir dir;
    const std::string word = "Cafe lait";
    // The counter is an int because a byte could not go past 0xFF to end the loop. With 10
    // positions and 2 kinds of quotes, the 128 bytes make 2560 files.
    for (int byte = 0x80; byte <= 0xFF; ++byte)
    {
        std::string expectedByte;
        quAppendWindows1252(expectedByte, static_cast<unsigned char>(byte));
        for (size_t pos = 0; pos <= word.size(); ++pos)
        {
            for (const char* quote : {"\"", "'"})
            {
                // The byte has only ASCII around it, so it can never be part of a valid UTF-8
                // sequence. At position 9 it stands right before the closing quote, where a
                // decoder expecting more bytes would swallow the quote.
                const std::string raw = word.substr(0, pos) + static_cast<char>(byte) + word.substr(pos);
                const std::string expected = word.substr(0, pos) + expectedByte + word.substr(pos);
                const Loaded got = load(dir, fileWithValue(quote + raw + quote));
                // Stops at the first failure, as one fault could otherwise be reported thousands
                // of times.
                ASSERT_TRUE(got.ok) << "byte " << byte << " at " << pos << ": " << got.why;
                ASSERT_EQ(got.value, expected) << "byte " << byte << " at " << pos;
            }
        }
    }
    // The named Windows-1252 characters.
    std::string out;
    // The expected text above comes from quAppendWindows1252() itself, so its table is checked
    // here against bytes written out by hand.
    for (unsigned char c : std::string("\x80\x85\x8A\x92\x93\x9F\xB0\xB5\xE9\xFF"))
        quAppendWindows1252(out, c);
    EXPECT_EQ(out, utf8("\xE2\x82\xAC\xE2\x80\xA6\xC5\xA0\xE2\x80\x99\xE2\x80\x9C\xC5\xB8\xC2\xB0\xC2\xB5\xC3\xA9\xC3\xBF"));
}

TEST(XmlFile, SaveReplacesAtomicallyAndKeepsOldFileOnFailure)
{
    quTest::TempDir dir;
    TiXmlDocument doc;
    TiXmlElement root("quSample");
    quXmlSetFirst("n", root, 5);
    // InsertEndChild() stores a copy, so later changes have to go through the document and not
    // through `root`.
    doc.InsertEndChild(root);

    const wxString path = dir.write("Area/p.xml", "<quSample><n val=\"4\" /></quSample>");
    wxString why;
    ASSERT_TRUE(quXmlSaveFile(doc, path, &why)) << why;
    TiXmlDocument back;
    ASSERT_TRUE(quXmlLoadFile(path, back, &why)) << why;
    EXPECT_EQ(quXmlGetFirst_S32("n", back.FirstChildElement("quSample"), 0), 5);
    // With position 0, rfind() looks only at the very start of the text, so this fails only if the
    // file begins with a declaration.
    EXPECT_EQ(quTest::readFile(path).rfind("<?xml", 0), std::string::npos) << "no declaration is written";

    // A read-only folder: the save fails with a reason and the file stays.
    if (geteuid() != 0)
    {
        // Replacing a file changes entries of its folder, so the folder is what has to lose its
        // write permission, not the file.
        chmod(dir.file("Area").fn_str(), 0555);
        quXmlSetFirst("n", *doc.FirstChildElement("quSample"), 6);
        EXPECT_FALSE(quXmlSaveFile(doc, path, &why));
        EXPECT_FALSE(why.empty());
        // Permission returns before the remaining checks, since entries of a folder can be removed
        // only while it is writable.
        chmod(dir.file("Area").fn_str(), 0755);
        ASSERT_TRUE(quXmlLoadFile(path, back, &why));
        EXPECT_EQ(quXmlGetFirst_S32("n", back.FirstChildElement("quSample"), 0), 5);
    }
    // A missing folder and a folder in the way fail the same way.
    EXPECT_FALSE(quXmlSaveFile(doc, dir.file("nowhere/p.xml"), &why));
    // The target is the existing folder itself, which a file cannot replace.
    EXPECT_FALSE(quXmlSaveFile(doc, dir.file("Area"), &why));
    wxArrayString left;
    // Hidden files are included because temporary names may begin with a dot, and wxDIR_DIRS makes
    // the search go into subfolders. The one file expected is Area/p.xml.
    wxDir::GetAllFiles(dir.path(), &left, "", wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN);
    EXPECT_EQ(left.size(), 1u) << "no temporary file is left behind";
}

// The program never writes a file it would refuse to read.
TEST(XmlFile, SaveRefusesWhatCouldNotBeReadAgain)
{
    quTest::TempDir dir;
    TiXmlDocument doc;
    TiXmlElement root("quSample");
    TiXmlElement wide("v");
    // The loop includes the limit itself, so the element gets one attribute too many. It must be
    // filled before the inserts below, which copy it.
    for (int i = 0; i <= quXmlMaxElementAttributes; ++i)
        wide.SetAttribute("a" + std::to_string(i), "x");
    root.InsertEndChild(wide);
    doc.InsertEndChild(root);
    const wxString path = dir.write("p.xml", "<quSample/>");
    wxString why;
    EXPECT_FALSE(quXmlSaveFile(doc, path, &why));
    // The message has two parts: that the saved file could not be read again, and the loader's own
    // reason, here the attributes.
    EXPECT_NE(why.Find("could not read the saved file again"), wxNOT_FOUND) << why;
    EXPECT_NE(why.Find("attributes"), wxNOT_FOUND) << why;
    // The old content is still there, so the refusal came before the file was replaced.
    EXPECT_EQ(quTest::readFile(path), "<quSample/>");
}
