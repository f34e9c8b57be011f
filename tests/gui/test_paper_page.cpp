/*
 * Drives the paper page of the main window and checks what its controls show, what the document's
 * paper holds and what lands in the paper files. Most tests start with a PaperWorkspace, which
 * fills a temporary folder, makes it the working folder and lets the page list its papers; they
 * then act through setters, click() or events sent to a control. Tests that may open a message box
 * or file dialog also hold a DialogRecorder, which answers in place of the user. The page is one
 * shared object, so its values outlive a test: a test sets the values it depends on, and several
 * put the page back at their end.
 */
#include <array>

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/listbox.h>
#include <wx/notebook.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/uiaction.h>

#include "app/quFrame.h"
#include "model/quProtocol.h"
#include "panels/plPaper.h"
#include "print/quDialogs.h"
#include "panelTestHelpers.h"
#include "quGuiTest.h"

namespace
{
// Starts from the 6570 preset, so fields that are not parameters carry that preset's values into
// the file. The text is copied into the returned string before the printer that owns the buffer is
// destroyed.
std::string paperText(int rows, int cols, int offsetX, int offsetY)
{
    quPaperValues v;
    v.use6570();
    v.rows = rows;
    v.cols = cols;
    v.offsetX = offsetX;
    v.offsetY = offsetY;
    TiXmlElement root("quPaper");
    quPaper_writeXml(v, root);
    TiXmlPrinter printer;
    root.Accept(&printer);
    return printer.CStr();
}

using PaperFiles = std::initializer_list<std::pair<const char*, std::string>>;

// A workspace with a paper folder of the given files, made the working
// folder for the lifetime of the object; the main window's paper page lists
// its papers.
struct PaperWorkspace
{
    // Must stand before cd: members are destroyed in reverse order, so the working folder is given
    // up before the temporary folder goes.
    quTest::TempDir dir;
    // A pointer, because the constructor body first writes the files and only then changes the
    // folder.
    std::unique_ptr<quTest::ChangeDir> cd;
    // The main window's own page, not a fresh one: values set by an earlier test are still in it.
    plPaper& page = *plPaper::instance();
    explicit PaperWorkspace(const PaperFiles& files = {})
    {
        // With no files given nothing is written, so the Paper folder does not exist at all;
        // MissingPaperFolderGivesAnEmptyList builds on that.
        for (const auto& file : files)
            dir.write(wxString("Paper/") + file.first + ".xml", file.second);
        cd = std::make_unique<quTest::ChangeDir>(dir.path());
        // Has to follow the change of folder, since the page finds its papers relative to the
        // working folder.
        page.rebuildPresets();
        // Takes whatever values the page holds as saved, so that left-overs of an earlier test do
        // not count as unsaved changes. The values themselves are not reset.
        page.markSaved();
    }
};

// Keeps the order of the list box, so a comparison with the result checks the sorting too.
std::vector<wxString> entries(const plPaper& page)
{
    std::vector<wxString> names;
    for (unsigned i = 0; i < page.getPaperList()->GetCount(); ++i)
        names.push_back(page.getPaperList()->GetString(i));
    return names;
}

// Sends the button's command event straight to its handler, so the page need not be visible and
// the handler has finished when this returns. The function returns void because ASSERT_NE leaves
// it with a plain return; a missing button ends the click but not the calling test.
void click(plPaper& page, int id)
{
    wxWindow* button = page.FindWindow(id);
    ASSERT_NE(button, nullptr) << id;
    wxCommandEvent event(wxEVT_BUTTON, id);
    event.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(event);
}

// Records message boxes and answers file dialogs instead of the user.
struct DialogRecorder
{
    std::vector<wxString> messages;
    int fileDialogs = 0;
    wxString title, directory, filename, wildcard;
    long style = 0;
    wxString answer; // empty: the user cancels

    DialogRecorder()
    {
        // The text is kept for the test and the box counts as answered with OK. Both hooks capture
        // this, so the recorder must stay alive as long as they are set.
        quDialog_setMessageHook([this](const wxString& text, const wxString&, long, wxWindow*) {
            messages.push_back(text);
            return wxOK;
        });
        // Notes how the dialog was set up before answering it. The returned bool tells whether a
        // file was chosen: with an empty answer it is false, which stands for Cancel.
        quDialog_setFileHook([this](wxFileDialog& dialog, wxString& path) {
            ++fileDialogs;
            title = dialog.GetMessage();
            directory = dialog.GetDirectory();
            filename = dialog.GetFilename();
            wildcard = dialog.GetWildcard();
            style = dialog.GetWindowStyle();
            path = answer;
            return !answer.empty();
        });
    }
    // Without this a later dialog would call into a recorder that no longer exists.
    ~DialogRecorder()
    {
        quDialog_setMessageHook(nullptr);
        quDialog_setFileHook(nullptr);
    }
};
} // namespace

TEST(PaperPage, IsTheFifthNotebookPageWithCaptionsRangesAndButtons)
{
    quFrame* frame = quTest::frame();
    ASSERT_NE(plPaper::instance(), nullptr);
    // Notebook pages are counted from 0; the other tests reach the paper page by the same index 5.
    EXPECT_EQ(frame->getNotebook()->GetPage(5), plPaper::instance());
    EXPECT_EQ(frame->getNotebook()->GetPageText(5), "Paper");

    plPaper& page = *plPaper::instance();
    for (int i = 0; i < quPaperFieldCount; ++i)
    {
        // The loop index serves both as Field and as index into quPaper_fields(), so the enum and
        // the table must keep the same order.
        wxSpinCtrl* spin = page.getSpin(plPaper::Field(i));
        EXPECT_EQ(spin->GetMin(), 0) << i;
        EXPECT_EQ(spin->GetMax(), quPaper_fields()[i].maxValue) << i;
        EXPECT_TRUE(spin->HasFlag(wxSP_ARROW_KEYS));
        // The unit and the caption stand beside the control, in the same row.
        wxSizer* row = spin->GetContainingSizer();
        ASSERT_NE(row, nullptr);
        // The position in the row matters: item 2 is the unit and item 4 the caption. An item
        // added in front of them would break the lookups here and in the next test.
        ASSERT_EQ(row->GetItemCount(), 5u);
        auto* caption = wxDynamicCast(row->GetItem(size_t(4))->GetWindow(), wxStaticText);
        ASSERT_NE(caption, nullptr) << i;
        EXPECT_EQ(caption->GetLabel(), quPaper_fields()[i].caption) << i;
        EXPECT_FALSE(spin->GetToolTipText().empty()) << i;
    }
    EXPECT_EQ(wxDynamicCast(page.getSpin(plPaper::OFFSET_Y)->GetContainingSizer()->GetItem(size_t(4))->GetWindow(),
                            wxStaticText)->GetLabel(), "Page1 Row Offset ");

    // Each button with its own letter for Alt.
    const char* labels[] = {"&Zudiz", "&Air", "&Novatek", "&Save", "Sa&ve As", "&Refresh"};
    // The ids must run without gaps in the order of the labels, and start at 1: id 1 reads
    // labels[0], "&Zudiz", and id 6 reads labels[5], "&Refresh".
    for (int id = plPaper::ID_ZUDIZ; id <= plPaper::ID_REFRESH; ++id)
    {
        auto* button = wxDynamicCast(page.FindWindow(id), wxButton);
        ASSERT_NE(button, nullptr) << id;
        EXPECT_EQ(button->GetLabel(), labels[id - 1]);
        EXPECT_FALSE(button->GetToolTipText().empty()) << id;
    }
    EXPECT_EQ(page.getPaperList()->GetId(), 0);
    EXPECT_FALSE(page.getPaperList()->HasMultipleSelection());
}

TEST(PaperPage, LengthsShowHundredthsOfAnInchAndTheFontSizePoints)
{
    plPaper& page = *plPaper::instance();
    // One row for each of the fifteen fields. An empty unit is checked as well: the label exists
    // but shows nothing.
    const struct
    {
        plPaper::Field field;
        const char* unit;
    } cases[] = {
        // The first-page offsets count the cells left empty.
        {plPaper::OFFSET_X, "skipped"},   {plPaper::OFFSET_Y, "skipped"},  {plPaper::LABEL_LINES, ""},
        {plPaper::TEXT_BORDER_X, "1/100 in"}, {plPaper::TEXT_BORDER_Y, "1/100 in"}, {plPaper::FONT_SIZE, "pt"},
        {plPaper::LINE_TEXT_HEIGHT, "1/100 in"}, {plPaper::MARGIN_X, "1/100 in"}, {plPaper::MARGIN_Y, "1/100 in"},
        {plPaper::ROW_GAP_X, "1/100 in"}, {plPaper::ROW_GAP_Y, "1/100 in"}, {plPaper::COL_SIZE, "1/100 in"},
        {plPaper::ROW_SIZE, "1/100 in"}, {plPaper::ROWS, ""},           {plPaper::COLS, ""},
    };
    for (const auto& c : cases)
    {
        wxSizer* row = page.getSpin(c.field)->GetContainingSizer();
        auto* unit = wxDynamicCast(row->GetItem(size_t(2))->GetWindow(), wxStaticText);
        ASSERT_NE(unit, nullptr) << c.field;
        EXPECT_EQ(unit->GetLabel(), c.unit) << quPaper_fields()[c.field].caption;
        // Caption and unit explain the value when the pointer rests on them.
        auto* caption = wxDynamicCast(row->GetItem(size_t(4))->GetWindow(), wxStaticText);
        // The same tooltip on all parts of the row, compared with the spin control's so the
        // wording can change in one place.
        EXPECT_EQ(caption->GetToolTipText(), page.getSpin(c.field)->GetToolTipText());
    }
    // "Row Gap X" is the gap between two columns of cells.
    EXPECT_NE(page.getSpin(plPaper::ROW_GAP_X)->GetToolTipText().Find("columns"), wxNOT_FOUND);
}

TEST(PaperPage, NewPageHoldsZudizStockAndSortedPaperNames)
{
    PaperWorkspace ws;
    // The names separate the possible sort orders: by plain character codes "C" would come before
    // "a", while here case only decides between equal names, "A" before "a". The test needs a file
    // system that keeps A.xml and a.xml apart.
    for (const char* name : {"b.xml", "A.xml", "a.xml", "C.xml", "5167.xml"})
        ws.dir.write(wxString("Paper/") + name, paperText(20, 4, 0, 0));
    ws.dir.write("Paper/notes.txt", "not a paper");
    // A folder whose name ends in .xml must not be listed as a paper, nor the file inside it.
    ws.dir.write("Paper/folder.xml/inside.xml", paperText(1, 1, 0, 0));

    wxFrame* holder = new wxFrame(nullptr, wxID_ANY, "holder");
    // Built after the files were written, so the constructor itself has to read the folder; the
    // main window's page was not rebuilt and plays no part in the list checked here.
    plPaper* page = new plPaper(holder);
    quPaperValues zudiz;
    zudiz.use5167();
    EXPECT_EQ(page->getValues(), zudiz);
    EXPECT_EQ(entries(*page), (std::vector<wxString>{"5167", "A", "a", "b", "C"}));
    // Listing papers selects none, so the values stay those of the 5167 preset.
    EXPECT_EQ(page->getPaperList()->GetSelection(), wxNOT_FOUND);
    EXPECT_EQ(page->getPaperChoiceStr(), "");
    EXPECT_NE(plPaper::instance(), page) << "a page built directly is not the main window's";
    // Destroy() on a frame only queues the deletion, and the yield lets it happen. The check after
    // it makes sure that the death of this second page did not clear the main window's instance().
    holder->Destroy();
    quTest::yield();
    EXPECT_NE(plPaper::instance(), nullptr);
}

TEST(PaperPage, MissingPaperFolderGivesAnEmptyList)
{
    PaperWorkspace ws;
    plPaper& page = ws.page;
    EXPECT_EQ(page.getPaperList()->GetCount(), 0u);
    // An empty name on an empty list is harmless: it selects nothing and the choice stays empty.
    page.setPaperChoiceStr("");
    EXPECT_EQ(page.getPaperChoiceStr(), "");
}

TEST(PaperPage, NamesDifferingInCaseAreDistinctChoices)
{
    // Different rows and columns in the two files tell which of them was loaded: 12 and 3 for
    // "stock", 11 and 2 for "Stock".
    PaperWorkspace ws({{"Stock", paperText(11, 2, 0, 0)}, {"stock", paperText(12, 3, 0, 0)}});
    plPaper& page = ws.page;
    page.use5160();
    page.markSaved();

    page.setPaperChoiceStr("stock");
    EXPECT_EQ(page.getPaperChoiceStr(), "stock");
    EXPECT_EQ(page.getRows(), 12);
    EXPECT_EQ(page.getCols(), 3);

    page.setPaperChoiceStr("Stock");
    EXPECT_EQ(page.getPaperChoiceStr(), "Stock");
    EXPECT_EQ(page.getRows(), 11);

    // No entry equal to the name: selection and values stay.
    for (const char* name : {"STOCK", "Stock ", "Stoc", ""})
    {
        // Names must match in full: other case, a trailing blank, a mere beginning and the empty
        // name all leave "Stock" and its 11 rows in place.
        page.setPaperChoiceStr(name);
        EXPECT_EQ(page.getPaperChoiceStr(), "Stock") << name;
        EXPECT_EQ(page.getRows(), 11) << name;
    }
}

TEST(PaperPage, SelectingAnEntryLoadsItsFileOffsetsIncluded)
{
    PaperWorkspace ws({{"5167", paperText(17, 2, 1, 4)}});
    plPaper& page = ws.page;
    // Offsets of 0 first, so that the 1 and 4 checked below can only come from the file.
    page.setOffsetX(0);
    page.setOffsetY(0);

    wxListBox* list = page.getPaperList();
    list->SetSelection(0);
    // SetSelection() changes the list without sending an event, so the event a user's click would
    // cause is sent by hand, with the entry's index as its int.
    wxCommandEvent event(wxEVT_LISTBOX, plPaper::ID_PAPER_LIST);
    event.SetEventObject(list);
    event.SetInt(0);
    list->GetEventHandler()->ProcessEvent(event);

    EXPECT_EQ(page.getRows(), 17);
    EXPECT_EQ(page.getCols(), 2);
    EXPECT_EQ(page.getOffsetX(), 1);
    EXPECT_EQ(page.getOffsetY(), 4);
    // The free functions must answer with the same values as the page's own getters.
    EXPECT_EQ(plPaper_getRows(), 17);
    EXPECT_EQ(plPaper_getCols(), 2);
    EXPECT_EQ(plPaper_getOffsetX(), 1);
    EXPECT_EQ(plPaper_getOffsetY(), 4);
    // Not among paperText()'s parameters: the 6 comes from the 6570 preset it starts with.
    EXPECT_EQ(plPaper_getLabelLines(), 6);
    EXPECT_EQ(plPaper_getValues(), page.getValues());
}

TEST(PaperPage, FileWithoutRowsLoadsZeroRows)
{
    PaperWorkspace ws({{"short", "<quPaper><cols val=\"4\"/><font_size val=\"9\"/></quPaper>"}});
    plPaper& page = ws.page;
    page.use5167();
    page.markSaved();
    // A key missing from the file becomes 0 instead of keeping the value shown before: the
    // preset's 20 rows turn into 0, while the keys present, 4 columns and 9 pt, are taken.
    page.setPaperChoiceStr("short");
    EXPECT_EQ(page.getRows(), 0);
    EXPECT_EQ(page.getCols(), 4);
    EXPECT_EQ(page.getFontSize(), 9);
    EXPECT_EQ(page.getColSize(), 0);
}

TEST(PaperPage, BrokenFileLeavesValuesButSelectsTheEntry)
{
    // The tags are never closed, so the file exists and is listed but cannot be parsed.
    PaperWorkspace ws({{"broken", "<quPaper><rows val=\"3\">"}});
    plPaper& page = ws.page;
    page.use6570();
    page.markSaved();
    const quPaperValues before = page.getValues();
    page.setPaperChoiceStr("broken");
    EXPECT_EQ(page.getValues(), before);
    // The other two ways to fail, a missing file and no element at all, return false and leave the
    // values alone too.
    EXPECT_FALSE(page.createXml(wxString("Paper/none.xml")));
    // The cast picks the overload for an element; a bare nullptr could also be turned into a
    // wxString.
    EXPECT_FALSE(page.createXml(static_cast<TiXmlElement*>(nullptr)));
    EXPECT_EQ(page.getValues(), before);
}

TEST(PaperPage, PresetButtonsLeaveTheOffsetsAlone)
{
    PaperWorkspace ws({{"used", paperText(5, 5, 2, 9)}});
    plPaper& page = ws.page;
    // Pairs a button with the preset function on the values, so the expected result is built by
    // the same preset and only the offsets are set by hand.
    struct Case { int id; void (quPaperValues::*preset)(); };
    const Case cases[] = {{plPaper::ID_ZUDIZ, &quPaperValues::use5167},
                          {plPaper::ID_AIR, &quPaperValues::use5160},
                          {plPaper::ID_NOVATEK, &quPaperValues::use6570}};
    for (const Case& c : cases)
    {
        // Each round starts from the file's offsets 2 and 9; neither is 0, so a preset that
        // cleared them would be noticed.
        page.setPaperChoiceStr("used");
        ASSERT_EQ(page.getOffsetX(), 2);
        ASSERT_EQ(page.getOffsetY(), 9);
        click(page, c.id);
        quPaperValues expected;
        (expected.*c.preset)();
        expected.offsetX = 2;
        expected.offsetY = 9;
        EXPECT_EQ(page.getValues(), expected) << c.id;
    }
}

TEST(PaperPage, SaveWritesTheSelectedPaperWithoutRebuildingTheList)
{
    PaperWorkspace ws({{"mine", paperText(5, 5, 0, 0)}});
    DialogRecorder dialogs;
    plPaper& page = ws.page;
    page.setPaperChoiceStr("mine");
    page.setRows(13);
    page.setOffsetY(2);
    ws.dir.write("Paper/later.xml", paperText(1, 1, 0, 0)); // not listed until a rebuild

    click(page, plPaper::ID_SAVE);

    quPaperValues saved;
    // Reads the file back through the loader instead of comparing text, so the check does not
    // depend on the layout of the XML.
    ASSERT_TRUE(quPaper_loadFile(ws.dir.file("Paper/mine.xml"), saved));
    EXPECT_EQ(saved, page.getValues());
    EXPECT_EQ(saved.rows, 13);
    EXPECT_EQ(saved.offsetY, 2);
    // The selected paper already gives the file name, so there is nothing to ask.
    EXPECT_EQ(dialogs.fileDialogs, 0);
    // later.xml is on disk by now; its absence shows that saving under a known name left the list
    // as it was.
    EXPECT_EQ(entries(page), std::vector<wxString>{"mine"});
    EXPECT_EQ(page.getPaperChoiceStr(), "mine");
}

TEST(PaperPage, SaveWithNothingSelectedAsksForAName)
{
    PaperWorkspace ws({{"old", paperText(5, 5, 0, 0)}});
    DialogRecorder dialogs;
    plPaper& page = ws.page;
    page.use5160();
    page.markSaved();

    // Cancelled: nothing written.
    click(page, plPaper::ID_SAVE);
    // The recorder's answer is still empty, so this first dialog counts as cancelled.
    EXPECT_EQ(dialogs.fileDialogs, 1);
    // "Paper/.xml" is what joining the folder, an empty choice and the extension would give.
    EXPECT_FALSE(wxFileName::Exists(ws.dir.file("Paper/.xml")));

    dialogs.answer = ws.dir.file("Paper/new.xml");
    click(page, plPaper::ID_SAVE);
    EXPECT_EQ(dialogs.fileDialogs, 2);
    EXPECT_FALSE(wxFileName::Exists(ws.dir.file("Paper/.xml")));
    quPaperValues saved;
    ASSERT_TRUE(quPaper_loadFile(dialogs.answer, saved));
    EXPECT_EQ(saved, page.getValues());
    // Saving under a new name does rebuild the list, and "new" is sorted in before "old".
    EXPECT_EQ(entries(page), (std::vector<wxString>{"new", "old"}));
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST(PaperPage, SaveAsOffersThePaperFolderAndRebuildsTheList)
{
    PaperWorkspace ws({{"a", paperText(5, 5, 0, 0)}});
    DialogRecorder dialogs;
    plPaper& page = ws.page;
    page.setPaperChoiceStr("a");
    page.setCols(2);

    dialogs.answer = ws.dir.file("Paper/b.xml");
    click(page, plPaper::ID_SAVE_AS);
    EXPECT_EQ(dialogs.fileDialogs, 1);
    EXPECT_EQ(dialogs.title, "Save Paper File");
    // The name offered is the selected paper with its extension.
    EXPECT_EQ(dialogs.filename, "a.xml");
    EXPECT_EQ(dialogs.wildcard, "Paper files (*.xml)|*.xml");
    EXPECT_TRUE(dialogs.style & wxFD_SAVE);
    EXPECT_TRUE(dialogs.style & wxFD_OVERWRITE_PROMPT);
    // Both sides go through DirName() so that a trailing separator on one of them makes no
    // difference.
    EXPECT_EQ(wxFileName::DirName(dialogs.directory).GetFullPath(),
              wxFileName::DirName(ws.dir.file("Paper")).GetFullPath());

    quPaperValues saved;
    ASSERT_TRUE(quPaper_loadFile(dialogs.answer, saved));
    EXPECT_EQ(saved.cols, 2);
    EXPECT_EQ(entries(page), (std::vector<wxString>{"a", "b"}));
    // The new file is the paper chosen, its values saved.
    EXPECT_EQ(page.getPaperChoiceStr(), "b");
    // The choice is also kept in the document's options, not only in the list's selection.
    EXPECT_EQ(quProtocol_options().paperChoice, "b");
    EXPECT_FALSE(page.hasUnsavedChanges());

    // Cancelled Save As writes nothing and changes nothing.
    dialogs.answer.clear();
    page.setCols(3);
    // c.xml is there to betray a rebuild: if the cancelled dialog refreshed the list, "c" would
    // show up in it.
    ws.dir.write("Paper/c.xml", paperText(5, 5, 0, 0));
    click(page, plPaper::ID_SAVE_AS);
    EXPECT_EQ(entries(page), (std::vector<wxString>{"a", "b"}));
    EXPECT_TRUE(page.hasUnsavedChanges());
    // Back to the 2 columns that were saved in b.xml.
    page.setCols(2);
}

TEST(PaperPage, FailedSaveIsReported)
{
    PaperWorkspace ws;
    DialogRecorder dialogs;
    plPaper& page = ws.page;
    dialogs.answer = ws.dir.file("Paper/sub/none.xml"); // no such folder
    click(page, plPaper::ID_SAVE_AS);
    // An assertion that ends the test, because messages[0] is read next and must exist.
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_NE(dialogs.messages[0].Find("none.xml"), wxNOT_FOUND) << dialogs.messages[0];
    EXPECT_NE(dialogs.messages[0].Find("not saved"), wxNOT_FOUND) << dialogs.messages[0];
}

TEST(PaperPage, RefreshListsNewFiles)
{
    PaperWorkspace ws;
    plPaper& page = ws.page;
    EXPECT_TRUE(entries(page).empty());
    // Creates the Paper folder as well as the file, so Refresh also has to cope with a folder that
    // was missing when the list was built.
    ws.dir.write("Paper/Fresh.xml", paperText(2, 2, 0, 0));
    click(page, plPaper::ID_REFRESH);
    EXPECT_EQ(entries(page), std::vector<wxString>{"Fresh"});
}

TEST(PaperPage, ValuesOutsideTheRangeAreHeldInRange)
{
    // One value above its range, one below and one just past the end. Each is moved to the nearest
    // limit: 500 rows to 100, a margin of -3 to 0, a column size of 1001 to 1000.
    PaperWorkspace ws({{"wild", "<quPaper><rows val=\"500\"/><margin_x val=\"-3\"/><col_size val=\"1001\"/></quPaper>"}});
    plPaper& page = ws.page;
    page.setPaperChoiceStr("wild");
    EXPECT_EQ(page.getRows(), 100);
    EXPECT_EQ(page.getMarginX(), 0);
    EXPECT_EQ(page.getColSize(), 1000);
}

TEST(PaperPage, OpeningThePageLoadsNoPaper)
{
    PaperWorkspace ws({{"first", paperText(3, 3, 0, 0)}});
    quFrame* frame = quTest::frame();
    plPaper& page = ws.page;
    page.use5167();
    // Starts from another page with the focus on the notebook, so that the switch and the focus
    // change really happen below.
    frame->setNotebookPage(0);
    frame->Raise();
    frame->getNotebook()->SetFocus();
    quTest::yield();
    // Unlike ChangeSelection(), this sends the page changing events, so the page's handlers run.
    frame->getNotebook()->SetSelection(5); // as a click on the tab
    page.SetFocus();
    quTest::yield();
    EXPECT_EQ(page.getPaperChoiceStr(), "");
    // The 20 rows of the 5167 preset; the file "first" would have given 3.
    EXPECT_EQ(page.getRows(), 20);
    frame->setNotebookPage(0);
}

TEST(PaperPage, CalibrationStandsBesideTheValuesWithUnitsAndRanges)
{
    plPaper& page = *plPaper::instance();
    for (int i = 0; i < quPaperCalibrationCount; ++i)
    {
        // The index has to mean the same field in the table and in getCalibrationSpin(): 0 and 1
        // are the offsets X and Y, 2 and 3 the scales X and Y.
        const quPaperCalibrationField& field = quPaper_calibrationFields()[i];
        wxSpinCtrl* spin = page.getCalibrationSpin(i);
        ASSERT_NE(spin, nullptr);
        EXPECT_EQ(spin->GetMin(), field.minValue);
        EXPECT_EQ(spin->GetMax(), field.maxValue);
        // In these rows the unit is part of the caption, which therefore is item 2 and not item 4
        // as in the rows of the paper values.
        auto* caption = wxDynamicCast(spin->GetContainingSizer()->GetItem(size_t(2))->GetWindow(), wxStaticText);
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->GetLabel(), wxString(field.caption) + " (" + field.unit + ")");
    }
    // The loop compares with the table the captions are described in; the two literal texts here
    // and below pin down the wording itself.
    EXPECT_EQ(wxDynamicCast(page.getCalibrationSpin(0)->GetContainingSizer()->GetItem(size_t(2))->GetWindow(),
                            wxStaticText)->GetLabel(), "Print Offset X (1/100 inch)");
    EXPECT_EQ(wxDynamicCast(page.getCalibrationSpin(3)->GetContainingSizer()->GetItem(size_t(2))->GetWindow(),
                            wxStaticText)->GetLabel(), "Print Scale Y (%)");
}

TEST(PaperPage, CalibrationIsLoadedSavedKeptByPresetsAndGivenToTheDocument)
{
    // Four different values, one of them negative, so that swapped fields or a lost sign would
    // show.
    const std::string withKeys = "<quPaper><rows val=\"20\"/><cols val=\"4\"/><print_offset_x val=\"10\"/>"
                                 "<print_offset_y val=\"-5\"/><print_scale_x val=\"101\"/><print_scale_y val=\"99\"/>"
                                 "</quPaper>";
    PaperWorkspace ws({{"calibrated", withKeys}, {"older", paperText(20, 4, 0, 0)}});
    DialogRecorder dialogs;
    plPaper& page = ws.page;

    page.setPaperChoiceStr("calibrated");
    EXPECT_EQ(page.getCalibrationSpin(0)->GetValue(), 10);
    EXPECT_EQ(page.getCalibrationSpin(1)->GetValue(), -5);
    EXPECT_EQ(page.getCalibrationSpin(2)->GetValue(), 101);
    EXPECT_EQ(page.getCalibrationSpin(3)->GetValue(), 99);
    EXPECT_EQ(quProtocol_paper().printOffsetY, -5) << "the document's paper follows the page";

    // A preset button keeps the calibration: it belongs to the printer.
    click(page, plPaper::ID_AIR);
    EXPECT_EQ(page.getValues().printOffsetX, 10);
    EXPECT_EQ(page.getValues().printScaleY, 99);

    // A paper file written before calibration existed: none.
    page.setPaperChoiceStr("older");
    EXPECT_FALSE(page.getValues().isCalibrated());
    EXPECT_FALSE(quProtocol_paper().isCalibrated());

    // Edited on the page, saved after the fifteen values.
    page.getCalibrationSpin(0)->SetValue(-7);
    wxSpinEvent edit(wxEVT_SPINCTRL, page.getCalibrationSpin(0)->GetId());
    edit.SetEventObject(page.getCalibrationSpin(0));
    edit.SetPosition(-7);
    page.getCalibrationSpin(0)->GetEventHandler()->ProcessEvent(edit);
    // The document has the value before Save is clicked: saving concerns only the file.
    EXPECT_EQ(quProtocol_paper().printOffsetX, -7);
    click(page, plPaper::ID_SAVE);
    const std::string saved = quTest::readFile(ws.dir.file("Paper/older.xml"));
    const size_t cols = saved.find("<cols ");
    const size_t offset = saved.find("<print_offset_x val=\"-7\" />");
    ASSERT_NE(cols, std::string::npos) << saved;
    ASSERT_NE(offset, std::string::npos) << saved;
    // Only the order in the file is compared: the calibration keys come after the paper's own
    // values.
    EXPECT_LT(cols, offset);
    // Only the X offset was edited. The scale nobody touched is written as 100, the percentage
    // that changes nothing.
    EXPECT_NE(saved.find("<print_scale_y val=\"100\" />"), std::string::npos) << saved;
    EXPECT_TRUE(dialogs.messages.empty());

    // Back to no calibration for the tests after this one.
    quPaperValues none = page.getValues();
    // Goes through the table's member pointers, so just the calibration fields get the value they
    // have when their key is missing; the paper's other values stay.
    for (const quPaperCalibrationField& f : quPaper_calibrationFields())
        none.*f.member = f.missingValue;
    page.setValues(none);
    EXPECT_FALSE(quProtocol_paper().isCalibrated());
}

// Values that labels cannot be printed on are shown with the reason under
// them, whether typed, chosen by a preset or loaded from a paper file.
TEST(PaperPage, ValuesThatCannotBePrintedOnShowTheReason)
{
    // The file has no font_size key, which loads as 0 and gives the reason checked further down.
    PaperWorkspace ws({{"no font", "<quPaper><rows val=\"2\"/><cols val=\"2\"/><col_size val=\"100\"/>"
                                   "<row_size val=\"100\"/></quPaper>"}});
    plPaper& page = ws.page;
    page.use5167();
    EXPECT_EQ(page.getProblemText(), "");
    page.setRows(100);
    // The 5167 cell is 0.50 inch or 50 units high, so 100 rows take 5000 units; the reach of 5050
    // thus counts more than the cells alone.
    EXPECT_NE(page.getProblemText().Find("its 100 rows of cells reach 5050 units"), wxNOT_FOUND)
        << page.getProblemText();
    // The reason is worked out again on each change, so it vanishes once the rows fit.
    page.setRows(20);
    EXPECT_EQ(page.getProblemText(), "");
    page.markSaved();
    page.setPaperChoiceStr("no font");
    EXPECT_EQ(page.getRows(), 2);
    EXPECT_NE(page.getProblemText().Find("the font size is 0 pt"), wxNOT_FOUND) << page.getProblemText();
    click(page, plPaper::ID_ZUDIZ);
    EXPECT_EQ(page.getProblemText(), "");
}

// A click on Save, Save As or Refresh whose group the page shows only in part
// presses the button at once: the page does not scroll under the mouse
// (before, the first click only scrolled the group into view and missed the
// button). A real click through the display.
TEST(PaperPage, AClickOnAButtonOfAPartlyShownGroupPressesIt)
{
    PaperWorkspace ws({{"mine", paperText(5, 5, 0, 0)}});
    DialogRecorder dialogs;
    plPaper& page = ws.page;
    page.setPaperChoiceStr("mine");
    // Makes an unsaved change, whose disappearance later proves that the click reached Save.
    page.setCols(3);
    quFrame* frame = quTest::frame();
    const wxRect before = frame->GetRect();
    frame->setNotebookPage(5);
    // As short as the Save group is cut at the page's bottom.
    wxWindow* save = page.FindWindow(plPaper::ID_SAVE);
    wxWindow* group = save->GetParent();
    int height = frame->GetSize().GetHeight();
    // Shrinks the window in steps of 10 pixels until the group is no longer wholly visible but the
    // button still is. The layout must settle after each step, or the positions read below would
    // be those of the previous height.
    for (; height > frame->GetMinSize().GetHeight(); height -= 10)
    {
        frame->SetSize(wxSize(frame->GetSize().GetWidth(), height));
        ASSERT_TRUE(quTest::settleLayout()) << "the window was not laid out at the height " << height;
        const wxRect shown(page.GetClientSize());
        // Group and button have different parents, so both are taken to screen coordinates and
        // back into the page's before they are compared with its visible area.
        const wxRect groupRect(page.ScreenToClient(group->GetScreenPosition()), group->GetSize());
        const wxRect saveRect(page.ScreenToClient(save->GetScreenPosition()), save->GetSize());
        if (!shown.Contains(groupRect) && shown.Contains(saveRect))
            break;
    }
    // Ending the loop without a match leaves the height at or below the minimum, and then the
    // click would prove nothing.
    ASSERT_GT(height, frame->GetMinSize().GetHeight()) << "no height cuts the group and shows the button";
    ASSERT_TRUE(quTest::activate(frame));
    // The middle of the button in screen coordinates, which the mouse simulator expects; taken
    // after the last resize.
    const wxPoint at = save->GetScreenPosition() + wxPoint(save->GetSize().GetWidth() / 2, save->GetSize().GetHeight() / 2);
    wxUIActionSimulator mouse;
    mouse.MouseMove(at);
    // Lets the window see the mouse arrive before the button goes down.
    quTest::yield();
    mouse.MouseClick();
    // The simulated click travels through the display and is handled some time later, so the test
    // waits for its effect instead of checking at once.
    EXPECT_TRUE(quTest::waitFor([&] { return !page.hasUnsavedChanges(); })) << "the first click did not save";
    quPaperValues saved;
    ASSERT_TRUE(quPaper_loadFile(ws.dir.file("Paper/mine.xml"), saved));
    EXPECT_EQ(saved.cols, 3);
    EXPECT_TRUE(dialogs.messages.empty());
    // Later tests use the same window, so its size and first page are restored.
    frame->SetSize(before);
    frame->setNotebookPage(0);
    quTest::yield();
}

// The sample code stands under the calibration: which code, its size with
// what 0 gives on the cells shown, and its side. Size and side only count
// for a chosen code.
TEST(PaperPage, SampleCodeControlsShowTheStocksOwnSize)
{
    PaperWorkspace ws;
    plPaper& page = ws.page;
    wxChoice* code = page.getCodeChoice();
    wxSpinCtrl* size = page.getCodeSizeSpin();
    wxChoice* side = page.getCodeSideChoice();
    ASSERT_NE(code, nullptr);
    ASSERT_NE(size, nullptr);
    ASSERT_NE(side, nullptr);
    // The temporary array lives until the end of the whole expression, long enough for
    // wxArrayString to copy its strings.
    EXPECT_EQ(code->GetStrings(), (wxArrayString(2, std::array<wxString, 2>{"None", "DataMatrix"}.data())));
    EXPECT_EQ(side->GetStrings(), (wxArrayString(2, std::array<wxString, 2>{"Right", "Left"}.data())));
    EXPECT_EQ(size->GetMin(), quPaper_codeFields()[1].minValue);
    EXPECT_EQ(size->GetMax(), quPaper_codeFields()[1].maxValue);
    // Gives an empty string when item 2 is not a text, so a changed layout fails the comparison
    // instead of crashing.
    auto caption = [](wxWindow* control) {
        auto* text = wxDynamicCast(control->GetContainingSizer()->GetItem(size_t(2))->GetWindow(), wxStaticText);
        return text ? text->GetLabel() : wxString();
    };
    EXPECT_EQ(caption(code), "Sample Code");
    EXPECT_EQ(caption(size), "Code Size (1/100 inch)");
    EXPECT_EQ(caption(side), "Code Side");
    // The code's group follows the calibration's, in the same column.
    wxWindow* codeBox = code->GetParent();
    wxWindow* calibrationBox = page.getCalibrationSpin(0)->GetParent();
    // Compared on the screen, so the result does not depend on the window each box is positioned
    // in.
    EXPECT_EQ(codeBox->GetScreenPosition().x, calibrationBox->GetScreenPosition().x);
    EXPECT_GT(codeBox->GetScreenPosition().y, calibrationBox->GetScreenPosition().y);

    // What a size of 0 gives follows the cells: each stock's own.
    const struct
    {
        void (plPaper::*stock)();
        const char* hint;
    } stocks[] = {
        {&plPaper::use5167, "0 = this stock's own size: 33 (1/100 inch)"}, // two thirds of a 0.50 inch cell
        {&plPaper::use6570, "0 = this stock's own size: 58 (1/100 inch)"}, // a third of a 1.75 inch cell
        {&plPaper::use5160, "0 = this stock's own size: 66 (1/100 inch)"},
    };
    for (const auto& s : stocks)
    {
        (page.*s.stock)();
        quPaperValues values = page.getValues();
        // A size of 0 makes quPaper_codeSide() work out the stock's own size, whatever size the
        // page holds.
        values.barcodeSize = 0;
        EXPECT_EQ(page.getCodeSizeHint(), wxString::Format("0 = this stock's own size: %d (1/100 inch)",
                                                           quPaper_codeSide(values)));
        // The literal text catches the case where hint and calculation are wrong in the same way.
        EXPECT_EQ(page.getCodeSizeHint(), s.hint);
    }
    page.use5167();

    EXPECT_EQ(code->GetSelection(), 0);
    EXPECT_FALSE(size->IsEnabled()) << "no code: its size is not used";
    EXPECT_FALSE(side->IsEnabled());
    quTest::chooseItem(code, 1);
    EXPECT_TRUE(size->IsEnabled());
    EXPECT_TRUE(side->IsEnabled());
    quTest::chooseItem(code, 0);
    EXPECT_FALSE(size->IsEnabled());
    page.markSaved();
}

// Chosen on the page, the code reaches the document at once, is unsaved
// until Save writes it into the paper file, and comes back when the file is
// chosen again. A paper without a code is written without its keys.
TEST(PaperPage, SampleCodeIsSavedWithThePaperAndReadBack)
{
    PaperWorkspace ws({{"mine", paperText(20, 4, 0, 0)}, {"other", paperText(8, 4, 0, 0)}});
    DialogRecorder dialogs;
    plPaper& page = ws.page;
    page.setPaperChoiceStr("mine");
    ASSERT_FALSE(page.hasUnsavedChanges());

    quTest::chooseItem(page.getCodeChoice(), 1);
    quTest::spinTo(page.getCodeSizeSpin(), 40);
    quTest::chooseItem(page.getCodeSideChoice(), 1);
    EXPECT_EQ(quProtocol_paper().barcode, 1) << "the document's paper follows the page";
    EXPECT_EQ(quProtocol_paper().barcodeSize, 40);
    EXPECT_EQ(quProtocol_paper().barcodeSide, 1);
    EXPECT_TRUE(page.hasUnsavedChanges());
    // One line for each changed field, the new value before the old. Choices appear by name
    // instead of index, and a size of 0 is put into words.
    EXPECT_EQ(page.describeChanges(), "Sample Code: DataMatrix, was None\n"
                                      "Code Size: 40 1/100 inch, was 0 (the stock's own size)\n"
                                      "Code Side: Left, was Right");

    click(page, plPaper::ID_SAVE);
    EXPECT_FALSE(page.hasUnsavedChanges());
    EXPECT_TRUE(dialogs.messages.empty());
    const std::string saved = quTest::readFile(ws.dir.file("Paper/mine.xml"));
    const size_t scale = saved.find("<print_scale_y ");
    const size_t kind = saved.find("<barcode val=\"1\" />");
    ASSERT_NE(kind, std::string::npos) << saved;
    EXPECT_LT(scale, kind) << "after the calibration";
    EXPECT_NE(saved.find("<barcode_size val=\"40\" />"), std::string::npos) << saved;
    EXPECT_NE(saved.find("<barcode_side val=\"1\" />"), std::string::npos) << saved;

    // Another paper has none; the saved one has it again.
    page.setPaperChoiceStr("other");
    // A file without the code keys must reset the controls, not leave those of the paper shown
    // before.
    EXPECT_EQ(page.getCodeChoice()->GetSelection(), 0);
    EXPECT_EQ(page.getCodeSizeSpin()->GetValue(), 0);
    EXPECT_EQ(quProtocol_paper().barcode, 0);
    page.setPaperChoiceStr("mine");
    EXPECT_EQ(page.getCodeChoice()->GetSelection(), 1);
    EXPECT_EQ(page.getCodeSizeSpin()->GetValue(), 40);
    EXPECT_EQ(page.getCodeSideChoice()->GetSelection(), 1);
    EXPECT_EQ(quProtocol_paper().barcodeSize, 40);

    // A preset stock keeps the code, as it keeps the calibration.
    click(page, plPaper::ID_NOVATEK);
    EXPECT_EQ(page.getValues().barcode, 1);
    EXPECT_EQ(page.getValues().barcodeSide, 1);

    // Back to no code: the file is written as one without codes.
    page.setPaperChoiceStr("mine");
    // All three controls go back to index or value 0, the state of a paper that never had a code.
    quTest::chooseItem(page.getCodeChoice(), 0);
    quTest::spinTo(page.getCodeSizeSpin(), 0);
    quTest::chooseItem(page.getCodeSideChoice(), 0);
    click(page, plPaper::ID_SAVE);
    // Each of the three keys begins with "barcode", so this one search covers them all.
    EXPECT_EQ(quTest::readFile(ws.dir.file("Paper/mine.xml")).find("barcode"), std::string::npos);
    EXPECT_EQ(quProtocol_paper().barcode, 0);
}
