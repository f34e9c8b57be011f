#pragma once
// What the fuzz targets share: a folder of their own into which each input is
// written as files, the working folder while the input runs.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include <wx/init.h>

namespace quFuzz
{
inline std::string& folder()
{
    static std::string s_folder;
    return s_folder;
}

// Starts the toolkit's base and makes a fresh folder for the inputs; the
// folder and `files` in it are removed at exit.
inline void setUp(std::initializer_list<const char*> files)
{
    static wxInitializer toolkit;
    if (!toolkit.IsOk())
        std::abort();
    static std::vector<std::string> names;
    // In memory where possible: every save syncs its file to the disk.
    char shm[] = "/dev/shm/quillon-fuzz-XXXXXX";
    char tmp[] = "/tmp/quillon-fuzz-XXXXXX";
    const char* made = mkdtemp(shm);
    if (!made)
        made = mkdtemp(tmp);
    if (!made)
        std::abort();
    folder() = made;
    names.assign(files.begin(), files.end());
    std::atexit([] {
        for (const std::string& name : names)
            std::remove((folder() + "/" + name).c_str());
        rmdir(folder().c_str());
    });
}

// The folder is the working folder while an input runs (relative links in
// protocols name files there); the fuzzer's own folder otherwise.
class InFolder
{
public:
    InFolder() : m_old(open(".", O_RDONLY | O_DIRECTORY))
    {
        if (m_old < 0 || chdir(folder().c_str()) != 0)
            std::abort();
    }
    ~InFolder()
    {
        if (fchdir(m_old) != 0)
            std::abort();
        close(m_old);
    }
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;

private:
    int m_old;
};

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
