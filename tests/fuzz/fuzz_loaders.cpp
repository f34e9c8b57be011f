// Fuzz target for the two file loaders: every input is written to a file and
// loaded as a protocol, linked as a protocol and loaded as a paper file. A
// loaded protocol must also save and load again to the same file (a round
// trip that changes the document would change a lab's protocol on every save).
//
// Built with clang and -DQU_FUZZ=ON; run for a bounded time by the test script.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include <wx/init.h>

#include "core/quXmlFile.h"
#include "model/quProtocol.h"
#include "model/quPaperValues.h"

namespace
{
std::string s_folder;

void writeBytes(const std::string& path, const uint8_t* data, size_t size)
{
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out)
        std::abort();
    if (size && std::fwrite(data, 1, size, out) != size)
        std::abort();
    std::fclose(out);
}

std::string readBytes(const std::string& path)
{
    std::string text;
    FILE* in = std::fopen(path.c_str(), "rb");
    if (!in)
        return text;
    char buffer[65536];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, in)) > 0)
        text.append(buffer, got);
    std::fclose(in);
    return text;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static wxInitializer toolkit;
    if (!toolkit.IsOk())
        std::abort();
    char pattern[] = "/tmp/quillon-fuzz-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (!made)
        std::abort();
    s_folder = made;
    std::atexit([] {
        for (const char* name : {"/input.xml", "/saved.xml", "/again.xml"})
            std::remove((s_folder + name).c_str());
        rmdir(s_folder.c_str());
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input = s_folder + "/input.xml";
    writeBytes(input, data, size);

    quPaperValues paper;
    quPaper_loadFile(input, paper);

    quPrint_linkXml(input);
    if (quPrint_createXml(input))
    {
        const std::string saved = s_folder + "/saved.xml";
        const std::string again = s_folder + "/again.xml";
        if (!quPrint_writeXml(saved) || !quPrint_createXml(saved) || !quPrint_writeXml(again))
            std::abort();
        if (readBytes(saved) != readBytes(again))
        {
            std::fprintf(stderr, "a saved protocol does not load back to itself\n");
            std::abort();
        }
    }
    quPrint_resetAll();
    return 0;
}
