// Label generation for a large protocol: 4 columns x 500 records of every
// kind, every row ticked, the whole set repeated 3 more times.
#include <benchmark/benchmark.h>

#include "labels/quPrintM.h"
#include "model/quLists.h"

namespace
{
constexpr int RECORDS = 500;

// Fills one kind in every column through `add`, which gets the list and a row number from 0 to
// 499. Records go into the lists that List::instance gives; `in` receives only the ticks, so the
// two must stay in step until the labels are built.
template <class List, class Add>
void fillKind(quLabelInputs& in, quKind kind, Add add)
{
    for (int c = 0; c < quLabelInputs::COLUMNS; ++c)
    {
        List* list = List::instance(c);
        list->reset();
        list->free(0);
        for (int i = 0; i < RECORDS; ++i)
            add(list, i);
        // Sized from the filled list rather than RECORDS, so the ticks match the rows it reports.
        in.ticks[kind][c].assign(list->size(), true);
    }
}

quLabelInputs largeProtocol()
{
    quLabelInputs in;
    in.date = wxDateTime(7, wxDateTime::Mar, 2009);
    in.autoclaveExpDate = wxDateTime(10, wxDateTime::Mar, 2010);
    in.mediaFill = true;
    in.anaerobeChoice = 1;
    in.extra = true;
    in.extraAirs = 5;
    in.extraGowns = 2;
    in.randomGloves = 2;
    in.randomGoggles = 2;
    in.wo = "WO-4711";
    in.autoclaveLabelNum = 1;
    in.autoclaveLabelMode = 1;
    in.genericSampleNum = 1;
    in.genericSampleChoice = 1;
    in.repeatNumTimes = 3;
    in.repeatOnNewPage = true;
    in.paper.use5167();

    fillKind<quSurfaceM>(in, quKIND_SURFACE, [](quSurfaceM* l, int i) {
        l->createSurface(-1, wxString::Format("Surface %d", i), "Room 12", "Bench", "left", "", "", i % 2 == 0,
                         false, true);
    });
    fillKind<quAirM>(in, quKIND_AIR, [](quAirM* l, int i) {
        l->createAir(-1, wxString::Format("Air %d", i), i % 3 == 0, true);
    });
    // The remainders vary the rows: row 7 passes 7 % 5 = 2 and, being odd, false.
    fillKind<quWFIM>(in, quKIND_WFI, [](quWFIM* l, int i) {
        l->add(-1, wxString::Format("Port %d", i), i % 5, i % 2 == 0, false, true);
    });
    // The two remainders together run through six combinations: row 7 passes 1 and 1, row 8 passes
    // 0 and 2.
    fillKind<quSampleM>(in, quKIND_SAMPLE, [](quSampleM* l, int i) {
        l->createSample(-1, wxString::Format("Sample %d", i), "Lot 1", "Item 2", i % 2, i % 3, 2, false, true);
    });
    fillKind<quGownM>(in, quKIND_GOWN, [](quGownM* l, int i) {
        l->add(-1, wxString::Format("Gown %d", i), i % 2 == 1, false, true);
    });
    return in;
}

void BM_CreateLargeProtocol(benchmark::State& state)
{
    // Built once before the loop, so filling the lists is not timed.
    const quLabelInputs in = largeProtocol();
    // One list serves all iterations, so each create after the first meets the labels of the build
    // before.
    quPrintM list;
    long long labels = 0;
    for (auto _ : state)
    {
        list.create(in);
        labels += list.size();
        benchmark::DoNotOptimize(list.get(list.size() - 1));
    }
    // `labels` sums over all iterations and kIsRate divides it by the measured time: 10 builds of
    // 1,000 labels in 2 seconds would show 5,000 a second. The next counter is the size of the
    // last build alone.
    state.counters["labels"] = benchmark::Counter(static_cast<double>(labels), benchmark::Counter::kIsRate);
    state.counters["labels_per_build"] = static_cast<double>(list.size());
}
} // namespace

BENCHMARK(BM_CreateLargeProtocol)->Unit(benchmark::kMillisecond);
