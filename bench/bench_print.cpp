// Printing 100 sheets of 80 labels (the 5167 stock, six-line labels with a
// date): the layout alone, drawing every page on a page-sized bitmap, one
// page as Print Preview draws it, the whole PDF export, and the count of
// labels that do not fit. Drawing on a bitmap needs the window toolkit and so a
// display (run under xvfb-run); without one it says so and is skipped.
#include <cstdio>
#include <unistd.h>
#include <string>

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/init.h>

#include "benchSheets.h"
#include "quPlainPainter.h"
#include "labels/quPrintM.h"
#include "labels/quLabelPainter.h"
#include "labels/quPdfExport.h"
#include "print/quPrintout.h"

namespace
{
using quBench::labels;
using quBench::paper;
using quBench::SHEETS;

bool toolkit()
{
    static const bool s_ok = [] {
        int argc = 1;
        char name[] = "quillon_bench";
        char* argv[] = {name, nullptr};
        wxApp::SetInstance(new wxApp);
        return wxEntryStart(argc, argv);
    }();
    return s_ok;
}

// Counts what would be drawn; measures a character as half the font size.
using Counter = quTest::CountingPainter;

void BM_PrintLayout(benchmark::State& state)
{
    const quSheetLayout layout(paper());
    for (auto _ : state)
    {
        Counter counter;
        for (int page = 0; page < SHEETS; ++page)
            quSheet_drawLabels(counter, layout, labels(), {page, 0, 0, 6, quDATE_VERTICAL_E});
        benchmark::DoNotOptimize(counter.texts);
    }
    state.SetItemsProcessed(state.iterations() * labels().size());
}
BENCHMARK(BM_PrintLayout)->Unit(benchmark::kMillisecond);

void BM_PrintRenderBitmap(benchmark::State& state)
{
    if (!toolkit())
    {
        state.SkipWithError("needs a display: run under xvfb-run");
        return;
    }
    quPrintout printout("bench", quJob::ofLabels(labels(), paper(), quDATE_VERTICAL_E));
    printout.setDrawRect(true);
    wxBitmap sheet(quSheetWidth, quSheetHeight, 24);
    wxMemoryDC dc(sheet);
    for (auto _ : state)
        for (int page = 1; page <= printout.getPageCount(); ++page)
        {
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            printout.drawPage(dc, page);
        }
    state.SetItemsProcessed(state.iterations() * labels().size());
}
BENCHMARK(BM_PrintRenderBitmap)->Unit(benchmark::kMillisecond);

// One page as Print Preview shows it: the cell outlines and the page's 80
// labels, fitted and drawn by the job's cairo painter on a bitmap of
// the page's size. One iteration is one page (the pages in turn), so the
// time is the time a page takes.
void BM_PreviewPage(benchmark::State& state)
{
    if (!toolkit())
    {
        state.SkipWithError("needs a display: run under xvfb-run");
        return;
    }
    quPrintout printout("bench", quJob::ofLabels(labels(), paper(), quDATE_VERTICAL_E));
    printout.setDrawRect(true);
    wxBitmap sheet(quSheetWidth, quSheetHeight, 24);
    wxMemoryDC dc(sheet);
    const int pages = printout.getPageCount();
    int page = 0;
    for (auto _ : state)
    {
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        printout.drawPage(dc, page % pages + 1);
        ++page;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PreviewPage)->Unit(benchmark::kMillisecond);

void BM_PrintExportPdf(benchmark::State& state)
{
    const std::string path = "/tmp/quillon_bench_" + std::to_string(getpid()) + ".pdf";
    for (auto _ : state)
    {
        // A request of its own each time: no text comes shaped already.
        quPdfRequest request;
        request.paper = paper();
        request.dateOrient = quDATE_VERTICAL_E;
        wxString why;
        if (!quPdf_export(labels(), request, path, &why))
        {
            state.SkipWithError(why.utf8_str().data());
            break;
        }
    }
    std::remove(path.c_str());
    state.SetItemsProcessed(state.iterations() * labels().size());
}
BENCHMARK(BM_PrintExportPdf)->Unit(benchmark::kMillisecond);

// The count of labels that do not fit, which Print, Preview and Export make
// before they start: every label measured with pango.
void BM_FitReport(benchmark::State& state)
{
    for (auto _ : state)
    {
        quPdfRequest request;
        request.paper = paper();
        request.dateOrient = quDATE_VERTICAL_E;
        benchmark::DoNotOptimize(quPdf_fitReport(labels(), request).cutLabels);
    }
    state.SetItemsProcessed(state.iterations() * labels().size());
}
BENCHMARK(BM_FitReport)->Unit(benchmark::kMillisecond);
} // namespace
