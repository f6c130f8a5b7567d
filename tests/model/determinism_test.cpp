// A seeded game replayed gives the same final board.

#include <gtest/gtest.h>

#include "model/game_config.h"
#include "play_owner.h"

namespace {
// Plays consecutive games for `frames` frames; returns the hashes chained.
std::uint64_t replay(std::uint64_t seed, long frames) {
    glimmora::sharedRandom().setSeed(seed);
    std::uint64_t chained = 0;
    long locks = 0;
    for (std::uint64_t game = 0; frames > 0; ++game) {
        PlayOwner owner(seed * 31 + game);
        owner.itemPercent = 50;
        for (; frames > 0 && !owner.gameOver; --frames) owner.frame(1.0f / 60);
        EXPECT_EQ(owner.failure(), "");
        locks += owner.stats().locks;
        chained = chained * 1099511628211ull ^ owner.hash();
    }
    EXPECT_GT(locks, 40);
    return chained;
}
}  // namespace

TEST(Determinism, SameSeedSameBoard) {
    const bool wasFirst = GameConfig::IS_FIRST;
    GameConfig::IS_FIRST = false;
    for (std::uint64_t seed : {3u, 17u, 2024u}) {
        EXPECT_EQ(replay(seed, 12000), replay(seed, 12000)) << seed;
    }
    EXPECT_NE(replay(3, 12000), replay(4, 12000));
    GameConfig::IS_FIRST = wasFirst;
}
