/*
 * Feeds bytes into a running glib checksum and reads the SHA-256 out as raw bytes or hex, for
 * strings in memory and for files taken in blocks of 64 KiB. Data goes through update as often as
 * needed, and reading the digest closes the checksum to further data.
 */
#include "core/quSha256.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <glib.h>

#include "core/quText.h"

quSha256::quSha256() : m_checksum(g_checksum_new(G_CHECKSUM_SHA256)) {}

quSha256::~quSha256()
{
    g_checksum_free(m_checksum);
}

void quSha256::update(const void* data, size_t size)
{
    // GChecksum takes a signed length: large inputs go in pieces.
    const guchar* bytes = static_cast<const guchar*>(data);
    while (size > 0)
    {
        const size_t piece = size > (1u << 30) ? (1u << 30) : size;
        g_checksum_update(m_checksum, bytes, static_cast<gssize>(piece));
        bytes += piece;
        size -= piece;
    }
}

std::array<uint8_t, 32> quSha256::finish()
{
    std::array<uint8_t, 32> digest{};
    gsize length = digest.size();
    g_checksum_get_digest(m_checksum, digest.data(), &length);
    return digest;
}

std::string quSha256::finishHex()
{
    // The text returned belongs to the checksum, so it is copied into the std::string before the
    // object frees it.
    return g_checksum_get_string(m_checksum);
}

std::string quSha256::of(const std::string& bytes)
{
    quSha256 sha;
    sha.update(bytes);
    return sha.finishHex();
}

bool quSha256_file(const wxString& path, std::string& hex, wxString* why)
{
    FILE* file = fopen(quToFileText(path).c_str(), "rb");
    if (!file)
    {
        if (why)
            *why = wxString::FromUTF8(strerror(errno));
        return false;
    }
    quSha256 sha;
    char buffer[65536];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, file)) > 0)
        sha.update(buffer, got);
    // fread gives 0 at the end of the file and on an error alike; only ferror tells them apart.
    const bool failed = ferror(file) != 0;
    // Kept before fclose, which may overwrite errno.
    const int err = errno;
    fclose(file);
    if (failed)
    {
        if (why)
            *why = wxString::FromUTF8(strerror(err));
        return false;
    }
    hex = sha.finishHex();
    return true;
}
