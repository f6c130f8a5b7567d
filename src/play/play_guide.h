#pragma once
// The first-game guide: two almost full rows, a T, and the pointing hand
// leading through a rotation and two hard drops before every control comes
// on. The steps are the model's guide state; the guide turns the controls
// off and on through the controls object.
//
// Ownership: the hand is a child of the layer given at creation; the board
// and the controls are not owned. The play layer owns this object. Main
// thread only.

#include "engine/core/geometry.h"
#include "model/board.h"

namespace engine {
class Node;
class Sprite;
}  // namespace engine

class BlockBoard;
class PlayControls;

class PlayGuide {
public:
    // The hand, hidden, in layer at z 30.
    explicit PlayGuide(engine::Node* layer);
    PlayGuide(const PlayGuide&) = delete;
    PlayGuide& operator=(const PlayGuide&) = delete;

    // What the guide works on, once they exist.
    void attach(BlockBoard* board, PlayControls* controls);
    // Fills the two rows and turns every control off; the rotation comes on
    // with the last cell's appearance.
    void start();
    // The rotation and the drop each take the guide a step on (action: a PlayControls::Action).
    void beforeAction(int action);
    void changeState(Board::GuideState state);
    // The frame's prompt beside the drop button in the second step; layer
    // places it (the toast lives in the scene).
    void prompt(const engine::Node* layer);
    // The buttons moved by `by` (a resize): the hand keeps pointing at its button.
    void follow(const engine::Vec2& by);

    engine::Sprite* hand() const { return hand_; }

private:
    void cellShown(int row, int col);
    void bob(const engine::Vec2& at);

    BlockBoard* board_ = nullptr;
    PlayControls* controls_ = nullptr;
    engine::Sprite* hand_ = nullptr;
    engine::Vec2 home_;  // where the hand's bob swings from
};
