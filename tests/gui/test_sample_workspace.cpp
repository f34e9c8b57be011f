/*
 * Opens the sample protocols one after another through the tree, as a user would, and checks the
 * loaded lists, the link and the absence of messages. It works on the sample files in the source
 * tree themselves, so their contents are read beforehand and compared at the end. The shared
 * document is emptied before the working directory is left.
 */
#include <map>
#include <set>
#include <string>

#include <wx/dir.h>
#include <wx/treectrl.h>

#include "labels/quPrintM.h"
#include "model/quLists.h"
#include "panels/plArea.h"
#include "panels/plOptions.h"
#include "quDocTestSupport.h"

// The bundled workspace: every protocol opens from the tree without a
// complaint, the filling room brings in the water loop it links, and the water
// loop has a port of every utility sample type.
TEST(SampleWorkspace, EveryProtocolOpensFromTheTree)
{
    quTest::FakeDialogs dialogs;
    const wxString sample = quTest::sourceDir() + "/sample";
    wxArrayString files;
    wxDir::GetAllFiles(sample + "/Protocols", &files, "*.xml");
    std::map<wxString, std::string> before;
    for (const wxString& f : files)
        before[f] = quTest::readFile(f);
    // Guards against a wrong folder: with no files found, the comparison at the end would pass
    // without checking anything.
    ASSERT_GE(before.size(), 4u);

    {
        // Protocol paths are relative to the working directory, so it must be the sample folder
        // before the tree is rebuilt.
        quTest::ChangeDir cd(sample);
        plArea_rebuildTree();
        const struct { const char* area; const char* protocol; } items[] = {
            {"Aseptic Filling Line 1", "Filling Room"}, {"Aseptic Filling Line 1", "Lyophilizer Loading"},
            {"Grade B Corridor", "Corridor B1"},        {"Water System", "Loop 1"},
            {"Water System", "Loop 2"},
        };
        for (const auto& item : items)
        {
            const wxTreeItemId id = plArea::instance()->findItem(item.area, item.protocol);
            ASSERT_TRUE(id.IsOk()) << item.area << "/" << item.protocol;
            plArea::instance()->getTree()->SelectItem(id);
            EXPECT_EQ(quDoc_getFile(), wxString("Protocols/") + item.area + "/" + item.protocol + ".xml");
            EXPECT_TRUE(dialogs.messages.empty()) << item.protocol << ": " << (dialogs.messages.empty() ? "" : dialogs.messages[0]);
            // An unsaved edit here would also bring up a question at the next selection.
            EXPECT_FALSE(quDoc_hasUnsavedEdits()) << item.protocol;

            if (std::string(item.protocol) == "Filling Room")
            {
                EXPECT_EQ(plOptions::instance()->getLink0(), "Protocols/Water System/Loop 1.xml");
                // Lower bounds, so that points can be added to the sample without changing the
                // test.
                EXPECT_GE(quSurfaceM::instance(0)->size(), 5);
                EXPECT_GE(quGownM::instance(0)->size(), 6);
                EXPECT_GE(quAirM::instance(0)->size(), 3);
                ASSERT_GE(quWFIM::instance(0)->size(), 1);
                EXPECT_TRUE(quWFIM::instance(0)->getLink(0)) << "the water loop's ports come from the link";
                EXPECT_FALSE(quSampleM::instance(0)->get(0)->isLink());
            }
            if (std::string(item.protocol) == "Loop 1")
            {
                // Collects the distinct types over all four columns. Rows without a port are
                // skipped, so a blank row cannot supply a type; the set must then be exactly 0 to
                // 4.
                std::set<int> types;
                for (int c = 0; c < 4; ++c)
                    for (int i = 0; i < quWFIM::instance(c)->size(); ++i)
                        if (!quWFIM::instance(c)->getPort(i).empty())
                            types.insert(quWFIM::instance(c)->getUtilSampleType(i));
                EXPECT_EQ(types, (std::set<int>{0, 1, 2, 3, 4}));
            }
        }
        // The document is left empty and without a file, so nothing later can save over a sample.
        // Marking it clean comes last, so that clearing the link and the lists does not count as
        // an edit.
        plOptions::instance()->setLink0("");
        quPrint_resetAll();
        quDoc_setFile("");
        quDoc_markClean();
    }
    plArea_rebuildTree();
    for (const auto& [file, content] : before)
        EXPECT_EQ(quTest::readFile(file), content) << file << " was changed";
}
