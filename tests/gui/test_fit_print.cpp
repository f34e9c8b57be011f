// Labels that fit the real sheet, on the window: the warning before Print,
// Preview and Export when labels must be cut, the printer calibration in the
// printout, the test sheet, and texts held inside their cells on a printed
// bitmap.
#include <memory>

#include <wx/dcmemory.h>
#include <wx/filedlg.h>
#include <wx/menu.h>
#include <wx/print.h>
#include <wx/printdlg.h>

#include "app/quFrame.h"
#include "history/quHistory.h"
#include "labels/quPrintM.h"
#include "model/quProtocol.h"
#include "panels/plOptions.h"
#include "panels/plPaper.h"
#include "print/quDialogs.h"
#include "print/quHistoryWindow.h"
#include "print/quPrintout.h"
#include "printTestHelpers.h"
#include "quGuiTest.h"

namespace
{
// Runs Print, Preview, Export and a reprint with the dialogs replaced by hooks, and looks at the
// questions asked, the prints counted, the files written and the ink on a bitmap. The hooks record
// into the fixture and answer from it, so a test sets the answer and the save path before it sends
// a command, and clears what was recorded between commands. Layout and calibration are checked by
// drawing a printout on a white bitmap of twice or half the logical page, where positions can be
// compared pixel by pixel. The paper settings outlive a test, so the fixture puts them back at the
// end.
wxString fixture(const char* name)
{
    return quTest::sourceDir() + "/tests/e2e/fixtures/" + name;
}

// One message box as the hook received it. The style is kept so that a test can check the buttons
// and the icon.
struct Question
{
    wxString text;
    wxString caption;
    long style;
};

// A workspace with a protocol loaded on the 5167 stock; the tests answer
// every dialog.
class FitPrint : public ::testing::Test
{
protected:
    // Declared before m_cd and so destroyed after it: the change of directory ends before its
    // directory object does.
    quTest::TempDir m_dir;
    std::unique_ptr<quTest::ChangeDir> m_cd;
    std::vector<Question> m_questions;
    int m_answer = wxYES;
    int m_prints = 0;
    wxPrintout* m_printed = nullptr;
    // Lets a test examine the printout inside the print hook, while the object is sure to exist;
    // when it is empty, the print is only counted.
    std::function<void(wxPrintout&)> m_onPrint;
    // An empty path makes the file hook return false, as if the user had cancelled the dialog.
    wxString m_savePath;

    void SetUp() override
    {
        // Commands run with the temporary directory as the current one; the reprint test finds the
        // job recorded by Print there.
        m_cd = std::make_unique<quTest::ChangeDir>(m_dir.path());
        quDialog_setMessageHook([this](const wxString& text, const wxString& caption, long style, wxWindow*) {
            m_questions.push_back({text, caption, style});
            return m_answer;
        });
        quDialog_setPrintHook([this](wxPrinter&, wxWindow*, wxPrintout& printout) {
            ++m_prints;
            if (m_onPrint)
                m_onPrint(printout);
            // Reports a finished print although nothing reached a printer, so what follows a
            // print, such as the entry in the history, still takes place.
            return quPRINT_DONE;
        });
        quDialog_setFileHook([this](wxFileDialog&, wxString& path) {
            path = m_savePath;
            return !path.empty();
        });
        quTest::startOn5167();
    }

    void TearDown() override
    {
        // The hooks hold a pointer to this fixture and must be gone before it is.
        quDialog_setMessageHook(nullptr);
        quDialog_setPrintHook(nullptr);
        quDialog_setFileHook(nullptr);
        plPaper::instance()->use5167();
        quPaperValues none;
        quPaperValues values = plPaper::instance()->getValues();
        // Copies only the calibration fields from default values, through their member pointers;
        // the other paper values stay as use5167() left them.
        for (const quPaperCalibrationField& f : quPaper_calibrationFields())
            values.*f.member = none.*f.member;
        plPaper::instance()->setValues(values);
        // Destroy() on a frame only queues it for deletion, so the window list can be walked
        // meanwhile; the yield below lets the deletion happen.
        for (wxWindow* window : wxTopLevelWindows)
            if (dynamic_cast<wxPreviewFrame*>(window))
                window->Destroy();
        quTest::yield();
        quPrint_resetAll();
        quPrint_freeAll();
    }

    void load(const char* name)
    {
        wxString why;
        // A failed ASSERT leaves load() only and not the test that called it.
        ASSERT_TRUE(quPrint_createXml(fixture(name), &why)) << why;
        // The work order the water ports carry.
        plOptions::instance()->setWO("WO-12345");
        ASSERT_EQ(quProtocol_options().wo, "WO-12345");
    }

    // Gives the first open preview, or null. A destroyed frame can stay in the window list until
    // events have run, so frames being deleted are passed over.
    static wxPreviewFrame* preview()
    {
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* frame = dynamic_cast<wxPreviewFrame*>(window))
                if (!frame->IsBeingDeleted())
                    return frame;
        return nullptr;
    }
};

using quTest::dark;
using quTest::inkIn;

// Prints page `page` of `printout` on a white bitmap of the given size; the
// page must be drawn.
wxImage printOnSheet(wxPrintout& printout, int page, int width, int height)
{
    bool printed = false;
    const wxImage sheet = quTest::printOnSheet(printout, page, width, height, &printed);
    EXPECT_TRUE(printed);
    return sheet;
}

// The smallest rectangle holding every dark pixel.
wxRect inkBounds(const wxImage& image)
{
    // The start values lie outside the image on the far side, so the first dark pixel sets all
    // four. If x1 is still -1 at the end there was no ink, and the result is an empty rectangle.
    int x0 = image.GetWidth(), y0 = image.GetHeight(), x1 = -1, y1 = -1;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            if (dark(image, x, y))
            {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    // The rectangle includes both corners: ink from x = 15 to x = 407 gives a width of 393, and
    // GetRight() returns 407.
    return x1 < 0 ? wxRect() : wxRect(wxPoint(x0, y0), wxPoint(x1, y1));
}
} // namespace

TEST_F(FitPrint, CutLabelsAreNamedBeforePrintPreviewAndExportAndTheUserMayStop)
{
    load("fit_round.xml");
    // The expected count comes from the same kind of request a printout makes, so the test holds
    // no fixed number that would change with the fixture.
    const quFitReport report = quPdf_fitReport(quPrintM::instance(), quPrintout("Quillon Printout").pdfRequest());
    // The check for " ..." below needs more cut labels than the question names.
    ASSERT_GT(report.cutLabels, 3);
    const wxString expected = wxString::Format("%d labels do not fit: ", report.cutLabels);

    struct Case { int command; const char* caption; const char* question; };
    const Case cases[] = {
        {quFrame::ID_PRINT, "Printing", "Print them anyway?"},
        {quFrame::ID_PREVIEW, "Previewing", "Preview them anyway?"},
        {quFrame::ID_EXPORT_PDF, "Export PDF", "Export them anyway?"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.caption);
        const wxString pdf = m_dir.file(wxString(c.caption) + ".pdf");
        m_savePath = pdf;
        // No comes first: the file written after Yes would stay and spoil the check that No writes
        // none.
        for (int answer : {wxNO, wxYES})
        {
            m_questions.clear();
            m_prints = 0;
            m_answer = answer;
            quTest::command(c.command);
            ASSERT_EQ(m_questions.size(), 1u);
            const Question& q = m_questions[0];
            EXPECT_TRUE(q.text.StartsWith(expected + "Contact plate left of the filling needl")) << q.text;
            EXPECT_NE(q.text.Find(" ..."), wxNOT_FOUND) << "more labels than names: " << q.text;
            EXPECT_TRUE(q.text.EndsWith(c.question)) << q.text;
            EXPECT_EQ(q.caption, c.caption);
            // Tests that both parts of the style are present and allows other bits beside them.
            EXPECT_EQ(q.style & (wxYES_NO | wxICON_WARNING), wxYES_NO | wxICON_WARNING);
            const bool goesOn = answer == wxYES;
            if (c.command == quFrame::ID_PRINT)
            {
                EXPECT_EQ(m_prints, goesOn ? 1 : 0);
            }
            else if (c.command == quFrame::ID_PREVIEW)
            {
                EXPECT_EQ(preview() != nullptr, goesOn);
            }
            else
            {
                EXPECT_EQ(wxFileExists(pdf), goesOn);
            }
            // Closes the preview opened after Yes, so that the next round starts without one.
            if (wxPreviewFrame* frame = preview())
            {
                frame->Destroy();
                quTest::yield();
            }
        }
    }
}

TEST_F(FitPrint, LabelsThatFitAskNothing)
{
    load("print_round.xml");
    m_savePath = m_dir.file("round.pdf");
    quTest::command(quFrame::ID_PRINT);
    quTest::command(quFrame::ID_EXPORT_PDF);
    EXPECT_TRUE(m_questions.empty());
    // Two commands ran, but only Print reaches the print hook.
    EXPECT_EQ(m_prints, 1);
    EXPECT_TRUE(wxFileExists(m_savePath));
}

// A font so large that not one line fits into a label would print every
// label blank: Print, Print Preview and Export PDF say so and print,
// preview, write and record nothing.
TEST_F(FitPrint, AFontThatFitsNoLineIntoALabelPrintsNothing)
{
    load("print_round.xml");
    quPaperValues values = plPaper::instance()->getValues();
    values.fontSize = 100;
    plPaper::instance()->setValues(values);
    // Makes sure the panel's value reached the protocol, from which the commands take the paper.
    ASSERT_EQ(quProtocol_paper().fontSize, 100);
    const wxString pdf = m_dir.file("big.pdf");
    m_savePath = pdf;
    struct Case { int command; const char* caption; };
    const Case cases[] = {
        {quFrame::ID_PRINT, "Printing"},
        {quFrame::ID_PREVIEW, "Previewing"},
        {quFrame::ID_EXPORT_PDF, "Export PDF"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.caption);
        m_questions.clear();
        m_prints = 0;
        // The answer is Yes throughout, so nothing printed here is the program's own refusal and
        // not the user's choice.
        m_answer = wxYES;
        quTest::command(c.command);
        ASSERT_EQ(m_questions.size(), 1u);
        EXPECT_NE(m_questions[0].text.Find("the font size is 100 pt, and not one line of text fits into a label"),
                  wxNOT_FOUND)
            << m_questions[0].text;
        EXPECT_EQ(m_questions[0].caption, c.caption);
        EXPECT_EQ(m_prints, 0);
        EXPECT_EQ(preview(), nullptr);
        EXPECT_FALSE(wxFileExists(pdf));
    }
    EXPECT_FALSE(wxFileExists(quHistory().path())) << "nothing is on record";
}

TEST_F(FitPrint, PrintedTextsStayInsideTheirCells)
{
    // On a sheet of twice the logical size, the gaps between the cell
    // columns (35 units on the 5167 stock) hold no ink, whatever the texts;
    // nor does the strip above the first row.
    load("fit_round.xml");
    for (int orient = 0; orient <= quDATE_VERTICAL_E; ++orient)
    {
        SCOPED_TRACE(orient);
        plOptions::instance()->setDateOrientChoice(orient);
        quPrintout printout("Quillon Printout");
        // Without outlines all ink comes from the labels themselves, so ink in a gap means that
        // something left its cell.
        printout.setDrawRect(false);
        const wxImage image = printOnSheet(printout, 1, 1700, 2200);
        const quSheetLayout& layout = printout.getLayout();
        for (int c = 0; c + 1 < layout.cols(); ++c)
        {
            const quRect& left = layout.cell(c, 0);
            // One unit is two pixels here. A gap of 35 units is 70 pixels wide; the check starts
            // one pixel in and stops one short, which leaves 68, so rounding at a cell's edge does
            // not count.
            const int gapX = 2 * (left.x + left.width) + 1;
            const int gapWidth = 2 * (layout.cell(c + 1, 0).x - left.x - left.width) - 2;
            EXPECT_EQ(inkIn(image, wxRect(gapX, 0, gapWidth, 2200)), 0) << "gap after column " << c;
        }
        EXPECT_EQ(inkIn(image, wxRect(0, 0, 1700, 2 * layout.cell(0, 0).y - 1)), 0);
        // A blank page would pass the checks above, so some ink is required.
        EXPECT_GT(inkIn(image, wxRect(0, 0, 1700, 2200)), 1000);
    }
}

TEST_F(FitPrint, CalibrationMovesAndScalesThePrintout)
{
    load("print_round.xml");
    quPrintout plain("Quillon Printout");
    plain.setDrawRect(true);
    // Half the logical size: 20 units of offset are 10 pixels.
    const wxImage before = printOnSheet(plain, 1, 425, 550);

    quPaperValues values = plPaper::instance()->getValues();
    values.printOffsetX = 20;
    values.printOffsetY = -10;
    plPaper::instance()->setValues(values);
    EXPECT_EQ(quProtocol_paper().printOffsetX, 20) << "the page keeps the document's paper";
    quPrintout shifted("Quillon Printout");
    shifted.setDrawRect(true);
    const wxImage after = printOnSheet(shifted, 1, 425, 550);
    int compared = 0, differ = 0;
    // The limits keep the shifted point on the sheet: x + 10 runs from 10 to 419 of 425, and y - 5
    // from 5 to 534 of 550.
    for (int y = 10; y < 540; ++y)
        for (int x = 0; x < 410; ++x)
        {
            ++compared;
            // Offsets of 20 and -10 units are 10 pixels right and 5 up at half size, so each pixel
            // is compared with the one moved by that much; a difference adds one.
            differ += dark(before, x, y) != dark(after, x + 10, y - 5);
        }
    EXPECT_EQ(differ, 0) << "of " << compared << " pixels";

    // The offset goes back to zero so that scaling is measured alone, against the same unshifted
    // picture as before.
    values.printOffsetX = 0;
    values.printOffsetY = 0;
    values.printScaleX = 95;
    values.printScaleY = 104;
    plPaper::instance()->setValues(values);
    quPrintout scaled("Quillon Printout");
    scaled.setDrawRect(true);
    const wxRect a = inkBounds(before), b = inkBounds(printOnSheet(scaled, 1, 425, 550));
    // The outlines span the grid: from 15 px to 407 px across and from 25 px
    // to 525 px down at half size; scaled from the page's top left corner.
    EXPECT_NEAR(b.x, a.x * 0.95, 1.5);
    // The right edge at 407 px should move to about 386.7 and the lower one from 525 to 546, still
    // on the sheet of 550. The tolerance of 1.5 px allows for rounding to whole pixels.
    EXPECT_NEAR(b.GetRight(), a.GetRight() * 0.95, 1.5);
    EXPECT_NEAR(b.y, a.y * 1.04, 1.5);
    EXPECT_NEAR(b.GetBottom(), a.GetBottom() * 1.04, 1.5);
}

TEST_F(FitPrint, TestSheetIsPrintedAndExportedFromThePrintMenu)
{
    wxMenuBar* bar = quTest::frame()->GetMenuBar();
    ASSERT_NE(bar->FindItem(quFrame::ID_PRINT_TEST_SHEET), nullptr);
    EXPECT_EQ(bar->FindItem(quFrame::ID_PRINT_TEST_SHEET)->GetItemLabelText(), "Print Test Sheet");
    EXPECT_EQ(bar->FindItem(quFrame::ID_EXPORT_TEST_SHEET)->GetItemLabelText(), "Export Test Sheet PDF...");
    wxMenu* print = bar->GetMenu(bar->FindMenu("Print"));
    // Counted from the end, this is the last item but one of the menu.
    EXPECT_EQ(print->FindItemByPosition(print->GetMenuItemCount() - 2)->GetId(), int(quFrame::ID_PRINT_TEST_SHEET));

    plPaper::instance()->use5160();
    wxImage sheet;
    // The sheet is drawn inside the hook, because the printout belongs to the command. The lambda
    // returns nothing, which ASSERT_NE requires.
    m_onPrint = [&sheet](wxPrintout& printout) {
        auto* ours = dynamic_cast<quTestSheetPrintout*>(&printout);
        ASSERT_NE(ours, nullptr);
        EXPECT_EQ(ours->GetTitle(), "Quillon Test Sheet");
        // Ten rows show that the test sheet follows the paper chosen just before and not the 5167
        // stock of SetUp.
        EXPECT_EQ(ours->getPaper().rows, 10);
        int minPage = 0, maxPage = 0, from = 0, to = 0;
        printout.GetPageInfo(&minPage, &maxPage, &from, &to);
        EXPECT_EQ(maxPage, 1);
        sheet = printOnSheet(printout, 1, 425, 550);
    };
    quTest::command(quFrame::ID_PRINT_TEST_SHEET);
    EXPECT_EQ(m_prints, 1);
    EXPECT_TRUE(m_questions.empty());
    // The image stays invalid if the hook never ran or stopped at its ASSERT.
    ASSERT_TRUE(sheet.IsOk());
    // Every cell has its outline and its number in the middle; the rulers
    // run along the top and the left edge, a quarter inch in.
    const quSheetLayout layout(quProtocol_paper());
    for (int c = 0; c < layout.cols(); ++c)
        for (int r = 0; r < layout.rows(); ++r)
        {
            const quRect& cell = layout.cell(c, r);
            const wxRect middle(cell.x / 2 + cell.width / 4, cell.y / 2 + cell.height / 8, cell.width / 4,
                                cell.height / 4);
            EXPECT_GT(inkIn(sheet, middle), 5) << "number of cell " << c << "," << r;
        }
    // At 50 pixels to the inch a quarter inch is 12.5 pixels, so a strip two pixels thick, 12 and
    // 13, catches the line however it is rounded.
    EXPECT_GT(inkIn(sheet, wxRect(0, 12, 425, 2)), 300) << "top ruler";
    EXPECT_GT(inkIn(sheet, wxRect(12, 0, 2, 550)), 400) << "left ruler";

    m_savePath = m_dir.file("sheet.pdf");
    quTest::command(quFrame::ID_EXPORT_TEST_SHEET);
    EXPECT_EQ(quTest::readFile(m_savePath).substr(0, 5), "%PDF-");
    EXPECT_TRUE(m_questions.empty());
}

// A reprint from the print history names the labels it must cut as Print
// does; "No" sends nothing and records nothing.
TEST_F(FitPrint, AReprintOfCutLabelsAsksFirst)
{
    load("fit_round.xml");
    m_answer = wxYES;
    quTest::command(quFrame::ID_PRINT);
    // This print has to go through, with the question answered Yes: it creates the history entry
    // that is reprinted below.
    ASSERT_EQ(m_prints, 1);
    quHistory history(m_dir.path());
    const std::vector<quHistoryJob> before = history.query();
    ASSERT_EQ(before.size(), 1u);
    quHistoryJob original;
    ASSERT_TRUE(history.loadJob(before[0].id, original));

    quReprintDialog dialog(quTest::frame(), original, {});
    // The same dialog serves both answers. No comes first and leaves the single entry of the first
    // print; Yes then adds the second.
    for (int answer : {wxNO, wxYES})
    {
        SCOPED_TRACE(answer == wxYES ? "yes" : "no");
        m_questions.clear();
        m_prints = 0;
        m_answer = answer;
        // The return value tells whether the labels were printed, so it must agree with the print
        // count and the history below.
        EXPECT_EQ(dialog.printLabels(), answer == wxYES);
        ASSERT_EQ(m_questions.size(), 1u);
        EXPECT_EQ(m_questions[0].caption, "Reprint");
        EXPECT_NE(m_questions[0].text.Find(" labels do not fit: "), wxNOT_FOUND) << m_questions[0].text;
        EXPECT_TRUE(m_questions[0].text.EndsWith("Print them anyway?")) << m_questions[0].text;
        EXPECT_EQ(m_prints, answer == wxYES ? 1 : 0);
        EXPECT_EQ(history.query().size(), answer == wxYES ? 2u : 1u);
    }
}
