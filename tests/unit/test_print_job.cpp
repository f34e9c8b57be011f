#include <map>
#include <tinyxml.h>
#include <tuple>

#include <gtest/gtest.h>

#include "labels/quPrintM.h"
#include "labels/quLabelPainter.h"
#include "job/quJob.h"
#include "core/quSha256.h"
#include "core/quText.h"
#include "quPlainPainter.h"
#include "quTestSupport.h"

// What the history keeps of a printout: labels with the sheet and cell the
// printout draws them in, and the paper values by key.

namespace
{
void fill(quPrintM& list, int n)
{
    list.reset();
    for (int i = 0; i < n; ++i)
    {
        quPrint label;
        for (int line = 0; line < quPrint::LINES; ++line)
        {
            label.setLineLeft(line, wxString::Format("L%d.%d", i, line));
            label.setLineRight(line, wxString::Format("R%d.%d", i, line));
        }
        label.setDate(wxString::Format("D%d", i));
        list.append(label);
    }
}

using Recorder = quTest::RecordingPainter;
using quTest::startsIn;
} // namespace

// Every recorded label sits in the sheet and cell where the printout draws
// its texts, for first cells anywhere on the sheet.
TEST(PrintJob, LabelsKeepTheCellsThePrintoutDrawsThemIn)
{
    struct Case { int labels; int offsetX; int offsetY; int pages; };
    const Case cases[] = {{81, 0, 0, 2}, {81, 0, 1, 2}, {70, 1, 0, 2}, {3, 3, 19, 2}, {200, 2, 7, 4}, {1, 0, 0, 1}};
    for (const Case& c : cases)
    {
        quPaperValues paper;
        paper.use5167();
        paper.labelLines = 6;
        paper.offsetX = c.offsetX;
        paper.offsetY = c.offsetY;
        quPrintM list;
        fill(list, c.labels);
        const quHistoryJob job = quPrintJob_make(list, paper, quDATE_SW);
        EXPECT_EQ(job.pages, c.pages);
        EXPECT_EQ(job.firstCol, c.offsetX);
        EXPECT_EQ(job.firstRow, c.offsetY);
        EXPECT_EQ(job.dateOrient, quDATE_SW);
        ASSERT_EQ(job.labels.size(), static_cast<size_t>(c.labels));
        EXPECT_EQ(job.labelCount, c.labels);

        // Where the printout draws each label's first text.
        const quSheetLayout layout(paper);
        std::map<wxString, std::tuple<int, int, int>> drawn;
        for (int page = 0; page < job.pages; ++page)
        {
            Recorder rec;
            quSheet_drawLabels(rec, layout, list, {page, c.offsetX, c.offsetY, 6, quDATE_SW});
            for (const quFittedText& t : rec.texts)
                for (int col = 0; col < layout.cols(); ++col)
                    for (int row = 0; row < layout.rows(); ++row)
                        if (t.line == 0 && startsIn(t, layout.textRect(layout.cell(col, row))))
                            drawn[t.text] = std::make_tuple(page + 1, row, col);
        }
        for (int i = 0; i < c.labels; ++i)
        {
            const quHistoryLabel& l = job.labels[i];
            EXPECT_EQ(l.seq, i + 1);
            EXPECT_EQ(l.left[3], wxString::Format("L%d.3", i));
            EXPECT_EQ(l.right[5], wxString::Format("R%d.5", i));
            EXPECT_EQ(l.date, wxString::Format("D%d", i));
            const auto at = drawn.find(l.left[0]);
            ASSERT_NE(at, drawn.end()) << "label " << i;
            EXPECT_EQ(std::make_tuple(l.page, l.row, l.col), at->second) << "label " << i << " offsets "
                                                                          << c.offsetX << "," << c.offsetY;
        }
    }
}

TEST(PrintJob, PaperValuesByKeyAndBack)
{
    quPaperValues paper;
    paper.use6570();
    paper.offsetX = 2;
    paper.offsetY = 5;
    paper.printOffsetX = 10;
    paper.printOffsetY = -5;
    paper.printScaleX = 101;
    const std::vector<quHistoryPaperValue> values = quPrintJob_paper(paper);
    // The fifteen, the four of the calibration and the three of the code.
    ASSERT_EQ(values.size(), 22u);
    EXPECT_EQ(values[0].key, "page_1_col_offset");
    EXPECT_EQ(values[0].value, 2);
    EXPECT_EQ(values[14].key, "cols");
    EXPECT_EQ(values[14].value, 4);
    // The printer calibration after the fifteen, by its paper-file keys.
    EXPECT_EQ(values[15].key, "print_offset_x");
    EXPECT_EQ(values[15].value, 10);
    EXPECT_EQ(values[16].key, "print_offset_y");
    EXPECT_EQ(values[16].value, -5);
    EXPECT_EQ(values[17].key, "print_scale_x");
    EXPECT_EQ(values[17].value, 101);
    EXPECT_EQ(values[18].key, "print_scale_y");
    EXPECT_EQ(values[18].value, 100);
    // The sample code after them, off here: a scan of the sheet finds its
    // codes' size and place from the record.
    EXPECT_EQ(values[19].key, "barcode");
    EXPECT_EQ(values[19].value, 0);
    EXPECT_EQ(values[20].key, "barcode_size");
    EXPECT_EQ(values[21].key, "barcode_side");

    quHistoryJob job;
    job.paper = values;
    job.paper.push_back({"calibration_scale_x", 101});
    EXPECT_EQ(quPrintJob_paperValues(job), paper);
    job.paper.erase(job.paper.begin() + 13); // no "rows"
    quPaperValues missing = paper;
    missing.rows = 0;
    EXPECT_EQ(quPrintJob_paperValues(job), missing);

    // A job recorded before the calibration was kept was printed without
    // one; a value out of its range is held at its end, as in a paper file.
    quHistoryJob older;
    older.paper = quPrintJob_paper(paper);
    older.paper.resize(15);
    EXPECT_FALSE(quPrintJob_paperValues(older).isCalibrated());
    older.paper.push_back({"print_scale_y", 500});
    older.paper.push_back({"print_offset_x", -1000});
    EXPECT_EQ(quPrintJob_paperValues(older).printScaleY, 120);
    EXPECT_EQ(quPrintJob_paperValues(older).printOffsetX, -100);
}

TEST(PrintJob, RecordedLabelsPrintAgainAsTheyWere)
{
    quPaperValues paper;
    paper.use5160();
    quPrintM list;
    fill(list, 7);
    const quHistoryJob job = quPrintJob_make(list, paper, quDATE_NE);
    quPrintM again;
    quPrintJob_appendLabels({job.labels.begin() + 2, job.labels.begin() + 5}, again);
    ASSERT_EQ(again.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(*again.get(i) == *list.get(i + 2)) << i;
}

// A job of the document names the protocol file relative to the workspace
// with the digest of its bytes, and keeps the options as the protocol's
// "options" element, which reads back to the same stored options.
// A reprint is laid out on the paper the job was printed on, and that
// paper's printer calibration goes with it and onto the reprint's record.
TEST(PrintJob, ReprintKeepsTheOriginalsPrinterCalibration)
{
    quPaperValues paper;
    paper.use5160();
    paper.printOffsetX = 10;
    paper.printOffsetY = -5;
    paper.printScaleX = 101;
    paper.printScaleY = 99;
    quPrintM list;
    fill(list, 7);
    const quHistoryJob original = quPrintJob_make(list, paper, quDATE_NE);

    quJob again;
    wxString why;
    ASSERT_TRUE(quJob::reprint(original, {2, 3}, 1, 2, again, why)) << why;
    ASSERT_TRUE(again.makeLabels(why)) << why;
    const quPaperValues laidOut = again.paper();
    EXPECT_EQ(laidOut.printOffsetX, 10);
    EXPECT_EQ(laidOut.printOffsetY, -5);
    EXPECT_EQ(laidOut.printScaleX, 101);
    EXPECT_EQ(laidOut.printScaleY, 99);
    EXPECT_EQ(laidOut.offsetY, 1);
    EXPECT_EQ(laidOut.offsetX, 2);

    const quHistoryJob reprint = again.record(quPdfOutput("again.pdf"));
    EXPECT_EQ(quPrintJob_paperValues(reprint), laidOut);
    std::map<wxString, int> keys;
    for (const quHistoryPaperValue& v : reprint.paper)
        ++keys[v.key];
    EXPECT_EQ(keys.size(), 22u) << "the fifteen values, the calibration and the sample code";
    for (const auto& key : keys)
        EXPECT_EQ(key.second, 1) << key.first << " is on record more than once";
}

TEST(PrintJob, DocumentJobNamesProtocolDigestAndOptions)
{
    quTest::TempDir dir;
    const std::string content = "<quSample><quSurface0><line0 val=\"S1\"/><check val=\"1\"/></quSurface0></quSample>";
    const wxString file = dir.write("Protocols/Water System/Loop 1.xml", content);
    quJobProtocol protocol;
    protocol.path = file;
    quFileStamp stamp;
    wxString why;
    ASSERT_TRUE(protocol.document.load(file, &why, &stamp)) << why;
    protocol.document.setFile(file, stamp);
    quOptions& options = protocol.document.options;
    options.noDay = true;
    options.extra = true;
    options.extraAirs = 3;
    options.link0 = "Protocols/B & C/<x>.xml";
    options.paperChoice = "5160 Air";
    options.dateOrient = quDATE_SE;
    quPaperValues paper;
    paper.use5160();
    std::vector<quJobProtocol> protocols;
    protocols.push_back(protocol);
    quJob job = quJob::ofDocuments(protocols, paper, "5160 Air", quDATE_SE);
    ASSERT_TRUE(job.makeLabels(why)) << why;

    const quHistoryJob rec = job.record(quPdfOutput("round.pdf"), dir.path());
    EXPECT_EQ(rec.protocol, "Protocols/Water System/Loop 1.xml");
    quSha256 sha;
    sha.update(content);
    EXPECT_EQ(rec.protocolSha256, sha.finishHex());
    ASSERT_EQ(rec.protocols.size(), 1u);
    EXPECT_EQ(rec.protocols[0].sha256, rec.protocolSha256);
    EXPECT_EQ(rec.paperName, "5160 Air");
    EXPECT_EQ(rec.dateOrient, quDATE_SE);
    EXPECT_EQ(rec.labels.size(), 4u) << "the surface and three extra air plates";
    EXPECT_TRUE(rec.options.StartsWith("<options>")) << rec.options;

    TiXmlDocument doc;
    doc.Parse(("<quSample>" + quToFileText(rec.options) + "</quSample>").c_str());
    quOptions back;
    ASSERT_TRUE(back.readXml(doc.RootElement()));
    EXPECT_TRUE(back.noDay);
    EXPECT_TRUE(back.extra);
    EXPECT_EQ(back.extraAirs, 3);
    EXPECT_EQ(back.link0, "Protocols/B & C/<x>.xml");
    EXPECT_EQ(back.paperChoice, "5160 Air");

    // A protocol never saved: no file, no digest.
    std::vector<quJobProtocol> unsavedProtocols(1);
    quSurfaceM& surfaces = unsavedProtocols[0].document.list<quSurfaceM>(0);
    surfaces.setSurface(0, "S1", "", "", "", "", "", false, false);
    surfaces.setCheck(0, true);
    quJob unsavedJob = quJob::ofDocuments(unsavedProtocols, paper, "5160 Air", quDATE_SE);
    ASSERT_TRUE(unsavedJob.makeLabels(why)) << why;
    const quHistoryJob unsaved = unsavedJob.record(quPdfOutput("round.pdf"), dir.path());
    EXPECT_TRUE(unsaved.protocol.empty());
    EXPECT_TRUE(unsaved.protocolSha256.empty());
}
