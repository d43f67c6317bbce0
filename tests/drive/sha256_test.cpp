/*
 * Compares SHA-256 digests with known ones for messages from empty to a million bytes, then checks
 * that a message fed in pieces gets the digest it gets as a whole.
 */
#include "tools/drive/sha256.h"

#include <gtest/gtest.h>

namespace {

TEST(Sha256Test, StandardVectors) {
    struct Case {
        std::string message;
        const char* digest;
    };
    const Case cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        // 56 bytes: the length no longer fits the block, so the padding takes one more.
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'),
         "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Sha256Hex(c.message), c.digest) << c.message.size() << " bytes";
    }
}

TEST(Sha256Test, PiecesAcrossBlocksGiveTheWholeDigest) {
    const std::string message(200, 'x');
    Sha256 hash;
    // Seven does not divide the 64-byte block, so pieces run across its edges: the tenth covers
    // bytes 63 to 69. The last piece is shorter, 200 - 196 = 4 bytes.
    for (size_t at = 0; at < message.size(); at += 7) {
        const size_t count = std::min<size_t>(7, message.size() - at);
        hash.Update(reinterpret_cast<const uint8_t*>(message.data()) + at, count);
    }
    EXPECT_EQ(hash.HexDigest(), Sha256Hex(message));
}

}  // namespace
