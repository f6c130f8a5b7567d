#pragma once
// The controls of one game: where a key or an on-screen button becomes an
// action on the piece. Five buttons in two tracking menus (left, right and
// down; drop and rotate), the desktop keys, the hold-to-repeat ladders of
// the moves and the hard drop. A finger and a key reach the same action
// entry, which calls the model once; a key shows its button pressed while it
// is held, without going through the button's own callbacks.
//
// The node itself draws nothing: it is in the scheduler right after its
// buttons, and its update runs the hold repeats there (after the board
// view's step, before the play layer's driver).
//
// Ownership: the menus are children of the parent given at creation; the
// node is a child of the same parent. The board is not owned. Main thread
// only.

#include <array>
#include <functional>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/core/node.h"
#include "engine/input/key_code.h"
#include "progress/control_bindings.h"
#include "progress/hold_repeat.h"

class BlockBoard;
class MyButton;
class TrackingMenu;

class PlayControls : public engine::Node {
public:
    // ROTATE turns counter-clockwise (the on-screen button's turn),
    // ROTATE_CLOCKWISE the other way; it has no button of its own and
    // shows the rotate button pressed.
    enum Action : int { LEFT, RIGHT, DOWN, ROTATE, DROP, PAUSE, ROTATE_CLOCKWISE };
    static constexpr int BUTTONS = 5;  // LEFT … DROP have a button

    // What the play scene answers and does around an action.
    struct Hooks {
        std::function<bool()> halted;                     // paused or over: the piece stays
        std::function<void(Action)> beforeAction;         // ROTATE and DROP, before the model moves
        std::function<void(int col, int row)> dropBonus;  // the hard drop's bonus was earned
        std::function<void()> dropped;                    // a hard drop moved the piece
        std::function<void()> pauseKey;                   // the pause key went down
    };

    // Builds the buttons and menus into parent (at z) and this node as its child.
    static PlayControls* create(engine::Node* parent, int z, BlockBoard* board, Hooks hooks);

    // One action now, as a tap does it. LEFT, RIGHT and DOWN restart their
    // repeat ladders; DROP does nothing while its control is turned off.
    void act(Action action);
    // One frame of an action held down (LEFT, RIGHT, DOWN repeat; others nothing).
    void hold(Action action, float dt);

    // Keys: the action of a key or a controller button, if it has one
    // (PAUSE included), by the bindings in force.
    bool actionForKey(engine::KeyCode key, Action& action) const;
    // The keys in force (the store's at creation); held keys are let go first.
    void setBindings(const ControlBindings& bindings);
    // The hold repeat of the side moves (the phone's ladder at creation).
    void setMoveRepeat(const HoldRepeat& repeat) { moveRepeat_ = repeat; }
    void keyDown(engine::KeyCode key);
    void keyUp(engine::KeyCode key);
    // Every held key is let go (its button shows released).
    void releaseKeys();

    // The menus take touches and keys act; off lets every held key go.
    void setEnabled(bool on);
    bool isEnabled() const;
    // The guide turns single controls off and on.
    void setActionEnabled(Action action, bool on);
    bool isActionEnabled(Action action) const;
    // A finger on a control, or a key other than the drop held down.
    bool isUserControlling() const;

    MyButton* button(Action action) const;
    // Lays the buttons out for a layer of size with the board centred at boardX.
    void place(const engine::Size& size, float boardX);

    void update(float dt) override;

private:
    PlayControls(BlockBoard* board, Hooks hooks);
    void build(engine::Node* parent, int z);
    bool halted() const { return hooks_.halted && hooks_.halted(); }
    void move(int d);
    void repeatMove(int d, float dt);
    void moveDown();
    void repeatDown(float dt);
    void rotate(bool clockwise);
    void drop();
    // The button a key shows pressed for its action (the rotate button for
    // both turns); null for PAUSE.
    MyButton* buttonShown(Action action) const;
    // The on-screen and key entry: an action whose control is off does nothing.
    void input(Action action);

    BlockBoard* board_;
    Hooks hooks_;
    std::array<MyButton*, BUTTONS> buttons_{};
    std::array<bool, BUTTONS> enabled_{true, true, true, true, true};
    TrackingMenu* moveMenu_ = nullptr;
    TrackingMenu* actionMenu_ = nullptr;
    std::vector<engine::KeyCode> heldKeys_;  // control keys down, in press order
    ControlBindings bindings_ = ControlBindings::defaults();
    HoldRepeat moveRepeat_;  // left and right
    float dropTimer_ = 0, dropInterval_ = 0;
};
