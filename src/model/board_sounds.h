#pragma once
// The sounds the rules model asks for, and the sink that plays them. The
// model only names the moment; the sink installed for the process decides
// what is heard (the audio manager in the game, a recorder in tests, nothing
// when none is installed). Main thread only.

enum class BoardSound {
    EAT_SCORE,        // one row cleared; also a falling piece locking into a clear
    EAT_MULTI,        // several rows cleared at once
    FLY_TO_TOP,       // a piece locking into a clear without gravity (the guided game)
    ITEM_LEFT_RIGHT,  // a push to the left or right
    UP,               // a rising row
    RANDOM_HOLE,
    MUSH_ROOM,
    ITEM_DOWN5,
};

class BoardSounds {
public:
    virtual ~BoardSounds() = default;
    virtual void playBoardSound(BoardSound sound) = 0;

    // Non-owning; null (the default) is silence.
    static void install(BoardSounds* sink);
    static BoardSounds* installed();
};

// Plays through the installed sink, if any.
void playBoardSound(BoardSound sound);
