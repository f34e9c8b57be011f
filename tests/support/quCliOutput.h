#pragma once
// A command-line call with its output and error streams caught in memory.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "cli/quCliJob.h"

namespace quTest
{
struct CliOutput
{
    int status = -1;
    std::string out;
    std::string err;
};

// Runs `call(io)` with `io` writing into memory; its exit status and what it
// wrote on each stream.
template <class Call>
CliOutput cliOutput(Call call)
{
    CliOutput result;
    char* outText = nullptr;
    char* errText = nullptr;
    size_t outSize = 0, errSize = 0;
    quCliIo io;
    io.out = open_memstream(&outText, &outSize);
    io.err = open_memstream(&errText, &errSize);
    result.status = call(io);
    fclose(io.out);
    fclose(io.err);
    result.out.assign(outText, outSize);
    result.err.assign(errText, errSize);
    free(outText);
    free(errText);
    return result;
}
} // namespace quTest
