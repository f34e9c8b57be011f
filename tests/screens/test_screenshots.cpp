// The Paper page and the surface editor with lines the paper does not print,
// on the main window at its minimum size, and a technician's first day (the
// example protocol in the main window on a laptop screen and at its smallest,
// Print Preview, the print history at its smallest): every control shown
// whole, and a picture of each for a person to look at (build/tests/screenshots/, or the
// folder QU_SCREENSHOT_DIR names).
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/scrolwin.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <memory>

#include <wx/display.h>
#include <wx/print.h>

#include "app/quDocCommands.h"
#include "app/quFrame.h"
#include "job/quJob.h"
#include "panels/plArea.h"
#include "panels/plChecklists.h"
#include "panels/plEditors.h"
#include "panels/plOptions.h"
#include "panels/plPaper.h"
#include "print/quHistoryWindow.h"
#include "print/quPrintout.h"
#include "quGuiTest.h"

namespace
{
wxString screenshotDir()
{
    wxString dir;
    if (!wxGetEnv("QU_SCREENSHOT_DIR", &dir) || dir.empty())
        dir = wxString(QU_BINARY_DIR) + "/screenshots";
    wxFileName::Mkdir(dir, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    return dir;
}

// A window as the screen shows it (the main window unless named), saved as
// a PNG. (The toolkit reads the screen once per process: one picture per
// test, as CTest runs them.)
wxImage saveScreenshot(const wxString& name, wxTopLevelWindow* window = nullptr)
{
    wxTopLevelWindow* frame = window ? window : quTest::frame();
    // Shown afresh, so that the display server holds all of it when it is
    // read back.
    if (!window)
    {
        frame->Hide();
        quTest::yield();
    }
    // Read once the shown window has been painted: the toolkit paints a
    // window and its controls in one pass and hands it to the display server
    // before the next events are handled.
    bool painted = false;
    auto onPaint = [&painted](wxPaintEvent& event) {
        painted = true;
        event.Skip();
    };
    frame->Bind(wxEVT_PAINT, onPaint);
    if (!window)
        frame->Show();
    frame->Raise();
    frame->Refresh();
    EXPECT_TRUE(quTest::waitUntil([&] { return painted && frame->IsShownOnScreen(); })) << "the window was not painted";
    EXPECT_TRUE(quTest::settle());
    frame->Unbind(wxEVT_PAINT, onPaint);
    const wxRect rect = frame->GetScreenRect();
    wxBitmap shot(rect.width, rect.height, 24);
    {
        wxScreenDC screen;
        wxMemoryDC memory(shot);
        memory.Blit(0, 0, rect.width, rect.height, &screen, rect.x, rect.y);
    }
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    const wxString path = screenshotDir() + "/" + name + ".png";
    const wxImage image = shot.ConvertToImage();
    EXPECT_TRUE(image.SaveFile(path, wxBITMAP_TYPE_PNG)) << path;
    return image;
}

// The colour the picture shows at a point of `window` (x, y from its left,
// from its middle row; negative x from its right).
wxColour pixelOf(const wxImage& shot, wxWindow* window, int x)
{
    const wxPoint frame = quTest::frame()->GetScreenPosition();
    const wxPoint at = window->GetScreenPosition() - frame;
    const int px = at.x + (x >= 0 ? x : window->GetSize().GetWidth() + x);
    const int py = at.y + window->GetSize().GetHeight() / 2;
    return wxColour(shot.GetRed(px, py), shot.GetGreen(px, py), shot.GetBlue(px, py));
}

// How many dark pixels the picture shows inside `window`.
int inkOf(const wxImage& shot, wxWindow* window)
{
    const wxPoint at = window->GetScreenPosition() - quTest::frame()->GetScreenPosition();
    int ink = 0;
    for (int y = at.y; y < at.y + window->GetSize().GetHeight(); ++y)
        for (int x = at.x; x < at.x + window->GetSize().GetWidth(); ++x)
            ink += shot.GetRed(x, y) < 128;
    return ink;
}

// Whether `window` is shown whole inside the main window's client area.
bool shownWhole(wxWindow* window)
{
    quFrame* frame = quTest::frame();
    const wxRect client(frame->GetClientAreaOrigin(), frame->GetClientSize());
    const wxRect inFrame(frame->ScreenToClient(window->GetScreenPosition()), window->GetSize());
    return window->IsShownOnScreen() && client.Contains(inFrame) && inFrame.width > 0 && inFrame.height > 0;
}

// Scrolls `page` so that `window` (one of its controls) starts at the top left
// of the part shown, as far as the page scrolls, and tells whether it is then
// shown whole: a control the user reaches by scrolling.
bool reachable(wxScrolledWindow& page, wxWindow* window)
{
    int unitX = 1, unitY = 1;
    page.GetScrollPixelsPerUnit(&unitX, &unitY);
    const wxPoint inPage = page.CalcUnscrolledPosition(page.ScreenToClient(window->GetScreenPosition()));
    page.Scroll(unitX > 0 ? inPage.x / unitX : 0, unitY > 0 ? inPage.y / unitY : 0);
    quTest::yield();
    return shownWhole(window);
}

// The main window at its minimum size, at the top left of the screen.
class MinimumSize : public ::testing::Test
{
protected:
    wxRect m_before;
    void SetUp() override
    {
        quFrame* frame = quTest::frame();
        m_before = frame->GetRect();
        const wxRect target(wxPoint(0, 0), frame->GetMinSize());
        frame->SetSize(target);
        frame->Raise();
        EXPECT_TRUE(quTest::settleLayout()) << "the window was not laid out at its size";
    }
    void TearDown() override
    {
        plPaper::instance()->use5167();
        quTest::frame()->setNotebookPage(0);
        quTest::frame()->SetSize(m_before);
        quTest::yield();
    }
};
} // namespace

TEST_F(MinimumSize, PaperPageShowsEveryValueAndTheCalibrationWithUnits)
{
    quTest::frame()->setNotebookPage(5);
    quTest::yield();
    plPaper& page = *plPaper::instance();
    // The page is larger than the smallest window: it scrolls, and every
    // control can be scrolled into view.
    for (int i = 0; i < quPaperFieldCount; ++i)
        EXPECT_TRUE(reachable(page, page.getSpin(plPaper::Field(i)))) << quPaper_fields()[i].caption;
    for (int i = 0; i < quPaperCalibrationCount; ++i)
    {
        wxSpinCtrl* spin = page.getCalibrationSpin(i);
        EXPECT_TRUE(reachable(page, spin)) << quPaper_calibrationFields()[i].caption;
        wxWindow* caption = spin->GetContainingSizer()->GetItem(size_t(2))->GetWindow();
        EXPECT_TRUE(reachable(page, caption)) << quPaper_calibrationFields()[i].caption;
    }
    for (int id = plPaper::ID_ZUDIZ; id <= plPaper::ID_REFRESH; ++id)
        EXPECT_TRUE(reachable(page, page.FindWindow(id))) << "button " << id;
    // The picture shows the calibration.
    reachable(page, page.getCalibrationSpin(0));
    const wxImage shot = saveScreenshot("paper_page");
    // The picture shows the calibration's captions written out.
    for (int i = 0; i < quPaperCalibrationCount; ++i)
        EXPECT_GT(inkOf(shot, page.getCalibrationSpin(i)->GetContainingSizer()->GetItem(size_t(2))->GetWindow()), 40)
            << quPaper_calibrationFields()[i].caption;
}

TEST_F(MinimumSize, SurfaceEditorGreysTheLinesThePaperDoesNotPrint)
{
    quTest::frame()->setNotebookPage(0);
    plPaper::instance()->setLabelLines(3);
    plSurfaceCtrl* editor = plSurfaceCtrl::instance();
    editor->setVals("Settle plate RABS zone 1", "Filling line 1", "Grade A", "Line four", "Line five", "Line six",
                    true, false);
    // Laid out for the six lines and the note.
    const auto allShown = [editor] {
        for (int i = 0; i < 6; ++i)
            if (!shownWhole(editor->getLine(i)))
                return false;
        return shownWhole(editor->getLinesNote());
    };
    quTest::waitUntil(allShown);
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(shownWhole(editor->getLine(i))) << "line " << i + 1;
    EXPECT_TRUE(shownWhole(editor->getLinesNote()));
    EXPECT_EQ(editor->getLinesNote()->GetLabel(), "Lines 4-6 not printed");
    const wxImage shot = saveScreenshot("surface_editor");
    // Lines 4 to 6 are grey where lines 1 to 3 are white; the note is written.
    for (int i = 0; i < 6; ++i)
    {
        const wxColour c = pixelOf(shot, editor->getLine(i), -8);
        if (i < 3)
            EXPECT_GT(c.Red(), 245) << "line " << i + 1;
        else
            EXPECT_TRUE(c.Red() < 235 && c.Red() > 180 && c.Red() == c.Blue()) << "line " << i + 1 << " " << c.GetAsString();
    }
    EXPECT_GT(inkOf(shot, editor->getLinesNote()), 40);
    editor->setVals("", "", "", "", "", "", false, false);
}

namespace
{
// The main window of a technician's first day: the example protocol open, on
// a 1366 x 768 screen (as much of it as this display has), or at the
// smallest size the window allows.
class FirstDay : public ::testing::Test
{
protected:
    quTest::TempDir m_dir;
    std::unique_ptr<quTest::ChangeDir> m_cd;
    wxRect m_before;

    void SetUp() override
    {
        const wxString example = "Protocols/Grade B Corridor/Corridor B1.xml";
        m_dir.write(example, quTest::readFile(quTest::sourceDir() + "/sample/" + example));
        for (const char* paper : {"5160 Air", "5167 Zudiz", "6570 Novatek"})
            m_dir.write(wxString("Paper/") + paper + ".xml",
                        quTest::readFile(quTest::sourceDir() + "/sample/Paper/" + paper + ".xml"));
        m_cd = std::make_unique<quTest::ChangeDir>(m_dir.path());
        plArea_rebuildTree();
        plPaper::instance()->rebuildPresets();
        ASSERT_TRUE(quDoc_load(example, true));
        m_before = quTest::frame()->GetRect();
    }
    void TearDown() override
    {
        for (wxWindow* window : wxTopLevelWindows)
            if (dynamic_cast<wxPreviewFrame*>(window))
                window->Close(true);
        if (quHistoryWindow::instance())
            quHistoryWindow::instance()->Close(true);
        quTest::frame()->SetSize(m_before);
        quTest::yield();
    }

    // The main window at the top left, `size` (clipped to the display).
    static void sizeMain(const wxSize& size)
    {
        const wxRect screen = wxDisplay(0u).GetGeometry();
        quTest::frame()->SetSize(wxRect(wxPoint(0, 0), wxSize(std::min(size.GetWidth(), screen.GetWidth()),
                                                              std::min(size.GetHeight(), screen.GetHeight()))));
        quTest::yield();
    }
    static wxPreviewFrame* preview()
    {
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* frame = dynamic_cast<wxPreviewFrame*>(window))
                return frame;
        return nullptr;
    }
    // Print Preview opened from the main window at `size`: no wider than it.
    static void previewPicture(const wxSize& size, const wxString& name)
    {
        sizeMain(size);
        quTest::command(quFrame::ID_PREVIEW);
        wxPreviewFrame* frame = preview();
        ASSERT_NE(frame, nullptr);
        EXPECT_LE(frame->GetSize().GetWidth(), quTest::frame()->GetSize().GetWidth());
        saveScreenshot(name, frame);
    }
};
} // namespace

TEST_F(FirstDay, MainWindowOnALaptopScreen)
{
    sizeMain(wxSize(1366, 768));
    const wxImage shot = saveScreenshot("first_day_main_1366x768");
    EXPECT_EQ(quTest::frame()->GetTitle(), "Corridor B1 - Quillon");
    EXPECT_GT(inkOf(shot, plSurface::instance(0)->getListBox()), 200) << "the checklist shows its rows";
}

TEST_F(FirstDay, MainWindowAtItsSmallestSize)
{
    sizeMain(quTest::frame()->GetMinSize());
    const wxImage shot = saveScreenshot("first_day_main_minimum");
    EXPECT_TRUE(shownWhole(plSurfaceCtrl::instance()->FindWindow(6))) << "the editor's Add button";
    EXPECT_GT(inkOf(shot, plSurface::instance(0)->getListBox()), 200);
}

TEST_F(FirstDay, PrintPreviewOnALaptopScreen)
{
    previewPicture(wxSize(1366, 768), "print_preview_1366x768");
}

TEST_F(FirstDay, PrintPreviewFromTheSmallestWindow)
{
    previewPicture(quTest::frame()->GetMinSize(), "print_preview_minimum");
}

TEST_F(FirstDay, PrintHistoryWindow)
{
    sizeMain(wxSize(1366, 768));
    for (int day = 16; day <= 18; ++day)
    {
        plOptions::instance()->setDate(wxDateTime(static_cast<wxDateTime::wxDateTime_t>(day), wxDateTime::Dec, 2026));
        quPrintout printout("Quillon Printout");
        quJob& job = printout.getJob();
        job.command = "Export PDF";
        quPdfOutput output(m_dir.file(wxString::Format("round-%d.pdf", day)));
        wxString why;
        ASSERT_EQ(job.run(output, quJob::Hooks(), why), quJob::Result::DONE) << why;
    }
    quTest::command(quFrame::ID_HISTORY);
    quHistoryWindow* window = quHistoryWindow::instance();
    ASSERT_NE(window, nullptr);
    window->SetSize(window->GetMinSize());
    window->Move(0, 0);
    quTest::yield();
    ASSERT_EQ(window->getJobCount(), 3);
    saveScreenshot("print_history_minimum", window);
    EXPECT_EQ(window->getJobList()->GetItemText(0, quHistoryWindow::COL_SAMPLED), "12/18/26");
}
