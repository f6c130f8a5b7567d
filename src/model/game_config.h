#pragma once
// Game constants and the process-wide mirrors of persisted values.
// The mirrors are touched only on the main thread; the progress code copies
// them to and from the store at fixed moments.

namespace GameConfig {

// Constants.
inline constexpr int ROW_CAN_USE_QUICK_DOWN =
    3;  // rows a piece may fall by gravity before the bonus lapses (minus its height)
inline constexpr int BLOCK_WIDTH = 52;             // pixels per column
inline constexpr int BLOCK_HEIGHT = 52;            // pixels per row
inline constexpr float TIME_GHOST_APPEAR = 20.0f;  // seconds the landing preview / magic ground stay on
inline constexpr bool TEST = false;                // debug labels showing cell types
inline constexpr int MAX_LIFE = 5;                 // most lives held
inline constexpr int MAX_TIME_REVIVE = 900;        // seconds per regenerated life

// Mirrors of persisted values (and per-process flags).
inline bool IS_FIRST = true;         // no game started before the current scene opened
inline int CURRENT_LIFE = 5;         // lives held now ("life")
inline int TIME_SAVE = 900;          // seconds left when the scene's stopwatch was last reset
inline int TIME_LEFT = 900;          // seconds to the next life, as last computed ("time_left")
inline bool IS_MUSIC = true;         // "music"
inline bool IS_SOUND = true;         // "sound"
inline int MUSIC_LEVEL = 100;        // "music_level": 1..100, the level music plays at when on
inline int SOUND_LEVEL = 100;        // "sound_level": 1..100, the level effects play at when on
inline bool COLOUR_BLIND = false;    // "colour_blind": every block colour also carries a mark
inline bool REDUCED_MOTION = false;  // "reduced_motion": effects that shake, wobble or pulse keep still
inline int best = 0;                 // "best"
inline int LAST_TIME = 0;            // ms clock stamp ("last_time")
inline int PLAYS = 0;                // games started; includes the current one in the play scene
inline bool IS_LOAD_AUDIO = false;   // audio preloaded in this process

}  // namespace GameConfig
