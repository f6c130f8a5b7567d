// Text conversion between native UTF-8 and host UTF-16.

#include "host/utf.h"

#include <gtest/gtest.h>

namespace {

TEST(Utf, ValidTextRoundTrips) {
    // The explicit length of 3 keeps the embedded NUL and the b after it, where a plain literal
    // would end at the NUL.
    const std::string samples[] = {"", "plain", "Zoë", "Привет", "日本", "jelly 😀🍬", std::string("a\0b", 3)};
    for (const auto& s : samples) {
        SCOPED_TRACE(s);
        EXPECT_EQ(host::utf16ToUtf8(host::utf8ToUtf16(s)), s);
        EXPECT_EQ(host::sanitizeUtf8(s), s);
    }
    // U+1F600 less 0x10000 is 0xF600. Its upper ten bits, 0x3D, give 0xD83D, and its lower ten,
    // 0x200, give 0xDE00.
    EXPECT_EQ(host::utf8ToUtf16("a😀"), (std::u16string{u'a', 0xD83D, 0xDE00}));
}

TEST(Utf, MalformedInputBecomesReplacementCharacters) {
    const std::string fffd = "\xEF\xBF\xBD";
    struct Case {
        const char* name;
        std::string in;
        std::string out;
    };
    // The count of replacements matters too: C0 can never start a sequence, so C0 and AF are
    // replaced one by one, while an encoded surrogate yields one for all three bytes.
    const Case cases[] = {
        {"lone continuation byte", "a\x80z", "a" + fffd + "z"},
        {"truncated sequence at the end", "ab\xE2\x82", "ab" + fffd},
        {"truncated sequence before ASCII", "\xE2\x82z", fffd + "z"},
        {"overlong slash", "\xC0\xAF", fffd + fffd},
        {"encoded surrogate (modified UTF-8)", "\xED\xA0\xBD", fffd},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", fffd},
        {"invalid lead byte", "\xFF", fffd},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(host::sanitizeUtf8(c.in), c.out);
        EXPECT_EQ(host::utf16ToUtf8(host::utf8ToUtf16(c.in)), c.out);
    }
}

TEST(Utf, UnpairedSurrogatesFromTheHostBecomeReplacementCharacters) {
    EXPECT_EQ(host::utf16ToUtf8(std::u16string{u'a', 0xD83D}), "a\xEF\xBF\xBD");
    // The literal is split because b is a hex digit and would join the \xBF escape.
    EXPECT_EQ(host::utf16ToUtf8(std::u16string{0xDE00, u'b'}),
              "\xEF\xBF\xBD"
              "b");
    EXPECT_EQ(host::utf16ToUtf8(std::u16string{0xD83D, 0xD83D, 0xDE00}), "\xEF\xBF\xBD😀");
}

}  // namespace
