#pragma once
// What the fuzz targets share: a folder of their own, made the working folder,
// into which each input is written as files.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

#include <wx/init.h>

namespace quFuzz
{
// Starts the toolkit's base and makes a fresh folder the working folder;
// the folder and `files` in it are removed at exit.
inline void setUp(std::initializer_list<const char*> files)
{
    static wxInitializer toolkit;
    if (!toolkit.IsOk())
        std::abort();
    static std::string folder;
    static std::vector<std::string> names;
    char pattern[] = "/tmp/quillon-fuzz-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (!made || chdir(made) != 0)
        std::abort();
    folder = made;
    names.assign(files.begin(), files.end());
    std::atexit([] {
        for (const std::string& name : names)
            std::remove((folder + "/" + name).c_str());
        rmdir(folder.c_str());
    });
}

inline void writeBytes(const char* path, const uint8_t* data, size_t size)
{
    FILE* out = std::fopen(path, "wb");
    if (!out)
        std::abort();
    if (size && std::fwrite(data, 1, size, out) != size)
        std::abort();
    std::fclose(out);
}

inline std::string readBytes(const char* path)
{
    std::string text;
    FILE* in = std::fopen(path, "rb");
    if (!in)
        return text;
    char buffer[65536];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, in)) > 0)
        text.append(buffer, got);
    std::fclose(in);
    return text;
}

[[noreturn]] inline void fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}
} // namespace quFuzz
