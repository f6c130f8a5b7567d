// Plays many seeded games with a random bot and checks the board's invariants
// every frame (see PlayOwner::checkInvariants).

#include <gtest/gtest.h>

#include <memory>

#include "model/game_config.h"
#include "play_owner.h"

namespace {

struct Totals {
    long frames = 0, games = 0, locks = 0, rows = 0, rises = 0;
    long effects[18] = {};
};

void play(std::uint64_t seed, long frames, int itemPercent, Totals& totals) {
    glimmora::sharedRandom().setSeed(seed);
    std::uint64_t game = 0;
    long left = frames;
    while (left > 0) {
        PlayOwner owner(seed * 1000 + game++);
        owner.itemPercent = itemPercent;
        while (left > 0 && !owner.gameOver) {
            owner.frame(1.0f / 60);
            --left;
            ASSERT_EQ(owner.failure(), "") << "seed " << seed << " game " << game;
        }
        const auto& s = owner.stats();
        totals.frames += s.frames;
        totals.locks += s.locks;
        totals.rows += s.rowsCleared;
        totals.rises += s.rises;
        for (int k = 0; k < 18; ++k) totals.effects[k] += s.effects[k];
        ++totals.games;
    }
}

}  // namespace

TEST(Soak, RandomPlayKeepsTheBoardConsistent) {
    const bool wasFirst = GameConfig::IS_FIRST;
    GameConfig::IS_FIRST = false;
    Totals totals;
    for (std::uint64_t seed = 1; seed <= 96; ++seed) {
        play(seed, 5000, seed % 3 == 0 ? 80 : 30, totals);
        if (HasFatalFailure()) break;
    }
    GameConfig::IS_FIRST = wasFirst;
    EXPECT_GE(totals.frames, 200000);
    // The run must really exercise the rules, not idle (96 seeds, so that
    // even the rare chocolate fires). The bot is weak and
    // rows rise at every dry lock once the countdown has run out, so games are short.
    EXPECT_GT(totals.locks, 1000);
    EXPECT_GT(totals.rows, 50);
    EXPECT_GT(totals.games, 48);
    for (int kind : {0, 1, 2, 5, 7, 11, 12, 13, 14, 17})
        EXPECT_GT(totals.effects[kind], 0) << "effect " << kind;
    std::printf("soak: %ld frames, %ld games, %ld locks, %ld rows, %ld rise moves\n", totals.frames,
                totals.games, totals.locks, totals.rows, totals.rises);
}

TEST(Soak, TutorialBoardWithoutGravityStaysConsistent) {
    const bool wasFirst = GameConfig::IS_FIRST;
    GameConfig::IS_FIRST = true;
    Totals totals;
    play(99, 20000, 30, totals);
    GameConfig::IS_FIRST = wasFirst;
    EXPECT_GT(totals.locks, 10);
}
