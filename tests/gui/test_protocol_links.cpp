#include <string>
#include <vector>

#include <tinyxml.h>

#include "app/quFrame.h"
#include "labels/quPrintM.h"
#include "model/quDocument.h"
#include "model/quLists.h"
#include "panels/plOptions.h"
#include "panels/plPaper.h"
#include "print/quDialogs.h"
#include "quDocTestSupport.h"
#include "quGuiTest.h"

// Protocol files together with the options page: the "options" element and
// the linked protocol named in it.

namespace
{
std::string surfaces(const std::vector<std::string>& names, int column = 0)
{
    std::string xml;
    for (const std::string& n : names)
        xml += "<quSurface" + std::to_string(column) + "><line0 val=\"" + n + "\"/></quSurface" +
               std::to_string(column) + ">";
    return xml;
}

std::string withLink(const std::string& records, const std::string& link)
{
    return "<quSample>" + records + "<options><link_0 val=\"" + link + "\"/></options></quSample>";
}

std::vector<std::string> rootChildren(const wxString& path)
{
    TiXmlDocument doc;
    doc.Parse(quTest::readFile(path).c_str());
    std::vector<std::string> names;
    if (doc.RootElement())
        for (const TiXmlElement* c = doc.RootElement()->FirstChildElement(); c; c = c->NextSiblingElement())
            names.push_back(c->Value());
    return names;
}

int count(const std::vector<std::string>& names, const std::string& name)
{
    int n = 0;
    for (const std::string& s : names)
        n += s == name;
    return n;
}

std::string linkIn(const wxString& path)
{
    TiXmlDocument doc;
    doc.Parse(quTest::readFile(path).c_str());
    const TiXmlElement* options = doc.RootElement() ? doc.RootElement()->FirstChildElement("options") : nullptr;
    const TiXmlElement* link = options ? options->FirstChildElement("link_0") : nullptr;
    return link && link->Attribute("val") ? link->Attribute("val") : "(none)";
}

plOptions* options()
{
    return plOptions::instance();
}

// The window's document links nothing any more: later prints are not asked
// about a link of a folder gone.
void forgetLink()
{
    quDocument_window().unlink();
    options()->setLink0("");
}
} // namespace

TEST(ProtocolLinks, NewDocumentIsWrittenWithOptionsLast)
{
    quTest::Workspace ws;
    options()->setLink0("Protocols/Water System/Loop 1.xml");
    const wxString path = ws.dir().file("new.xml");
    ASSERT_TRUE(quPrint_writeXml(path));
    const std::vector<std::string> names = rootChildren(path);
    ASSERT_EQ(names.size(), 21u);
    EXPECT_EQ(names.front(), "quGown0");
    EXPECT_EQ(names.back(), "options");
    EXPECT_EQ(linkIn(path), "Protocols/Water System/Loop 1.xml");
}

TEST(ProtocolLinks, SelfLinkShowsRecordsTwiceWithAWarningAndSavesOnlyOwnRecords)
{
    quTest::FakeDialogs dialogs;
    quTest::Workspace ws;
    // Column 1 holds one blank record that is not ticked, column 3 one that
    // is (an element without children reads as ticked).
    const std::string unticked = "<quSurface1><line0 val=\"\"/><check val=\"0\"/></quSurface1>";
    const wxString path = ws.protocol(
        "Line/Self.xml", withLink(surfaces({"A", "B"}) + unticked + surfaces({""}, 3), "Protocols/Line/Self.xml"));
    ASSERT_TRUE(quDoc_load(path, true));
    ASSERT_EQ(dialogs.messages.size(), 1u) << "a protocol that links itself loads with a warning";
    EXPECT_EQ(dialogs.icons[0], wxICON_WARNING);
    EXPECT_NE(dialogs.messages[0].Find("links itself"), wxNOT_FOUND) << dialogs.messages[0];
    EXPECT_NE(dialogs.messages[0].Find("twice"), wxNOT_FOUND) << dialogs.messages[0];

    const quSurfaceM* column0 = quSurfaceM::instance(0);
    ASSERT_EQ(column0->size(), 4);
    EXPECT_EQ(column0->getLine0(2), "A");
    EXPECT_FALSE(column0->get(1)->isLink());
    EXPECT_TRUE(column0->get(3)->isLink());
    // A column of one blank record that is not ticked: the linked blank
    // record fills it. A column without elements keeps its own placeholder.
    // A ticked blank record is the protocol's own point: it stays, and the
    // linked one comes after it.
    ASSERT_EQ(quSurfaceM::instance(1)->size(), 1);
    EXPECT_TRUE(quSurfaceM::instance(1)->get(0)->isLink());
    ASSERT_EQ(quSurfaceM::instance(2)->size(), 1);
    EXPECT_FALSE(quSurfaceM::instance(2)->get(0)->isLink());
    ASSERT_EQ(quSurfaceM::instance(3)->size(), 2);
    EXPECT_FALSE(quSurfaceM::instance(3)->get(0)->isLink());
    EXPECT_TRUE(quSurfaceM::instance(3)->get(0)->isCheck());
    EXPECT_TRUE(quSurfaceM::instance(3)->get(1)->isLink());

    ASSERT_TRUE(quDoc_save());
    const std::vector<std::string> names = rootChildren(path);
    EXPECT_EQ(count(names, "quSurface0"), 2);
    EXPECT_EQ(count(names, "quSurface1"), 0);
    EXPECT_EQ(count(names, "quSurface2"), 1);
    EXPECT_EQ(count(names, "quSurface3"), 1);
    EXPECT_EQ(linkIn(path), "Protocols/Line/Self.xml");
}

TEST(ProtocolLinks, MissingLinkedProtocolLoadsWithoutLinkedRecordsAndSaysSo)
{
    quTest::FakeDialogs dialogs;
    quTest::Workspace ws;
    const wxString path = ws.protocol("Line/P.xml", withLink(surfaces({"own"}), "Protocols/Gone/Away.xml"));
    ASSERT_TRUE(quDoc_load(path, true));
    EXPECT_EQ(quSurfaceM::instance(0)->size(), 1);
    EXPECT_EQ(quSurfaceM::instance(0)->getLine0(0), "own");
    EXPECT_EQ(options()->getLink0(), "Protocols/Gone/Away.xml");
    EXPECT_EQ(quDoc_getFile(), path);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_NE(dialogs.messages[0].Find("Protocols/Gone/Away.xml"), wxNOT_FOUND) << dialogs.messages[0];
    EXPECT_EQ(dialogs.icons[0], wxICON_WARNING);
}

TEST(ProtocolLinks, LoadWithoutOptionsLinksThePathTheLinkFieldHeld)
{
    quTest::FakeDialogs dialogs;
    quTest::Workspace ws;
    const wxString other = ws.protocol("Water System/Loop 1.xml", "<quSample>" + surfaces({"POU"}, 2) + "</quSample>");
    const wxString plain = ws.protocol("Line/Plain.xml", "<quSample>" + surfaces({"own"}) + "</quSample>");
    options()->setLink0(other);
    ASSERT_TRUE(quDoc_load(plain, true));
    EXPECT_EQ(options()->getLink0(), other);
    EXPECT_EQ(quSurfaceM::instance(2)->getLine0(0), "POU");
    EXPECT_TRUE(quSurfaceM::instance(2)->get(0)->isLink());
}

TEST(ProtocolLinks, LinkThenSaveStoresThePathButNoLinkedRecord)
{
    quTest::FakeDialogs dialogs;
    quTest::Workspace ws;
    const wxString other = ws.protocol("Water System/Loop 1.xml", "<quSample>" + surfaces({"L1", "L2"}) + "</quSample>");
    const wxString path = ws.protocol("Line/P.xml", withLink(surfaces({"own"}), ""));
    ASSERT_TRUE(quDoc_load(path, true));
    ASSERT_EQ(quSurfaceM::instance(0)->size(), 1);

    // What the options page's Link does: drop old links, take the path, link.
    quSurface_removeLinks();
    options()->setLink0(other);
    ASSERT_TRUE(quPrint_linkXml(other));
    EXPECT_EQ(quSurfaceM::instance(0)->size(), 3);
    EXPECT_TRUE(quDoc_hasUnsavedEdits()) << "the link path is stored";

    ASSERT_TRUE(quDoc_save());
    EXPECT_EQ(count(rootChildren(path), "quSurface0"), 1);
    EXPECT_EQ(linkIn(path), other.ToStdString());
    EXPECT_EQ(quTest::readFile(path).find("L1"), std::string::npos);
}

// A protocol linked with the Options page's Link is stored relative to the
// workspace when it lies in it (absolute only when it lies outside), so the
// workspace moved elsewhere keeps its linked points.
TEST(ProtocolLinks, LinkChosenInTheWindowIsStoredRelativeToTheWorkspaceAndSurvivesAMove)
{
    quTest::TempDir outside;
    const wxString outsideFile =
        outside.write("Other.xml", "<quSample>" + surfaces({"X1"}, 2) + "</quSample>");
    struct Case
    {
        bool inWorkspace;
        const char* stored; // empty: the absolute path chosen
    };
    for (const Case& c : {Case{true, "Protocols/Water System/Loop 1.xml"}, Case{false, ""}})
    {
        SCOPED_TRACE(c.inWorkspace ? "in the workspace" : "outside it");
        quTest::FakeDialogs dialogs;
        quTest::TempDir moved;
        wxString path;
        {
            quTest::Workspace ws;
            ws.protocol("Water System/Loop 1.xml", "<quSample>" + surfaces({"L1", "L2"}, 2) + "</quSample>");
            path = ws.protocol("Line/P.xml", withLink(surfaces({"own"}), ""));
            ASSERT_TRUE(quDoc_load(path, true));
            // The file dialog answers with an absolute path.
            dialogs.openPath = c.inWorkspace ? ws.dir().path() + "/Protocols/Water System/Loop 1.xml" : outsideFile;
            wxCommandEvent press(wxEVT_BUTTON, plOptions::ID_LINK);
            press.SetEventObject(options());
            options()->GetEventHandler()->ProcessEvent(press);
            EXPECT_EQ(dialogs.openAsked, 1);
            EXPECT_EQ(quSurfaceM::instance(2)->size(), c.inWorkspace ? 2 : 1);
            ASSERT_TRUE(quDoc_save());
            const std::string stored = linkIn(path);
            EXPECT_EQ(stored, *c.stored ? std::string(c.stored) : std::string(outsideFile.fn_str()));
            // The workspace moves elsewhere.
            for (const wxString& file : {wxString("Protocols/Water System/Loop 1.xml"), path})
                moved.write(file, quTest::readFile(ws.dir().path() + "/" + file));
        }
        quTest::ChangeDir cd(moved.path());
        ASSERT_TRUE(quDoc_load(path, true));
        EXPECT_EQ(quSurfaceM::instance(2)->getLine0(0), c.inWorkspace ? "L1" : "X1") << "the linked points stay";
        EXPECT_TRUE(quSurfaceM::instance(2)->get(0)->isLink());
        EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages.front();
        forgetLink();
    }
}

// Printing (and previewing, and exporting) a protocol whose linked protocol
// is missing says so and lets the user choose: No prints nothing, Yes
// prints the protocol's own points.
TEST(ProtocolLinks, PrintingWithAMissingLinkAsksFirst)
{
    quTest::FakeDialogs dialogs;
    quTest::Workspace ws;
    const wxString path = ws.protocol(
        "Line/P.xml", "<quSample><quSurface0><line0 val=\"own\"/><check val=\"1\"/></quSurface0><options><link_0 "
                      "val=\"Protocols/Gone/Away.xml\"/></options></quSample>");
    ASSERT_TRUE(quDoc_load(path, true));
    dialogs.messages.clear();
    // Whatever paper earlier tests left: the 5167 stock.
    quPaperValues paper;
    paper.use5167();
    plPaper::instance()->setValues(paper);
    plPaper::instance()->markSaved();
    int printed = 0;
    quDialog_setPrintHook([&](wxPrinter&, wxWindow*, wxPrintout&) {
        ++printed;
        return quPRINT_DONE;
    });
    for (int answer : {wxNO, wxYES})
    {
        SCOPED_TRACE(answer == wxYES ? "go on" : "cancel");
        std::vector<wxString> asked;
        dialogs.onQuestion = [&](const wxString& text) {
            asked.push_back(text);
            return text.Contains("Protocols/Gone/Away.xml") ? answer : int(wxCANCEL);
        };
        const int before = printed;
        quTest::command(quFrame::ID_PRINT);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_NE(asked[0].Find("Protocols/Gone/Away.xml, which cannot be read"), wxNOT_FOUND) << asked[0];
        EXPECT_NE(asked[0].Find("Print without them?"), wxNOT_FOUND) << asked[0];
        EXPECT_EQ(printed - before, answer == wxYES ? 1 : 0);
    }
    quDialog_setPrintHook(nullptr);
    forgetLink();
    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages.front();
}
