#pragma once
// Desktop play settings beside the phone's: the hold-to-repeat timing of the
// side moves and the pace of the next-piece machine. Stored under keys of
// their own; with none stored the game plays as on the phone.

namespace engine {
class UserStore;
}

struct DesktopSettings {
    static constexpr const char* OWN_REPEAT_KEY = "repeat_own";         // bool, default false: the ladder
    static constexpr const char* REPEAT_DELAY_KEY = "repeat_delay_ms";  // int ms before the first repeat
    static constexpr const char* REPEAT_RATE_KEY = "repeat_rate_ms";    // int ms between repeats
    static constexpr const char* FAST_PACE_KEY = "fast_pace";           // bool, default false

    static constexpr int DELAY_MIN = 50, DELAY_MAX = 1000, DELAY_DEFAULT = 170;  // ms
    static constexpr int RATE_MIN = 0, RATE_MAX = 500, RATE_DEFAULT = 50;        // ms; 0: at once
    static constexpr int STEP_MS = 10;  // what one press of the panel's arrows changes

    bool ownRepeat = false;  // false: the phone's ladder (0.3, 0.2, 0.1 s, then every frame)
    int repeatDelayMs = DELAY_DEFAULT;
    int repeatRateMs = RATE_DEFAULT;
    bool fastPace = false;  // the next piece is made before the current one locks

    static DesktopSettings load(engine::UserStore& store);
    void save(engine::UserStore& store) const;
    static void applyRanges(engine::UserStore& store);
};
