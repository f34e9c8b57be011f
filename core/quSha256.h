#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <wx/string.h>

typedef struct _GChecksum GChecksum;

// SHA-256 of bytes and files (glib's GChecksum), for the print history: it
// keeps the digest of the protocol bytes a job was printed from, so that a
// later look can tell whether the file still holds what was printed.
class quSha256
{
public:
    quSha256();
    ~quSha256();
    quSha256(const quSha256&) = delete;
    quSha256& operator=(const quSha256&) = delete;

    void update(const void* data, size_t size);
    void update(const std::string& bytes) { update(bytes.data(), bytes.size()); }
    // The digest of everything given so far; the object is then spent.
    std::array<uint8_t, 32> finish();
    // The digest as 64 lower-case hex digits.
    std::string finishHex();

    // The hex digest of `bytes`.
    static std::string of(const std::string& bytes);

private:
    GChecksum* m_checksum;
};

// The hex digest of a file's content; false (with the reason in `why`) when
// the file cannot be read.
bool quSha256_file(const wxString& path, std::string& hex, wxString* why = nullptr);
