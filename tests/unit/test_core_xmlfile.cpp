#include <sys/stat.h>

#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/filename.h>

#include "core/quXml.h"
#include "core/quXmlFile.h"
#include "quTestSupport.h"

TEST(XmlFile, NestingDepthIgnoresCommentsQuotesAndEmptyElements)
{
    EXPECT_EQ(quXmlNestingDepth("<a><b/><c x=\"<d>\"><!-- <e><f> --></c></a>", 100), 2);
    EXPECT_EQ(quXmlNestingDepth("<?xml version=\"1.0\"?><a><![CDATA[<x><y>]]></a>", 100), 1);
}

TEST(XmlFile, RefusesWhatIsNotAProtocolWithAReason)
{
    quTest::TempDir dir;
    std::string deep;
    for (int i = 0; i < 100000; ++i)
        deep += "<a>";
    struct Case { wxString path; const char* reason; };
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

TEST(XmlFile, RefusesHugeFileWithoutReadingIt)
{
    quTest::TempDir dir;
    const wxString path = dir.file("huge.xml");
    FILE* f = fopen(path.fn_str(), "wb");
    ASSERT_NE(f, nullptr);
    fseek(f, quXmlMaxFileSize + 1, SEEK_SET); // sparse: costs no disk
    fputc('x', f);
    fclose(f);
    TiXmlDocument doc;
    wxString why;
    EXPECT_FALSE(quXmlLoadFile(path, doc, &why));
    EXPECT_NE(why.Find("too large"), wxNOT_FOUND) << why;
}

TEST(XmlFile, SaveReplacesAtomicallyAndKeepsOldFileOnFailure)
{
    quTest::TempDir dir;
    TiXmlDocument doc;
    TiXmlElement root("quSample");
    quXmlSetFirst("n", root, 5);
    doc.InsertEndChild(root);

    const wxString path = dir.write("Area/p.xml", "old content");
    wxString why;
    ASSERT_TRUE(quXmlSaveFile(doc, path, &why)) << why;
    TiXmlDocument back;
    ASSERT_TRUE(quXmlLoadFile(path, back, &why)) << why;
    EXPECT_EQ(quXmlGetFirst_S32("n", back.FirstChildElement("quSample"), 0), 5);
    EXPECT_EQ(quTest::readFile(path).rfind("<?xml", 0), std::string::npos) << "no declaration is written";

    // A read-only folder: the save fails with a reason and the file stays.
    if (geteuid() != 0)
    {
        chmod(dir.file("Area").fn_str(), 0555);
        quXmlSetFirst("n", *doc.FirstChildElement("quSample"), 6);
        EXPECT_FALSE(quXmlSaveFile(doc, path, &why));
        EXPECT_FALSE(why.empty());
        chmod(dir.file("Area").fn_str(), 0755);
        ASSERT_TRUE(quXmlLoadFile(path, back, &why));
        EXPECT_EQ(quXmlGetFirst_S32("n", back.FirstChildElement("quSample"), 0), 5);
    }
    // A missing folder and a folder in the way fail the same way.
    EXPECT_FALSE(quXmlSaveFile(doc, dir.file("nowhere/p.xml"), &why));
    EXPECT_FALSE(quXmlSaveFile(doc, dir.file("Area"), &why));
    wxArrayString left;
    wxDir::GetAllFiles(dir.path(), &left, "", wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN);
    EXPECT_EQ(left.size(), 1u) << "no temporary file is left behind";
}
