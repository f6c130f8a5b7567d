// The records kept per mode: totals, the best ten with their days, kept
// apart per mode and across a restart.

#include "progress/game_records.h"

#include <climits>

#include "progress/name.h"
#include "progress/progress_fixture.h"

namespace {

// Feeds made-up games to GameRecords::addGame and checks what load gives back for a mode: the
// sums, the ranking and the day of each entry. ProgressTest opens a store in a fresh directory for
// each test, so counts start at zero. Days are whole days since 1970: kStartMs divided by this
// length is 19675, with the rest dropped.
constexpr std::int64_t kDayMs = 86'400'000;

class GameRecordsTest : public ProgressTest {};

TEST_F(GameRecordsTest, KeepsTotalsAndTheBestTenInOrderWithTheirDays) {
    // Twelve games on twelve days; equal scores keep the earlier game first.
    const int scores[] = {50, 80, 50, 120, 10, 80, 200, 30, 90, 60, 70, 40};
    // Game i clears i rows in 60 seconds and is stamped i whole days after the start, so its entry
    // must carry day0 + i.
    for (int i = 0; i < 12; ++i) GameRecords::addGame(3, scores[i], i, 60, kStartMs + i * kDayMs);
    restartProcess();
    const ModeRecords r = GameRecords::load(3);
    EXPECT_EQ(r.games, 12);
    EXPECT_EQ(r.best, 200);
    EXPECT_EQ(r.rows, 66);  // 0 + 1 + ... + 11
    EXPECT_EQ(r.seconds, 720);
    const int day0 = int(kStartMs / kDayMs);
    const std::vector<ModeRecords::Entry> expected = {
        {200, day0 + 6}, {120, day0 + 3}, {90, day0 + 8}, {80, day0 + 1}, {80, day0 + 5},
        {70, day0 + 10}, {60, day0 + 9},  {50, day0 + 0}, {50, day0 + 2}, {40, day0 + 11}};
    EXPECT_EQ(r.top, expected) << "10 and 30 fell off the table";
    EXPECT_EQ(GameRecords::dayText(day0), "2023-11-14");
}

TEST_F(GameRecordsTest, EachModeKeepsItsOwnAndOtherKeysAreLeftAlone) {
    store().setIntegerForKey(Name::BEST, 999);
    GameRecords::addGame(1, 300, 5, 100, kStartMs);
    GameRecords::addGame(2, 40, 1, 120, kStartMs);
    GameRecords::addGame(7, 5000, 1, 1, kStartMs);  // no such mode: nothing kept
    EXPECT_EQ(GameRecords::load(1).games, 1);
    EXPECT_EQ(GameRecords::load(1).best, 300);
    EXPECT_EQ(GameRecords::load(2).best, 40);
    EXPECT_EQ(GameRecords::load(3).games, 0);
    EXPECT_TRUE(GameRecords::load(3).top.empty());
    EXPECT_EQ(GameRecords::load(7).games, 0);
    EXPECT_EQ(stored(Name::BEST), 999) << "the game's own best score is its own";
}

TEST_F(GameRecordsTest, TotalsStopAtTheLargestNumberInsteadOfWrapping) {
    GameRecords::addGame(3, 10, INT_MAX - 5, INT_MAX - 1, kStartMs);
    // Without the stop, this game would take rows to INT_MAX + 95 and seconds to INT_MAX + 99.
    GameRecords::addGame(3, 10, 100, 100, kStartMs);
    const ModeRecords r = GameRecords::load(3);
    EXPECT_EQ(r.rows, INT_MAX);
    EXPECT_EQ(r.seconds, INT_MAX);
}

}  // namespace
