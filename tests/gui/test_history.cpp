#include <memory>

#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/print.h>
#include <wx/printdlg.h>

#include "app/quFrame.h"
#include "model/quDocState.h"
#include "history/quHistory.h"
#include "core/quSha256.h"
#include "core/quXml.h"
#include "labels/quPrintM.h"
#include "model/quProtocol.h"
#include "panels/plOptions.h"
#include "panels/plPaper.h"
#include "print/quDialogs.h"
#include "print/quHistoryWindow.h"
#include "print/quPrintCommands.h"
#include "print/quPrintout.h"
#include "printTestHelpers.h"
#include "quGuiTest.h"

// The print history in the window program: what Print and Export PDF put on
// record, the "Print History" window and reprints from it. Every dialog is
// answered here.

namespace
{
struct Message
{
    wxString text;
    wxString caption;
};

// A workspace with the 85-label round protocol, opened from
// Protocols/Round/Round85.xml, on the 5167 stock.
class HistoryCommands : public ::testing::Test
{
protected:
    quTest::TempDir m_dir;
    std::unique_ptr<quTest::ChangeDir> m_cd;
    std::vector<Message> m_messages;
    std::function<quPrintResult(wxPrinter&, wxPrintout&)> m_printAnswer;
    std::vector<wxString> m_printedTexts; // line 0 of each label a print was handed
    wxString m_savePath;
    wxPrintData m_savedPrintData;
    const wxString m_protocol = "Protocols/Round/Round85.xml";

    void SetUp() override
    {
        m_cd = std::make_unique<quTest::ChangeDir>(m_dir.path());
        m_savedPrintData = *g_pPrintData;
        m_dir.write(m_protocol, quTest::readFile(quTest::sourceDir() + "/tests/e2e/fixtures/print_round.xml"));
        quDialog_setMessageHook([this](const wxString& text, const wxString& caption, long, wxWindow*) {
            m_messages.push_back({text, caption});
            return wxOK;
        });
        quDialog_setPrintHook([this](wxPrinter& printer, wxWindow*, wxPrintout& printout) {
            if (auto* ours = dynamic_cast<quPrintout*>(&printout))
                for (int i = 0; i < ours->getLabels().size(); ++i)
                    m_printedTexts.push_back(ours->getLabels().get(i)->getLine0Left());
            return m_printAnswer ? m_printAnswer(printer, printout) : quPRINT_DONE;
        });
        quDialog_setFileHook([this](wxFileDialog&, wxString& path) {
            path = m_savePath;
            return !path.empty();
        });
        quTest::startOn5167();
        wxString why;
        ASSERT_TRUE(quPrint_createXml(m_protocol, &why)) << why;
        quDoc_setFile(m_protocol);
    }

    void TearDown() override
    {
        if (quHistoryWindow::instance())
            quHistoryWindow::instance()->Destroy();
        quTest::yield();
        quDialog_setMessageHook(nullptr);
        quDialog_setPrintHook(nullptr);
        quDialog_setFileHook(nullptr);
        quDialog_setShowHook(nullptr);
        *g_pPrintData = m_savedPrintData;
        quDoc_setFile("");
        quPrint_resetAll();
        quPrint_freeAll();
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

    // Messages about the history (none when it was written).
    int historyMessages() const
    {
        int count = 0;
        for (const Message& m : m_messages)
            count += m.caption == "Print History";
        return count;
    }
};
} // namespace

// A finished print is one job holding every label the printout had, in
// order, with its sheet and cell, the protocol and its digest.
TEST_F(HistoryCommands, PrintWritesOneJobWithEveryLabel)
{
    m_printAnswer = [](wxPrinter& printer, wxPrintout&) {
        printer.GetPrintDialogData().GetPrintData().SetPrinterName("Lab Laser");
        return quPRINT_DONE;
    };
    quTest::command(quFrame::ID_PRINT);
    ASSERT_EQ(m_printedTexts.size(), 85u);
    EXPECT_EQ(historyMessages(), 0);
    const std::vector<quHistoryJob> list = jobs();
    ASSERT_EQ(list.size(), 1u);
    const quHistoryJob printed = job(list[0].id);
    EXPECT_EQ(printed.command, "Print");
    EXPECT_EQ(printed.protocol, m_protocol);
    std::string sha;
    ASSERT_TRUE(quSha256_file(m_dir.file(m_protocol), sha));
    EXPECT_EQ(printed.protocolSha256, sha);
    EXPECT_EQ(printed.printer, "Lab Laser");
    EXPECT_EQ(printed.pages, 2);
    EXPECT_EQ(printed.copies, 1);
    EXPECT_EQ(printed.paperValue("rows"), 20);
    EXPECT_TRUE(printed.options.StartsWith("<options>"));
    ASSERT_EQ(printed.labelCount, 85);
    ASSERT_EQ(printed.labels.size(), 85u);
    for (int i = 0; i < 85; ++i)
    {
        const quHistoryLabel& l = printed.labels[i];
        EXPECT_EQ(l.seq, i + 1);
        EXPECT_EQ(l.left[0], m_printedTexts[i]);
        EXPECT_EQ(l.left[1], quPrint_get(i)->getLine1Left());
        EXPECT_EQ(l.date, quPrint_get(i)->getDate());
        EXPECT_EQ(l.page, i < 80 ? 1 : 2);
        EXPECT_EQ(l.col, (i % 80) / 20);
        EXPECT_EQ(l.row, i % 20);
    }
}

TEST_F(HistoryCommands, CancelledOrFailedPrintWritesNothing)
{
    for (quPrintResult result : {quPRINT_CANCELLED, quPRINT_ERROR})
    {
        m_printAnswer = [result](wxPrinter&, wxPrintout&) { return result; };
        quTest::command(quFrame::ID_PRINT);
    }
    EXPECT_EQ(m_printedTexts.size(), 170u);
    // The jobs were on record while their dialog was open, and are taken
    // off again: the history states no job.
    EXPECT_TRUE(jobs().empty()) << "a cancelled or failed print is not on record";
    EXPECT_EQ(historyMessages(), 0);
}

// Pages chosen in the print dialog: only their labels are on record, with
// the printer and the copies.
TEST_F(HistoryCommands, PrintOfSomePagesRecordsTheirLabels)
{
    m_printAnswer = [](wxPrinter& printer, wxPrintout&) {
        wxPrintDialogData& data = printer.GetPrintDialogData();
        data.SetAllPages(false);
        data.SetFromPage(2);
        data.SetToPage(2);
        data.GetPrintData().SetNoCopies(3);
        return quPRINT_DONE;
    };
    quTest::command(quFrame::ID_PRINT);
    const std::vector<quHistoryJob> list = jobs();
    ASSERT_EQ(list.size(), 1u);
    const quHistoryJob printed = job(list[0].id);
    EXPECT_EQ(printed.copies, 3);
    ASSERT_EQ(printed.labels.size(), 5u);
    EXPECT_EQ(printed.labels[0].seq, 81);
    EXPECT_EQ(printed.labels[0].left[0], "S080");
    EXPECT_EQ(printed.labels[4].page, 2);
}

TEST_F(HistoryCommands, ExportPdfIsOnRecord)
{
    m_savePath = m_dir.file("round.pdf");
    quTest::command(quFrame::ID_EXPORT_PDF);
    ASSERT_TRUE(wxFileExists(m_savePath));
    const std::vector<quHistoryJob> list = jobs();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].command, "Export PDF");
    EXPECT_EQ(list[0].pdfPath, m_savePath);
    EXPECT_EQ(list[0].labelCount, 85);

    // A cancelled file dialog exports and records nothing.
    m_savePath.clear();
    quTest::command(quFrame::ID_EXPORT_PDF);
    EXPECT_EQ(jobs().size(), 1u);
}

// A history that cannot be written does not stop the print: the user is
// told, the job waits in the pending file, and the next start adds it.
TEST_F(HistoryCommands, UnwritableHistoryTellsTheUserAndKeepsTheJob)
{
    ASSERT_TRUE(wxFileName::Mkdir(m_dir.file("History/history.sqlite"), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    quTest::command(quFrame::ID_PRINT);
    ASSERT_EQ(historyMessages(), 1);
    EXPECT_NE(m_messages.back().text.Find("cannot be opened"), wxNOT_FOUND) << m_messages.back().text;
    EXPECT_NE(m_messages.back().text.Find("history.pending"), wxNOT_FOUND) << m_messages.back().text;
    EXPECT_EQ(quHistory(m_dir.path()).pendingCount(), 1);

    // The database is usable again; the start adds the waiting job.
    ASSERT_TRUE(wxFileName::Rmdir(m_dir.file("History/history.sqlite")));
    m_messages.clear();
    quPrintCommand_addPendingJobs(quTest::frame());
    ASSERT_EQ(historyMessages(), 1);
    EXPECT_NE(m_messages.back().text.Find("1 print job kept in"), wxNOT_FOUND) << m_messages.back().text;
    ASSERT_EQ(jobs().size(), 1u);
    EXPECT_EQ(jobs()[0].labelCount, 85);
    EXPECT_EQ(quHistory(m_dir.path()).pendingCount(), 0);
}

// "Print History..." lists the jobs newest first; the protocol and the dates
// narrow the list; a job shows its labels in the list and on the sheet.
TEST_F(HistoryCommands, HistoryWindowListsFiltersAndShowsLabels)
{
    wxMenuItem* item = quTest::frame()->GetMenuBar()->FindItem(quFrame::ID_HISTORY);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetItemLabelText(), "Print History...");
    wxMenuBar* bar = quTest::frame()->GetMenuBar();
    EXPECT_EQ(bar->GetMenu(bar->FindMenu("Print"))->FindItemByPosition(5)->GetId(), quFrame::ID_HISTORY);

    {
        quHistory history(m_dir.path());
        // Sampled the day before they were printed.
        struct Old { wxString protocol; const char* time; int labels; const char* sampled; };
        const Old old[] = {{"Protocols/Other/Room.xml", "2026-01-10T10:00:00.000Z", 3, "1/9/26"},
                           {m_protocol, "2026-01-12T10:00:00.000Z", 4, "1/11/26"}};
        for (const Old& o : old)
        {
            quHistoryJob job;
            job.protocol = o.protocol;
            job.timeUtc = o.time;
            job.command = "Print";
            for (int i = 0; i < o.labels; ++i)
            {
                quHistoryLabel l;
                l.seq = i + 1;
                l.page = 1;
                l.row = i;
                l.left[0] = wxString::Format("Old %d", i + 1);
                l.date = o.sampled;
                job.labels.push_back(l);
            }
            ASSERT_EQ(history.record(job), quHISTORY_RECORDED);
        }
    }
    quTest::command(quFrame::ID_PRINT); // today's job, the newest

    quTest::command(quFrame::ID_HISTORY);
    quHistoryWindow* window = quHistoryWindow::instance();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->IsShown());
    EXPECT_EQ(window->GetTitle(), "Print History");
    ASSERT_EQ(window->getJobCount(), 3);
    EXPECT_EQ(window->getJobSummary(0).labelCount, 85);
    EXPECT_EQ(window->getJobSummary(1).timeUtc, "2026-01-12T10:00:00.000Z");
    EXPECT_EQ(window->getJobSummary(2).protocol, "Protocols/Other/Room.xml");
    EXPECT_EQ(window->getJobList()->GetItemCount(), 3);
    EXPECT_EQ(window->getJobList()->GetItemText(2, quHistoryWindow::COL_PROTOCOL), "Protocols/Other/Room.xml");
    EXPECT_EQ(window->getProtocolChoices(), (std::vector<wxString>{"Protocols/Other/Room.xml", m_protocol}));
    // The sampling date the labels carry.
    EXPECT_EQ(window->getJobList()->GetItemText(2, quHistoryWindow::COL_SAMPLED), "1/9/26");
    EXPECT_EQ(window->getJobList()->GetItemText(0, quHistoryWindow::COL_SAMPLED),
              quPrintM::getFormattedDate(quProtocol_options().date, false, false, false));
    // Every column is as wide as its title and its texts.
    quTextList* jobs = window->getJobList();
    for (int column = 0; column < jobs->GetColumnCount(); ++column)
    {
        wxListItem title;
        title.SetMask(wxLIST_MASK_TEXT);
        jobs->GetColumn(column, title);
        EXPECT_GT(jobs->GetColumnWidth(column), jobs->GetTextExtent(title.GetText()).GetWidth()) << title.GetText();
        for (long row = 0; row < jobs->GetItemCount(); ++row)
            EXPECT_GT(jobs->GetColumnWidth(column), jobs->GetTextExtent(jobs->GetItemText(row, column)).GetWidth())
                << title.GetText() << " row " << row;
    }

    // The newest job is shown: its labels in the list and on the sheet.
    EXPECT_EQ(window->getJob().labelCount, 85);
    EXPECT_EQ(window->getLabelList()->GetItemCount(), 85);
    EXPECT_EQ(window->getLabelList()->GetItemText(20, quHistoryWindow::LABEL_LINE1), "S020");
    EXPECT_EQ(window->getLabelList()->GetItemText(20, 3), "2") << "columns count from 1";
    EXPECT_EQ(window->getLabelList()->GetItemText(20, 2), "1") << "rows count from 1";
    EXPECT_EQ(window->getPreview()->getPageCount(), 2);
    EXPECT_EQ(window->getPreview()->labelsOnPage().size(), 80u);
    window->selectLabels({83, 84});
    EXPECT_EQ(window->getSelectedLabels(), (std::vector<int>{83, 84}));
    EXPECT_EQ(window->getPreview()->getPage(), 2) << "the sheet of the chosen labels is shown";

    window->setProtocolFilter("Protocols/Other/Room.xml");
    ASSERT_EQ(window->getJobCount(), 1);
    EXPECT_EQ(window->getJob().labelCount, 3);
    window->setProtocolFilter("");
    window->setDateFilter(true, wxDateTime(11, wxDateTime::Jan, 2026), true, wxDateTime(12, wxDateTime::Jan, 2026));
    ASSERT_EQ(window->getJobCount(), 1);
    EXPECT_EQ(window->getJobSummary(0).labelCount, 4);
    window->setDateFilter(true, wxDateTime::Today(), false, wxDateTime());
    ASSERT_EQ(window->getJobCount(), 1);
    EXPECT_EQ(window->getJobSummary(0).labelCount, 85);
    window->setDateFilter(false, wxDateTime(), false, wxDateTime());
    EXPECT_EQ(window->getJobCount(), 3);

    // By the sampling date on the labels, and by a part of the protocol's
    // name, capitals aside.
    window->setSampledFilter(true, wxDateTime(11, wxDateTime::Jan, 2026));
    ASSERT_EQ(window->getJobCount(), 1);
    EXPECT_EQ(window->getJobSummary(0).labelCount, 4);
    window->setSampledFilter(true, wxDateTime(11, wxDateTime::Feb, 2026));
    EXPECT_EQ(window->getJobCount(), 0);
    window->setSampledFilter(false);
    window->setSearch("other/ROOM");
    ASSERT_EQ(window->getJobCount(), 1);
    EXPECT_EQ(window->getJobSummary(0).labelCount, 3);
    window->setSearch("no such room");
    EXPECT_EQ(window->getJobCount(), 0);
    window->setSearch("");
    EXPECT_EQ(window->getJobCount(), 3);

    // Opened again, the one window comes back up to date.
    quTest::command(quFrame::ID_EXPORT_PDF); // cancelled: nothing new
    quTest::command(quFrame::ID_HISTORY);
    EXPECT_EQ(quHistoryWindow::instance(), window);
}

// "Reprint..." with labels 3 to 5 chosen, into cell (0,1) of a partly used
// sheet: exactly those labels are printed with their texts and dates, and the
// reprint is a new job naming the original.
TEST_F(HistoryCommands, ReprintPrintsChosenLabelsIntoChosenCells)
{
    quTest::command(quFrame::ID_PRINT);
    const long long original = jobs().at(0).id;
    const quHistoryJob first = job(original);
    m_printedTexts.clear();

    quTest::command(quFrame::ID_HISTORY);
    quHistoryWindow* window = quHistoryWindow::instance();
    ASSERT_NE(window, nullptr);
    window->selectLabels({3, 4, 5});

    quPrintout* handed = nullptr;
    quPaperValues handedPaper;
    int handedPages = 0;
    m_printAnswer = [&](wxPrinter&, wxPrintout& printout) {
        handed = dynamic_cast<quPrintout*>(&printout);
        if (handed)
        {
            handedPaper = handed->pdfRequest().paper;
            handedPages = handed->getPageCount();
            EXPECT_FALSE(handed->getDrawRect());
        }
        return quPRINT_DONE;
    };
    int shown = 0;
    quDialog_setShowHook([&](wxDialog& dialog) {
        ++shown;
        auto* reprint = dynamic_cast<quReprintDialog*>(&dialog);
        EXPECT_NE(reprint, nullptr);
        if (!reprint)
            return wxID_CANCEL;
        EXPECT_EQ(reprint->getLabelsText(), "3-5");
        // The first free cell, chosen with a click on the sheet.
        wxMouseEvent click(wxEVT_LEFT_DOWN);
        click.SetPosition(reprint->getPreview()->cellCentre(0, 1));
        click.SetEventObject(reprint->getPreview());
        reprint->getPreview()->GetEventHandler()->ProcessEvent(click);
        EXPECT_EQ(reprint->getRow(), 0);
        EXPECT_EQ(reprint->getCol(), 1);
        EXPECT_EQ(reprint->getPreview()->labelsOnPage(), (std::vector<int>{1, 2, 3}));
        return reprint->printLabels() ? wxID_OK : wxID_CANCEL;
    });
    wxCommandEvent press(wxEVT_BUTTON, quHistoryWindow::ID_REPRINT);
    window->GetEventHandler()->ProcessEvent(press);
    EXPECT_EQ(shown, 1);
    ASSERT_NE(handed, nullptr);
    EXPECT_EQ(m_printedTexts, (std::vector<wxString>{"S002", "S003", "S004"}));
    EXPECT_EQ(handedPaper.offsetX, 1);
    EXPECT_EQ(handedPaper.offsetY, 0);
    EXPECT_EQ(handedPages, 1);
    EXPECT_EQ(historyMessages(), 0);

    const std::vector<quHistoryJob> list = jobs();
    ASSERT_EQ(list.size(), 2u);
    const quHistoryJob reprint = job(list[0].id);
    EXPECT_EQ(reprint.reprintOf, original);
    EXPECT_EQ(reprint.command, wxString::Format("Reprint of job %lld, labels 3-5", original));
    EXPECT_EQ(reprint.protocol, first.protocol);
    EXPECT_EQ(reprint.protocolSha256, first.protocolSha256);
    EXPECT_EQ(reprint.firstRow, 0);
    EXPECT_EQ(reprint.firstCol, 1);
    ASSERT_EQ(reprint.labels.size(), 3u);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(reprint.labels[i].left, first.labels[2 + i].left);
        EXPECT_EQ(reprint.labels[i].right, first.labels[2 + i].right);
        EXPECT_EQ(reprint.labels[i].date, first.labels[2 + i].date);
        EXPECT_EQ(reprint.labels[i].page, 1);
        EXPECT_EQ(reprint.labels[i].col, 1);
        EXPECT_EQ(reprint.labels[i].row, i);
    }
    // The window shows the new job.
    EXPECT_EQ(window->getJobCount(), 2);
    EXPECT_EQ(window->getJob().id, reprint.id);
}

// The reprint dialog counts cells from 1, as the command line and the
// history's JSON do: the cell typed as row 3, column 2 is where the first
// label lands, and where the history window says it is.
TEST_F(HistoryCommands, ReprintDialogCountsCellsFromOne)
{
    quTest::command(quFrame::ID_PRINT);
    quTest::command(quFrame::ID_HISTORY);
    quHistoryWindow* window = quHistoryWindow::instance();
    ASSERT_NE(window, nullptr);
    const quHistoryJob original = window->getJob();

    quReprintDialog dialog(window, original, {2, 3});
    wxSpinCtrl* row = dynamic_cast<wxSpinCtrl*>(dialog.FindWindow(quReprintDialog::ID_ROW));
    wxSpinCtrl* col = dynamic_cast<wxSpinCtrl*>(dialog.FindWindow(quReprintDialog::ID_COL));
    ASSERT_TRUE(row && col);
    EXPECT_EQ(row->GetValue(), 1) << "the top left cell is 1,1";
    EXPECT_EQ(col->GetValue(), 1);
    EXPECT_EQ(row->GetMax(), 20);
    EXPECT_EQ(col->GetMax(), 4);
    row->SetValue(3);
    col->SetValue(2);
    wxSpinEvent typed(wxEVT_SPINCTRL, quReprintDialog::ID_COL);
    typed.SetEventObject(col);
    dialog.GetEventHandler()->ProcessEvent(typed);
    EXPECT_EQ(std::make_pair(dialog.getRow(), dialog.getCol()), std::make_pair(2, 1));

    m_savePath = m_dir.file("again.pdf");
    ASSERT_TRUE(dialog.exportLabels());
    const quHistoryJob reprint = job(dialog.getRecordedJob());
    EXPECT_EQ(std::make_pair(reprint.firstRow, reprint.firstCol), std::make_pair(2, 1));
    ASSERT_EQ(reprint.labels.size(), 2u);
    EXPECT_EQ(std::make_pair(reprint.labels[0].row, reprint.labels[0].col), std::make_pair(2, 1));
    window->refresh();
    ASSERT_TRUE(window->selectJob(0)); // the newest
    EXPECT_EQ(window->getJob().id, reprint.id);
    EXPECT_EQ(window->getLabelList()->GetItemText(0, 2), "3");
    EXPECT_EQ(window->getLabelList()->GetItemText(0, 3), "2");
}

// The reprint dialog: a wrong label list is refused with the reason, a
// cancelled print records nothing, and the whole job goes to a PDF file.
TEST_F(HistoryCommands, ReprintDialogRefusesCancelsAndExports)
{
    quTest::command(quFrame::ID_PRINT);
    quTest::command(quFrame::ID_HISTORY);
    quHistoryWindow* window = quHistoryWindow::instance();
    ASSERT_NE(window, nullptr);
    const quHistoryJob original = window->getJob();
    ASSERT_EQ(original.labelCount, 85);

    quReprintDialog dialog(window, original, {});
    EXPECT_EQ(dialog.getLabelsText(), "1-85");
    dialog.setLabelsText("80-90");
    m_messages.clear();
    EXPECT_FALSE(dialog.printLabels());
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_NE(m_messages[0].text.Find("there is no label 86"), wxNOT_FOUND) << m_messages[0].text;

    dialog.setLabelsText("1-85");
    dialog.setFirstCell(19, 3);
    EXPECT_EQ(dialog.getPreview()->labelsOnPage(), std::vector<int>{1});
    m_printAnswer = [](wxPrinter&, wxPrintout&) { return quPRINT_CANCELLED; };
    EXPECT_FALSE(dialog.printLabels());
    EXPECT_EQ(jobs().size(), 1u);

    m_savePath = m_dir.file("again.pdf");
    EXPECT_TRUE(dialog.exportLabels());
    EXPECT_TRUE(wxFileExists(m_savePath));
    const std::vector<quHistoryJob> list = jobs();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].reprintOf, original.id);
    EXPECT_EQ(list[0].labelCount, 85);
    EXPECT_EQ(list[0].pages, 3);
    EXPECT_EQ(list[0].pdfPath, m_savePath);
    EXPECT_EQ(dialog.getRecordedJob(), list[0].id);
}
