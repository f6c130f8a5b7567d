#pragma once
// Starting a game from a menu scene (the main menu's Play, the mode scene's
// buttons). A game needs a life, and the lives stamp is saved before the
// play scene is built: its catch-up measures the time away from that stamp.
// Main thread only.

#include "play/play_screen.h"

namespace engine {
class Node;
}  // namespace engine
class TimeHelper;

class GameStart {
public:
    // With a life left: stores the stamp of clock, stops host's lives tick
    // (scheduled under tickKey), replaces the running scene with a new play
    // scene of mode and returns true. With none: stores the count as 0,
    // opens the no-life pop-up on host and returns false.
    static bool start(engine::Node* host, TimeHelper* clock, const char* tickKey, PlayScreen::Mode mode);
};
