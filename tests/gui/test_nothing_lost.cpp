// Nothing the user did is lost without a question: the Paper page's unsaved
// values before another stock replaces them and at Exit, a deleted record
// with Undo, the "Save changes?" question whose Enter keeps everything, and
// Export PDF, which never writes over the open protocol, a paper file or the
// print history.
#include <functional>
#include <string>
#include <vector>

#include <wx/filedlg.h>
#include <wx/listbox.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include "app/quEdits.h"
#include "app/quFrame.h"
#include "model/quLists.h"
#include "panelTestHelpers.h"
#include "panels/plArea.h"
#include "panels/plEditors.h"
#include "panels/plPaper.h"
#include "quDocTestSupport.h"

namespace
{
// A room of two surfaces, ticked, on the paper "Stock A".
const std::string s_room = "<quSample>"
                           "<quSurface0><line0 val=\"Door handle\"/><check val=\"1\"/></quSurface0>"
                           "<quSurface0><line0 val=\"Bench\"/><check val=\"1\"/></quSurface0>"
                           "<options><paper_choice val=\"Stock A\"/></options></quSample>";

std::string paperFile(int fontSize)
{
    quPaperValues values;
    values.use5167();
    values.fontSize = fontSize;
    TiXmlElement root("quPaper");
    quPaper_writeXml(values, root);
    TiXmlPrinter printer;
    root.Accept(&printer);
    return printer.CStr();
}

// A workspace with the room and two paper files, the room opened from the
// tree; every question and message recorded and answered.
class NothingLost : public ::testing::Test
{
public:
    quTest::FakeDialogs dialogs;
    quTest::Workspace ws;
    wxString room;
    plPaper& paper = *plPaper::instance();

    void SetUp() override
    {
        ws.dir().write("Paper/Stock A.xml", paperFile(8));
        ws.dir().write("Paper/Stock B.xml", paperFile(11));
        paper.rebuildPresets();
        paper.markSaved();
        room = ws.protocol("Corridor/Room.xml", s_room);
        plArea_rebuildTree();
        quTest::frame()->setNotebookPage(0);
        ASSERT_TRUE(quDoc_load(room, true));
        ASSERT_EQ(paper.getPaperChoiceStr(), "Stock A");
        ASSERT_EQ(paper.getFontSize(), 8);
        ASSERT_FALSE(paper.hasUnsavedChanges());
    }
    void TearDown() override
    {
        paper.markSaved();
        paper.rebuildPresets();
        quTest::frame()->setNotebookPage(0);
    }

    // The user types a new font size into the Paper page.
    void editFontSize(int size)
    {
        quTest::spinTo(paper.getSpin(plPaper::FONT_SIZE), size);
        ASSERT_TRUE(paper.hasUnsavedChanges());
    }

    // The user picks `name` in the paper list.
    void chooseInList(const wxString& name)
    {
        wxListBox* list = paper.getPaperList();
        const int index = list->FindString(name, true);
        ASSERT_NE(index, wxNOT_FOUND) << name;
        list->SetSelection(index);
        wxCommandEvent event(wxEVT_LISTBOX, plPaper::ID_PAPER_LIST);
        event.SetEventObject(list);
        event.SetInt(index);
        list->GetEventHandler()->ProcessEvent(event);
    }
};
} // namespace

// Another stock chosen in the list or by its button, or the program ending:
// the unsaved values are named and kept (Cancel), saved (Save) or dropped
// (Discard), as the user answers.
TEST_F(NothingLost, PaperEditsAreAskedAboutBeforeAnotherStockReplacesThem)
{
    struct Way
    {
        const char* name;
        std::function<void(NothingLost&)> replace;
        const char* said; // what the question says would replace them
    };
    const Way ways[] = {
        {"another paper file", [](NothingLost& t) { t.chooseInList("Stock B"); }, "Choosing the paper \"Stock B\""},
        {"a stock's button", [](NothingLost& t) { quTest::click(&t.paper, plPaper::ID_AIR); },
         "Filling in the 5160 (Air) stock"},
        {"a protocol on another paper",
         [](NothingLost& t) {
             const wxString other = t.ws.protocol(
                 "Corridor/Other.xml", "<quSample><options><paper_choice val=\"Stock B\"/></options></quSample>");
             quDoc_load(other, true);
         },
         "Choosing the paper \"Stock B\""},
    };
    for (const Way& way : ways)
        for (int answer : {wxCANCEL, wxNO, wxYES})
        {
            SCOPED_TRACE(std::string(way.name) + (answer == wxCANCEL ? ", cancel" : answer == wxNO ? ", discard" : ", save"));
            ASSERT_TRUE(quDoc_load(room, true));
            paper.rebuildPresets();
            paper.setPaperChoiceStr("Stock A");
            ASSERT_EQ(paper.getFontSize(), 8);
            editFontSize(9);
            dialogs.changesAsked = 0;
            dialogs.answer = answer;
            way.replace(*this);
            EXPECT_EQ(dialogs.changesAsked, 1);
            EXPECT_NE(dialogs.lastQuestion.Find("Font Size: 9, was 8"), wxNOT_FOUND) << dialogs.lastQuestion;
            EXPECT_NE(dialogs.lastQuestion.Find(way.said), wxNOT_FOUND) << dialogs.lastQuestion;
            EXPECT_TRUE(dialogs.lastStyle & wxCANCEL_DEFAULT) << "Enter keeps the values";
            quPaperValues onDisk;
            ASSERT_TRUE(quPaper_loadFile(ws.dir().file("Paper/Stock A.xml"), onDisk));
            if (answer == wxCANCEL)
            {
                // Nothing replaced them.
                EXPECT_EQ(paper.getFontSize(), 9);
                EXPECT_EQ(paper.getPaperChoiceStr(), "Stock A");
                EXPECT_TRUE(paper.hasUnsavedChanges());
                EXPECT_EQ(onDisk.fontSize, 8);
            }
            else
            {
                EXPECT_NE(paper.getFontSize(), 9);
                EXPECT_FALSE(paper.hasUnsavedChanges());
                EXPECT_EQ(onDisk.fontSize, answer == wxYES ? 9 : 8) << "saved where they came from";
            }
            ws.dir().write("Paper/Stock A.xml", paperFile(8));
            paper.markSaved();
        }
    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages.front();
}

TEST_F(NothingLost, PaperAndProtocolEditsAreAskedAboutAtExit)
{
    // The protocol first, then the paper; Cancel keeps the window open.
    quTest::toggleRow(plSurface::instance(0), 1);
    editFontSize(10);
    dialogs.answer = wxCANCEL;
    quTest::command(wxID_EXIT);
    EXPECT_EQ(dialogs.changesAsked, 1) << "the protocol's question, cancelled: no more questions";
    EXPECT_NE(dialogs.lastQuestion.Find("1 tick"), wxNOT_FOUND) << dialogs.lastQuestion;
    EXPECT_TRUE(quTest::frame()->IsShown());
    EXPECT_TRUE(quDoc_isModified());

    // Discard of the protocol's edits: then the paper is asked about.
    dialogs.answer = wxNO;
    dialogs.changesAsked = 0;
    std::vector<wxString> asked;
    dialogs.onQuestion = [&asked](const wxString& text) {
        asked.push_back(text);
        return asked.size() == 1 ? int(wxNO) : int(wxCANCEL);
    };
    EXPECT_FALSE(quTest::frame()->confirmEnd());
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_NE(asked[1].Find("The paper \"Stock A\" has unsaved changes"), wxNOT_FOUND) << asked[1];
    EXPECT_NE(asked[1].Find("Font Size: 10, was 8"), wxNOT_FOUND) << asked[1];
    EXPECT_NE(asked[1].Find("Quillon ends"), wxNOT_FOUND) << asked[1];
    EXPECT_EQ(paper.getFontSize(), 10);

    // Saved, the program may end.
    dialogs.onQuestion = nullptr;
    dialogs.answer = wxYES;
    EXPECT_TRUE(quTest::frame()->confirmEnd());
    quPaperValues onDisk;
    ASSERT_TRUE(quPaper_loadFile(ws.dir().file("Paper/Stock A.xml"), onDisk));
    EXPECT_EQ(onDisk.fontSize, 10);
    EXPECT_FALSE(quDoc_hasUnsavedEdits());
}

// Del, then Ctrl+Z: the record is back where it was, selected, and the title
// is as saved; Ctrl+Y deletes it again. Real keys.
TEST_F(NothingLost, DelThenUndoBringsTheRecordBack)
{
    plSurfaceCtrl* editor = plSurfaceCtrl::instance();
    quTest::selectRow(plSurface::instance(0), 0);
    quTest::click(editor, 8); // Del
    ASSERT_EQ(quSurfaceM::instance(0)->size(), 1);
    EXPECT_EQ(quSurfaceM::instance(0)->getLine0(0), "Bench");
    EXPECT_EQ(quTest::frame()->GetTitle(), "*Room - Quillon");
    wxMenuBar* bar = quTest::frame()->GetMenuBar();
    EXPECT_EQ(bar->GetLabel(quFrame::ID_UNDO), "&Undo Delete surface\tCtrl-Z");

    ASSERT_TRUE(quTest::activate(quTest::frame()));
    plSurface::instance(0)->getListBox()->SetFocus();
    quTest::yield();
    wxUIActionSimulator keys;
    keys.Char('z', wxMOD_CONTROL);
    ASSERT_TRUE(quTest::waitFor([] { return quSurfaceM::instance(0)->size() == 2; }));
    EXPECT_EQ(quSurfaceM::instance(0)->getLine0(0), "Door handle");
    EXPECT_TRUE(quSurfaceM::instance(0)->get(0)->isCheck());
    EXPECT_EQ(plSurface::instance(0)->getListBox()->GetString(0), "Door handle");
    EXPECT_EQ(plSurface::instance(0)->getSelected(), 0) << "the record undone is selected";
    EXPECT_EQ(editor->getValues().line[0], "Door handle");
    EXPECT_EQ(quTest::frame()->GetTitle(), "Room - Quillon") << "as saved again";
    EXPECT_EQ(quTest::frame()->getStatus(), "Undone: Delete surface");

    keys.Char('y', wxMOD_CONTROL);
    ASSERT_TRUE(quTest::waitFor([] { return quSurfaceM::instance(0)->size() == 1; }));
    EXPECT_EQ(quSurfaceM::instance(0)->getLine0(0), "Bench");
    EXPECT_EQ(quTest::frame()->GetTitle(), "*Room - Quillon");
    keys.Char('z', wxMOD_CONTROL | wxMOD_SHIFT); // Ctrl+Shift+Z is Redo too: nothing left to redo
    keys.Char('z', wxMOD_CONTROL);
    ASSERT_TRUE(quTest::waitFor([] { return quSurfaceM::instance(0)->size() == 2; }));
}

// Every kind of edit is one step of Undo, and Redo makes it again; what is
// typed into one field is one step.
TEST_F(NothingLost, EveryEditIsOneStepOfUndo)
{
    plSurfaceCtrl* editor = plSurfaceCtrl::instance();
    const std::string opened = quEdits_stateText(quDocument_window());
    struct Edit
    {
        const char* what; // the Edit menu's name of the step
        std::function<void()> make;
    };
    const Edit edits[] = {
        {"Edit surface",
         [editor] {
             quTest::selectRow(plSurface::instance(0), 1);
             for (const char* typed : {"B", "Be", "Ben", "Benc", "Bench 2"})
                 quTest::typeText(editor->FindWindow(0), typed);
         }},
        {"Edit surface", [editor] { quTest::clickCheckBox(dynamic_cast<wxCheckBox*>(editor->FindWindow(13))); }},
        {"Add surface", [editor] { quTest::click(editor, 6); }},
        {"Move surface", [editor] { quTest::click(editor, 9); }},
        {"Untick surface", [] { quTest::toggleRow(plSurface::instance(0), 0); }},
        {"Untick all surfaces", [] { quTest::click(plOptions::instance(), plOptions::ID_UNCHECK_SURFACES); }},
        {"Change Extra Gown", [] { quTest::spinTo(plOptions::instance()->FindWindow(plOptions::ID_EXTRA_GOWNS), 3); }},
    };
    std::vector<std::string> states = {opened};
    for (const Edit& edit : edits)
    {
        edit.make();
        EXPECT_EQ(quEdits_undoName(), edit.what);
        states.push_back(quEdits_stateText(quDocument_window()));
    }
    EXPECT_EQ(quEdits_undoCount(), static_cast<int>(WXSIZEOF(edits)));
    for (size_t i = WXSIZEOF(edits); i > 0; --i)
    {
        quTest::command(quFrame::ID_UNDO);
        EXPECT_EQ(quEdits_stateText(quDocument_window()), states[i - 1]) << "undo of " << edits[i - 1].what;
    }
    EXPECT_FALSE(quDoc_isModified());
    for (size_t i = 1; i <= WXSIZEOF(edits); ++i)
    {
        quTest::command(quFrame::ID_REDO);
        EXPECT_EQ(quEdits_stateText(quDocument_window()), states[i]) << "redo of " << edits[i - 1].what;
    }
    EXPECT_TRUE(quDoc_isModified());
    // A new edit drops what was undone.
    quTest::command(quFrame::ID_UNDO);
    quTest::click(editor, 6);
    EXPECT_FALSE(quEdits_canRedo());
    // Opening another protocol starts a history of its own.
    dialogs.answer = wxNO;
    ASSERT_TRUE(quDoc_confirmDiscard());
    ASSERT_TRUE(quDoc_load(room, true));
    EXPECT_FALSE(quEdits_canUndo());
    EXPECT_FALSE(quTest::frame()->GetMenuBar()->IsEnabled(quFrame::ID_UNDO));
}

// The question before unsaved edits are replaced names them; Enter answers
// it with Cancel, which loses nothing. The real dialog, a real key.
TEST_F(NothingLost, TheSaveQuestionNamesTheChangesAndEnterCancels)
{
    quTest::selectRow(plSurface::instance(0), 1);
    quTest::click(plSurfaceCtrl::instance(), 8); // Del
    quTest::toggleRow(plSurface::instance(0), 0);
    quTest::command(quFrame::ID_NEW);
    ASSERT_EQ(dialogs.changesAsked, 1);
    EXPECT_NE(dialogs.lastQuestion.Find("The protocol \"Room\" has unsaved changes"), wxNOT_FOUND);
    EXPECT_NE(dialogs.lastQuestion.Find("1 surface deleted"), wxNOT_FOUND) << dialogs.lastQuestion;
    EXPECT_NE(dialogs.lastQuestion.Find("1 tick"), wxNOT_FOUND) << dialogs.lastQuestion;
    EXPECT_EQ(dialogs.lastStyle & (wxYES_NO | wxCANCEL | wxCANCEL_DEFAULT), wxYES_NO | wxCANCEL | wxCANCEL_DEFAULT);

    // The real question: Return is pressed once it is up.
    const quMessageHook fake = quDialog_setMessageHook(nullptr);
    quDialog_setUnexpectedHandler(nullptr);
    int presses = 0;
    wxTimer enter;
    enter.Bind(wxEVT_TIMER, [&presses](wxTimerEvent&) {
        // Pressed until the question has gone, a bounded number of times.
        if (++presses < 100)
        {
            wxUIActionSimulator keys;
            keys.Char(WXK_RETURN);
        }
    });
    enter.Start(300);
    quTest::command(quFrame::ID_NEW);
    enter.Stop();
    quDialog_setMessageHook(fake);
    quDialog_setUnexpectedHandler(
        [](const wxString& what) { ADD_FAILURE() << "unexpected dialog: " << what.ToStdString(); });
    EXPECT_GT(presses, 0);
    EXPECT_LT(presses, 100) << "the question did not go";
    // Cancelled: the edits are all there.
    EXPECT_EQ(quDoc_getFile(), room);
    EXPECT_EQ(quSurfaceM::instance(0)->size(), 1);
    EXPECT_TRUE(quDoc_isModified());
}

// Export PDF never writes over the open protocol, a paper file or the print
// history: the user is told why and nothing is written; Save then saves as
// usual, with no word of another program.
TEST_F(NothingLost, ExportPdfOverTheOpenProtocolIsRefusedAndSaveStillSaves)
{
    ws.dir().write("History/history.sqlite", std::string("SQLite format 3\0 a print history", 33));
    quTest::toggleRow(plSurface::instance(0), 1);
    struct Target
    {
        wxString path;
        const char* why;
    };
    const Target targets[] = {
        {ws.dir().file(room), "is the open protocol"},
        {ws.dir().file("Paper/Stock B.xml"), "is not a PDF file"},
        {ws.dir().file("History/history.sqlite"), "is not a PDF file"},
    };
    for (const Target& target : targets)
    {
        SCOPED_TRACE(target.path.ToStdString());
        const std::string before = quTest::readFile(target.path);
        dialogs.messages.clear();
        dialogs.savePath = target.path;
        quTest::command(quFrame::ID_EXPORT_PDF);
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_NE(dialogs.messages[0].Find(target.why), wxNOT_FOUND) << dialogs.messages[0];
        EXPECT_NE(dialogs.messages[0].Find("Nothing was written"), wxNOT_FOUND) << dialogs.messages[0];
        EXPECT_EQ(quTest::readFile(target.path), before);
        EXPECT_TRUE(quTest::frame()->getStatus().StartsWith("Nothing exported: ")) << quTest::frame()->getStatus();
    }
    dialogs.messages.clear();
    quTest::command(quFrame::ID_SAVE);
    EXPECT_EQ(dialogs.fileChangedAsked, 0) << dialogs.fileChangedText;
    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages.front();
    EXPECT_FALSE(quDoc_isModified());
    EXPECT_NE(quTest::readFile(ws.dir().file(room)).find("<check val=\"0\" />"), std::string::npos);
}

// Export PDF proposes the protocol's name with the sampling date, so that the
// export of another day's round is another file; a name typed without its
// extension gets ".pdf".
TEST_F(NothingLost, ExportProposesANameWithTheSamplingDate)
{
    plOptions::instance()->setDate(wxDateTime(17, wxDateTime::Dec, 2026));
    wxString proposed;
    const quFileDialogHook fake = quDialog_setFileHook([&](wxFileDialog& dialog, wxString& path) {
        proposed = dialog.GetFilename();
        path = ws.dir().file("Tomorrow");
        return true;
    });
    quTest::command(quFrame::ID_EXPORT_PDF);
    quDialog_setFileHook(fake);
    EXPECT_EQ(proposed, "Room 2026-12-17.pdf");
    EXPECT_EQ(quTest::readFile(ws.dir().file("Tomorrow.pdf")).substr(0, 5), "%PDF-");
    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages.front();
}
