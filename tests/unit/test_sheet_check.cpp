#include <cmath>
#include <map>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "cli/quCommandLine.h"
#include "core/quSampleId.h"
#include "core/quText.h"
#include "history/quHistory.h"
#include "history/quHistoryFormat.h"
#include "labels/quSampleCode.h"
#include "labels/quSheetLayout.h"
#include "quCliOutput.h"
#include "quSyntheticScan.h"
#include "quTestSupport.h"
#include "scan/quSheetCheck.h"

// Printed sheets checked from scans made of the program's own PDFs: the
// pages drawn at 150 and 300 dots per inch, moved, scaled and turned as a
// printer and a scanner would, blurred, with noise, saved as PNG and JPEG.
// Every label is found where the history puts it, the fit finds what was
// done to the sheet, labels blanked, pasted from another job, swapped,
// voided and read twice are told, and the calibration proposed from a
// calibration sheet puts the next one where the paper file says.

namespace
{
using json = nlohmann::json;

std::string withCode(const std::string& paper)
{
    const size_t end = paper.rfind("</quPaper>");
    return paper.substr(0, end) + "<barcode val=\"1\" /></quPaper>\n";
}

// A round of 80 surfaces: a whole sheet of the 5167 stock, more than one
// of the others.
std::string round80()
{
    std::string text = "<quSample>";
    for (int i = 1; i <= 80; ++i)
        text += "<quSurface" + std::to_string(i % 4) + "><line0 val=\"Surface " + std::to_string(i) +
                "\"/><line1 val=\"Room " + std::to_string(100 + i) + "\"/><line2 val=\"Grade B\"/>"
                "<check val=\"1\"/><mf val=\"0\"/></quSurface" + std::to_string(i % 4) + ">";
    return text + "<options><extra val=\"0\"/><repeat_new_page val=\"0\"/></options></quSample>";
}

// A workspace with a round of 80 labels and the three stocks with codes
// switched on; the working folder while it lives.
class SheetCheck : public ::testing::Test
{
protected:
    quTest::TempDir dir;
    std::unique_ptr<quTest::ChangeDir> cd;
    const wxString protocol = "Protocols/Rooms/Round.xml";

    void SetUp() override
    {
        const std::string sample = quToFileText(quTest::sourceDir()) + "/sample/";
        dir.write(protocol, round80());
        for (const char* stock : {"5167 Zudiz", "5160 Air", "6570 Novatek"})
            dir.write(wxString("Paper/") + stock + ".xml",
                      withCode(quTest::readFile(sample + "Paper/" + stock + ".xml")));
        cd = std::make_unique<quTest::ChangeDir>(dir.path());
    }
    void TearDown() override { cd.reset(); }

    static quTest::CliOutput quillon(const std::vector<wxString>& args)
    {
        return quTest::cliOutput([&](const quCliIo& io) { return quCli_dispatch(args, io); });
    }

    // Exports the round (or with `extra` another job) on `stock`; the job.
    long long exportRound(const wxString& pdf, const wxString& stock, const std::vector<wxString>& extra = {})
    {
        std::vector<wxString> args{"export", "--tick", "all", "--paper", stock, pdf};
        args.insert(args.end(), extra.begin(), extra.end());
        if (extra.empty())
            args.push_back(protocol);
        const quTest::CliOutput out = quillon(args);
        EXPECT_EQ(out.status, 0) << out.err;
        quHistory history;
        const std::vector<quHistoryJob> jobs = history.query();
        return jobs.empty() ? 0 : jobs.front().id;
    }

    static quHistoryJob job(long long id)
    {
        quHistory history;
        quHistoryJob loaded;
        EXPECT_TRUE(history.loadJob(id, loaded));
        return loaded;
    }

    static quPaperValues paper(const wxString& stock)
    {
        quPaperValues values;
        EXPECT_TRUE(quPaper_loadFile("Paper/" + stock + ".xml", values));
        return values;
    }

    // The checks of a scan file, read as the command line reads it.
    static std::vector<quSheetCheck> check(const wxString& scan)
    {
        quHistory history;
        std::vector<quSheetCheck> sheets;
        wxString why;
        EXPECT_TRUE(quSheet_checkScan(scan, history, quSheet_workspaceCodeSides(), sheets, why)) << why;
        return sheets;
    }

    // Saves `image` as a scan file.
    static wxString save(const quScanImage& image, const wxString& name)
    {
        wxString why;
        EXPECT_TRUE(quTest::saveScan(image, name, why)) << why;
        return name;
    }
};

// The ID on record in cell (row, col) of sheet 1 of `job`.
wxString idAt(const quHistoryJob& job, int row, int col)
{
    for (const quHistoryLabel& l : job.labels)
        if (l.page == 1 && l.row == row && l.col == col)
            return l.sampleId;
    return wxString();
}

// The square of the code of cell (row, col).
quBox codeBox(const quPaperValues& paper, int row, int col)
{
    const quSheetLayout layout(paper);
    return layout.codeSquare(layout.cell(col, row));
}

int labelsOnSheet(const quHistoryJob& job, int sheet)
{
    int n = 0;
    for (const quHistoryLabel& l : job.labels)
        n += l.page == sheet && !l.sampleId.empty() ? 1 : 0;
    return n;
}

void expectFitOf(const quSheetFit& fit, const quTest::ScanChange& change)
{
    ASSERT_TRUE(fit.ok);
    // Within 0.01 inch and 0.1 %.
    EXPECT_NEAR(fit.offsetX, change.shiftX, 1.0);
    EXPECT_NEAR(fit.offsetY, change.shiftY, 1.0);
    EXPECT_NEAR(fit.scaleX, change.scaleX, 0.1);
    EXPECT_NEAR(fit.scaleY, change.scaleY, 0.1);
    EXPECT_NEAR(fit.rotation, change.rotation, 0.05);
    EXPECT_LT(fit.residual, 1.5);
}
} // namespace

TEST(SheetFit, FindsTheModelAndLeavesOutCodesInOtherCells)
{
    // Points of a grid moved as a printer would, two of them in other cells.
    quTest::ScanChange change;
    change.shiftX = 7.5;
    change.shiftY = -4.25;
    change.scaleX = 101.2;
    change.scaleY = 98.7;
    change.rotation = 1.1;
    quSheetFit truth;
    truth.offsetX = change.shiftX;
    truth.offsetY = change.shiftY;
    truth.scaleX = change.scaleX;
    truth.scaleY = change.scaleY;
    truth.rotation = change.rotation;
    std::vector<quScanPoint> layout, scanned;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 20; ++r)
        {
            layout.push_back({180.0 + c * 205, 75.0 + r * 50});
            scanned.push_back(truth.toScan(layout.back()));
        }
    std::swap(scanned[3], scanned[4]);
    std::vector<bool> kept;
    const quSheetFit fit = quSheet_fit(layout, scanned, 15, &kept);
    expectFitOf(fit, change);
    EXPECT_LT(fit.residual, 1e-6);
    EXPECT_EQ(fit.leftOut, 2);
    EXPECT_FALSE(kept[3]);
    EXPECT_FALSE(kept[4]);
    // And back.
    const quScanPoint back = fit.toLayout(fit.toScan({400, 600}));
    EXPECT_NEAR(back.x, 400, 1e-9);
    EXPECT_NEAR(back.y, 600, 1e-9);

    // One column of codes tells no scale across.
    std::vector<quScanPoint> column(layout.begin(), layout.begin() + 20), columnScanned(scanned.begin() + 5,
                                                                                         scanned.begin() + 20);
    column.erase(column.begin(), column.begin() + 5);
    EXPECT_FALSE(quSheet_fit(column, columnScanned).ok);
}

TEST(SheetFit, ProposalUndoesThePrinterOnTopOfTheCalibrationPrintedWith)
{
    // Printed with offset (-3, 4), scale (99, 101); the printer adds a scale
    // of 102 % / 98.5 % and moves by (6, -5): the scan shows x * 0.99 * 1.02
    // + (-3 * 1.02 + 6).
    quPaperValues printedWith;
    printedWith.use5167();
    printedWith.printOffsetX = -3;
    printedWith.printOffsetY = 4;
    printedWith.printScaleX = 99;
    printedWith.printScaleY = 101;
    quSheetFit fit;
    fit.ok = true;
    fit.scaleX = 99 * 1.02;
    fit.scaleY = 101 * 0.985;
    fit.offsetX = -3 * 1.02 + 6;
    fit.offsetY = 4 * 0.985 - 5;
    const quCalibrationProposal proposal = quSheet_proposeCalibration(fit, printedWith);
    // What undoes the printer: scale 1 / 1.02, offset -6 / 1.02.
    EXPECT_NEAR(proposal.exact[0], -6 / 1.02, 1e-9);
    EXPECT_NEAR(proposal.exact[1], 5 / 0.985, 1e-9);
    EXPECT_NEAR(proposal.exact[2], 100 / 1.02, 1e-9);
    EXPECT_NEAR(proposal.exact[3], 100 / 0.985, 1e-9);
    EXPECT_EQ(proposal.values.printOffsetX, -6);
    EXPECT_EQ(proposal.values.printOffsetY, 5);
    EXPECT_EQ(proposal.values.printScaleX, 98);
    EXPECT_EQ(proposal.values.printScaleY, 102);
    EXPECT_EQ(proposal.values.rows, printedWith.rows) << "the layout stays as it is";
    ASSERT_EQ(proposal.notes.size(), 4u) << "every value was rounded";
    EXPECT_NE(proposal.notes[2].Find("98.04 % rounded to 98"), wxNOT_FOUND) << proposal.notes[2];

    EXPECT_TRUE(proposal.refused.empty()) << proposal.refused;

    // Nothing no printer does is proposed, and no value is held at the end
    // of its range: the proposal keeps the calibration printed with and
    // says why.
    struct Case
    {
        double offsetX, scaleX, scaleY, rotation;
        const char* says;
    };
    const Case cases[] = {
        {120, 99 * 1.02, 101 * 0.985, 0, "Print Offset X would be -120.65 (1/100 inch), beyond what a paper file "
                                         "holds (-100 to 100)"},
        {6, 70, 101 * 0.985, 0, "at 70.7 % x 98.5 % of its size, which no printer does"},
        {6, -99 * 1.02, 101 * 0.985, 0, "the scan is mirrored"},
        {6, 99 * 1.02, 101 * 0.985, 90, "the sheet lies turned a quarter turn clockwise (90 degrees) on the scan"},
        {6, 99 * 1.02, 101 * 0.985, -179.5, "the sheet lies upside down (turned 180 degrees) on the scan"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.says);
        quSheetFit odd = fit;
        odd.offsetX = c.offsetX;
        odd.scaleX = c.scaleX;
        odd.scaleY = c.scaleY;
        odd.rotation = c.rotation;
        const quCalibrationProposal refused = quSheet_proposeCalibration(odd, printedWith);
        EXPECT_NE(refused.refused.Find(c.says), wxNOT_FOUND) << refused.refused;
        EXPECT_TRUE(refused.values == printedWith) << "nothing is proposed";
        EXPECT_TRUE(refused.notes.empty());
    }
}

TEST(SheetFit, CalibrationCodesAreNeverSampleIds)
{
    for (int i = 0; i < 50; ++i)
    {
        const std::string code = quSampleId::makeCalibrationCode();
        EXPECT_EQ(code.size(), static_cast<size_t>(quSampleId::LENGTH));
        EXPECT_TRUE(quSampleId::isCalibrationCode(code)) << code;
        EXPECT_EQ(quSampleId::shapeOf(wxString(code)), quSampleId::Shape::NOT_AN_ID) << code;
        EXPECT_FALSE(quSampleId::isCalibrationCode(quSampleId::make()));
    }
}

// What the printer and scanner did, and the scan it makes.
struct ScanCase
{
    const char* stock;
    double dpi;
    const char* file;
    quTest::ScanChange change;
};

// Every change keeps every code on the sheet: the turn is about the top
// left corner, so a turn one way goes with a shift the other way.
const ScanCase kScanCases[] = {
    {"5167 Zudiz", 150, "as-exported.png", {}},
    {"5167 Zudiz", 150, "moved.jpg", {8, -6, 101.5, 98.5, 1.5, 0, 12}},
    {"5160 Air", 150, "turned-back.png", {-10, 5, 98, 102, -1.2, 1, 8}},
    {"6570 Novatek", 300, "large.jpg", {6, 10, 102, 99, 0.8, 1, 10}},
    {"5167 Zudiz", 300, "blurred.png", {-10, -10, 99.2, 100.7, -1.5, 2, 6}},
};

TEST_F(SheetCheck, EveryLabelFoundAndTheFitFindsWhatWasDone)
{
    for (const ScanCase& c : kScanCases)
    {
        SCOPED_TRACE(wxString::Format("%s at %.0f dpi, %s", c.stock, c.dpi, c.file).ToStdString());
        const wxString pdf = wxString(c.stock) + ".pdf";
        const long long id = exportRound(pdf, c.stock);
        ASSERT_GT(id, 0);
        const wxString scan = save(quTest::changed(quTest::renderPage(pdf, c.dpi), c.dpi, c.change), c.file);
        const std::vector<quSheetCheck> sheets = check(scan);
        ASSERT_EQ(sheets.size(), 1u);
        const quSheetCheck& sheet = sheets[0];
        EXPECT_EQ(sheet.problem, "");
        EXPECT_EQ(sheet.job, id);
        EXPECT_EQ(sheet.sheet, 1);
        EXPECT_EQ(sheet.paperName, c.stock);
        EXPECT_FALSE(sheet.calibration);
        EXPECT_EQ(sheet.count(quCheckedLabel::FOUND), labelsOnSheet(job(id), 1));
        EXPECT_TRUE(sheet.holdsItsLabels());
        for (const quCheckedLabel& l : sheet.labels)
            EXPECT_EQ(l.status, quCheckedLabel::FOUND) << l.id << " " << l.row << "," << l.col;
        expectFitOf(sheet.fit, c.change);
    }
}

TEST_F(SheetCheck, MissingForeignSwappedVoidedAndTwiceReadLabelsAreTold)
{
    const wxString stock = "5167 Zudiz";
    const long long first = exportRound("first.pdf", stock);
    const long long second = exportRound("second.pdf", stock);
    ASSERT_GT(second, first);
    const quHistoryJob a = job(first), b = job(second);
    const quPaperValues p = paper(stock);
    const double dpi = 150;
    quScanImage image = quTest::renderPage("first.pdf", dpi);
    const quScanImage other = quTest::renderPage("second.pdf", dpi);

    // Row 3, column 1 blanked; row 6, column 2 covered by the label of the
    // other job; rows 9 and 10 of column 3 swapped; row 13 of column 4
    // covered by a copy of row 12 (read twice); row 1 of column 2 voided.
    quTest::fillBox(image, dpi, codeBox(p, 2, 0), 255);
    quTest::copyBox(other, image, dpi, codeBox(p, 5, 1));
    quTest::swapBoxes(image, dpi, codeBox(p, 8, 2), codeBox(p, 9, 2));
    quScanImage copied = image;
    quTest::swapBoxes(copied, dpi, codeBox(p, 11, 3), codeBox(p, 12, 3));
    quTest::copyBox(copied, image, dpi, codeBox(p, 12, 3));
    {
        quHistory history;
        quHistorySample voided;
        ASSERT_EQ(history.voidSample(idAt(a, 0, 1), "plate dropped", voided), quHistory::VoidResult::VOIDED);
    }
    const quTest::ScanChange change{5, -4, 100.5, 99.6, 0.5, 0, 6};
    const wxString scan = save(quTest::changed(image, dpi, change), "defects.png");

    const std::vector<quSheetCheck> sheets = check(scan);
    ASSERT_EQ(sheets.size(), 1u);
    const quSheetCheck& sheet = sheets[0];
    EXPECT_EQ(sheet.job, first);
    EXPECT_FALSE(sheet.holdsItsLabels());
    using V = std::vector<wxString>;
    EXPECT_EQ(sheet.ids(quCheckedLabel::MISSING), (V{idAt(a, 2, 0), idAt(a, 5, 1), idAt(a, 12, 3)}));
    EXPECT_EQ(sheet.ids(quCheckedLabel::DUPLICATE), V{idAt(a, 11, 3)});
    const V foreign = sheet.ids(quCheckedLabel::FOREIGN);
    EXPECT_EQ(foreign.size(), 2u);
    std::map<wxString, const quCheckedLabel*> byId;
    for (const quCheckedLabel& l : sheet.labels)
        if (l.status != quCheckedLabel::DUPLICATE)
            byId[l.id] = &l;
    ASSERT_TRUE(byId.count(idAt(b, 5, 1)));
    EXPECT_EQ(byId[idAt(b, 5, 1)]->status, quCheckedLabel::FOREIGN);
    EXPECT_EQ(byId[idAt(b, 5, 1)]->why, wxString::Format("of job %lld, sheet 1", second));
    EXPECT_EQ(byId[idAt(b, 5, 1)]->row, 5);
    ASSERT_TRUE(byId.count(idAt(a, 0, 1)));
    EXPECT_EQ(byId[idAt(a, 0, 1)]->why, "voided");
    for (const int row : {8, 9})
    {
        const quCheckedLabel& swapped = *byId[idAt(a, row, 2)];
        EXPECT_EQ(swapped.status, quCheckedLabel::WRONG_CELL);
        EXPECT_EQ(swapped.recordedRow, row);
        EXPECT_EQ(swapped.row, row == 8 ? 9 : 8);
        EXPECT_EQ(swapped.col, 2);
    }
    // Three missing, two swapped, one voided.
    EXPECT_EQ(sheet.count(quCheckedLabel::FOUND), labelsOnSheet(a, 1) - 6);
    // The fit leaves the swapped codes and the copy out and finds the change
    // all the same.
    expectFitOf(sheet.fit, change);
    EXPECT_EQ(sheet.fit.leftOut, 3);

    // The same for scripts: every list, the fit's keys, exit status 1.
    const quTest::CliOutput out = quillon({"verify", "--json", scan});
    EXPECT_EQ(out.status, 1) << out.err;
    const json line = json::parse(out.out);
    EXPECT_EQ(line["job"], first);
    EXPECT_EQ(line["missing"].size(), 3u);
    EXPECT_EQ(line["wrong_cell"].size(), 2u);
    EXPECT_EQ(line["foreign"].size(), 2u);
    EXPECT_EQ(line["duplicates"], json::array({quToFileText(idAt(a, 11, 3))}));
    EXPECT_EQ(line["found"].size(), static_cast<size_t>(labelsOnSheet(a, 1) - 6));
    EXPECT_NEAR(line["offset_x"].get<double>(), 5, 1);
    EXPECT_NEAR(line["scale_y"].get<double>(), 99.6, 0.1);
    for (const char* key : {"offset_y", "scale_x", "rotation", "residual"})
        EXPECT_TRUE(line.contains(key)) << key;
}

TEST_F(SheetCheck, ExitStatusesOfVerify)
{
    const long long id = exportRound("round.pdf", "5167 Zudiz");
    ASSERT_GT(id, 0);
    const quScanImage page = quTest::renderPage("round.pdf", 150);
    save(page, "clean.png");
    quScanImage blanked = page;
    quTest::fillBox(blanked, 150, codeBox(paper("5167 Zudiz"), 0, 0), 255);
    save(blanked, "blanked.png");
    quScanImage white = page;
    std::fill(white.gray.begin(), white.gray.end(), 255);
    save(white, "white.png");
    quScanImage tiny;
    tiny.width = tiny.height = 1;
    tiny.gray = {0};
    save(tiny, "tiny.png");
    dir.write("notes.png", "these are notes, not an image\n");

    struct Call
    {
        std::vector<wxString> args;
        int status;
        const char* says; // on stdout for 0 and 1, on stderr for 2
    };
    const Call calls[] = {
        {{"verify", "clean.png"}, 0, "as printed"},
        {{"verify", "round.pdf"}, 0, "as printed"},
        {{"verify", "blanked.png"}, 1, "missing"},
        {{"verify", "white.png"}, 1, "no sample code could be read"},
        {{"verify", "clean.png", "white.png"}, 1, "as printed"},
        {{"verify", "tiny.png"}, 2, ""},
        {{"verify", "notes.png"}, 2, "cannot read the scan notes.png"},
        {{"verify", "no-such-scan.png"}, 2, "cannot read the scan no-such-scan.png"},
        {{"verify"}, 2, "no scan to check"},
        {{"verify", "--apply", "clean.png"}, 2, "--apply writes what --calibrate proposes"},
        {{"verify", "--calibrate", "clean.png", "blanked.png"}, 2, "--calibrate takes one scan"},
    };
    for (const Call& call : calls)
    {
        wxString typed;
        for (const wxString& a : call.args)
            typed += a + " ";
        SCOPED_TRACE(typed.ToStdString());
        const quTest::CliOutput out = quillon(call.args);
        EXPECT_EQ(out.status, call.status) << out.out << out.err;
        EXPECT_NE((call.status == 2 ? out.err : out.out).find(call.says), std::string::npos) << out.out << out.err;
    }
    const quTest::CliOutput tinyOut = quillon({"verify", "tiny.png"});
    EXPECT_NE(tinyOut.out.find("too small for a sheet"), std::string::npos) << tinyOut.out;
}

TEST_F(SheetCheck, CalibrationSheetProposalPutsTheNextSheetInPlace)
{
    const wxString stock = "5160 Air";
    // Codes off in this paper file: the calibration sheet has them anyway.
    dir.write("Paper/5160 Air.xml", quTest::readFile(quTest::sourceDir() + "/sample/Paper/5160 Air.xml"));
    const double dpi = 150;
    // The printer's own error, the same on every sheet: an offset that the
    // paper file's hundredths of an inch undo (7 / 1.013 and 9 / 0.988 of
    // them), so that what is left after the calibration is the fit's own
    // error, not the rounding to the paper file's unit (up to half a
    // hundredth, times the scale).
    const quTest::ScanChange printer{7 * 1.013, -9 * 0.988, 101.3, 98.8, 0.4, 1, 8};

    struct Round
    {
        quSheetFit fit;
        json line;
    };
    auto printAndScan = [&](const wxString& name) {
        Round round;
        const quTest::CliOutput exported =
            quillon({"export", "--calibration-sheet", "--paper", stock, name + ".pdf"});
        EXPECT_EQ(exported.status, 0) << exported.err;
        EXPECT_NE(exported.out.find("calibration sheet of 30 cells"), std::string::npos) << exported.out;
        save(quTest::changed(quTest::renderPage(name + ".pdf", dpi), dpi, printer), name + ".png");
        const std::vector<quSheetCheck> sheets = check(name + ".png");
        EXPECT_EQ(sheets.size(), 1u);
        if (sheets.empty())
            return round;
        EXPECT_TRUE(sheets[0].calibration);
        EXPECT_TRUE(sheets[0].holdsItsLabels());
        EXPECT_EQ(sheets[0].count(quCheckedLabel::FOUND), 30);
        round.fit = sheets[0].fit;
        const quTest::CliOutput verified = quillon({"verify", "--calibrate", "--apply", "--json", name + ".png"});
        EXPECT_EQ(verified.status, 0) << verified.err;
        round.line = json::parse(verified.out);
        return round;
    };

    const Round before = printAndScan("calibration-1");
    expectFitOf(before.fit, printer);
    EXPECT_EQ(before.line["calibration_sheet"], true);
    EXPECT_EQ(before.line["printed_with"]["print_scale_x"], 100);
    const quPaperValues applied = paper(stock);
    EXPECT_EQ(applied.printOffsetX, -7);
    EXPECT_EQ(applied.printOffsetY, 9);
    EXPECT_EQ(applied.printScaleX, std::lround(100 / 1.013));
    EXPECT_EQ(applied.printScaleY, std::lround(100 / 0.988));
    EXPECT_EQ(before.line["proposed"]["print_offset_x"], applied.printOffsetX);
    EXPECT_EQ(before.line["applied"], true);
    EXPECT_EQ(applied.barcode, 0) << "the paper file keeps its other values";

    // Printed again with the calibration applied, by the same printer: the
    // labels now lie where the paper file puts them, within the paper
    // file's hundredth of an inch, at whole percents of scale.
    const Round after = printAndScan("calibration-2");
    ASSERT_TRUE(after.fit.ok);
    EXPECT_LT(std::abs(after.fit.offsetX), 0.5);
    EXPECT_LT(std::abs(after.fit.offsetY), 0.5);
    EXPECT_NEAR(after.fit.scaleX, 100, 0.5);
    EXPECT_NEAR(after.fit.scaleY, 100, 0.5);
    EXPECT_EQ(after.line["printed_with"]["print_offset_x"], applied.printOffsetX);
    // The proposal from the calibrated sheet keeps the calibration.
    EXPECT_EQ(paper(stock).printOffsetX, applied.printOffsetX);
    EXPECT_EQ(paper(stock).printScaleY, applied.printScaleY);
}

// A calibration sheet laid on the scanner a quarter or half turn round is
// checked and fitted on the scan turned back, and its proposal is the
// upright sheet's. A scan no printer can have made -- mirrored, at a size far
// from the sheet's, or moved beyond what a paper file holds -- gets no
// proposal: exit 2 with the reason, the paper file untouched.
TEST_F(SheetCheck, ATurnedOrImplausibleCalibrationScanIsTurnedBackOrRefused)
{
    const wxString stock = "5160 Air";
    const std::string plain = quTest::readFile(quTest::sourceDir() + "/sample/Paper/5160 Air.xml");
    dir.write("Paper/5160 Air.xml", plain);
    const double dpi = 150;
    const quTest::ScanChange printer{7 * 1.013, -9 * 0.988, 101.3, 98.8, 0.4, 1, 8};
    ASSERT_EQ(quillon({"export", "--calibration-sheet", "--paper", stock, "cal.pdf"}).status, 0);
    const quScanImage page = quTest::renderPage("cal.pdf", dpi);
    const quScanImage printed = quTest::changed(page, dpi, printer);

    for (int quarters : {0, 1, 2, 3})
    {
        SCOPED_TRACE(quarters);
        dir.write("Paper/5160 Air.xml", plain);
        const wxString name = wxString::Format("turned-%d.png", quarters);
        save(quTest::turnedOnScanner(printed, quarters), name);
        const quTest::CliOutput out = quillon({"verify", "--calibrate", "--apply", "--json", name});
        ASSERT_EQ(out.status, 0) << out.out << out.err;
        const json line = json::parse(out.out);
        EXPECT_EQ(line.value("turned", 0), quarters * 90);
        EXPECT_EQ(line["found"].size(), 30u);
        EXPECT_NEAR(line["rotation"].get<double>(), 0.4, 0.05);
        const quPaperValues applied = paper(stock);
        EXPECT_EQ(applied.printOffsetX, -7);
        EXPECT_EQ(applied.printOffsetY, 9);
        EXPECT_EQ(applied.printScaleX, std::lround(100 / 1.013));
        EXPECT_EQ(applied.printScaleY, std::lround(100 / 0.988));
    }
    const quTest::CliOutput told = quillon({"verify", "turned-1.png"});
    EXPECT_NE(told.out.find("the sheet lies turned a quarter turn clockwise (90 degrees) on the scan: checked "
                            "turned back"),
              std::string::npos)
        << told.out;

    struct Refused
    {
        const char* name;
        quScanImage scan;
        const char* says;
    };
    quTest::ScanChange small = printer;
    small.scaleX = small.scaleY = 85;
    quTest::ScanChange far = printer;
    far.shiftX = 115;
    const Refused refused[] = {
        {"mirrored.png", quTest::mirrored(printed), "the scan is mirrored"},
        {"small.png", quTest::changed(page, dpi, small), "which no printer does"},
        {"far.png", quTest::changed(page, dpi, far), "Print Offset X would be -1"},
    };
    for (const Refused& r : refused)
    {
        SCOPED_TRACE(r.name);
        dir.write("Paper/5160 Air.xml", plain);
        save(r.scan, r.name);
        for (bool asJson : {false, true})
        {
            std::vector<wxString> args{"verify", "--calibrate", "--apply", r.name};
            if (asJson)
                args.insert(args.begin() + 1, "--json");
            const quTest::CliOutput out = quillon(args);
            EXPECT_EQ(out.status, 2) << out.out << out.err;
            EXPECT_NE(out.err.find("quillon verify: no calibration of \"5160 Air\": "), std::string::npos) << out.err;
            EXPECT_NE(out.err.find(r.says), std::string::npos) << out.err;
            EXPECT_EQ(out.out.find("Wrote"), std::string::npos) << out.out;
            EXPECT_EQ(quTest::readFile(dir.file("Paper/5160 Air.xml")), plain) << "the paper file is not written";
        }
    }
}

// A scan file cut short (a copy that stopped, a damaged card) is a scan
// that cannot be read, said so: never a sheet with labels missing.
TEST_F(SheetCheck, AScanCutShortIsSaidSo)
{
    ASSERT_GT(exportRound("round.pdf", "5167 Zudiz"), 0);
    const quScanImage page = quTest::renderPage("round.pdf", 150);
    for (const char* name : {"whole.jpg", "whole.png"})
    {
        SCOPED_TRACE(name);
        save(page, name);
        const std::string bytes = quTest::readFile(dir.file(name));
        const wxString cut = wxString("cut-") + name;
        dir.write(cut, bytes.substr(0, bytes.size() * 6 / 10));
        const quTest::CliOutput whole = quillon({"verify", name});
        EXPECT_EQ(whole.status, 0) << whole.out << whole.err;
        const quTest::CliOutput out = quillon({"verify", cut});
        EXPECT_EQ(out.status, 2) << out.out << out.err;
        EXPECT_NE(out.err.find("cannot read the scan " + cut.ToStdString() + ": the file is cut short"),
                  std::string::npos)
            << out.err;
        EXPECT_EQ(out.out.find("missing"), std::string::npos) << out.out;
    }
}

// A code on the sheet whose check character does not match is "mistyped",
// in the words history --id uses for a typed one; a code that is no ID at
// all is "not a sample ID".
TEST_F(SheetCheck, AMistypedCodeIsCalledSoAsTheHistoryCallsIt)
{
    const wxString stock = "5160 Air";
    const long long id = exportRound("round.pdf", stock);
    ASSERT_GT(id, 0);
    const quPaperValues p = paper(stock);
    const double dpi = 300;
    quScanImage image = quTest::renderPage("round.pdf", dpi);
    std::string mistyped(idAt(job(id), 0, 0).utf8_str());
    ASSERT_EQ(mistyped.size(), 11u);
    size_t at = 0;
    while (at + 1 < mistyped.size() && mistyped[at] == mistyped[at + 1])
        ++at;
    std::swap(mistyped[at], mistyped[at + 1]);
    ASSERT_EQ(quSampleId::shapeOf(mistyped), quSampleId::Shape::WRONG_CHECK);
    // The codes of cells (1, 1) and (2, 1) drawn over with other texts.
    const std::pair<std::string, int> codes[] = {{mistyped, 0}, {"NOT-AN-ID", 1}};
    for (const auto& [text, row] : codes)
    {
        quCodeSymbol symbol;
        ASSERT_TRUE(quCode_dataMatrix(text, symbol));
        const quBox square = codeBox(p, row, 0);
        quTest::fillBox(image, dpi, square, 255);
        for (const quBox& module : quCode_place(symbol, square))
            quTest::fillBox(image, dpi, module, 0);
    }
    save(image, "mistyped.png");
    const quTest::CliOutput out = quillon({"verify", "--json", "mistyped.png"});
    EXPECT_EQ(out.status, 1) << out.err;
    const json line = json::parse(out.out);
    std::map<std::string, std::string> why;
    for (const json& l : line["labels"])
        if (l["status"] == "foreign")
            why[l["id"].get<std::string>()] = l.value("why", "");
    ASSERT_EQ(why.size(), 2u) << out.out;
    const std::string typed(quHistory_idProblem(mistyped).utf8_str());
    EXPECT_EQ(why[mistyped], "mistyped: its check character does not match (a character is wrong or two are swapped)");
    EXPECT_NE(typed.find(why[mistyped]), std::string::npos) << typed;
    EXPECT_EQ(why["NOT-AN-ID"].rfind("not a sample ID", 0), 0u) << why["NOT-AN-ID"];
}
