/*
 * Checks SHA-256 against known digests, then uses those proven results as the yardstick for the
 * rest. digest() hashes a whole string in one update(), and the piecewise and file tests compare
 * their own results with it. If KnownDigests fails, the other tests therefore say little.
 */
#include <string>

#include <gtest/gtest.h>

#include "core/quSha256.h"
#include "quTestSupport.h"

namespace
{
std::string digest(const std::string& bytes)
{
    quSha256 sha;
    sha.update(bytes);
    return sha.finishHex();
}
} // namespace

// The test vectors of FIPS 180-4 (and the lengths around the padding edge,
// checked against sha256sum).
TEST(Sha256, KnownDigests)
{
    struct Case { std::string input; const char* hex; };
    // Padding takes one marker byte and eight length bytes. 55 bytes fill a 64-byte block exactly
    // with it (55 + 1 + 8), 56 spill into a second block, and 64 need a block of padding alone.
    const Case cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrs"
         "tnopqrstu",
         "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
        {std::string(55, 'x'), "d5e285683cd4efc02d021a5c62014694958901005d6f71e89e0989fac77e4072"},
        {std::string(56, 'x'), "04c26261370ee7541549d16dee320c723e3fd14671e66a099afe0a377c16888e"},
        {std::string(64, 'x'), "7ce100971f64e7001e8fe5a51973ecdfe1ced42befe7ee8d5fd6219506b5393c"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(digest(c.input), c.hex) << c.input.size() << " bytes";
}

// Bytes given in pieces give the digest of the whole, wherever they are cut.
TEST(Sha256, PiecesGiveTheDigestOfTheWhole)
{
    std::string input;
    // The step of 7 is odd, so the bytes run through all 256 values, NUL included: i = 219 gives
    // 1536, which is 0 as a byte.
    for (int i = 0; i < 300; ++i)
        input += static_cast<char>(i * 7 + 3);
    const std::string whole = digest(input);
    // Empty pieces occur too: the middle one whenever cut2 equals cut, the first at cut 0, and the
    // last at cut 117 with cut2 300.
    for (size_t cut = 0; cut <= input.size(); cut += 13)
        for (size_t cut2 = cut; cut2 <= input.size(); cut2 += 61)
        {
            quSha256 sha;
            sha.update(input.substr(0, cut));
            sha.update(input.substr(cut, cut2 - cut));
            sha.update(input.substr(cut2));
            EXPECT_EQ(sha.finishHex(), whole) << cut << " " << cut2;
        }
}

TEST(Sha256, FileDigestAndMissingFile)
{
    quTest::TempDir dir;
    // The content grows to more than 900,000 bytes, so the file is far longer than one hash block.
    std::string content = "<quSample>\n";
    for (int i = 0; i < 20000; ++i)
        content += "<quSurface0><line0 val=\"S" + std::to_string(i) + "\"/></quSurface0>\n";
    const wxString path = dir.write("Protocols/Area/Room.xml", content);
    std::string hex;
    wxString why;
    ASSERT_TRUE(quSha256_file(path, hex, &why)) << why;
    EXPECT_EQ(hex, digest(content));

    EXPECT_FALSE(quSha256_file(dir.file("Protocols/Area/None.xml"), hex, &why));
    EXPECT_NE(why.Find("No such file"), wxNOT_FOUND) << why;
}
