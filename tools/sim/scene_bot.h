#pragma once
// The scene soak's player: for every new piece it picks a rotation count and
// a column shift, presses the play scene's on-screen buttons with finger 0
// (one press per two frames) and ends with a hard drop; on the game-over
// panel it waits, then taps the replay button. Its choices come from its own
// random source, never the game's, so the recorded input alone replays the
// game.

#include <cstdint>

#include "base/random.h"

class PlayScreen;

namespace engine {
class Node;
}

class SceneBot {
public:
    explicit SceneBot(std::uint64_t seed) : random(seed) {}

    // Before every frame, with the running play layer (or null).
    void beforeFrame(PlayScreen* play, bool replayWhenOver);
    int presses() const { return pressCount; }

    // Frames the game-over panel is left to settle before the replay tap.
    static constexpr int OVER_WAIT_FRAMES = 90;

private:
    void tap(engine::Node* button);
    void release();
    void plan(PlayScreen* play);

    glimmora::Random random;
    const PlayScreen* planFor = nullptr;
    int plannedPiece = -1;
    int rotations = 0, shift = 0;
    bool dropped = true;
    engine::Node* held = nullptr;
    const PlayScreen* overFor = nullptr;
    int overFrames = 0;
    int pressCount = 0;
};
