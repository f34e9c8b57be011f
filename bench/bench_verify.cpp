// A scanned sheet checked against the print history: the time of reading
// every code of a full 5167 sheet (80 labels), placing it in its cell,
// looking it up in the history and fitting where the printer put it, from
// the PNG file on. The scan is made once from the program's own PDF, moved,
// scaled and turned a little as a printer and a scanner would.
//   quillon_bench --benchmark_filter=BM_VerifySheet
#include <cstdlib>
#include <string>
#include <unistd.h>

#include <benchmark/benchmark.h>
#include <wx/filename.h>

#include "benchSheets.h"
#include "history/quHistory.h"
#include "job/quJob.h"
#include "quSyntheticScan.h"
#include "scan/quSheetCheck.h"

namespace
{
// A fresh workspace folder, removed with everything in it afterwards.
struct Workspace
{
    wxString path;
    Workspace()
    {
        std::string pattern = (wxFileName::GetTempDir() + "/quillon-bench-XXXXXX").ToStdString();
        if (mkdtemp(&pattern[0]))
            path = pattern;
    }
    ~Workspace()
    {
        if (!path.empty())
            wxFileName::Rmdir(path, wxPATH_RMDIR_RECURSIVE);
    }
};

void BM_VerifySheet(benchmark::State& state)
{
    const double dpi = static_cast<double>(state.range(0));
    Workspace workspace;
    quPaperValues paper = quBench::paper();
    paper.barcode = 1;
    paper.labelLines = 3; // the stock's own three lines
    quPrintM labels;
    for (int i = 0; i < paper.cells(); ++i)
        labels.append(*quBench::labels().get(i));
    quJob job = quJob::ofLabels(labels, paper, 0);
    const wxString pdf = workspace.path + "/sheet.pdf", scan = workspace.path + "/sheet.png";
    quPdfOutput output(pdf);
    wxString why;
    if (job.run(output, quJob::Hooks(), why, nullptr, workspace.path) != quJob::Result::DONE)
    {
        state.SkipWithError(why.utf8_str().data());
        return;
    }
    const quTest::ScanChange change{6, -4, 100.8, 99.5, 0.6, 1, 6};
    if (!quTest::saveScan(quTest::changed(quTest::renderPage(pdf, dpi), dpi, change), scan, why))
    {
        state.SkipWithError(why.utf8_str().data());
        return;
    }
    quHistory history(workspace.path);
    const std::vector<int> sides = quSheet_codeSides({paper});
    int found = 0;
    for (auto _ : state)
    {
        std::vector<quSheetCheck> sheets;
        if (!quSheet_checkScan(scan, history, sides, sheets, why) || sheets.size() != 1)
        {
            state.SkipWithError(why.utf8_str().data());
            break;
        }
        found = sheets[0].count(quCheckedLabel::FOUND);
    }
    state.counters["found"] = found;
}
BENCHMARK(BM_VerifySheet)->Arg(150)->Arg(300)->Unit(benchmark::kMillisecond)->MinTime(2);
} // namespace
