#pragma once
// Keys of the persistent store. Every store access goes through these. Kept
// with the model (beside GameConfig's mirrors of the values) so that every
// folder that touches the store, audio and host included, may include it.

class Name {
public:
    static constexpr const char* LIFE = "life";                      // int, default GameConfig::MAX_LIFE
    static constexpr const char* TIME_LEFT = "time_left";            // int seconds, default MAX_TIME_REVIVE
    static constexpr const char* LAST_TIME = "last_time";            // int ms clock stamp, default 0
    static constexpr const char* BEST = "best";                      // int, default 0
    static constexpr const char* MUSIC = "music";                    // bool, default true
    static constexpr const char* SOUND = "sound";                    // bool, default true
    static constexpr const char* GLIMMORA_PLAYS = "Glimmora_Plays";  // int games started ever, default 0
    static constexpr const char* ADS_VISIBLE = "ads_visible";        // bool, default true; only read
    // The desktop window's place and size when the last windowed run ended
    // (screen coordinates, as SDL gives them); absent until then.
    static constexpr const char* WINDOW_X = "window_x";
    static constexpr const char* WINDOW_Y = "window_y";
    static constexpr const char* WINDOW_WIDTH = "window_width";
    static constexpr const char* WINDOW_HEIGHT = "window_height";
    // Settings of their own, beside the switches "music" and "sound" (which
    // keep their meaning: off plays nothing, whatever the level).
    static constexpr const char* MUSIC_LEVEL = "music_level";  // int 1..100, last level above 0, default 100
    static constexpr const char* SOUND_LEVEL = "sound_level";  // int 1..100, last level above 0, default 100
    static constexpr const char* COLOUR_BLIND = "colour_blind";  // bool, default false: blocks carry marks
    static constexpr const char* REDUCED_MOTION = "reduced_motion";  // bool, default false
};
