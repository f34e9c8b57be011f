/*
 * Runs the window's print, preview, page setup and PDF export commands, and draws quPrintout
 * objects on bitmaps to look at the pixels. The fixture loads 85 ticked labels on a stock of 4
 * columns by 20 rows, so a job fills one page of 80 cells and puts 5 labels on a second. Dialogs
 * are replaced by hooks: a test sets the answer first, sends the menu command, then reads the
 * recorded messages, the status bar, the global settings or the file written. The paper, the label
 * list and the two global print settings are shared by the whole program, so SetUp and TearDown
 * bring them to a known state around each test.
 */
#include <algorithm>
#include <memory>
#include <vector>

#include <wx/dcmemory.h>
#include <wx/display.h>
#include <wx/filedlg.h>
#include <wx/menu.h>
#include <wx/print.h>
#include <wx/printdlg.h>
#include <wx/uiaction.h>

#include "app/quFrame.h"
#include "core/CXLog.h"
#include "core/quXml.h"
#include "history/quHistory.h"
#include "labels/quPrintM.h"
#include "model/quProtocol.h"
#include "panels/plOptions.h"
#include "panels/plPaper.h"
#include "print/quDialogs.h"
#include "print/quPreviewFrame.h"
#include "print/quPrintout.h"
#include "panelTestHelpers.h"
#include "printTestHelpers.h"
#include "quGuiTest.h"

namespace
{
// The protocol of the end-to-end tests: 85 ticked surfaces "S000".."S084",
// no extra, repeated or blank labels.
wxString roundProtocol()
{
    return quTest::sourceDir() + "/tests/e2e/fixtures/print_round.xml";
}

// One message box as the hook saw it. The boxes are collected in order, so a test can also check
// that no box, or just one, came up.
struct Message
{
    wxString text;
    wxString caption;
};

// A workspace with the round protocol loaded on the 5167 stock; every dialog
// is answered here instead of by the user.
class PrintCommands : public ::testing::Test
{
protected:
    // Must stay above m_cd: members are destroyed in reverse order, so m_cd goes first, while the
    // directory it was made from still exists.
    quTest::TempDir m_dir;
    std::unique_ptr<quTest::ChangeDir> m_cd;
    std::vector<Message> m_messages;
    // Counts the calls of the print hook, so a test can tell that a command stopped before the
    // print dialog.
    int m_prints = 0;
    // Plays the user in the print dialog: it may change the printer's data and its result is what
    // the dialog reports. Left empty, the hook answers quPRINT_DONE without drawing a page.
    std::function<quPrintResult(wxPrinter&, wxPrintout&)> m_printAnswer;
    wxString m_savePath; // empty: the file dialog is cancelled
    // Copies of the two global settings, because a finished print and the page setup dialog write
    // into the globals.
    wxPrintData m_savedPrintData;
    wxPageSetupDialogData m_savedPageSetup;

    // The settings are copied before a command can change them. A fatal failure in loadRound()
    // returns only from that function, but googletest then skips the test body, so no test runs on
    // a half-loaded protocol.
    void SetUp() override
    {
        m_cd = std::make_unique<quTest::ChangeDir>(m_dir.path());
        m_savedPrintData = *g_pPrintData;
        m_savedPageSetup = *g_pPageSetupData;
        // The hooks capture this fixture, so they must be taken out before it is destroyed;
        // TearDown does that.
        quDialog_setMessageHook([this](const wxString& text, const wxString& caption, long, wxWindow*) {
            m_messages.push_back({text, caption});
            return wxOK;
        });
        quDialog_setPrintHook([this](wxPrinter& printer, wxWindow*, wxPrintout& printout) {
            ++m_prints;
            return m_printAnswer ? m_printAnswer(printer, printout) : quPRINT_DONE;
        });
        quDialog_setFileHook([this](wxFileDialog&, wxString& path) {
            path = m_savePath;
            return !path.empty();
        });
        loadRound();
    }

    // The round protocol on the 5167 stock, offsets 0.
    void loadRound()
    {
        // The stock is set before the protocol is loaded. A test with several cases calls this
        // function again to undo what the case before did to the paper or the ticks.
        quTest::startOn5167();
        wxString why;
        ASSERT_TRUE(quPrint_createXml(roundProtocol(), &why)) << why;
    }

    void TearDown() override
    {
        quDialog_setMessageHook(nullptr);
        quDialog_setPrintHook(nullptr);
        quDialog_setFileHook(nullptr);
        // SetUp does not install this hook; the page setup test does, with a reference to one of
        // its local variables, so it must not outlive that test.
        quDialog_setPageSetupHook(nullptr);
        *g_pPrintData = m_savedPrintData;
        *g_pPageSetupData = m_savedPageSetup;
        quPrint_resetAll();
        quPrint_freeAll();
    }
};

using quTest::inkIn;
using quTest::printOnSheet;

// Turns page units into pixels of a sheet of half size. The division drops the fraction: the cell
// (235, 50, 170, 50) becomes (117, 25, 85, 25). An edge may thus be a pixel off, which is why
// callers shrink the result before counting ink.
wxRect half(const quRect& r)
{
    return wxRect(r.x / 2, r.y / 2, r.width / 2, r.height / 2);
}
} // namespace

// A printout keeps its own copy of the grid from its construction but reads the offsets from the
// paper at each question, so its page count can change while its cells stay put.
TEST_F(PrintCommands, PrintoutTakesTheGridWhenBuiltAndTheOffsetsWhenDrawing)
{
    // Drops the label list first, so that the 85 below can only come from the constructor.
    quPrint_freeAll();
    quPrintout printout("Quillon Printout");
    EXPECT_EQ(quPrint_getPrintNum(), 85) << "building a printout rebuilds the label list";
    EXPECT_EQ(printout.GetTitle(), "Quillon Printout");
    EXPECT_TRUE(printout.getDrawRect());
    EXPECT_EQ(printout.getLayout().rows(), 20);
    // Column 1 starts at the left margin 30 plus one column width 170 plus the gap 35, which is
    // 235; row 0 starts at the top margin 50.
    EXPECT_EQ(printout.getLayout().cell(1, 0), quRect(235, 50, 170, 50));
    EXPECT_EQ(printout.getPageCount(), 2);

    // Grid values changed afterwards do not reach the built printout ...
    plPaper::instance()->setRows(10);
    // Read from the paper, a width of 100 would move column 1 to 30 + 100 + 35 = 165.
    plPaper::instance()->setColSize(100);
    EXPECT_EQ(printout.getLayout().rows(), 20);
    EXPECT_EQ(printout.getLayout().cell(1, 0), quRect(235, 50, 170, 50));
    // ... the first-page offsets do.
    plPaper::instance()->setOffsetX(3);
    // Cells are used down the columns, so 3 columns of 20 and 10 rows skip 70 cells; 70 + 85 = 155
    // still fits the 160 cells of two pages. With 4 columns it is 90 + 85 = 175, which needs a
    // third page. The sums use the printout's 20 rows, not the 10 just set on the paper.
    plPaper::instance()->setOffsetY(10);
    EXPECT_EQ(printout.getPageCount(), 2);
    plPaper::instance()->setOffsetX(4);
    EXPECT_EQ(printout.getPageCount(), 3);
    EXPECT_FALSE(printout.HasPage(0));
    EXPECT_TRUE(printout.HasPage(1));
    EXPECT_TRUE(printout.HasPage(3));
    EXPECT_FALSE(printout.HasPage(4));
    // Starts from -1, so a value that GetPageInfo() leaves unset fails the checks.
    int minPage = -1, maxPage = -1, from = -1, to = -1;
    printout.GetPageInfo(&minPage, &maxPage, &from, &to);
    EXPECT_EQ(minPage, 1);
    EXPECT_EQ(maxPage, 3);
    EXPECT_EQ(from, 1);
    EXPECT_EQ(to, 3);
}

// A protocol loaded into the window's document empties the window's label
// list, and a printout built before the load (an open preview) prints
// nothing of the protocol before: no page, nothing drawn, nothing recorded
// under the protocol loaded now.
TEST_F(PrintCommands, APrintoutBuiltBeforeALoadPrintsNothingOfTheOldProtocol)
{
    quPrintout before("Quillon Printout");
    ASSERT_EQ(before.getPageCount(), 2);
    ASSERT_EQ(quPrint_size(), 85);

    quTest::TempDir dir;
    const wxString other = dir.write("Other.xml", "<quSample><quSurface0><line0 val=\"NEW\"/><check val=\"1\"/>"
                                                  "</quSurface0></quSample>");
    wxString why;
    ASSERT_TRUE(quPrint_createXml(other, &why)) << why;
    EXPECT_EQ(quPrint_size(), 0) << "the load empties the label list";
    EXPECT_EQ(before.getPageCount(), 0);
    EXPECT_FALSE(before.HasPage(1));
    EXPECT_TRUE(before.getNothingToPrintReason().StartsWith("Nothing to print: another protocol was opened"));

    // Drawn on a page anyway, it leaves the page empty.
    before.setDrawRect(false);
    wxBitmap sheet(425, 550, 24);
    {
        // The inner block ends the life of the DC before the bitmap is converted: a bitmap should
        // not be read while it is selected into a DC.
        wxMemoryDC dc(sheet);
        dc.SetBackground(*wxWHITE_BRUSH);
        // The contents of a new bitmap are undefined, so it is made white before ink is counted on
        // it.
        dc.Clear();
        // drawPage() is called directly here, so the test itself scales the 850 by 1100 units of
        // the page to the 425 by 550 pixels of the bitmap.
        dc.SetUserScale(0.5, 0.5);
        before.drawPage(dc, 1);
    }
    EXPECT_EQ(inkIn(sheet.ConvertToImage(), wxRect(0, 0, 425, 550)), 0);

    // A printout built now prints the protocol loaded now.
    quPrintout after("Quillon Printout");
    EXPECT_EQ(after.getPageCount(), 1);
    EXPECT_EQ(after.getLabels().get(0)->getLine0Left(), "NEW");
}

// Outside a print job the printout has no DC, and OnPrintPage() must answer false instead of
// drawing through a null pointer.
TEST_F(PrintCommands, PrintoutWithoutDeviceContextPrintsNothing)
{
    quPrintout printout("Quillon Printout");
    EXPECT_FALSE(printout.OnPrintPage(1));
}

// Page 2 is drawn with and without outlines. The texts must be there both times, while ink on the
// border of an empty cell must follow the outline setting.
TEST_F(PrintCommands, PagesAreFittedToTheSheetAndLabelsLandInTheirCells)
{
    quPrintout printout("Quillon Printout");
    for (bool outlines : {false, true})
    {
        printout.setDrawRect(outlines);
        // A sheet of half the logical size: the printout scales itself to it.
        bool printed = false;
        const wxImage image = printOnSheet(printout, 2, 425, 550, &printed);
        ASSERT_TRUE(printed);

        const quSheetLayout& layout = printout.getLayout();
        // Page 2 holds labels 80 to 84 in column 0, rows 0 to 4.
        for (int row = 0; row < 5; ++row)
            EXPECT_GT(inkIn(image, half(layout.textRect(layout.cell(0, row))).Deflate(1)), 10) << "row " << row;
        // The cell just after the last label, the top of the next column and the last cell of the
        // page. Deflate(2) leaves the outline out, so only a stray text would count.
        for (const quRect& empty : {layout.cell(0, 5), layout.cell(1, 0), layout.cell(3, 19)})
            EXPECT_EQ(inkIn(image, half(empty).Deflate(2)), 0) << empty.x << "," << empty.y;
        // Outside the grid (the top margin) nothing is drawn; the outlines
        // are drawn on every cell when asked for.
        EXPECT_EQ(inkIn(image, wxRect(0, 0, 425, 23)), 0);
        // This cell is empty on page 2, so ink on its border can only be the outline. It starts at
        // (645, 1000) units, or pixel (322, 500); the two strips, 3 pixels thick, straddle its
        // bottom and left edges to allow for rounding.
        const wxRect last = half(layout.cell(3, 19));
        EXPECT_EQ(inkIn(image, wxRect(last.x + 5, last.GetBottom() - 1, 10, 3)) > 0, outlines);
        EXPECT_EQ(inkIn(image, wxRect(last.x - 1, last.y + 5, 3, 10)) > 0, outlines);
    }
}

// Each search starts where the line before was found, so the entries must come in this order and
// not merely be present. The small sheet will do, since only the log is read.
TEST_F(PrintCommands, RunLogNamesTheCopiedValuesAndThePagesDrawn)
{
    const wxString log = m_dir.file("log.txt");
    g_cLog.create();
    {
        // The printout is gone before the log is ended, so the file read below holds the whole of
        // its run.
        quPrintout printout("Quillon Printout");
        printOnSheet(printout, 1, 85, 110);
    }
    g_cLog.end();
    // Leaves the log off for the tests that run after this one.
    g_cLog.setEnabled(false);
    const std::string text = quTest::readFile(log);
    size_t at = 0;
    for (const char* line : {"MarginX: (30)30", "MarginY: (50)50", "RowGapX: (35)35", "RowGapY: (0)0",
                             "ColSize: (170)170", "RowSize: (50)50", "LineTextSize: (16)15", "Rows: (20)20",
                             "Cols: (4) 4", "DrawPage(): 1", "quPrintout::drawSamples(): prints: 85",
                             "Drawing page 1, offset: 0 0"})
    {
        const size_t found = text.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << " in\n" << text;
        at = found;
    }
}

TEST_F(PrintCommands, PrintHandsOnePrintoutWithoutOutlinesAndKeepsTheSettings)
{
    m_printAnswer = [](wxPrinter& printer, wxPrintout& printout) {
        auto* ours = dynamic_cast<quPrintout*>(&printout);
        // A fatal ASSERT returns without a value, which a lambda with a result cannot do; hence an
        // EXPECT followed by a test of the pointer.
        EXPECT_NE(ours, nullptr);
        if (ours)
        {
            EXPECT_FALSE(ours->getDrawRect());
            EXPECT_EQ(ours->getPageCount(), 2);
        }
        EXPECT_EQ(printout.GetTitle(), "Quillon Printout");
        EXPECT_EQ(printer.GetPrintDialogData().GetPrintData().GetPaperId(), wxPAPER_LETTER);
        // Stands for the user changing the copies in the dialog. The global starts at 1, so the 4
        // found afterwards must have been copied back from the printer.
        printer.GetPrintDialogData().GetPrintData().SetNoCopies(4);
        return quPRINT_DONE;
    };
    g_pPrintData->SetNoCopies(1);
    quTest::command(quFrame::ID_PRINT);
    EXPECT_EQ(m_prints, 1);
    EXPECT_TRUE(m_messages.empty());
    EXPECT_EQ(g_pPrintData->GetNoCopies(), 4) << "a finished print keeps the dialog's settings";
}

// A failed print is told in a message; a print the user cancelled only in the
// status bar (they know they cancelled it). Neither changes the settings.
TEST_F(PrintCommands, FailedOrCancelledPrintIsReportedAndChangesNoSettings)
{
    struct Case
    {
        quPrintResult result;
        const char* message; // null: none
        const char* status;
    };
    const Case cases[] = {
        {quPRINT_CANCELLED, nullptr, "Printing cancelled: nothing was printed"},
        {quPRINT_ERROR, "There was a problem printing.\nPerhaps your current printer is not set correctly?",
         "Printing failed"},
    };
    for (const Case& c : cases)
    {
        m_messages.clear();
        m_printAnswer = [&c](wxPrinter& printer, wxPrintout&) {
            // Changes the copies as a user might before the print fails or is cancelled. The
            // global must still say 1 afterwards, since only quPRINT_DONE hands the dialog's
            // settings back.
            printer.GetPrintDialogData().GetPrintData().SetNoCopies(9);
            return c.result;
        };
        g_pPrintData->SetNoCopies(1);
        quTest::command(quFrame::ID_PRINT);
        if (c.message)
        {
            ASSERT_EQ(m_messages.size(), 1u);
            EXPECT_EQ(m_messages[0].text, c.message);
            EXPECT_EQ(m_messages[0].caption, "Printing");
        }
        else
            EXPECT_TRUE(m_messages.empty()) << m_messages.front().text;
        EXPECT_EQ(quTest::frame()->getStatus(), c.status);
        EXPECT_EQ(g_pPrintData->GetNoCopies(), 1);
    }
}

TEST_F(PrintCommands, NothingToPrintIsSaidInsteadOfPrinting)
{
    // make() spoils the paper or the ticks, command is then sent, and why must appear somewhere in
    // the one message shown.
    struct Case { const char* why; std::function<void()> make; int command; const char* caption; };
    // The 5050 units are the top margin 50 plus 100 rows of 50 units without a gap, far beyond the
    // 1100 units of the page.
    const Case cases[] = {
        {"no labels", [] { quPrint_resetAll(); }, quFrame::ID_PRINT, "Printing"},
        {"no label cells", [] { plPaper::instance()->setRows(0); }, quFrame::ID_PRINT, "Printing"},
        {"no label cells", [] { plPaper::instance()->setCols(0); }, quFrame::ID_PREVIEW, "Previewing"},
        {"no labels", [] { quPrint_resetAll(); }, quFrame::ID_EXPORT_PDF, "Export PDF"},
        // A paper that labels cannot be printed on, with the reason.
        {"the font size is 0 pt", [] { plPaper::instance()->setFontSize(0); }, quFrame::ID_PRINT, "Printing"},
        {"the font size is 0 pt", [] { plPaper::instance()->setFontSize(0); }, quFrame::ID_PREVIEW, "Previewing"},
        {"the font size is 0 pt", [] { plPaper::instance()->setFontSize(0); }, quFrame::ID_EXPORT_PDF, "Export PDF"},
        {"its 100 rows of cells reach 5050 units", [] { plPaper::instance()->setRows(100); }, quFrame::ID_PRINT,
         "Printing"},
        {"its 100 rows of cells reach 5050 units", [] { plPaper::instance()->setRows(100); }, quFrame::ID_PREVIEW,
         "Previewing"},
        {"its 100 rows of cells reach 5050 units", [] { plPaper::instance()->setRows(100); },
         quFrame::ID_EXPORT_PDF, "Export PDF"},
    };
    for (const Case& c : cases)
    {
        // What make() did lasts in the shared paper and label list, so each case starts from a
        // fresh load.
        loadRound();
        m_messages.clear();
        m_prints = 0;
        c.make();
        // A path that the file dialog would accept, so a missing file shows that the export
        // stopped by itself and not because the dialog was cancelled.
        m_savePath = m_dir.file("never.pdf");
        quTest::command(c.command);
        ASSERT_EQ(m_messages.size(), 1u) << c.why;
        EXPECT_TRUE(m_messages[0].text.StartsWith("Nothing to print")) << m_messages[0].text;
        EXPECT_NE(m_messages[0].text.Find(c.why), wxNOT_FOUND) << m_messages[0].text;
        EXPECT_EQ(m_messages[0].caption, c.caption);
        EXPECT_EQ(m_prints, 0);
        EXPECT_FALSE(wxFileExists(m_savePath));
    }
}

namespace
{
// Returns the first preview among the open top-level windows, or null. A preview left open by an
// earlier test could be found instead of the new one, so tests close theirs.
wxPreviewFrame* openPreview()
{
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* frame = dynamic_cast<wxPreviewFrame*>(window))
            return frame;
    return nullptr;
}

// Gets the preview object by way of the control bar, which has a public getter for it; null if the
// frame has no such bar.
wxPrintPreviewBase* previewOf(wxPreviewFrame* preview)
{
    for (wxWindow* child : preview->GetChildren())
        if (auto* bar = dynamic_cast<wxPreviewControlBar*>(child))
            return bar->GetPrintPreview();
    return nullptr;
}
} // namespace

// The preview opens as wide as the main window at the largest zoom at which
// the page's width fits: the labels are readable (the 5167 stock's 8 pt text
// at least 10 pixels high).
TEST_F(PrintCommands, PreviewShowsOutlinesAndPrintsWithout)
{
    quTest::command(quFrame::ID_PREVIEW);
    wxPreviewFrame* preview = openPreview();
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(m_messages.empty());
    EXPECT_EQ(preview->GetTitle(), "Quillon Print Preview");
    EXPECT_EQ(preview->GetParent(), quTest::frame());
    const wxRect work = wxDisplay(0u).GetClientArea();
    EXPECT_GE(preview->GetSize().GetHeight(), work.GetHeight() * 8 / 10);
    EXPECT_LE(preview->GetSize().GetHeight(), work.GetHeight());
    EXPECT_LE(preview->GetSize().GetWidth(), quTest::frame()->GetSize().GetWidth());
    EXPECT_GE(preview->GetSize().GetWidth(), quTest::frame()->GetSize().GetWidth() - 2);
    wxPrintPreviewBase* pp = previewOf(preview);
    ASSERT_NE(pp, nullptr);
    quTest::yield();
    {
        int widthMM = 0, heightMM = 0, ppiX = 0, ppiY = 0;
        pp->GetPrintout()->GetPageSizeMM(&widthMM, &heightMM);
        pp->GetPrintout()->GetPPIScreen(&ppiX, &ppiY);
        ASSERT_GT(widthMM, 0);
        const double zoom = pp->GetZoom() / 100.0;
        const int canvas = pp->GetCanvas()->GetClientSize().GetWidth();
        // Millimetres to inches to pixels at zoom 100: a letter page of 215.9 mm is 8.5 inches,
        // which at 96 pixels per inch makes 816 pixels.
        const double pageWidth = widthMM / 25.4 * ppiX;
        EXPECT_LE(zoom * pageWidth, canvas) << "zoom " << pp->GetZoom();
        const std::vector<int>& steps = quPreview_zoomSteps();
        // Finds the first step above the current zoom, which relies on the steps being in
        // ascending order. At the largest step there is none and the check is skipped.
        const auto next = std::upper_bound(steps.begin(), steps.end(), pp->GetZoom());
        if (next != steps.end())
        {
            // The opening zoom may leave up to 120 pixels of slack: the next step must be wider
            // than the canvas less that amount.
            EXPECT_GT(*next / 100.0 * pageWidth, canvas - 120) << "the next zoom step would not fit";
        }
        // A point is 1/72 inch, so at 96 pixels per inch 8 pt is 10.7 pixels at zoom 100, and the
        // zoom must be at least about 94 percent.
        EXPECT_GE(zoom * 8 / 72.0 * ppiY, 10.0) << "8 pt text at zoom " << pp->GetZoom();
    }
    EXPECT_EQ(quTest::frame()->GetStatusBar()->GetStatusText(), "Preview of 2 pages");
    // The preview holds two printouts: one drawn on the screen with outlines, and one sent to the
    // printer from the preview without them.
    auto* shown = dynamic_cast<quPrintout*>(pp->GetPrintout());
    auto* printed = dynamic_cast<quPrintout*>(pp->GetPrintoutForPrinting());
    ASSERT_NE(shown, nullptr);
    ASSERT_NE(printed, nullptr);
    EXPECT_TRUE(shown->getDrawRect());
    EXPECT_FALSE(printed->getDrawRect());
    quTest::yield();
    EXPECT_EQ(pp->GetMaxPage(), 2);
    // Destroy() deletes a top-level window later, from the event loop, so the events are run
    // before the next test looks for a preview.
    preview->Destroy();
    quTest::yield();
}

// Ctrl+= (Ctrl++) and Ctrl+- zoom the preview a step, Ctrl+0 goes back to the
// opening zoom: real keys.
TEST_F(PrintCommands, PreviewZoomsWithTheKeyboard)
{
    quTest::command(quFrame::ID_PREVIEW);
    auto* preview = dynamic_cast<quPreviewFrame*>(openPreview());
    ASSERT_NE(preview, nullptr);
    wxPrintPreviewBase* pp = previewOf(preview);
    ASSERT_NE(pp, nullptr);
    // Simulated keys go to whatever window has the keyboard, so the preview must be active and its
    // canvas focused first.
    ASSERT_TRUE(quTest::activate(preview));
    pp->GetCanvas()->SetFocus();
    quTest::yield();
    const int opening = preview->getOpeningZoom();
    EXPECT_EQ(pp->GetZoom(), opening);
    const std::vector<int>& steps = quPreview_zoomSteps();
    const size_t at = static_cast<size_t>(std::find(steps.begin(), steps.end(), opening) - steps.begin());
    ASSERT_LT(at, steps.size());
    // The test zooms out two steps, and at - 2 would wrap around in an unsigned index if the
    // opening zoom were the first or second step.
    ASSERT_GT(at, 1u);

    wxUIActionSimulator keys;
    keys.Char('-', wxMOD_CONTROL);
    // The key comes back through the system's event queue, so the zoom is polled for; reading it
    // at once could still give the old value.
    EXPECT_TRUE(quTest::waitFor([&] { return pp->GetZoom() == steps[at - 1]; })) << pp->GetZoom();
    keys.Char('-', wxMOD_CONTROL);
    EXPECT_TRUE(quTest::waitFor([&] { return pp->GetZoom() == steps[at - 2]; })) << pp->GetZoom();
    keys.Char('0', wxMOD_CONTROL);
    EXPECT_TRUE(quTest::waitFor([&] { return pp->GetZoom() == opening; })) << pp->GetZoom();
    if (at + 1 < steps.size())
    {
        keys.Char('=', wxMOD_CONTROL);
        EXPECT_TRUE(quTest::waitFor([&] { return pp->GetZoom() == steps[at + 1]; })) << pp->GetZoom();
    }
    // The zoom box shows the zoom.
    EXPECT_EQ(preview->GetControlBar()->GetZoomControl(), pp->GetZoom());
    preview->Close(true);
    quTest::yield();
}

// The cells a partly used first sheet has used already are drawn hatched
// grey in the preview, on the first page only, and never printed.
TEST_F(PrintCommands, PreviewShowsTheCellsBeforeTheFirstCellAsUsed)
{
    plPaper::instance()->setOffsetX(1);
    plPaper::instance()->setOffsetY(3);
    quPrintout shown("Quillon Printout");
    shown.setDrawRect(true);
    // Pages count from 0 here but from 1 in printOnSheet(). With offsets 1 and 3 the first sheet
    // has used the 20 cells of column 0 and rows 0 to 2 of column 1: 23 cells, listed down the
    // columns.
    const std::vector<quRect> skipped = shown.skippedCells(0);
    const quSheetLayout layout(quProtocol_paper());
    ASSERT_EQ(skipped.size(), static_cast<size_t>(layout.rows() + 3));
    EXPECT_EQ(skipped.front().x, layout.cell(0, 0).x);
    EXPECT_EQ(skipped.back().y, layout.cell(1, 2).y);
    EXPECT_TRUE(shown.skippedCells(1).empty());

    // At 850 by 1100 pixels one unit is one pixel, so cell coordinates can index the image
    // directly.
    const wxImage first = printOnSheet(shown, 1, 850, 1100);
    const wxImage second = printOnSheet(shown, 2, 850, 1100);
    // Grey in the bottom right corner of a cell, where no text is drawn.
    auto grey = [](const wxImage& page, const quRect& cell) {
        // Counts mid-tones in a patch of 36 by 17 pixels, 612 in all, that stops short of the
        // cell's border. White paper and black ink fall outside the range, and a hatch fills only
        // part of the patch, so over 100 is enough.
        int count = 0;
        for (int y = cell.y + cell.height - 20; y < cell.y + cell.height - 3; ++y)
            for (int x = cell.x + cell.width - 40; x < cell.x + cell.width - 4; ++x)
                count += page.GetRed(x, y) > 100 && page.GetRed(x, y) < 240;
        return count;
    };
    EXPECT_GT(grey(first, layout.cell(0, 5)), 100);
    EXPECT_GT(grey(first, layout.cell(1, 2)), 100);
    EXPECT_EQ(grey(first, layout.cell(1, 3)), 0) << "the first cell used";
    EXPECT_EQ(grey(second, layout.cell(0, 5)), 0) << "the second sheet is whole";
    quPrintout printed("Quillon Printout");
    printed.setDrawRect(false);
    const wxImage sheet = printOnSheet(printed, 1, 850, 1100);
    const quRect used = layout.cell(0, 5);
    EXPECT_EQ(inkIn(sheet, wxRect(used.x, used.y, used.width, used.height)), 0) << "printed, the used cells stay blank";
    plPaper::instance()->setOffsetX(0);
    plPaper::instance()->setOffsetY(0);
}

// The command copies the print settings into the dialog's data, shows the dialog, then copies the
// data back to both globals. The hook checks the first copy, changes the data and answers Cancel,
// which must not undo the changes.
TEST_F(PrintCommands, PageSetupStartsFromThePrintSettingsAndKeepsWhatTheDialogHolds)
{
    g_pPrintData->SetNoCopies(7);
    g_pPageSetupData->SetMarginTopLeft(wxPoint(200, 13));
    int shown = 0;
    quDialog_setPageSetupHook([&shown](wxPageSetupDialog& dialog) {
        ++shown;
        wxPageSetupDialogData& data = dialog.GetPageSetupDialogData();
        EXPECT_EQ(data.GetPrintData().GetNoCopies(), 7);
        EXPECT_EQ(data.GetMarginTopLeft(), wxPoint(200, 13));
        data.SetMarginTopLeft(wxPoint(5, 6));
        data.GetPrintData().SetPaperId(wxPAPER_A4);
        return int(wxID_CANCEL);
    });
    quTest::command(quFrame::ID_PAGESETUP);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(g_pPrintData->GetPaperId(), wxPAPER_A4) << "kept however the dialog was closed";
    EXPECT_EQ(g_pPageSetupData->GetMarginTopLeft(), wxPoint(5, 6));
    EXPECT_EQ(g_pPageSetupData->GetPrintData().GetPaperId(), wxPAPER_A4);
}

TEST_F(PrintCommands, ExportPdfWritesTheChosenFile)
{
    wxMenuItem* item = quTest::frame()->GetMenuBar()->FindItem(quFrame::ID_EXPORT_PDF);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetItemLabelText(), "Export PDF...");

    m_savePath.clear(); // cancelled: nothing written
    quTest::command(quFrame::ID_EXPORT_PDF);
    EXPECT_TRUE(m_messages.empty());

    m_savePath = m_dir.file("round.pdf");
    quTest::command(quFrame::ID_EXPORT_PDF);
    EXPECT_TRUE(m_messages.empty());
    EXPECT_EQ(quTest::readFile(m_savePath).substr(0, 5), "%PDF-");
    // No partial file may be left beside the finished one.
    EXPECT_FALSE(wxFileExists(m_savePath + ".part"));

    // The folder does not exist, so the file cannot be created and the failure must be told in a
    // message.
    m_savePath = m_dir.file("no/folder/round.pdf");
    quTest::command(quFrame::ID_EXPORT_PDF);
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0].caption, "Export PDF");
    EXPECT_NE(m_messages[0].text.Find("not exported"), wxNOT_FOUND) << m_messages[0].text;
}

TEST_F(PrintCommands, StatusBarSaysWhatPrintAndExportDid)
{
    auto status = [] { return quTest::frame()->GetStatusBar()->GetStatusText(); };
    quTest::command(quFrame::ID_PRINT);
    EXPECT_EQ(status(), "Printed 2 pages");

    m_savePath = m_dir.file("round.pdf");
    quTest::command(quFrame::ID_EXPORT_PDF);
    EXPECT_EQ(status(), "Exported 2 pages (85 labels) to " + m_savePath);

    m_printAnswer = [](wxPrinter&, wxPrintout&) { return quPRINT_CANCELLED; };
    quTest::command(quFrame::ID_PRINT);
    EXPECT_EQ(status(), "Printing cancelled: nothing was printed");

    // Cancelled exports and the test sheet say so too.
    m_savePath.clear();
    quTest::command(quFrame::ID_EXPORT_PDF);
    EXPECT_EQ(status(), "Nothing exported");
    quTest::command(quFrame::ID_EXPORT_TEST_SHEET);
    EXPECT_EQ(status(), "No test sheet exported");
    m_savePath = m_dir.file("sheet.pdf");
    quTest::command(quFrame::ID_EXPORT_TEST_SHEET);
    EXPECT_EQ(status(), "Exported the test sheet to " + m_savePath);

    // Nothing ticked: said in the status bar as well as in the message.
    quPrint_resetAll();
    // Only the message of the next command is to be counted.
    m_messages.clear();
    quTest::command(quFrame::ID_PRINT);
    EXPECT_EQ(status(), "Nothing ticked");
    EXPECT_EQ(m_messages.size(), 1u);
}

// A sample code chosen on the Paper page is in the preview, where each
// label's code will stand (its sample ID comes with the print), and in
// an export, where every label gets its ID; the job goes on record with
// the code's values.
TEST_F(PrintCommands, PreviewAndExportShowTheSampleCodeChosenOnThePaperPage)
{
    plPaper& page = *plPaper::instance();
    // Built before the code is chosen, because a layout keeps the paper's values from its
    // construction; the one built after the choice is compared with it.
    const quSheetLayout plain(quProtocol_paper());
    quTest::chooseItem(page.getCodeChoice(), 1);
    ASSERT_EQ(quProtocol_paper().barcode, 1);
    const quSheetLayout coded(quProtocol_paper());
    ASSERT_TRUE(coded.hasCode());
    EXPECT_LT(coded.textRect(coded.cell(0, 0)).width, plain.textRect(plain.cell(0, 0)).width)
        << "the texts make room for the code";

    // Rows of the square's left edge inked in the page drawn, and ink
    // inside the square.
    const quBox box = coded.codeSquare(coded.cell(0, 0));
    const wxRect square(static_cast<int>(box.x), static_cast<int>(box.y), static_cast<int>(box.width),
                        static_cast<int>(box.height));
    // Counts the pixel rows with ink in a strip 3 pixels wide over the square's left edge. An
    // unbroken line inks every row, while texts that cross the strip ink only some.
    auto edgeRows = [&square](const wxImage& sheet) {
        int rows = 0;
        for (int y = square.y + 3; y < square.GetBottom() - 2; ++y)
            rows += inkIn(sheet, wxRect(square.x - 1, y, 3, 1)) > 0;
        return rows;
    };
    // The loop above leaves out 3 rows at either end, so a square 40 pixels high would give 34
    // rows, all of which must be inked.
    const int edge = square.height - 6;
    quPrintout shown("Quillon Printout");
    shown.setDrawRect(true);
    const wxImage withCode = printOnSheet(shown, 1, 850, 1100);
    EXPECT_EQ(edgeRows(withCode), edge);
    EXPECT_EQ(inkIn(withCode, wxRect(square.x + 3, square.y + 3, square.width - 6, square.height - 6)), 0)
        << "no text in the code's place";

    quTest::chooseItem(page.getCodeChoice(), 0);
    quPrintout without("Quillon Printout");
    without.setDrawRect(true);
    EXPECT_LT(edgeRows(printOnSheet(without, 1, 850, 1100)), edge / 2);

    // Exported: every label with its sample ID, the code's values on record.
    quTest::chooseItem(page.getCodeChoice(), 1);
    quTest::spinTo(page.getCodeSizeSpin(), 30);
    m_savePath = m_dir.file("coded.pdf");
    quTest::command(quFrame::ID_EXPORT_PDF);
    EXPECT_TRUE(m_messages.empty());
    // The history is read from the test's own directory, where the export recorded its job. Just
    // one job is expected, so the printouts drawn on bitmaps above must not have been recorded.
    quHistory history(m_dir.path());
    const std::vector<quHistoryJob> jobs = history.query();
    ASSERT_EQ(jobs.size(), 1u);
    quHistoryJob exported;
    ASSERT_TRUE(history.loadJob(jobs[0].id, exported));
    EXPECT_EQ(exported.paperValue("barcode"), 1);
    EXPECT_EQ(exported.paperValue("barcode_size"), 30);
    EXPECT_EQ(exported.paperValue("barcode_side"), 0);
    ASSERT_EQ(exported.labels.size(), 85u);
    for (const quHistoryLabel& label : exported.labels)
        EXPECT_FALSE(label.sampleId.empty()) << label.seq;
    EXPECT_EQ(quTest::readFile(m_savePath).substr(0, 5), "%PDF-");

    // Puts the shared paper back to no code and size 0 for the tests that follow.
    quTest::spinTo(page.getCodeSizeSpin(), 0);
    quTest::chooseItem(page.getCodeChoice(), 0);
}
