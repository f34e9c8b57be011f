#include <map>
#include <set>
#include <string>
#include <tuple>

#include <gtest/gtest.h>

#include "cli/quCliJob.h"
#include "core/quText.h"
#include "history/quHistory.h"
#include "labels/quSheetLayout.h"
#include "quCliOutput.h"
#include "quTestSupport.h"
#include "scan/quScan.h"

// Sample codes on printed labels: a PDF of the sample workspace's round on
// each stock, drawn at 150 and 300 dots per inch, holds a code in every
// cell with a label, and each code reads as the ID the print history names
// for the label in that cell.

namespace
{
// page, row, col (from 0), sample ID
using Placed = std::tuple<int, int, int, std::string>;

std::string withCode(const std::string& paper)
{
    const size_t end = paper.rfind("</quPaper>");
    return paper.substr(0, end) + "<barcode val=\"1\" /></quPaper>\n";
}

// Exports the round of `protocol` on `paper` in the working folder; the job
// number.
long long exportRound(const wxString& pdf, const wxString& paper, const wxString& protocol)
{
    quCliJobArgs args;
    wxString error;
    EXPECT_TRUE(quCli_parseJob(quCliAction::EXPORT, {"--tick", "all", "--paper", paper, pdf, protocol}, args, error))
        << error;
    quCliJobReport report;
    const quTest::CliOutput out = quTest::cliOutput([&](const quCliIo& io) { return quCli_runJob(args, report, io); });
    EXPECT_EQ(out.status, quCLI_OK) << out.err;
    return report.historyJob;
}
} // namespace

TEST(SampleCodes, EveryCodeReadsAsTheIdOnRecordForItsCell)
{
    quTest::TempDir dir;
    const std::string sample = std::string(quTest::sourceDir().utf8_str()) + "/sample/";
    const wxString protocol = "Protocols/Grade B Corridor/Corridor B1.xml";
    dir.write(protocol, quTest::readFile(sample + quToFileText(protocol)));
    for (const char* stock : {"5167 Zudiz", "5160 Air", "6570 Novatek"})
        dir.write(wxString("Paper/") + stock + ".xml",
                  withCode(quTest::readFile(sample + "Paper/" + stock + ".xml")));
    quTest::ChangeDir in(dir.path());

    for (const char* stock : {"5167 Zudiz", "5160 Air", "6570 Novatek"})
    {
        SCOPED_TRACE(stock);
        const wxString pdf = wxString(stock) + ".pdf";
        const long long id = exportRound(pdf, stock, protocol);
        ASSERT_GT(id, 0);
        quHistory history;
        quHistoryJob job;
        ASSERT_TRUE(history.loadJob(id, job));
        std::set<Placed> recorded;
        std::set<std::string> ids;
        for (const quHistoryLabel& l : job.labels)
            if (!l.sampleId.empty())
            {
                recorded.insert({l.page, l.row, l.col, std::string(l.sampleId.utf8_str())});
                ids.insert(std::string(l.sampleId.utf8_str()));
            }
        ASSERT_FALSE(recorded.empty());
        EXPECT_EQ(ids.size(), recorded.size()) << "every label has an ID of its own";

        quPaperValues paper;
        ASSERT_TRUE(quPaper_loadFile(wxString("Paper/") + stock + ".xml", paper));
        const quSheetLayout layout(paper);
        for (double dpi : {150.0, 300.0})
        {
            SCOPED_TRACE(dpi);
            std::vector<quScanImage> pages;
            wxString why;
            ASSERT_TRUE(quScan_load(pdf, pages, why, dpi)) << why;
            std::set<Placed> read;
            for (size_t p = 0; p < pages.size(); ++p)
                // The symbol without its quiet zone: 16 of 18 modules.
                for (const quScanSymbol& symbol : quScan_decode(pages[p], quPaper_codeSide(paper) / 100.0 * dpi * 16 / 18))
                {
                    // The cell the symbol's centre lies in.
                    const quScanPoint c = symbol.centre();
                    const double x = c.x / dpi * 100, y = c.y / dpi * 100;
                    int found = 0;
                    for (int col = 0; col < layout.cols(); ++col)
                        for (int row = 0; row < layout.rows(); ++row)
                        {
                            const quRect& cell = layout.cell(col, row);
                            if (x >= cell.x && x < cell.x + cell.width && y >= cell.y && y < cell.y + cell.height)
                            {
                                read.insert({static_cast<int>(p) + 1, row, col, symbol.text});
                                ++found;
                            }
                        }
                    EXPECT_EQ(found, 1) << symbol.text << " at " << x << "," << y;
                }
            EXPECT_EQ(read, recorded);
        }
    }
}
