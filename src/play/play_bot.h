#pragma once
// A small player for soak tests and benchmarks: for every new piece it picks
// a rotation count and a column shift from the shared random source, then
// presses the play scene's on-screen buttons with finger 0 (or the keys),
// one press per two frames, and ends with a hard drop. It acts only while a
// piece falls and the game runs; call beforeFrame() before every frame step.

#include "engine/input/key_code.h"

class PlayScreen;

namespace engine {
class Node;
}

class PlayBot {
public:
    enum class Input { BUTTONS, KEYS };

    PlayBot(PlayScreen* play, Input input) : play(play), input(input) {}

    void beforeFrame();
    int piecesPlayed() const { return pieces; }
    int pressesMade() const { return presses; }

private:
    enum class Press { NONE, ROTATE, LEFT, RIGHT, DROP };
    void plan();
    void pressDown(Press p);
    void pressUp(Press p);
    engine::Node* buttonFor(Press p) const;
    engine::KeyCode keyFor(Press p) const;

    PlayScreen* play;
    Input input;
    int plannedFor = -1;  // piecesDealt of the piece planned for
    int rotations = 0;
    int shift = 0;  // columns, negative to the left
    bool dropped = true;
    Press held = Press::NONE;
    int pieces = 0;
    int presses = 0;
};
