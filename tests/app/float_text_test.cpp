#include "app/float_text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

namespace app {
namespace {

// What from_chars makes of text: whether it takes all of it, and the value.
bool charconv(const std::string& text, float& out) {
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return !text.empty() && ec == std::errc() && p == text.data() + text.size();
}

bool same(float a, float b) { return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof a) == 0; }

// The browser build reads scripts with the C-library form; it must take and
// refuse exactly what from_chars does, to the bit, or a script recorded on
// one build replays differently on the other.
TEST(FloatText, FallbackReadsWhatCharconvReads) {
    const char* cases[] = {"0",    "-0",    "1",     "512.5",    "300.25",       "-7.125",
                           "1e7",  "1E-3",  "0.1",   "16777217", "3.4028235e38", "1.4e-45",
                           "1e39", "-1e39", "1e-50", "inf",      "-nan",         "",
                           " 1",   "1 ",    "+1",    "0x10",     "-0x1p3",       ".5",
                           "5.",   "1.5x",  ".",     "e5",       "--1"};
    for (const char* text : cases) {
        float want = -99, got = -99;
        const bool wantOk = charconv(text, want);
        const bool gotOk = parseFloatTextFallback(text, got);
        EXPECT_EQ(gotOk, wantOk) << "'" << text << "'";
        if (wantOk && gotOk) {
            EXPECT_TRUE(same(got, want)) << "'" << text << "': " << got << " vs " << want;
        }
    }
}

TEST(FloatText, FallbackShortestFormReadsBackAndIsNoLongerThanCharconvs) {
    const float values[] = {0.0f,          1.0f,     0.1f,      512.5f, 1.0f / 3, 2.0f / 3 * 1000,
                            3.4028235e38f, 1.4e-45f, -123.456f, 1e7f};
    for (float v : values) {
        const std::string fallback = shortestFloatTextFallback(v);
        float back = 0;
        ASSERT_TRUE(charconv(fallback, back)) << fallback;
        EXPECT_TRUE(same(back, v)) << fallback;
        char buf[32];
        auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);
        ASSERT_EQ(ec, std::errc());
        const auto digits = [](const std::string& s) {
            std::size_t n = 0;
            for (char c : s.substr(0, s.find_first_of("eE"))) n += (c >= '1' && c <= '9') || (n && c == '0');
            return n;
        };
        EXPECT_LE(digits(fallback), digits(std::string(buf, p))) << fallback << " vs " << std::string(buf, p);
    }
}

}  // namespace
}  // namespace app
