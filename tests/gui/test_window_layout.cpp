// The main window as a desktop program: it fits a laptop screen, its parts
// share the width through a splitter, and at its smallest every control can
// still be reached.
#include <functional>
#include <vector>

#include <wx/notebook.h>
#include <wx/scrolwin.h>
#include <wx/splitter.h>
#include <wx/statusbr.h>
#include <wx/treectrl.h>

#include "app/quDocView.h"
#include "app/quFrame.h"
#include "panelTestHelpers.h"
#include "panels/plArea.h"
#include "panels/plEditors.h"
#include "panels/plPaper.h"
#include "quDocTestSupport.h"

namespace
{
void settle()
{
    EXPECT_TRUE(quTest::settleLayout()) << "the window was not laid out at its size";
}

// Every window below `top` (controls, not the panels that hold them).
void controlsBelow(wxWindow* top, std::vector<wxWindow*>& out)
{
    for (wxWindow* child : top->GetChildren())
    {
        if (!child->IsShown())
            continue;
        if (child->GetChildren().empty())
            out.push_back(child);
        else
            controlsBelow(child, out);
    }
}

// `control`'s rectangle in the coordinates of the scrolled area of `page`
// (its virtual size when it scrolls).
wxRect rectIn(wxWindow* control, wxWindow* page)
{
    wxPoint position = page->ScreenToClient(control->GetScreenPosition());
    if (auto* scrolled = dynamic_cast<wxScrolledWindow*>(page))
        position = scrolled->CalcUnscrolledPosition(position);
    return wxRect(position, control->GetSize());
}

// True when every control of `page` lies in what the page shows or can
// scroll to.
::testing::AssertionResult everyControlReachable(wxWindow* page, const char* what)
{
    const wxSize area = page->GetVirtualSize();
    std::vector<wxWindow*> controls;
    controlsBelow(page, controls);
    if (controls.empty())
        return ::testing::AssertionFailure() << what << " has no controls";
    for (wxWindow* control : controls)
    {
        const wxRect rect = rectIn(control, page);
        if (rect.GetRight() >= area.GetWidth() + 1 || rect.GetBottom() >= area.GetHeight() + 1 || rect.x < -1 ||
            rect.y < -1 || rect.width <= 0 || rect.height <= 0)
            return ::testing::AssertionFailure()
                   << what << ": " << control->GetClassInfo()->GetClassName() << " \"" << control->GetLabel()
                   << "\" at " << rect.x << "," << rect.y << " size " << rect.width << "x" << rect.height
                   << " outside " << area.GetWidth() << "x" << area.GetHeight();
    }
    return ::testing::AssertionSuccess();
}

class WindowLayout : public ::testing::Test
{
protected:
    quTest::FakeDialogs dialogs;
    wxSize m_size;
    void SetUp() override { m_size = quTest::frame()->GetSize(); }
    void TearDown() override
    {
        quTest::frame()->SetSize(m_size);
        quTest::frame()->setNotebookPage(0);
        settle();
    }
};
} // namespace

TEST_F(WindowLayout, FitsALaptopScreen)
{
    quFrame* frame = quTest::frame();
    const wxSize min = frame->GetMinSize();
    EXPECT_LE(min.GetHeight(), 700);
    EXPECT_GE(min.GetHeight(), 440);
    EXPECT_GE(min.GetWidth(), 768);
    EXPECT_LE(min.GetWidth(), 1366);
    // A status bar says what the commands did.
    ASSERT_NE(frame->GetStatusBar(), nullptr);
    // The tree and editors on the left, the notebook on the right, with a
    // splitter between them.
    wxSplitterWindow* splitter = frame->getSplitter();
    ASSERT_NE(splitter, nullptr);
    EXPECT_TRUE(splitter->IsSplit());
    EXPECT_EQ(splitter->GetWindow1(), frame->getLeftColumn());
    EXPECT_EQ(splitter->GetWindow2(), frame->getNotebook());
    EXPECT_EQ(plArea::instance()->GetParent(), frame->getLeftColumn());
}

TEST_F(WindowLayout, TheUserDragsTheSplitterWithinWhatBothSidesNeed)
{
    quFrame* frame = quTest::frame();
    wxSplitterWindow* splitter = frame->getSplitter();
    auto drag = [splitter](int position) {
        wxSplitterEvent event(wxEVT_SPLITTER_SASH_POS_CHANGING, splitter);
        event.SetSashPosition(position);
        splitter->GetEventHandler()->ProcessEvent(event);
        return event.GetSashPosition();
    };
    const int editorWidth = frame->getEditorColumn()->GetMinSize().GetWidth();
    // Wider: allowed as long as the notebook keeps its four columns.
    EXPECT_EQ(drag(editorWidth + 120), editorWidth + 120);
    // Narrower than the editors: held at the editors' width.
    EXPECT_GE(drag(20), editorWidth);
    // So wide that the notebook would lose its columns: held back.
    const int width = splitter->GetClientSize().GetWidth();
    EXPECT_LT(drag(width - 20), width - 4 * 100);
}

TEST_F(WindowLayout, AtTheMinimumSizeEveryControlIsReachable)
{
    quFrame* frame = quTest::frame();
    quTest::Workspace ws;
    // A protocol shown while the window is large, so that the lists are
    // laid out wide first; the window must still become small.
    ws.protocol("Aseptic Filling Line 1/Filling Room.xml",
                quTest::readFile(quTest::sourceDir() + "/sample/Protocols/Aseptic Filling Line 1/Filling Room.xml"));
    frame->SetSize(wxSize(1300, 900));
    settle();
    ASSERT_TRUE(quDoc_load("Protocols/Aseptic Filling Line 1/Filling Room.xml", true));
    for (int page = 0; page < 7; ++page)
    {
        frame->setNotebookPage(page);
        settle();
    }

    frame->SetSize(frame->GetMinSize());
    const char* names[] = {"Surface", "Gown", "Air", "WFI", "Sample", "Paper", "Options"};
    for (int page = 0; page < 7; ++page)
    {
        frame->setNotebookPage(page);
        settle();
        wxWindow* shown = frame->getNotebook()->GetPage(static_cast<size_t>(page));
        // The page and the left column are laid out for the page shown.
        quTest::waitUntil([&] {
            return everyControlReachable(shown, names[page]) &&
                   everyControlReachable(frame->getLeftColumn(), names[page]);
        });
        EXPECT_TRUE(everyControlReachable(shown, names[page]));
        // A page that shows less than it holds has a scrollbar that takes
        // room beside it, seen without moving the mouse over it.
        if (shown->GetVirtualSize().GetHeight() > shown->GetClientSize().GetHeight())
            EXPECT_GT(shown->GetSize().GetWidth() - shown->GetClientSize().GetWidth(), 0)
                << names[page] << " scrolls, but shows no scrollbar beside it";
        if (page < 5)
        {
            // The four columns share the page: none is cut off or squeezed.
            const int pageWidth = shown->GetClientSize().GetWidth();
            for (int c = 0; c < 4; ++c)
            {
                plChecklistColumn* column = quView_column(page, c);
                EXPECT_LE(column->GetRect().GetRight(), pageWidth) << names[page] << " column " << c;
                EXPECT_GE(column->getListBox()->GetSize().GetWidth(), 100) << names[page] << " column " << c;
                EXPECT_GE(column->getListBox()->GetSize().GetHeight(), 100) << names[page] << " column " << c;
            }
        }
        // The left column shows the tree and the page's editor, scrolling
        // when it must.
        EXPECT_TRUE(everyControlReachable(frame->getLeftColumn(), names[page]));
        EXPECT_GE(plArea::instance()->getTree()->GetSize().GetHeight(), 100);
    }
}

TEST_F(WindowLayout, TreeStartsExpandedAndShowsLongAreaNamesWhole)
{
    quTest::Workspace ws;
    ws.protocol("Aseptic Filling Line 1/Filling Room.xml", "<quSample/>");
    ws.protocol("Water System/Loop 1.xml", "<quSample/>");
    quFrame* frame = quTest::frame();
    // The column's width as the window starts: wide enough for the longest
    // name of the sample workspace.
    plArea_rebuildTree();
    settle();
    wxTreeCtrl* tree = plArea::instance()->getTree();
    const wxTreeItemId root = tree->GetRootItem();
    EXPECT_EQ(tree->GetItemText(root), "Protocols");
    EXPECT_TRUE(tree->IsExpanded(root));
    const wxTreeItemId area = plArea::instance()->findItem("Aseptic Filling Line 1");
    ASSERT_TRUE(area.IsOk());
    EXPECT_TRUE(tree->IsExpanded(area));
    EXPECT_TRUE(tree->IsExpanded(plArea::instance()->findItem("Water System")));
    EXPECT_TRUE(tree->IsVisible(plArea::instance()->findItem("Aseptic Filling Line 1", "Filling Room")));
    wxRect text;
    ASSERT_TRUE(tree->GetBoundingRect(area, text, true));
    EXPECT_LE(text.GetRight(), tree->GetClientSize().GetWidth()) << "\"Aseptic Filling Line 1\" is cut off";
    EXPECT_EQ(plArea::instance()->getHint(), "");
    (void)frame;
}

TEST_F(WindowLayout, AbbreviatedCaptionsExplainThemselves)
{
    // Captions that are abbreviations or jargon, wherever they stand: the
    // control or its caption carries a tooltip.
    const std::vector<wxString> captions = {
        "RGlove",     "RGoggle",     "WO#",       "MF",          "Sort",            "Link",
        "Row Gap X",  "Row Gap Y",   "Col Size",  "Row Size",    "Page1 Col Offset", "Page1 Row Offset ",
        "Text Border X", "Text Border Y", "Line Text Height", "Exp Date", "Date Orient", "Lot", "Item", "Dept",
        "Samples",    "Type",        "Extra Air", "Extra Gown",  "Anaerobes",       "Work Order",
        "MediaFill",  "Zudiz",       "Novatek",   "Everything",  "28 Days Later",   "Unlink",
        "Clear",      "Line 1",      "Line 6",    "Sterilization Date", "Repeat On New Page"};
    std::vector<wxWindow*> all;
    std::function<void(wxWindow*)> collect = [&](wxWindow* window) {
        for (wxWindow* child : window->GetChildren())
        {
            all.push_back(child);
            collect(child);
        }
    };
    collect(quTest::frame());
    for (const wxString& caption : captions)
    {
        int found = 0;
        for (wxWindow* window : all)
        {
            if (wxControl::RemoveMnemonics(window->GetLabel()) != caption || dynamic_cast<wxStaticBox*>(window))
                continue;
            ++found;
            EXPECT_FALSE(window->GetToolTipText().empty()) << "\"" << caption << "\" ("
                                                           << window->GetClassInfo()->GetClassName() << ")";
        }
        EXPECT_GT(found, 0) << "no control captioned \"" << caption << "\"";
    }
}
