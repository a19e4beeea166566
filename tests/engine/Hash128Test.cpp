/*
 * Compares computed MD5 digests with known ones and checks that their hex text parses back to the
 * same value.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/engine/net/Hash128.h"

using namespace engine;

// MD5 known answers (RFC 1321 and the million-letter case), across the one- and two-block paddings.
TEST(Hash128, ComputesTheMd5OfTheBytes) {
    // The 62-letter text leaves no room in its 64-byte block for the marker byte and the 8-byte
    // length, so the padding runs into a second block.
    const struct {
        std::string text;
        const char* md5;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
        {std::string(1000000, 'a'), "7707d6ae4e027c70eea2a935c2296f21"},
    };
    for (const auto& c : cases) {
        // Traces the length, since the longest text has a million letters.
        SCOPED_TRACE(c.text.size());
        EXPECT_EQ(Hash128::Compute(std::string_view(c.text)).ToString(), c.md5);
        EXPECT_EQ(Hash128::Parse(c.md5), Hash128::Compute(std::string_view(c.text)));
    }
}
