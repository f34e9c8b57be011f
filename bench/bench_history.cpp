// The print history's cost: recording a job of 8,000 labels (100 sheets of
// 80, six lines and a date each) into the workspace's database, alone and
// beside the PDF export of the same labels. The share counter is the time
// recording adds to an export, in percent. The export draws directly with
// cairo and pango, with no display.
#include <chrono>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include <benchmark/benchmark.h>
#include <wx/filename.h>

#include "history/quHistory.h"
#include "benchSheets.h"
#include "labels/quPrintM.h"
#include "labels/quPdfExport.h"
#include "job/quJob.h"
#include "labels/quSheetLayout.h"

namespace
{
using quBench::labels;
using quBench::paper;
using quBench::SHEETS;

// A fresh workspace folder, removed with its history afterwards.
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

// What a print records: the job of the label list plus who and where.
quHistoryRecorded recordPrint(quHistory& history)
{
    quHistoryJob job = quPrintJob_make(labels(), paper(), quDATE_VERTICAL_E);
    job.command = "Export PDF";
    job.protocol = "Protocols/Bench/Room.xml";
    job.protocolSha256 = std::string(64, '0');
    job.options = "<options><date_day val=\"1\"/></options>";
    job.paperName = "5167 Zudiz";
    job.pdfPath = "round.pdf";
    return history.record(job);
}

void BM_HistoryRecordJob(benchmark::State& state)
{
    Workspace workspace;
    quHistory history(workspace.path);
    if (!history.open())
    {
        state.SkipWithError(history.message().utf8_str().data());
        return;
    }
    for (auto _ : state)
        if (recordPrint(history) != quHISTORY_RECORDED)
        {
            state.SkipWithError(history.message().utf8_str().data());
            break;
        }
    state.SetItemsProcessed(state.iterations() * labels().size());
}
BENCHMARK(BM_HistoryRecordJob)->Unit(benchmark::kMillisecond);

// Export and record, timed apart: "share" is the recording's time in percent
// of the export's (the target is under 10).
void BM_HistoryShareOfExport(benchmark::State& state)
{
    Workspace workspace;
    quHistory history(workspace.path);
    quPdfRequest request;
    request.paper = paper();
    request.dateOrient = quDATE_VERTICAL_E;
    const wxString pdf = workspace.path + "/round.pdf";
    using Clock = std::chrono::steady_clock;
    double exportSeconds = 0, recordSeconds = 0;
    for (auto _ : state)
    {
        const Clock::time_point start = Clock::now();
        wxString why;
        request.shapes = quTextShapes_new(); // each export shapes its texts anew
        if (!quPdf_export(labels(), request, pdf, &why))
        {
            state.SkipWithError(why.utf8_str().data());
            break;
        }
        const Clock::time_point exported = Clock::now();
        if (recordPrint(history) != quHISTORY_RECORDED)
        {
            state.SkipWithError(history.message().utf8_str().data());
            break;
        }
        const Clock::time_point recorded = Clock::now();
        exportSeconds += std::chrono::duration<double>(exported - start).count();
        recordSeconds += std::chrono::duration<double>(recorded - exported).count();
    }
    if (state.iterations() > 0 && exportSeconds > 0)
    {
        state.counters["export_ms"] = 1000 * exportSeconds / state.iterations();
        state.counters["record_ms"] = 1000 * recordSeconds / state.iterations();
        state.counters["share_pct"] = 100 * recordSeconds / exportSeconds;
    }
    state.SetItemsProcessed(state.iterations() * labels().size());
}
BENCHMARK(BM_HistoryShareOfExport)->Unit(benchmark::kMillisecond)->Iterations(5);
} // namespace
