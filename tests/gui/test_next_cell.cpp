#include <memory>

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/print.h>
#include <wx/printdlg.h>
#include <wx/uiaction.h>

#include "app/quFrame.h"
#include "history/quHistory.h"
#include "labels/quPrintM.h"
#include "model/quDocState.h"
#include "model/quProtocol.h"
#include "panels/plPaper.h"
#include "print/quDialogs.h"
#include "print/quHistoryWindow.h"
#include "print/quPrintCommands.h"
#include "print/quPrintout.h"
#include "printTestHelpers.h"
#include "quGuiTest.h"

// Print and Export PDF from the window go on where the last sheet of their
// paper on their output ended: they offer its next free cell. The reprint
// dialog fills its first cell from the same place. Every dialog is answered
// here.

namespace
{
struct Question
{
    wxString text;
    wxString caption;
    long style = 0;
};

// A workspace with the 85-label round protocol on the paper file
// "5167 Zudiz", chosen on the Paper page.
class NextFreeCell : public ::testing::Test
{
protected:
    quTest::TempDir m_dir;
    std::unique_ptr<quTest::ChangeDir> m_cd;
    std::vector<Question> m_questions; // questions with Cancel among their answers
    std::vector<wxString> m_messages;
    int m_answer = wxCANCEL;
    int m_fileDialogs = 0;
    wxString m_savePath;
    wxPrintData m_savedPrintData;
    const wxString m_paper = "5167 Zudiz";

    void SetUp() override
    {
        m_cd = std::make_unique<quTest::ChangeDir>(m_dir.path());
        m_savedPrintData = *g_pPrintData;
        g_pPrintData->SetPrinterName(wxString());
        m_dir.write("Protocols/Round85.xml",
                    quTest::readFile(quTest::sourceDir() + "/tests/e2e/fixtures/print_round.xml"));
        quPaperValues stock;
        stock.use5167();
        ASSERT_TRUE(wxMkdir(m_dir.file("Paper")));
        ASSERT_TRUE(quPaper_saveFile(m_dir.file("Paper/" + m_paper + ".xml"), stock));
        quDialog_setMessageHook([this](const wxString& text, const wxString& caption, long style, wxWindow*) {
            if ((style & wxYES_NO) && (style & wxCANCEL))
            {
                m_questions.push_back({text, caption, style});
                return m_answer;
            }
            m_messages.push_back(text);
            return int(wxOK);
        });
        // The print dialog prints on "Lab Laser".
        quDialog_setPrintHook([](wxPrinter& printer, wxWindow*, wxPrintout&) {
            printer.GetPrintDialogData().GetPrintData().SetPrinterName("Lab Laser");
            return quPRINT_DONE;
        });
        quDialog_setFileHook([this](wxFileDialog&, wxString& path) {
            ++m_fileDialogs;
            path = m_savePath;
            return !path.empty();
        });
        quTest::startOn5167();
        wxString why;
        ASSERT_TRUE(quPrint_createXml("Protocols/Round85.xml", &why)) << why;
        quDoc_setFile("Protocols/Round85.xml");
        plPaper& page = *plPaper::instance();
        page.markSaved();
        page.rebuildPresets();
        page.setPaperChoiceStr(m_paper);
        ASSERT_EQ(quProtocol_options().paperChoice, m_paper);
    }

    void TearDown() override
    {
        quDialog_setMessageHook(nullptr);
        quDialog_setPrintHook(nullptr);
        quDialog_setFileHook(nullptr);
        *g_pPrintData = m_savedPrintData;
        quTest::startOn5167();
        m_cd.reset();
        plPaper::instance()->rebuildPresets();
        plPaper::instance()->markSaved();
        quDoc_setFile("");
        quPrint_resetAll();
        quPrint_freeAll();
    }

    // The first cell on the Paper page: row and column counted from 0.
    static void firstCell(int row, int col)
    {
        plPaper::instance()->setOffsetY(row);
        plPaper::instance()->setOffsetX(col);
    }

    // The 85 labels from row 17 of the first column: 64 on the first sheet,
    // 21 on the last one. Exported (`file`) or printed.
    void leaveTwentyOneLabels(const wxString& file)
    {
        firstCell(16, 0);
        if (file.empty())
            quTest::command(quFrame::ID_PRINT);
        else
            exportTo(file);
        firstCell(0, 0);
    }

    void exportTo(const wxString& file)
    {
        m_savePath = m_dir.file(file);
        quTest::command(quFrame::ID_EXPORT_PDF);
    }

    std::vector<quHistoryJob> jobs()
    {
        if (!wxFileExists(m_dir.file("History/history.sqlite")))
            return {};
        quHistory history(m_dir.path());
        return history.query();
    }

    quHistoryJob job(long long id)
    {
        quHistory history(m_dir.path());
        quHistoryJob loaded;
        EXPECT_TRUE(history.loadJob(id, loaded));
        return loaded;
    }

    static wxString status() { return quTest::frame()->GetStatusBar()->GetStatusText(); }
};
} // namespace

// With the last "5167 Zudiz" sheet of PDF files partly used, Export PDF
// asks first; "Start There" puts the labels into its next free cell.
TEST_F(NextFreeCell, ExportStartsAtTheNextFreeCellOfTheLastPdfSheet)
{
    leaveTwentyOneLabels("first.pdf");
    ASSERT_EQ(jobs().size(), 1u);
    EXPECT_TRUE(m_questions.empty()) << "no sheet was on record: nothing to ask";

    m_answer = wxYES;
    exportTo("second.pdf");
    ASSERT_EQ(m_questions.size(), 1u);
    EXPECT_EQ(m_questions[0].text, "Start at row 2, column 2: the last \"5167 Zudiz\" sheet in PDF files has 21 labels "
                                   "used (job 1).\n\nStart there, keep the first cell set on the Paper page (row 1, "
                                   "column 1), or cancel?");
    EXPECT_EQ(m_questions[0].caption, "Export PDF");
    EXPECT_TRUE(m_questions[0].style & wxICON_QUESTION);
    EXPECT_EQ(m_fileDialogs, 2) << "asked before the file is chosen";

    const std::vector<quHistoryJob> list = jobs();
    ASSERT_EQ(list.size(), 2u);
    const quHistoryJob exported = job(list[0].id);
    EXPECT_EQ(exported.pdfPath, m_dir.file("second.pdf"));
    EXPECT_EQ(exported.firstRow, 1);
    EXPECT_EQ(exported.firstCol, 1);
    ASSERT_EQ(exported.labels.size(), 85u);
    EXPECT_EQ(exported.labels[0].page, 1);
    EXPECT_EQ(exported.labels[0].row, 1);
    EXPECT_EQ(exported.labels[0].col, 1);
    EXPECT_EQ(exported.labels[0].left[0], "S000");
    EXPECT_EQ(exported.pages, 2) << "59 cells are left on that sheet, the other 26 labels on a new one";
    EXPECT_EQ(quTest::readFile(m_dir.file("second.pdf")).substr(0, 5), "%PDF-");
    EXPECT_EQ(status(), "Exported 2 pages (85 labels) to " + m_dir.file("second.pdf") + ", from row 2, column 2");
    // The Paper page keeps its own first cell.
    EXPECT_EQ(plPaper::instance()->getOffsetX(), 0);
    EXPECT_EQ(plPaper::instance()->getOffsetY(), 0);
    EXPECT_TRUE(m_messages.empty()) << m_messages.front();
}

// "Keep Row 1, Column 1" exports from the Paper page's first cell; Cancel
// writes and records nothing; the next offer follows the newest sheet.
TEST_F(NextFreeCell, KeepExportsFromThePaperPagesCellAndCancelExportsNothing)
{
    leaveTwentyOneLabels("first.pdf");
    m_answer = wxNO;
    exportTo("kept.pdf");
    ASSERT_EQ(m_questions.size(), 1u);
    const std::vector<quHistoryJob> list = jobs();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].pdfPath, m_dir.file("kept.pdf"));
    EXPECT_EQ(list[0].firstRow, 0);
    EXPECT_EQ(list[0].firstCol, 0);
    EXPECT_EQ(status(), "Exported 2 pages (85 labels) to " + m_dir.file("kept.pdf"));

    // That export left 5 labels on its last sheet.
    m_answer = wxCANCEL;
    exportTo("cancelled.pdf");
    ASSERT_EQ(m_questions.size(), 2u);
    EXPECT_TRUE(m_questions[1].text.StartsWith("Start at row 6, column 1: the last \"5167 Zudiz\" sheet in PDF files "
                                               "has 5 labels used (job 2).\n\n"))
        << m_questions[1].text;
    EXPECT_EQ(m_fileDialogs, 2) << "no file is chosen after Cancel";
    EXPECT_FALSE(wxFileExists(m_dir.file("cancelled.pdf")));
    EXPECT_EQ(jobs().size(), 2u) << "nothing recorded";
    EXPECT_EQ(status(), "Nothing exported");

    // The Paper page's first cell elsewhere: the question names it.
    firstCell(3, 2);
    exportTo("cancelled.pdf");
    ASSERT_EQ(m_questions.size(), 3u);
    EXPECT_TRUE(m_questions[2].text.EndsWith("keep the first cell set on the Paper page (row 4, column 3), or cancel?"))
        << m_questions[2].text;
    EXPECT_EQ(jobs().size(), 2u);
}

// Nothing is asked where there is nothing to go on with: the Paper page's
// first cell is that cell already, the last sheet is on another output, or
// no paper file is chosen.
TEST_F(NextFreeCell, NothingIsAskedWithoutAnotherCellToOffer)
{
    leaveTwentyOneLabels(wxString()); // printed on "Lab Laser"
    ASSERT_EQ(jobs().size(), 1u);
    EXPECT_EQ(jobs()[0].printer, "Lab Laser");

    // No PDF sheet on record: an export starts where the Paper page says.
    exportTo("first.pdf");
    EXPECT_TRUE(m_questions.empty());
    ASSERT_EQ(jobs().size(), 2u);
    EXPECT_EQ(jobs()[0].firstRow, 0);

    // Now 5 labels on the last PDF sheet; the page is at that cell already.
    firstCell(5, 0);
    exportTo("second.pdf");
    EXPECT_TRUE(m_questions.empty());
    ASSERT_EQ(jobs().size(), 3u);
    EXPECT_EQ(jobs()[0].firstRow, 5);

    // A paper without a file name has no sheets to follow.
    firstCell(0, 0);
    plPaper::instance()->rebuildPresets();
    ASSERT_EQ(quProtocol_options().paperChoice, "");
    exportTo("third.pdf");
    EXPECT_TRUE(m_questions.empty());
    EXPECT_EQ(jobs().size(), 4u);
}

// Print asks about the last sheet on the printer its dialog proposes (the
// one the last print went to), not about PDF files.
TEST_F(NextFreeCell, PrintStartsAtTheNextFreeCellOfTheLastSheetOnItsPrinter)
{
    exportTo("first.pdf"); // 5 labels on the last PDF sheet
    leaveTwentyOneLabels(wxString());
    ASSERT_EQ(jobs().size(), 2u);
    ASSERT_EQ(g_pPrintData->GetPrinterName(), "Lab Laser");
    EXPECT_TRUE(m_questions.empty());

    m_answer = wxYES;
    quTest::command(quFrame::ID_PRINT);
    ASSERT_EQ(m_questions.size(), 1u);
    EXPECT_TRUE(m_questions[0].text.StartsWith("Start at row 2, column 2: the last \"5167 Zudiz\" sheet on the printer "
                                               "\"Lab Laser\" has 21 labels used (job 2).\n\n"))
        << m_questions[0].text;
    EXPECT_EQ(m_questions[0].caption, "Printing");
    const std::vector<quHistoryJob> list = jobs();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].printer, "Lab Laser");
    EXPECT_EQ(list[0].firstRow, 1);
    EXPECT_EQ(list[0].firstCol, 1);
    EXPECT_EQ(job(list[0].id).labels[0].col, 1);
    EXPECT_EQ(status(), "Printed 2 pages, from row 2, column 2");

    // Cancelled: nothing printed, nothing recorded.
    m_answer = wxCANCEL;
    int prints = 0;
    quDialog_setPrintHook([&prints](wxPrinter&, wxWindow*, wxPrintout&) {
        ++prints;
        return quPRINT_DONE;
    });
    quTest::command(quFrame::ID_PRINT);
    ASSERT_EQ(m_questions.size(), 2u);
    EXPECT_EQ(prints, 0);
    EXPECT_EQ(jobs().size(), 3u);
    EXPECT_EQ(status(), "Printing cancelled: nothing was printed");
}

TEST(NextFreeCellRule, OffersAnotherCellOfASheetThatGoesOn)
{
    const struct
    {
        bool continues;
        int nextX, nextY; // the next free cell
        int pageX, pageY; // the Paper page's first cell
        bool offered;
    } cases[] = {
        {true, 1, 1, 0, 0, true},   // a new sheet set on the page
        {true, 1, 1, 1, 1, false},  // the page is there already
        {true, 1, 1, 2, 5, true},   // the page is elsewhere
        {true, 0, 5, 0, 5, false},
        {true, 0, 5, 5, 0, true},   // row and column are not mixed up
        {false, 0, 0, 0, 0, false}, // a new sheet: nothing to go on with
        {false, 0, 0, 1, 3, false},
    };
    for (const auto& c : cases)
    {
        quHistoryNextCell next;
        next.continues = c.continues;
        next.offsetX = c.nextX;
        next.offsetY = c.nextY;
        EXPECT_EQ(quPrint_offersNextCell(next, c.pageX, c.pageY), c.offered)
            << c.continues << " " << c.nextX << "," << c.nextY << " page " << c.pageX << "," << c.pageY;
    }
}

// The reprint dialog starts at the cell after the last label on record on a
// sheet of the job's paper and output, and its "Next Free Cell" takes it
// again.
TEST_F(NextFreeCell, ReprintDialogFillsTheNextFreeCellOfTheJobsOutput)
{
    leaveTwentyOneLabels("first.pdf");
    leaveTwentyOneLabels(wxString());
    m_answer = wxNO; // from row 1, column 1: 5 labels on the last PDF sheet now
    exportTo("second.pdf");
    ASSERT_EQ(m_questions.size(), 1u);
    const std::vector<quHistoryJob> list = jobs();
    ASSERT_EQ(list.size(), 3u);

    const quHistoryJob printed = job(list[1].id);
    ASSERT_EQ(printed.printer, "Lab Laser");
    auto* dialog = new quReprintDialog(quTest::frame(), printed, {});
    EXPECT_EQ(std::make_pair(dialog->getRow(), dialog->getCol()), std::make_pair(1, 1)) << "where it starts";
    dialog->setFirstCell(0, 0);
    auto* button = wxDynamicCast(dialog->FindWindow(quReprintDialog::ID_NEXT_CELL), wxButton);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetLabelText(), "Next Free Cell");
    EXPECT_TRUE(button->IsEnabled());
    wxCommandEvent click(wxEVT_BUTTON, quReprintDialog::ID_NEXT_CELL);
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
    EXPECT_EQ(dialog->getRow(), 1);
    EXPECT_EQ(dialog->getCol(), 1);
    dialog->Destroy();

    const quHistoryJob exported = job(list[0].id);
    dialog = new quReprintDialog(quTest::frame(), exported, {});
    EXPECT_EQ(std::make_pair(dialog->getRow(), dialog->getCol()), std::make_pair(5, 0)) << "where it starts";
    dialog->setFirstCell(0, 0);
    EXPECT_EQ(dialog->useNextFreeCell(),
              "Start at row 6, column 1: the last \"5167 Zudiz\" sheet in PDF files has 5 labels used (job 3).");
    EXPECT_EQ(dialog->getRow(), 5);
    EXPECT_EQ(dialog->getCol(), 0);
    // The keys choose the cell: Alt+R and Alt+O reach the row and the
    // column, whose arrows count.
    dialog->Show();
    ASSERT_TRUE(quTest::activate(dialog));
    wxUIActionSimulator keys;
    keys.Char('r', wxMOD_ALT);
    keys.Char(WXK_UP);
    EXPECT_TRUE(quTest::waitUntil([dialog] { return dialog->getRow() == 6; })) << dialog->getRow();
    keys.Char('o', wxMOD_ALT);
    keys.Char(WXK_UP);
    EXPECT_TRUE(quTest::waitUntil([dialog] { return dialog->getCol() == 1; })) << dialog->getCol();
    EXPECT_EQ(dialog->getRow(), 6);
    dialog->Destroy();
    quTest::yield();
    quTest::activate(quTest::frame());

    // A job on a paper without a name: its sheets are not followed.
    quHistoryJob unnamed = exported;
    unnamed.paperName.clear();
    dialog = new quReprintDialog(quTest::frame(), unnamed, {});
    EXPECT_FALSE(dialog->FindWindow(quReprintDialog::ID_NEXT_CELL)->IsEnabled());
    EXPECT_EQ(std::make_pair(dialog->getRow(), dialog->getCol()), std::make_pair(0, 0));
    dialog->Destroy();
    quTest::yield();
    EXPECT_EQ(m_questions.size(), 1u) << "the dialog asks nothing";
}
