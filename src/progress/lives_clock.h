#pragma once
// The lives clock: one life comes back every GameConfig::MAX_TIME_REVIVE
// seconds of wall-clock time, up to GameConfig::MAX_LIFE, also while the game
// is not running. It works on the GameConfig mirrors and writes the store
// (keys in Name) at the moments below; the scenes call it.
// Main thread only.

#include "progress/time_helper.h"

class LivesClock {
public:
    // Schedule keys of the per-frame tick.
    static constexpr const char* MENU_TICK_KEY = "timeHelperMenu";
    static constexpr const char* PLAY_TICK_KEY = "timeHelper";

    // Once per process, before the first scene: lives and countdown from the store.
    static void loadAtStartUp();
    // Main menu built: reads the play count, turns time away into lives, resets clock, writes "life".
    static void catchUpForMenu(TimeHelper* clock);
    // Play scene built: counts this game, turns time away into lives, resets clock.
    static void catchUpForPlay(TimeHelper* clock);
    // Every frame while the scene runs: counts down and adds a life when one is due.
    static void tick(TimeHelper* clock);
    // Seconds until tick() next changes anything: the next whole second of
    // the countdown; infinity while the lives are full (only a step's own
    // work takes one away).
    static float secondsToNextTick(const TimeHelper* clock);

    // A button is about to switch scenes: stores the stamp (and the countdown with it).
    static void saveOnLeave(TimeHelper* clock);
    // A scene is destroyed with its save-on-exit flag still set: stamp, lives, countdown.
    static void saveOnClose(TimeHelper* clock);

    // Game-over panel built: one life spent.
    static void spendLifeAtGameOver(TimeHelper* clock);
    // Play scene destroyed before its game ended: one life spent (after saveOnClose).
    static void spendLifeOnAbandon();
    // Before starting a game. False when no life is left: the count is stored
    // as 0 and the caller opens the no-life pop-up instead.
    static bool hasLifeToStart();

    // Friend invitation reward: up to MAX_LIFE, never lowering a higher count.
    static void addInvitedLives(int friends);
    // Board-cleared bonus: one more, with no upper bound.
    static void addBoardClearedLife();

private:
    static void catchUp(TimeHelper* clock, bool countThisGame);
    static void startFreshCountdown();
};
