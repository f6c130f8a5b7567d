#pragma once
// What a key, a game-controller button or an on-screen button asks of a game.

enum class PlayAction : int {
    LEFT,
    RIGHT,
    SOFT_DROP,
    HARD_DROP,
    ROTATE,            // a quarter turn counter-clockwise: the on-screen button's turn
    ROTATE_CLOCKWISE,  // the other way round
    PAUSE,             // pause, or resume from the pause panel
};

constexpr int PLAY_ACTION_COUNT = 7;
