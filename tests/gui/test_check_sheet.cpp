#include <memory>

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/uiaction.h>

#include "app/quFrame.h"
#include "cli/quCommandLine.h"
#include "core/quSampleId.h"
#include "history/quHistory.h"
#include "labels/quSheetLayout.h"
#include "model/quProtocol.h"
#include "panels/plPaper.h"
#include "print/quCheckSheetDialog.h"
#include "print/quDialogs.h"
#include "print/quPrintout.h"
#include "quCliOutput.h"
#include "panelTestHelpers.h"
#include "quGuiTest.h"
#include "quSyntheticScan.h"

// Print > "Print Calibration Sheet" and Print > "Check Printed Sheet...":
// the calibration sheet printed on record with a calibration code in every
// cell; a scan of a printed one opened through the menu (the file chooser
// answered here), its cells marked, and "Apply Calibration" writing the
// paper file and showing the new calibration on the Paper page.

namespace
{
const wxString kPaper = "5160 Air";

class CheckSheetWindow : public ::testing::Test
{
protected:
    quTest::TempDir m_dir;
    std::unique_ptr<quTest::ChangeDir> m_cd;
    std::vector<wxString> m_messages;
    wxString m_scan;

    void SetUp() override
    {
        m_cd = std::make_unique<quTest::ChangeDir>(m_dir.path());
        m_dir.write("Paper/" + kPaper + ".xml",
                    quTest::readFile(quTest::sourceDir() + "/sample/Paper/" + kPaper + ".xml"));
        quDialog_setMessageHook([this](const wxString& text, const wxString&, long, wxWindow*) {
            m_messages.push_back(text);
            return wxOK;
        });
        quDialog_setFileHook([this](wxFileDialog&, wxString& path) {
            path = m_scan;
            return !path.empty();
        });
        plPaper::instance()->rebuildPresets();
        plPaper::instance()->setPaperChoiceStr(kPaper);
    }

    // A scan of the calibration sheet of kPaper as a printer shifted and
    // scaled it, one code scratched off; m_scan names it.
    void makeScan()
    {
        const quTest::CliOutput exported = quTest::cliOutput([&](const quCliIo& io) {
            return quCli_dispatch({"export", "--calibration-sheet", "--paper", kPaper, "calibration.pdf"}, io);
        });
        ASSERT_EQ(exported.status, 0) << exported.err;
        const double dpi = 150;
        quScanImage page = quTest::renderPage("calibration.pdf", dpi);
        quPaperValues paper;
        ASSERT_TRUE(quPaper_loadFile("Paper/" + kPaper + ".xml", paper));
        paper.barcode = 1;
        const quSheetLayout layout(paper);
        quTest::fillBox(page, dpi, layout.codeSquare(layout.cell(1, 2)), 255);
        // Moved by what 7 and 9 hundredths of an inch of calibration undo.
        const quTest::ScanChange printer{7 * 1.013, -9 * 0.988, 101.3, 98.8, 0.4, 1, 8};
        wxString why;
        ASSERT_TRUE(quTest::saveScan(quTest::changed(page, dpi, printer), "scan.png", why)) << why;
        m_scan = m_dir.path() + "/scan.png";
    }

    void TearDown() override
    {
        quDialog_setMessageHook(nullptr);
        quDialog_setFileHook(nullptr);
        quDialog_setShowHook(nullptr);
        quDialog_setPrintHook(nullptr);
        m_cd.reset();
    }
};
} // namespace

TEST_F(CheckSheetWindow, CalibrationSheetIsPrintedWithACodeInEveryCellAndKept)
{
    std::vector<std::string> codes;
    quDialog_setPrintHook([&](wxPrinter&, wxWindow*, wxPrintout& printout) {
        if (auto* ours = dynamic_cast<quPrintout*>(&printout))
            for (int i = 0; i < ours->getLabels().size(); ++i)
                codes.push_back(std::string(ours->getLabels().get(i)->getSampleId().utf8_str()));
        return quPRINT_DONE;
    });
    quTest::command(quFrame::ID_PRINT_CALIBRATION_SHEET);
    EXPECT_TRUE(m_messages.empty()) << m_messages.front();
    ASSERT_EQ(codes.size(), 30u) << "a code in every cell of the 5160 stock";
    for (const std::string& code : codes)
        EXPECT_TRUE(quSampleId::isCalibrationCode(code)) << code;
    quHistory history;
    const std::vector<quHistoryJob> jobs = history.query();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].command, "Print Calibration Sheet");
    EXPECT_EQ(jobs[0].paperName, kPaper);
    EXPECT_EQ(jobs[0].labelCount, 30);
}

TEST_F(CheckSheetWindow, ScanShowsEveryCellsMarkAndApplyWritesThePaperFile)
{
    makeScan();
    ASSERT_FALSE(HasFatalFailure());

    bool shown = false;
    quDialog_setShowHook([&](wxDialog& dialog) {
        auto* check = dynamic_cast<quCheckSheetDialog*>(&dialog);
        EXPECT_NE(check, nullptr);
        if (!check)
            return wxID_CANCEL;
        shown = true;
        const quSheetCheck* sheet = check->shownSheet();
        EXPECT_NE(sheet, nullptr);
        if (!sheet)
            return wxID_CANCEL;
        EXPECT_TRUE(sheet->calibration);
        // Every cell marked: 29 found, the scratched one missing.
        EXPECT_EQ(check->marks().size(), 30u);
        for (const auto& [cell, status] : check->marks())
            EXPECT_EQ(status, cell == std::make_pair(2, 1) ? quCheckedLabel::MISSING : quCheckedLabel::FOUND)
                << cell.first << "," << cell.second;
        EXPECT_NE(check->summary().Find("29 found, 1 missing"), wxNOT_FOUND) << check->summary();
        EXPECT_NE(check->details().Find("Proposed calibration of \"5160 Air\""), wxNOT_FOUND) << check->details();
        EXPECT_TRUE(check->hasProposal());
        EXPECT_TRUE(check->applyButton()->IsEnabled());
        // The user presses "Apply Calibration".
        wxCommandEvent press(wxEVT_BUTTON, check->applyButton()->GetId());
        press.SetEventObject(check->applyButton());
        check->applyButton()->ProcessWindowEvent(press);
        EXPECT_FALSE(check->applyButton()->IsEnabled()) << "applied once";
        EXPECT_NE(check->details().Find("Wrote Paper/5160 Air.xml"), wxNOT_FOUND) << check->details();
        return wxID_CANCEL;
    });
    quTest::command(quFrame::ID_CHECK_SHEET);
    ASSERT_TRUE(shown);
    EXPECT_TRUE(m_messages.empty()) << m_messages.front();

    // What the printer did, undone in the paper file and on the Paper page.
    quPaperValues written;
    ASSERT_TRUE(quPaper_loadFile("Paper/" + kPaper + ".xml", written));
    EXPECT_EQ(written.printOffsetX, -7);
    EXPECT_EQ(written.printOffsetY, 9);
    EXPECT_EQ(written.printScaleX, 99);
    EXPECT_EQ(written.printScaleY, 101);
    EXPECT_EQ(written.rows, 10) << "the layout stays";
    for (int i = 0; i < quPaperCalibrationCount; ++i)
        EXPECT_EQ(plPaper::instance()->getCalibrationSpin(i)->GetValue(),
                  written.*quPaper_calibrationFields()[i].member)
            << quPaper_calibrationFields()[i].caption;
}

// Values set on the Paper page and not saved (a Sample Code chosen) stay
// when the calibration is applied: the page shows the new calibration, the
// file holds it, and the Sample Code is still shown and still unsaved, so
// Exit asks about it.
TEST_F(CheckSheetWindow, ApplyKeepsThePaperPagesUnsavedValues)
{
    makeScan();
    ASSERT_FALSE(HasFatalFailure());
    plPaper* page = plPaper::instance();
    ASSERT_EQ(page->getCodeChoice()->GetSelection(), 0) << "the paper file has no sample code";
    quTest::chooseItem(page->getCodeChoice(), 1);
    page->getSpin(plPaper::FONT_SIZE)->SetValue(page->getFontSize() + 1);
    wxSpinEvent typed(wxEVT_SPINCTRL, page->getSpin(plPaper::FONT_SIZE)->GetId());
    typed.SetEventObject(page->getSpin(plPaper::FONT_SIZE));
    page->getSpin(plPaper::FONT_SIZE)->ProcessWindowEvent(typed);
    const int font = page->getFontSize();
    ASSERT_TRUE(page->hasUnsavedChanges());

    bool applied = false;
    quDialog_setShowHook([&](wxDialog& dialog) {
        auto* check = dynamic_cast<quCheckSheetDialog*>(&dialog);
        if (check && check->hasProposal())
            applied = check->applyCalibration();
        return wxID_CANCEL;
    });
    quTest::command(quFrame::ID_CHECK_SHEET);
    ASSERT_TRUE(applied);
    EXPECT_TRUE(m_messages.empty()) << m_messages.front();

    quPaperValues written;
    ASSERT_TRUE(quPaper_loadFile("Paper/" + kPaper + ".xml", written));
    EXPECT_EQ(written.printOffsetX, -7);
    EXPECT_EQ(written.barcode, 0) << "the unsaved sample code is not written by Apply";
    for (int i = 0; i < quPaperCalibrationCount; ++i)
        EXPECT_EQ(page->getCalibrationSpin(i)->GetValue(), written.*quPaper_calibrationFields()[i].member)
            << quPaper_calibrationFields()[i].caption;
    EXPECT_EQ(page->getCodeChoice()->GetSelection(), 1) << "the Sample Code just set stays";
    EXPECT_EQ(page->getFontSize(), font);
    EXPECT_EQ(quProtocol_paper().barcode, 1) << "what is printed follows the page";
    EXPECT_TRUE(page->hasUnsavedChanges()) << "Exit asks about the values not saved";
    const wxString changes = page->describeChanges();
    EXPECT_NE(changes.Find("Font Size"), wxNOT_FOUND) << changes;
    EXPECT_NE(changes.Find("Sample Code"), wxNOT_FOUND) << changes;
    EXPECT_EQ(changes.Find("Print Offset"), wxNOT_FOUND) << "the calibration is saved: " << changes;
    // The next test starts on a page without unsaved values.
    page->markSaved();
}

// By keyboard: Alt+A applies the calibration, the dialog says it was
// applied, and Esc still closes it (the button that had the focus is
// disabled by then).
TEST_F(CheckSheetWindow, ApplyAndEscapeByKeyboard)
{
    makeScan();
    ASSERT_FALSE(HasFatalFailure());
    bool closed = false;
    wxString said;
    quDialog_setShowHook([&](wxDialog& dialog) {
        auto* check = dynamic_cast<quCheckSheetDialog*>(&dialog);
        EXPECT_NE(check, nullptr);
        if (!check || !check->hasProposal())
            return wxID_CANCEL;
        EXPECT_EQ(check->applyButton()->GetLabel(), "&Apply Calibration");
        dialog.Show();
        EXPECT_TRUE(quTest::activate(&dialog));
        check->applyButton()->SetFocus();
        quTest::yield();
        wxUIActionSimulator keys;
        keys.Char('a', wxMOD_ALT);
        EXPECT_TRUE(quTest::waitUntil([check] { return !check->applyButton()->IsEnabled(); })) << "Alt+A";
        auto* summary = dynamic_cast<wxStaticText*>(dialog.FindWindow("summary"));
        said = summary ? summary->GetLabel() : wxString();
        keys.Char(WXK_ESCAPE);
        closed = quTest::waitUntil([&dialog] { return !dialog.IsShown(); });
        return wxID_CANCEL;
    });
    quTest::command(quFrame::ID_CHECK_SHEET);
    EXPECT_TRUE(closed) << "Esc after Apply";
    EXPECT_NE(said.Find("calibration applied"), wxNOT_FOUND) << said;
    quPaperValues written;
    ASSERT_TRUE(quPaper_loadFile("Paper/" + kPaper + ".xml", written));
    EXPECT_EQ(written.printOffsetX, -7);
    quTest::activate(quTest::frame());
}

TEST_F(CheckSheetWindow, AScanThatCannotBeReadIsSaidWithItsReason)
{
    m_dir.write("notes.png", "not an image\n");
    m_scan = m_dir.path() + "/notes.png";
    bool shown = false;
    quDialog_setShowHook([&](wxDialog&) {
        shown = true;
        return wxID_CANCEL;
    });
    quTest::command(quFrame::ID_CHECK_SHEET);
    EXPECT_FALSE(shown);
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_NE(m_messages[0].Find("notes.png cannot be read"), wxNOT_FOUND) << m_messages[0];
}
