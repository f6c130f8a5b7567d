#pragma once
// The game's mirrors of the saved values as a fresh process has them, so a
// test (or a simulated restart) starts from what a new launch would see.

#include "model/game_config.h"

inline void resetMirrors() {
    using namespace GameConfig;
    IS_FIRST = true;
    CURRENT_LIFE = 5;
    TIME_SAVE = 900;
    TIME_LEFT = 900;
    IS_MUSIC = true;
    IS_SOUND = true;
    MUSIC_LEVEL = 100;
    SOUND_LEVEL = 100;
    COLOUR_BLIND = false;
    REDUCED_MOTION = false;
    best = 0;
    LAST_TIME = 0;
    PLAYS = 0;
    IS_LOAD_AUDIO = false;
}
