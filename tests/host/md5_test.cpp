// MD5 names the cached copies of downloaded pictures: the RFC 1321 test
// suite, and lengths either side of where the padding needs a second block.
#include "host/download/md5.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Hashes byte strings and compares the results with fixed digests, written as 32 lowercase
// hexadecimal digits. The first test walks a table of texts and lengths, and the second covers
// bytes that are not plain text. Each call stands alone, with no state carried between them.
TEST(Md5, MatchesKnownDigests) {
    // Padding adds one marker byte and an eight-byte length. 55 + 9 is exactly 64, so one block is
    // enough, while 56 spills into a second; 119 and 120 repeat this at 128.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
        {std::string(55, 'x'), "04364420e25c512fd958a70738aa8f72"},
        {std::string(56, 'x'), "668a72d5ba17f08e62dabcafad6db14b"},
        {std::string(57, 'x'), "693037871c4a9d3d8685018905cb530a"},
        {std::string(63, 'x'), "7dc2ca208106a2f703567bdff99d8981"},
        {std::string(64, 'x'), "c1bb4f81d892b2d57947682aeb252456"},
        {std::string(65, 'x'), "1bc932052302d074bdec39795fe00cf6"},
        {std::string(119, 'x'), "ab347a5f68c8a443cfcddc633f12c24f"},
        {std::string(120, 'x'), "fb98667f98096de92620b64f46e1c5b5"},
        {std::string(128, 'x'), "d69cb61a6ee87200676eb0d4b90edbcb"},
        {"https://friends.example/avatar?id=7&size=128", "9f0aff4ae41774db85b75764ab429940"},
    };
    for (const auto& [bytes, digest] : cases)
        EXPECT_EQ(kelvogamestore::md5Hex(bytes), digest) << bytes.size() << " bytes";
}

TEST(Md5, ReadsBytesNotText) {
    // The explicit length keeps the zero byte and the b after it; built from the literal alone,
    // the string would end at a.
    EXPECT_EQ(kelvogamestore::md5Hex(std::string("a\0b", 3)), "70350f6027bce3713f6b76473084309b");
    // Bytes above 0x7F are negative where char is signed, so they must be widened as unsigned
    // values.
    EXPECT_EQ(kelvogamestore::md5Hex("\xff\xfe"), "f3b25701fe362ec84616a93a45ce9998");
}

}  // namespace
