#pragma once
// Writes each game's records (GameRecords) when it ends: a per-frame check
// of the running play scene counts the time played (not while paused or
// over) and, once the game-over panel shows, adds the game's mode, score,
// rows and time, once per game. Installed by the application at launch;
// a test may drive observe() itself. Main thread only.

class RecordsKeeper {
public:
    static constexpr const char* SCHEDULE_KEY = "records";

    // Schedules the check on the director, once.
    static void install();
    static RecordsKeeper& getInstance();

    void observe(float dt);

private:
    const void* play = nullptr;  // the play scene followed (compared, never used)
    float seconds = 0;
    bool written = false;
};
