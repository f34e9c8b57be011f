#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <wx/string.h>

// SHA-256 (FIPS 180-4) of bytes and files, for the print history: it keeps
// the digest of the protocol file a job was printed from, so that a later
// look can tell whether the file still holds what was printed.
class quSha256
{
public:
    quSha256();
    void update(const void* data, size_t size);
    void update(const std::string& bytes) { update(bytes.data(), bytes.size()); }
    // The digest of everything given so far; the object is then spent.
    std::array<uint8_t, 32> finish();
    // The digest as 64 lower-case hex digits.
    std::string finishHex();

    static std::string hex(const std::string& bytes);

private:
    void block(const uint8_t* data);

    std::array<uint32_t, 8> m_state;
    std::array<uint8_t, 64> m_buffer;
    size_t m_buffered = 0;
    uint64_t m_length = 0; // bytes given so far
};

// The hex digest of a file's content; false (with the reason in `why`) when
// the file cannot be read.
bool quSha256_file(const wxString& path, std::string& hex, wxString* why = nullptr);
