/*
 * Forwards the model's sound cues to one process-wide sink, or drops them.
 */
#include "model/board_sounds.h"

namespace {
BoardSounds* sink = nullptr;
}

void BoardSounds::install(BoardSounds* s) { sink = s; }

BoardSounds* BoardSounds::installed() { return sink; }

void playBoardSound(BoardSound sound) {
    if (sink) sink->playBoardSound(sound);
}
