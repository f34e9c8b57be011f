// Loading protocol files from 1 MB up to the largest the program reads
// (quXmlMaxFileSize, and quXmlMaxNodes elements): the time per byte must stay
// the same at every size (compare the bytes_per_second column), also for
// files made of what used to make loading slow or wrong (as many attributes
// per element as allowed, bare ampersands, Windows-1252 text). One pass per
// size: the largest files take seconds.
//
//   build/bench/quillon_bench --benchmark_filter=Load
#include <cstdio>
#include <string>

#include <unistd.h>

#include <benchmark/benchmark.h>

#include "core/quXmlFile.h"
#include "labels/quPrintM.h"
#include "model/quProtocol.h"

namespace
{
// Surface records with six lines of text; the largest file sits at the
// element limit (nine elements per record) and close to the size limit.
constexpr long long LINE = 60;
constexpr long long MAX_RECORDS = (quXmlMaxNodes - 10) / 9;
// Hostile records: one element with as many attributes as allowed, each
// value with bare ampersands and Windows-1252 bytes; the largest file sits at
// the limit of attributes in all.
constexpr long long MAX_HOSTILE = quXmlMaxAttributes / quXmlMaxElementAttributes;

std::string record(long long i, bool hostile)
{
    if (hostile)
    {
        std::string text = "<quGown" + std::to_string(i % 4);
        for (int a = 0; a < quXmlMaxElementAttributes; ++a)
            text += " a" + std::to_string(a) + "=\"R&D \xE9t\xE9 & \xB5g " + std::to_string(i) + "\"";
        return text + "/>\n";
    }
    std::string text = "<quSurface" + std::to_string(i % 4) + ">";
    for (int line = 0; line < 6; ++line)
    {
        std::string value = "Room " + std::to_string(i) + " line " + std::to_string(line) + " ";
        value.resize(LINE, '.');
        text += "<line" + std::to_string(line) + " val=\"" + value + "\"/>";
    }
    text += "<check val=\"1\"/><mf val=\"0\"/></quSurface" + std::to_string(i % 4) + ">\n";
    return text;
}

// The file of `records` records, written once per size.
std::string protocolFile(long long records, bool hostile)
{
    const std::string path = "/tmp/quillon-bench-load-" + std::to_string(::getpid()) + "-" +
                             std::to_string(records) + (hostile ? "-hostile" : "") + ".xml";
    FILE* out = std::fopen(path.c_str(), "wb");
    std::fputs("<quSample>\n", out);
    for (long long i = 0; i < records; ++i)
        std::fputs(record(i, hostile).c_str(), out);
    std::fputs("</quSample>\n", out);
    std::fclose(out);
    return path;
}

long long fileSize(const std::string& path)
{
    FILE* in = std::fopen(path.c_str(), "rb");
    std::fseek(in, 0, SEEK_END);
    const long long size = std::ftell(in);
    std::fclose(in);
    return size;
}

void runLoad(benchmark::State& state, bool hostile, bool protocol)
{
    const long long records = state.range(0);
    const std::string path = protocolFile(records, hostile);
    const long long size = fileSize(path);
    if (size > quXmlMaxFileSize)
    {
        std::remove(path.c_str());
        state.SkipWithError("the file is larger than the program reads");
        return;
    }
    for (auto _ : state)
    {
        if (protocol)
        {
            if (!quPrint_createXml(path))
                state.SkipWithError("the protocol did not load");
        }
        else
        {
            TiXmlDocument doc;
            if (!quXmlLoadFile(path, doc))
                state.SkipWithError("the file did not load");
            benchmark::DoNotOptimize(doc.RootElement());
        }
    }
    quPrint_resetAll();
    std::remove(path.c_str());
    state.SetBytesProcessed(state.iterations() * size);
    state.counters["MB"] = static_cast<double>(size) / (1024.0 * 1024.0);
}

void BM_LoadXmlFile(benchmark::State& state) { runLoad(state, false, false); }
void BM_LoadXmlFileHostile(benchmark::State& state) { runLoad(state, true, false); }
void BM_LoadProtocol(benchmark::State& state) { runLoad(state, false, true); }

void sizes(benchmark::internal::Benchmark* b, long long most)
{
    for (int shift = 7; shift >= 0; --shift)
        b->Arg(most >> shift);
}
void plainSizes(benchmark::internal::Benchmark* b) { sizes(b, MAX_RECORDS); }
void hostileSizes(benchmark::internal::Benchmark* b) { sizes(b, MAX_HOSTILE); }

// An element with half a million attributes (6 MB): refused at once instead
// of the parser comparing every attribute with all before it.
void BM_RefuseManyAttributes(benchmark::State& state)
{
    std::string text = "<quSample><v";
    for (int i = 0; i < 500000; ++i)
        text += " a" + std::to_string(i) + "=\"1\"";
    text += "/></quSample>";
    for (auto _ : state)
    {
        TiXmlDocument doc;
        benchmark::DoNotOptimize(quXmlParseText(text, doc));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<long long>(text.size()));
}
} // namespace

BENCHMARK(BM_LoadXmlFile)->Apply(plainSizes)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_LoadXmlFileHostile)->Apply(hostileSizes)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_LoadProtocol)->Apply(plainSizes)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RefuseManyAttributes)->Unit(benchmark::kMillisecond);
