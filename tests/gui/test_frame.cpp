/*
 * Checks the running main window through its public getters, its menu bar and events sent to its
 * controls, and then what becomes of a dialog that no test answers. The window comes from
 * quTest::frame(), and no test here creates or destroys it, so page changes carry over from one
 * test to the next. The first test expects page 0 with the surface editor, which is why the tests
 * that turn pages finish on page 0.
 */
#include <utility>
#include <vector>

#include <wx/menu.h>
#include <wx/notebook.h>

#include <gtest/gtest-spi.h>
#include <wx/filedlg.h>

#include "app/quFrame.h"
#include "panelTestHelpers.h"
#include "panels/plOptions.h"
#include "print/quDialogs.h"
#include "core/quXml.h"
#include "quGuiTest.h"

#include <wx/cmndata.h>

TEST(MainWindow, StartsWithTitleMenusNotebookAndSurfaceEditor)
{
    quFrame* frame = quTest::frame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetTitle(), "Quillon");
    EXPECT_TRUE(frame->IsShown());

    wxMenuBar* bar = frame->GetMenuBar();
    // The count is asserted, not just expected, because the labels below are read by index.
    ASSERT_EQ(bar->GetMenuCount(), 4u);
    EXPECT_EQ(bar->GetMenuLabel(0), "&File");
    EXPECT_EQ(bar->GetMenuLabel(1), "&Edit");
    EXPECT_EQ(bar->GetMenuLabel(2), "&Print");
    EXPECT_EQ(bar->GetMenuLabel(3), "&Help");

    // The program's own shortcuts are shown; the usual ones work beside them.
    struct Item
    {
        int id;
        const char* label;
        std::vector<std::pair<int, int>> also; // flags, key
    };
    // The label holds the shown shortcut after the tab, and the last field lists the additional
    // ones. Save As shows Ctrl-A and must also answer to Ctrl-Shift-S; an empty list means that no
    // extra shortcut may exist.
    const Item items[] = {
        {0, "&New\tCtrl-N", {}},
        {1, "&Open\tCtrl-O", {}},
        {2, "&Save\tCtrl-S", {}},
        {3, "Save &As\tCtrl-A", {{wxACCEL_CTRL | wxACCEL_SHIFT, 'S'}}},
        {wxID_EXIT, "E&xit\tAlt-X", {}},
        {quFrame::ID_UNDO, "&Undo\tCtrl-Z", {}},
        {quFrame::ID_REDO, "&Redo\tCtrl-Shift-Z", {{wxACCEL_CTRL, 'Y'}}},
        {4, "P&rint\tCtrl-P", {{wxACCEL_CTRL, 'R'}}},
        {5, "Print Pre&view\tCtrl-Shift-P", {{wxACCEL_CTRL, 'V'}}},
        {6, "Page Set&up\tCtrl-U", {}},
        {quFrame::ID_MANUAL, "Quillon &Help\tF1", {}},
        {wxID_ABOUT, "&About Quillon", {}},
    };
    for (const Item& item : items)
    {
        wxMenuItem* menuItem = bar->FindItem(item.id);
        ASSERT_NE(menuItem, nullptr) << item.label;
        // GetItemLabel keeps the ampersand and the shortcut text, so a changed mnemonic or key
        // fails here as well as a changed name.
        EXPECT_EQ(menuItem->GetItemLabel(), item.label);
        EXPECT_FALSE(menuItem->GetHelp().empty()) << item.label << ": the status bar says what it does";
        const wxVector<wxAcceleratorEntry>& extra = menuItem->GetExtraAccels();
        // Equal sizes are required before the loop indexes both lists with the same i. The order
        // of the extra shortcuts counts too.
        ASSERT_EQ(extra.size(), item.also.size()) << item.label;
        for (size_t i = 0; i < extra.size(); ++i)
        {
            EXPECT_EQ(extra[i].GetFlags(), item.also[i].first) << item.label;
            EXPECT_EQ(extra[i].GetKeyCode(), item.also[i].second) << item.label;
        }
    }
    // Nothing done yet: nothing to undo.
    EXPECT_FALSE(bar->IsEnabled(quFrame::ID_UNDO));
    EXPECT_FALSE(bar->IsEnabled(quFrame::ID_REDO));
    // New, Open, Save, Save As | Open Workspace... | Exit
    EXPECT_EQ(bar->GetMenu(0)->GetMenuItemCount(), 8u);
    // Separators take up positions: the four file commands are 0 to 3, the separators 4 and 6,
    // Open Workspace 5 and Exit 7, which makes the eight items.
    EXPECT_TRUE(bar->GetMenu(0)->FindItemByPosition(4)->IsSeparator());
    EXPECT_EQ(bar->GetMenu(0)->FindItemByPosition(5)->GetId(), quFrame::ID_OPEN_WORKSPACE);
    EXPECT_EQ(bar->GetMenu(0)->FindItemByPosition(5)->GetItemLabelText(), "Open Workspace...");
    EXPECT_TRUE(bar->GetMenu(0)->FindItemByPosition(6)->IsSeparator());
    EXPECT_EQ(bar->GetMenu(0)->FindItemByPosition(7)->GetId(), wxID_EXIT);

    // Accelerators come from the labels.
    wxAcceleratorEntry* saveAs = bar->FindItem(3)->GetAccel();
    // GetAccel hands back a new object that the caller owns, or null. The checks that follow do
    // not leave the test when they fail, so the delete is still reached.
    ASSERT_NE(saveAs, nullptr);
    EXPECT_EQ(saveAs->GetFlags(), wxACCEL_CTRL);
    EXPECT_EQ(saveAs->GetKeyCode(), 'A');
    delete saveAs;

    wxNotebook* notebook = frame->getNotebook();
    EXPECT_EQ(notebook->GetId(), 7);
    EXPECT_EQ(notebook->GetName(), "notebook");
    const char* tabs[] = {"Surface", "Gown", "Air", "WFI", "Sample", "Paper", "Options"};
    ASSERT_EQ(notebook->GetPageCount(), 7u);
    for (size_t i = 0; i < 7; ++i)
        EXPECT_EQ(notebook->GetPageText(i), tabs[i]);
    EXPECT_EQ(frame->getNotebookPage(), 0);
    EXPECT_EQ(frame->getCurrentEditor(), quFrame::EDITOR_SURFACE);

    // The frame cannot shrink below the laid-out minimum.
    EXPECT_GE(frame->GetMinSize().GetWidth(), 768);
    EXPECT_GE(frame->GetMinSize().GetHeight(), 440);
}

TEST(MainWindow, PrintSettingsStartOnLetterWithPageSetupMargins)
{
    // Both globals are dereferenced below, so a null pointer has to end the test here.
    ASSERT_NE(g_pPrintData, nullptr);
    ASSERT_NE(g_pPageSetupData, nullptr);
    EXPECT_EQ(g_pPrintData->GetPaperId(), wxPAPER_LETTER);
    EXPECT_EQ(g_pPageSetupData->GetMarginTopLeft(), wxPoint(200, 13));
    EXPECT_EQ(g_pPageSetupData->GetMarginBottomRight(), wxPoint(200, 13));
}

TEST(MainWindow, EditorColumnFollowsNotebookPage)
{
    quFrame* frame = quTest::frame();
    struct Case { int page; int editor; };
    // Direct selection raises no page-change event; setNotebookPage must still
    // bring the editor column in line.
    const Case cases[] = {{3, quFrame::EDITOR_WFI}, {6, quFrame::EDITOR_NONE}, {1, quFrame::EDITOR_GOWN},
                          {5, quFrame::EDITOR_NONE}, {4, quFrame::EDITOR_SAMPLE}, {2, quFrame::EDITOR_AIR},
                          {0, quFrame::EDITOR_SURFACE}};
    // Each of the seven pages is visited once, out of order, so pages with and without an editor
    // follow each other. Page 0 comes last and restores the starting state.
    for (const Case& c : cases)
    {
        frame->setNotebookPage(c.page);
        EXPECT_EQ(frame->getNotebookPage(), c.page);
        EXPECT_EQ(frame->getCurrentEditor(), c.editor) << "page " << c.page;
        wxSizer* column = frame->getEditorColumn();
        ASSERT_NE(column, nullptr);
        // The cast picks the overload that takes a position; a plain 0 could also mean a null
        // window or sizer pointer.
        EXPECT_TRUE(column->IsShown(size_t(0))) << "the protocol tree is always shown";
        // The editor value doubles as the position in the column. On page 3 only the position
        // equal to EDITOR_WFI may be shown, while a value outside 1 to 5 requires all five to be
        // hidden.
        for (int position = 1; position <= 5; ++position)
            EXPECT_EQ(column->IsShown(static_cast<size_t>(position)), position == c.editor) << "page " << c.page << " position " << position;
    }
}

TEST(MainWindow, UserPageChangeEventSwitchesEditor)
{
    quFrame* frame = quTest::frame();
    frame->getNotebook()->SetSelection(1); // raises the page-change events
    // Lets pending events run before the editor is read.
    quTest::yield();
    EXPECT_EQ(frame->getCurrentEditor(), quFrame::EDITOR_GOWN);
    frame->getNotebook()->SetSelection(5);
    quTest::yield();
    EXPECT_EQ(frame->getCurrentEditor(), quFrame::EDITOR_NONE);
    frame->setNotebookPage(0);
}

// A dialog that no test answers fails the test at once and is cancelled,
// whatever shows it: a message, a question, a file chooser, print or page
// setup, the link chooser.
TEST(DialogSeam, UnansweredDialogsFailAtOnceAndAreCancelled)
{
    // The outer macro passes only if its statement produces exactly one non-fatal failure
    // containing the given text. The inner check must therefore hold: a result other than wxCANCEL
    // would add a second failure and fail the test.
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(quDialog_message("Text", "Caption", wxOK, nullptr), wxCANCEL),
                            "unexpected dialog: message \"Caption\"");
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(quDialog_saveChanges(nullptr, "Loop 1"), wxCANCEL),
                            "unexpected dialog: question");
    EXPECT_NONFATAL_FAILURE(
        {
            wxFileDialog dialog(quTest::frame(), "Some file");
            wxString path;
            EXPECT_FALSE(quDialog_file(dialog, path));
        },
        "unexpected dialog: file dialog \"Some file\"");
    // Goes through the real button instead of calling a dialog function, so it covers a chooser
    // opened by a panel. Only the report is checked here, not a return value.
    EXPECT_NONFATAL_FAILURE(quTest::click(plOptions::instance(), plOptions::ID_LINK),
                            "file dialog \"Load link protocol\"");
}

// Resting the mouse on a page's tab says what the page holds; the WFI page is
// the water and clean-steam ports.
TEST(MainWindow, PageTabsSayWhatTheirPagesHold)
{
    wxNotebook* notebook = quTest::frame()->getNotebook();
    quTest::yield();
    const char* said[] = {"contact-plate surfaces", "gowns are sampled", "air sampling positions",
                          "water and clean-steam ports", "generic liquid samples", "label stock",
                          "sampling date"};
    // The page number also indexes the expected texts, so a new page needs its own entry in that
    // array, in tab order.
    for (size_t page = 0; page < notebook->GetPageCount(); ++page)
    {
        // A point on the page's tab, found along the tab row.
        wxPoint onTab(-1, -1);
        // Probes every 4 pixels, row by row, down to a height of 60. HitTest gives the index of
        // the tab under the point, and both loop conditions stop the search once onTab is set.
        for (int y = 2; y < 60 && onTab.x < 0; y += 4)
            for (int x = 2; x < notebook->GetSize().GetWidth() && onTab.x < 0; x += 4)
                if (notebook->HitTest(wxPoint(x, y)) == static_cast<int>(page))
                    onTab = wxPoint(x, y);
        ASSERT_GE(onTab.x, 0) << "no tab of page " << page;
        wxMouseEvent motion(wxEVT_MOTION);
        motion.SetPosition(onTab);
        motion.SetEventObject(notebook);
        // ProcessEvent runs the handlers before it returns, so the tip can be read straight away
        // and the real mouse pointer need not move.
        notebook->GetEventHandler()->ProcessEvent(motion);
        EXPECT_NE(notebook->GetToolTipText().Find(said[page]), wxNOT_FOUND)
            << notebook->GetPageText(page) << ": " << notebook->GetToolTipText();
    }
    // The last page's tip is still set after the loop; leaving the notebook has to clear it.
    wxMouseEvent leave(wxEVT_LEAVE_WINDOW);
    leave.SetEventObject(notebook);
    notebook->GetEventHandler()->ProcessEvent(leave);
    EXPECT_TRUE(notebook->GetToolTipText().empty()) << "the pages' own controls do not show a tab's tip";
}
