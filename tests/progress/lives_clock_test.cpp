#include "progress/lives_clock.h"

#include <gtest/gtest.h>

#include "model/game_config.h"
#include "progress/name.h"
#include "progress_fixture.h"

using namespace GameConfig;

class LivesClockTest : public ProgressTest {
protected:
    // A returning player: one game played before, a stamp stored `away` seconds ago.
    void storeReturningPlayer(int lives, int timeLeft, std::int64_t away) {
        store().setIntegerForKey(Name::GLIMMORA_PLAYS, 1);
        store().setIntegerForKey(Name::LAST_TIME, TimeHelper::getCurrentTime());
        store().setIntegerForKey(Name::LIFE, lives);
        CURRENT_LIFE = lives;
        TIME_LEFT = timeLeft;
        advanceSeconds(away);
    }

    // Runs the per-frame tick for `seconds` of frames at 60 per second.
    void runFrames(TimeHelper* clock, int seconds) {
        for (int frame = 0; frame < seconds * 60; ++frame) {
            nowMs += frame % 3 == 2 ? 16 : 17;  // 50 ms per 3 frames
            LivesClock::tick(clock);
        }
    }
};

TEST_F(LivesClockTest, StartUpLoadsLivesAndCountdown) {
    LivesClock::loadAtStartUp();
    EXPECT_EQ(CURRENT_LIFE, MAX_LIFE);
    EXPECT_EQ(TIME_LEFT, MAX_TIME_REVIVE);
    store().setIntegerForKey(Name::LIFE, 2);
    store().setIntegerForKey(Name::TIME_LEFT, 321);
    LivesClock::loadAtStartUp();
    EXPECT_EQ(CURRENT_LIFE, 2);
    EXPECT_EQ(TIME_LEFT, 321);
}

TEST_F(LivesClockTest, CatchUpTurnsTimeAwayIntoLives) {
    struct Case {
        const char* what;
        int lives, timeLeft, timeSave;
        std::int64_t away;
        int expectLives, expectSave;
    };
    const Case cases[] = {
        {"away less than the countdown", 3, 600, 900, 100, 3, 500},
        {"away just under the countdown", 3, 600, 900, 599, 3, 1},
        {"away exactly the countdown", 4, 600, 900, 600, 5, 900},
        {"the worked example", 3, 600, 900, 2000, 5, 400},
        {"two periods and a bit", 1, 300, 900, 300 + 1800 + 50, 4, 850},
        {"past the maximum, base still from the remainder", 0, 900, 900, 10000, 5, 800},
        {"full: nothing changes", 5, 600, 123, 5000, 5, 123},
        {"above full: nothing changes", 7, 600, 123, 5000, 7, 123},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetMirrors();
        storeReturningPlayer(c.lives, c.timeLeft, c.away);
        TIME_SAVE = c.timeSave;
        HeldClock clock;
        LivesClock::catchUpForMenu(clock.get());
        EXPECT_EQ(CURRENT_LIFE, c.expectLives);
        EXPECT_EQ(TIME_SAVE, c.expectSave);
        EXPECT_EQ(stored(Name::LIFE), c.expectLives);
        EXPECT_EQ(clock->getSpanTime(), 0);  // the base counts from now
    }
}

TEST_F(LivesClockTest, CatchUpAcrossTheStampWrap) {
    nowMs = (1'048'576LL * 1700 - 10) * 1000;  // ten seconds before a wrap
    storeReturningPlayer(2, 600, 50);          // back forty seconds after it
    ASSERT_LT(TimeHelper::getCurrentTime(), stored(Name::LAST_TIME));
    HeldClock clock;
    LivesClock::catchUpForMenu(clock.get());
    EXPECT_EQ(CURRENT_LIFE, 2);
    EXPECT_EQ(TIME_SAVE, 550);
}

TEST_F(LivesClockTest, MenuReloadsLivesButPlaySceneUsesMemory) {
    storeReturningPlayer(2, 600, 10);
    store().setIntegerForKey(Name::LIFE, 4);  // e.g. written by an invitation reward
    CURRENT_LIFE = 1;
    {
        HeldClock clock;
        LivesClock::catchUpForPlay(clock.get());
        EXPECT_EQ(CURRENT_LIFE, 1);
        EXPECT_EQ(stored(Name::LIFE), 4);  // the play scene does not write here
    }
    HeldClock clock;
    LivesClock::catchUpForMenu(clock.get());
    EXPECT_EQ(CURRENT_LIFE, 4);
}

TEST_F(LivesClockTest, FirstRunCountsGamesAndSkipsCatchUp) {
    store().setIntegerForKey(Name::LAST_TIME, 0);  // would give a huge span if used
    CURRENT_LIFE = 2;
    TIME_SAVE = 77;
    {
        HeldClock menu;
        LivesClock::catchUpForMenu(menu.get());
        EXPECT_TRUE(IS_FIRST);
        EXPECT_EQ(PLAYS, 0);
        EXPECT_EQ(stored(Name::GLIMMORA_PLAYS), 0);
        EXPECT_EQ(TIME_SAVE, 77);
    }
    {
        HeldClock play;
        LivesClock::catchUpForPlay(play.get());
        EXPECT_TRUE(IS_FIRST);  // during the first game
        EXPECT_EQ(PLAYS, 1);
        EXPECT_EQ(stored(Name::GLIMMORA_PLAYS), 1);
    }
    HeldClock play;
    LivesClock::catchUpForPlay(play.get());
    EXPECT_FALSE(IS_FIRST);
    EXPECT_EQ(PLAYS, 2);
    EXPECT_EQ(stored(Name::GLIMMORA_PLAYS), 2);
}

TEST_F(LivesClockTest, PlayCountNeverStoredNegativeOrOverflowing) {
    struct Case {
        int stored;
        bool play;
        int expect;
    };
    const Case cases[] = {
        {-5, false, 0}, {-5, true, 0}, {INT_MAX, true, INT_MAX}, {41, true, 42}, {41, false, 41}};
    for (const Case& c : cases) {
        store().setIntegerForKey(Name::GLIMMORA_PLAYS, c.stored);
        HeldClock clock;
        c.play ? LivesClock::catchUpForPlay(clock.get()) : LivesClock::catchUpForMenu(clock.get());
        EXPECT_EQ(PLAYS, c.expect) << c.stored;
        EXPECT_EQ(stored(Name::GLIMMORA_PLAYS), c.expect) << c.stored;
    }
}

TEST_F(LivesClockTest, TickCountsDownAndRefillsAfterAFullPeriod) {
    CURRENT_LIFE = 4;
    TIME_SAVE = 900;
    HeldClock clock;
    runFrames(clock.get(), 1);
    EXPECT_EQ(TIME_LEFT, 899);
    runFrames(clock.get(), 898);
    EXPECT_EQ(TIME_LEFT, 1);
    EXPECT_EQ(CURRENT_LIFE, 4);
    runFrames(clock.get(), 1);
    EXPECT_EQ(CURRENT_LIFE, 5);
    EXPECT_EQ(stored(Name::LIFE), 5);
    EXPECT_EQ(TIME_SAVE, 900);
    // Full: the tick is idle.
    const int leftBefore = TIME_LEFT;
    runFrames(clock.get(), 100);
    EXPECT_EQ(CURRENT_LIFE, 5);
    EXPECT_EQ(TIME_LEFT, leftBefore);
}

TEST_F(LivesClockTest, TickBelowFourKeepsCountingAndShowsTheNewPeriod) {
    CURRENT_LIFE = 2;
    TIME_SAVE = 10;
    HeldClock clock;
    runFrames(clock.get(), 10);
    EXPECT_EQ(CURRENT_LIFE, 3);
    runFrames(clock.get(), 1);
    EXPECT_EQ(TIME_LEFT, 899);  // the new period shows from the next frames on
}

// The frame loop stops while the app is in the background; the wall clock
// does not. Every life earned meanwhile is credited on the first frame back.
TEST_F(LivesClockTest, TickAfterAStallCreditsEveryLifeEarned) {
    CURRENT_LIFE = 1;
    TIME_SAVE = 900;
    HeldClock clock;
    LivesClock::tick(clock.get());
    advanceSeconds(2000);
    LivesClock::tick(clock.get());
    EXPECT_EQ(CURRENT_LIFE, 3);  // due at 900 and 1800
    EXPECT_EQ(TIME_SAVE, 700);   // 200 s into the third period
    EXPECT_EQ(stored(Name::LIFE), 3);
    LivesClock::tick(clock.get());
    EXPECT_EQ(TIME_LEFT, 700);
}

TEST_F(LivesClockTest, LeavingAndClosingStoreTheClock) {
    CURRENT_LIFE = 3;
    TIME_LEFT = 450;
    HeldClock clock;
    advanceSeconds(7);
    LivesClock::saveOnLeave(clock.get());
    EXPECT_EQ(LAST_TIME, TimeHelper::getCurrentTime());
    EXPECT_EQ(stored(Name::LAST_TIME), LAST_TIME);
    EXPECT_EQ(stored(Name::TIME_LEFT), 450);

    advanceSeconds(3);
    TIME_LEFT = 440;
    CURRENT_LIFE = 2;
    LivesClock::saveOnClose(clock.get());
    EXPECT_EQ(stored(Name::LAST_TIME), TimeHelper::getCurrentTime());
    EXPECT_EQ(stored(Name::LIFE), 2);
    EXPECT_EQ(stored(Name::TIME_LEFT), 440);
}

// A phone may kill the process without an orderly close; the stamp and the
// countdown stored at the last scene switch must still fit together.
TEST_F(LivesClockTest, KilledAfterASceneSwitchResumesTheCountdown) {
    storeReturningPlayer(3, 900, 0);
    {
        HeldClock menu;
        LivesClock::catchUpForMenu(menu.get());
        runFrames(menu.get(), 300);
        ASSERT_EQ(TIME_LEFT, 600);
        LivesClock::saveOnLeave(menu.get());
    }
    restartProcess();  // no saveOnClose
    advanceSeconds(100);
    LivesClock::loadAtStartUp();
    HeldClock menu;
    LivesClock::catchUpForMenu(menu.get());
    EXPECT_EQ(CURRENT_LIFE, 3);
    EXPECT_EQ(TIME_SAVE, 500);
}

TEST_F(LivesClockTest, OrderlyCloseAndRestartContinueTheCountdown) {
    storeReturningPlayer(4, 900, 0);
    {
        HeldClock menu;
        LivesClock::catchUpForMenu(menu.get());
        runFrames(menu.get(), 120);
        LivesClock::saveOnClose(menu.get());
    }
    restartProcess();
    advanceSeconds(780);  // exactly what was left
    LivesClock::loadAtStartUp();
    HeldClock menu;
    LivesClock::catchUpForMenu(menu.get());
    EXPECT_EQ(CURRENT_LIFE, 5);
    EXPECT_EQ(stored(Name::LIFE), 5);
}

TEST_F(LivesClockTest, GameOverSpendsOneLife) {
    struct Case {
        int before, after;
    };
    const Case cases[] = {{3, 2}, {1, 0}, {0, 0}, {6, 5}};
    for (const Case& c : cases) {
        CURRENT_LIFE = c.before;
        HeldClock clock;
        LivesClock::spendLifeAtGameOver(clock.get());
        EXPECT_EQ(CURRENT_LIFE, c.after) << c.before;
        EXPECT_EQ(stored(Name::LIFE), c.after) << c.before;
    }
}

// The countdown resumes from its base at game over: time played in the game
// does not count toward the next life.
TEST_F(LivesClockTest, GameOverResumesTheCountdownFromItsBase) {
    CURRENT_LIFE = 4;
    TIME_SAVE = 900;
    HeldClock play;
    runFrames(play.get(), 600);
    ASSERT_EQ(TIME_LEFT, 300);
    LivesClock::spendLifeAtGameOver(play.get());
    EXPECT_EQ(CURRENT_LIFE, 3);
    EXPECT_EQ(TIME_SAVE, 900);
    runFrames(play.get(), 1);
    EXPECT_EQ(TIME_LEFT, 899);
}

// From a full count no countdown was running: a whole period starts at game over.
TEST_F(LivesClockTest, GameOverFromFullStartsAWholePeriod) {
    CURRENT_LIFE = 5;
    TIME_SAVE = 400;  // left over from a catch-up that filled the count
    TIME_LEFT = 1;    // last value shown before the count filled
    HeldClock play;
    runFrames(play.get(), 200);
    LivesClock::spendLifeAtGameOver(play.get());
    EXPECT_EQ(CURRENT_LIFE, 4);
    EXPECT_EQ(TIME_LEFT, 900);
    EXPECT_EQ(stored(Name::TIME_LEFT), 900);
    EXPECT_EQ(stored(Name::LAST_TIME), TimeHelper::getCurrentTime());
    runFrames(play.get(), 1);
    EXPECT_EQ(TIME_LEFT, 899);
}

TEST_F(LivesClockTest, AbandonedGameCostsALifeAndFullCountStartsAPeriod) {
    store().setIntegerForKey(Name::GLIMMORA_PLAYS, 3);
    CURRENT_LIFE = 5;
    TIME_LEFT = 1;
    HeldClock play;
    LivesClock::saveOnLeave(play.get());
    LivesClock::spendLifeOnAbandon();
    EXPECT_EQ(CURRENT_LIFE, 4);
    EXPECT_EQ(stored(Name::LIFE), 4);
    // The menu opened next must not hand the life back at once.
    advanceSeconds(2);
    HeldClock menu;
    LivesClock::catchUpForMenu(menu.get());
    EXPECT_EQ(CURRENT_LIFE, 4);
    EXPECT_EQ(TIME_SAVE, 898);

    CURRENT_LIFE = 0;
    LivesClock::spendLifeOnAbandon();
    EXPECT_EQ(CURRENT_LIFE, 0);
}

TEST_F(LivesClockTest, StartingAGameNeedsALife) {
    struct Case {
        int lives;
        bool allowed;
        int after;
    };
    const Case cases[] = {{1, true, 1}, {5, true, 5}, {0, false, 0}, {-3, false, 0}};
    for (const Case& c : cases) {
        store().setIntegerForKey(Name::LIFE, 99);
        CURRENT_LIFE = c.lives;
        EXPECT_EQ(LivesClock::hasLifeToStart(), c.allowed) << c.lives;
        EXPECT_EQ(CURRENT_LIFE, c.after) << c.lives;
        EXPECT_EQ(stored(Name::LIFE), c.allowed ? 99 : 0) << c.lives;
    }
}

TEST_F(LivesClockTest, GainingLives) {
    struct Case {
        const char* what;
        int lives, friends, after;
    };
    const Case cases[] = {
        {"one friend", 3, 1, 4},
        {"capped at the maximum", 3, 5, 5},
        {"a bonus count above the maximum is kept", 6, 2, 6},
        {"no friends", 2, 0, 2},
        {"a negative count is ignored", 2, -3, 2},
    };
    for (const Case& c : cases) {
        CURRENT_LIFE = c.lives;
        store().setIntegerForKey(Name::LIFE, c.lives);
        LivesClock::addInvitedLives(c.friends);
        EXPECT_EQ(CURRENT_LIFE, c.after) << c.what;
        EXPECT_EQ(stored(Name::LIFE), c.after) << c.what;
    }
    CURRENT_LIFE = 5;
    LivesClock::addBoardClearedLife();
    EXPECT_EQ(CURRENT_LIFE, 6);
    EXPECT_EQ(stored(Name::LIFE), 6);
}
