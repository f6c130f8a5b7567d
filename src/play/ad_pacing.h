#pragma once
// Full-screen ad pacing, shared by every game of the process: an ad comes at
// the latest with the second game over since the previous one, and already
// with the first when a minute has passed since it. The minute is measured
// from the first play scene of the process, then from the last ad.
//
// One process-wide object (instance()), made on first use and kept for the
// process; it holds its stopwatch retained until reset() or the exit. Main
// thread only.

class TimeHelper;

class AdPacing {
public:
    static constexpr int PACE_MS = 60000;  // the first game over after this long shows an ad

    static AdPacing& instance();

    // A play scene is set up: the stopwatch starts with the first one.
    void sceneStarted();
    // A game ended: true when a full-screen ad is due now (the count and the
    // stopwatch then start again).
    bool adDueAtGameOver();
    // As a fresh process has it: no stopwatch, no game over counted.
    void reset();

    int gameOversSinceAd() const { return gameOvers_; }

    AdPacing(const AdPacing&) = delete;
    AdPacing& operator=(const AdPacing&) = delete;

private:
    AdPacing() = default;
    ~AdPacing();

    TimeHelper* stopwatch_ = nullptr;  // retained; since the last ad or the first play scene
    int gameOvers_ = 0;                // since the last ad
};
