// Modes and the per-frame driver: the time-mode clock, shower items, the
// fall interval with the speed item, and full-screen ad pacing.

#include <cmath>
#include <map>

#include "engine/text/label.h"
#include "model/row_up.h"
#include "play/ad_pacing.h"
#include "play_fixture.h"

namespace playtest {
namespace {

class PlayModes : public PlayFixture {};

// The clock shows "02 : 00", stands still while paused and reaches zero
// after exactly two minutes of play at any frame rate. Gravity is turned off
// as in the guided first game, so the stack never ends it first.
TEST_F(PlayModes, TimeModeClockReachesZeroAfterTwoMinutesOfPlayAtAnyFrameRate) {
    for (float dt : {1.0f / 30, 1.0f / 60, 1.0f / 144, 1.0f / 50, 0.1f}) {
        SCOPED_TRACE(dt);
        director()->reset();
        start(PlayScreen::TIME);
        GameConfig::IS_FIRST = true;  // gravity off, as in the guided game
        EXPECT_EQ(play->hud()->timeLabel()->getString(), "02 : 00");
        const int frames = static_cast<int>(std::lround(120.0 / dt));
        step(frames / 2, dt);
        input()->keyPressed(engine::KeyCode::KEY_P);  // paused for a while
        ASSERT_TRUE(play->isHalted());
        const int pausedAt = play->getTimeLeftMs();
        step(frames, dt);
        EXPECT_EQ(play->getTimeLeftMs(), pausedAt);
        input()->keyPressed(engine::KeyCode::KEY_P);
        ASSERT_FALSE(play->isHalted());
        step(frames - frames / 2 - 1, dt);
        EXPECT_GT(play->getTimeLeftMs(), 0);
        step(1, dt);
        EXPECT_EQ(play->getTimeLeftMs(), 0);
        EXPECT_EQ(play->hud()->timeLabel()->getString(), "00 : 00");
        EXPECT_FALSE(play->isScheduled("timer")) << "the time display's refresh ends at zero";
        step(60, dt);  // the game goes on at zero
        EXPECT_FALSE(play->isHalted());
        EXPECT_EQ(play->hud()->timeLabel()->getString(), "00 : 00");
    }
}

TEST_F(PlayModes, OnlyShowerAsksForItemsAboutFivePercentOfTheTimeUniformly) {
    for (PlayScreen::Mode mode : {PlayScreen::CLASSIC, PlayScreen::TIME, PlayScreen::SHOWER}) {
        director()->reset();
        start(mode);
        std::map<int, int> counts;
        const int draws = 200000;
        for (int i = 0; i < draws; ++i) counts[play->randomType()] += 1;
        if (mode != PlayScreen::SHOWER) {
            EXPECT_EQ(counts[MapPoint::BLOCK], draws);
            continue;
        }
        EXPECT_NEAR(double(draws - counts[MapPoint::BLOCK]) / draws, 0.049, 0.003);
        for (int type = MapPoint::ITEM_BOMB; type <= MapPoint::ITEM_LAZER; ++type) {
            EXPECT_NEAR(double(counts[type]) / draws, 0.049 / 8, 0.001) << type;
        }
        EXPECT_EQ(counts.size(), 9u);
    }
}

// Shower mode turns cells of the dealt pieces into items; classic does not.
TEST_F(PlayModes, ShowerDealsItemCellsIntoTheNextPieces) {
    std::map<PlayScreen::Mode, double> share;
    for (PlayScreen::Mode mode : {PlayScreen::CLASSIC, PlayScreen::SHOWER}) {
        director()->reset();
        start(mode);
        int cells = 0, items = 0;
        for (int i = 0; i < 1500; ++i) {
            board()->createNextElement();
            step();  // the tray routine takes the new shape
            for (const MapPoint& p : board()->nextPiece()->points) {
                ++cells;
                items += p.type >= MapPoint::ITEM_BOMB && p.type <= MapPoint::ITEM_LAZER;
            }
            // The tray shows what will be played.
            ASSERT_EQ(play->getTray()->preview()->points.size(), board()->nextPiece()->points.size());
            for (std::size_t k = 0; k < board()->nextPiece()->points.size(); ++k) {
                EXPECT_EQ(play->getTray()->preview()->points[k].type, board()->nextPiece()->points[k].type);
            }
        }
        share[mode] = double(items) / cells;
    }
    EXPECT_LT(share[PlayScreen::CLASSIC], 0.01);
    EXPECT_NEAR(share[PlayScreen::SHOWER], 0.049, 0.012);
}

// Shower mode deals items into the rising rows too, once per row; classic does not.
TEST_F(PlayModes, ShowerDealsItemCellsIntoTheRisingRows) {
    std::map<PlayScreen::Mode, double> share;
    for (PlayScreen::Mode mode : {PlayScreen::CLASSIC, PlayScreen::SHOWER}) {
        director()->reset();
        start(mode);
        int cells = 0, items = 0;
        for (int i = 0; i < 1500; ++i) {
            step();
            step();  // a second frame must not deal into the same row again
            for (const DataPoint* cell : board()->getRowUp()) {
                ++cells;
                items += cell->data->type != MapPoint::BLOCK;
            }
            board()->removeRowUpBegin();  // as a rise does
            board()->risesDone += 1;
            board()->generateRowUp();
        }
        share[mode] = double(items) / cells;
    }
    EXPECT_EQ(share[PlayScreen::CLASSIC], 0.0);
    EXPECT_NEAR(share[PlayScreen::SHOWER], 0.049, 0.01);
}

// The speed item's 1/30 s fall step lasts its 10 s although the driver sets
// the mode's interval every frame; afterwards the mode's interval is back.
TEST_F(PlayModes, SpeedItemKeepsItsFastFallForTenSeconds) {
    start(PlayScreen::CLASSIC);
    GameConfig::IS_FIRST = true;  // no gravity (as in the guided game) until the speed item is tested below
    step(2);
    EXPECT_FLOAT_EQ(board()->stepInterval, PlayScreen::BASE_STEP);
    // A full row holding a speed item, matched and resolved by the model as a
    // lock would leave it; the scene's driver runs every frame meanwhile.
    board()->guideState = Board::GUIDE_DONE;
    for (int col = 0; col < board()->cols; ++col) {
        board()->fill(2, col, col == 3 ? MapPoint::ITEM_SPEED : MapPoint::BLOCK, "", true,
                      FORM_COLOR::FORM_1);
    }
    board()->checkMatch(true);
    board()->state = Board::RESOLVING;
    float fastFor = 0;
    for (int i = 0; i < 60 * 14; ++i) {
        step();
        if (std::fabs(board()->stepInterval - 1.0f / 30) < 1e-6f) fastFor += kDt;
    }
    EXPECT_NEAR(fastFor, 10.0f, 0.1f);
    EXPECT_FLOAT_EQ(board()->stepInterval, PlayScreen::BASE_STEP);
}

// A game over counted in one test (no ad yet) is gone in the next, as in a
// new process: its first quick game over shows no ad.
TEST_F(PlayModes, AdPacingStartsAfreshForEachTest) {
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        start(PlayScreen::CLASSIC);
        run(20);
        board()->gameOver = true;
        step();
        ASSERT_TRUE(play->isGameOverShown());
        EXPECT_EQ(interstitials(), 0);
        if (round == 0) {
            TearDown();  // what the next test starts from
            SetUp();
        }
    }
}

struct AdCase {
    const char* name;
    std::vector<float> gameSeconds;  // length of each game, one after another
    std::vector<int> adsAfter;       // interstitials shown after each game over
    float idleBefore = 0;            // seconds of the process before its first play scene
};

TEST_F(PlayModes, FullScreenAdsArePacedByTimeAndGameOvers) {
    const AdCase cases[] = {
        {"first game over after a minute", {61}, {1}},
        {"first sooner, then the second", {20, 5}, {0, 1}},
        {"the count starts again after an ad", {61, 10, 10}, {1, 1, 2}},
        {"a minute counts from the last ad", {20, 50, 30, 40}, {0, 1, 1, 2}},
        {"a long game after an ad", {61, 65}, {1, 2}},
        {"the minute starts with the first play scene", {20, 5}, {0, 1}, 120},
    };
    for (const AdCase& c : cases) {
        SCOPED_TRACE(c.name);
        director()->reset();
        AdPacing::instance().reset();
        clockMs += double(c.idleBefore) * 1000.0;
        nowMs = startMs + static_cast<std::int64_t>(clockMs);
        const int before = interstitials();
        for (std::size_t g = 0; g < c.gameSeconds.size(); ++g) {
            director()->reset();
            start(PlayScreen::CLASSIC);
            run(c.gameSeconds[g]);
            ASSERT_FALSE(play->isGameOverShown());
            board()->gameOver = true;
            step();
            ASSERT_TRUE(play->isGameOverShown());
            EXPECT_EQ(interstitials() - before, c.adsAfter[g]) << "game " << g;
        }
    }
}

}  // namespace
}  // namespace playtest
