/*
 * Checks that the seeded generator repeats its stream for the same seed and that its integer, real
 * and 31-bit draws stay in range. Seeds are fixed, so a run gives the same result each time.
 */
#include "base/random.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace glimmora {
namespace {

TEST(Random, SameSeedSameStream) {
    Random a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 1000; ++i) {
        const auto va = a.next64();
        EXPECT_EQ(va, b.next64());
        // One differing draw in 1000 is enough; single values of two streams may coincide.
        differs |= va != c.next64();
    }
    EXPECT_TRUE(differs);
}

TEST(Random, ReseedRestartsStream) {
    Random r(7);
    std::vector<int> first;
    for (int i = 0; i < 50; ++i) first.push_back(r.randInt(0, 100));
    r.setSeed(7);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(first[i], r.randInt(0, 100));
}

TEST(Random, RandIntIncludesBothEndsAndStaysInRange) {
    struct Case {
        int a, b;
    };
    // Besides plain ranges this covers a single value, bounds given in reverse, and the full int
    // range, whose width does not fit in an int.
    for (Case c : {Case{0, 8}, Case{-3, 3}, Case{5, 5}, Case{9, 2}, Case{-2147483647 - 1, 2147483647}}) {
        Random r(1);
        const int lo = std::min(c.a, c.b), hi = std::max(c.a, c.b);
        bool sawLo = false, sawHi = false;
        for (int i = 0; i < 20000; ++i) {
            const int v = r.randInt(c.a, c.b);
            ASSERT_GE(v, lo);
            ASSERT_LE(v, hi);
            sawLo |= v == lo;
            sawHi |= v == hi;
        }
        // Only a narrow range can be expected to hit both ends in 20000 draws. The subtraction is
        // widened because it would overflow int for the last case.
        if (static_cast<long long>(hi) - lo < 100) {
            EXPECT_TRUE(sawLo && sawHi) << c.a << ".." << c.b;
        }
    }
}

TEST(Random, RandIntIsRoughlyUniform) {
    Random r(3);
    std::array<int, 9> counts{};
    const int n = 90000;
    for (int i = 0; i < n; ++i) ++counts[r.randInt(0, 8)];
    // Each value is expected 10000 times, give or take 600.
    for (int c : counts) EXPECT_NEAR(c, n / 9, n / 9 * 0.06);
}

TEST(Random, RealAndThirtyOneBitDrawsInRange) {
    Random r(9);
    for (int i = 0; i < 10000; ++i) {
        const double d = r.randReal(-1.5, 2.5);
        ASSERT_GE(d, -1.5);
        ASSERT_LT(d, 2.5);
        const long l = r.rand31();
        ASSERT_GE(l, 0);
        ASSERT_LT(l, 1LL << 31);  // long is 32 bits on wasm32 and 32-bit ARM
    }
}

}  // namespace
}  // namespace glimmora
