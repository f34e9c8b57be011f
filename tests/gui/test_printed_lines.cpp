// The surface editor shows which of a surface's six lines the current paper
// prints: with "Label Lines" 3, lines 4 to 6 are greyed with a note under
// them, and stay editable.
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/quFrame.h"
#include "model/quProtocol.h"
#include "panels/plChecklists.h"
#include "panels/plEditors.h"
#include "panelTestHelpers.h"
#include "panels/plPaper.h"
#include "quGuiTest.h"

namespace
{
bool greyed(const plSurfaceCtrl& editor, int line)
{
    wxTextCtrl* field = editor.getLine(line);
    return field->GetBackgroundColour() == wxColour(214, 214, 214) && !field->GetToolTipText().empty();
}

class PrintedLines : public ::testing::Test
{
protected:
    void SetUp() override { quTest::frame()->setNotebookPage(0); }
    void TearDown() override
    {
        plPaper::instance()->use5167();
        quTest::frame()->setNotebookPage(0);
    }
};
} // namespace

TEST_F(PrintedLines, LinesThePaperDoesNotPrintAreGreyedWithANote)
{
    plSurfaceCtrl& editor = *plSurfaceCtrl::instance();
    // A record in the editor: its fields are open for typing.
    quTest::selectRow(plSurface::instance(0), 0);
    ASSERT_GE(editor.getRow(), 0);
    struct Case { int labelLines; int printed; const char* note; };
    const Case cases[] = {
        {3, 3, "Lines 4-6 not printed"}, {6, 6, ""}, {4, 4, "Lines 5-6 not printed"},
        {5, 5, "Line 6 not printed"},    {0, 3, "Lines 4-6 not printed"}, {100, 6, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.labelLines);
        plPaper::instance()->setLabelLines(c.labelLines);
        quTest::yield();
        EXPECT_EQ(editor.getPrintedLines(), c.printed);
        for (int line = 0; line < 6; ++line)
        {
            EXPECT_EQ(greyed(editor, line), line >= c.printed) << "line " << line + 1;
            EXPECT_TRUE(editor.getLine(line)->IsEditable() && editor.getLine(line)->IsEnabled())
                << "line " << line + 1 << " stays editable";
        }
        EXPECT_EQ(editor.getLinesNote()->IsShown(), c.printed < 6);
        if (c.printed < 6)
        {
            EXPECT_EQ(editor.getLinesNote()->GetLabel(), c.note);
        }
    }
}

TEST_F(PrintedLines, APresetOrAPaperFileChangesThemToo)
{
    plSurfaceCtrl& editor = *plSurfaceCtrl::instance();
    plPaper::instance()->use5160();
    EXPECT_EQ(editor.getPrintedLines(), 6);
    plPaper::instance()->use5167();
    EXPECT_EQ(editor.getPrintedLines(), 3);
    EXPECT_TRUE(greyed(editor, 5));
}

TEST_F(PrintedLines, TheEditorShowsThePaperOfNowWhenItIsShown)
{
    plSurfaceCtrl& editor = *plSurfaceCtrl::instance();
    plPaper::instance()->use5167();
    ASSERT_EQ(editor.getPrintedLines(), 3);
    // The document's paper changed without the page (as a protocol load
    // may): the editor catches up when its page is shown.
    quTest::frame()->setNotebookPage(5);
    quProtocol_paper().labelLines = 6;
    quTest::frame()->setNotebookPage(0);
    EXPECT_EQ(editor.getPrintedLines(), 6);
    EXPECT_FALSE(editor.getLinesNote()->IsShown());
}
