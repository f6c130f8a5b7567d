#pragma once
// Which keys drive which play action: two keys per action (the second may be
// empty), stored in the key-value store under keys of their own, and the
// fixed game-controller buttons beside them. A key serves one action at most:
// binding it where another action has it is refused, and says who has it.
//
// Stored values are engine::KeyCode numbers (0: no key). A table read from
// the store that is damaged (an unknown code, a key bound twice, an action
// left without its first key) reads as the defaults as a whole.

#include <array>
#include <string>

#include "engine/input/key_code.h"
#include "progress/play_action.h"

namespace engine {
class UserStore;
}

class ControlBindings {
public:
    static constexpr int SLOTS = 2;  // keys per action: the first is never empty

    enum class BindResult {
        BOUND,      // the key now drives the action
        UNCHANGED,  // it already did, in that slot
        RESERVED,   // Escape, Backspace, F11, an unknown key or a controller button: never bound
        TAKEN,      // another action (or the other slot) has it: refused
        EMPTY,      // an action's first key cannot be cleared
    };
    struct Outcome {
        BindResult result = BindResult::BOUND;
        PlayAction holder = PlayAction::LEFT;  // for TAKEN: who has the key
        int holderSlot = 0;
    };

    // Left/Right move, Down soft-drops, Space hard-drops, Up and Z turn
    // counter-clockwise (as the on-screen button), X clockwise, P pauses.
    static ControlBindings defaults();
    static ControlBindings load(engine::UserStore& store);
    void save(engine::UserStore& store) const;
    // Gives every stored key its range (before the store is first read).
    static void applyRanges(engine::UserStore& store);
    // The store key of an action's slot ("bind_left", "bind_left_2", ...).
    static std::string storeKey(PlayAction action, int slot);

    engine::KeyCode key(PlayAction action, int slot) const;
    // KEY_NONE clears a second slot.
    Outcome bind(PlayAction action, int slot, engine::KeyCode key);
    // The action a key or a controller button drives; false when none.
    bool actionFor(engine::KeyCode key, PlayAction& action) const;
    // A key that may be bound (letters, digits, arrows, Space, Enter, Tab,
    // F1 to F12 but F11).
    static bool isBindable(engine::KeyCode key);

    // "Move left", "Rotate right" (clockwise), ...
    static const char* actionName(PlayAction action);
    // "Left", "Space", "Z", "F5", "" for KEY_NONE.
    static std::string keyName(engine::KeyCode key);

    bool operator==(const ControlBindings& other) const { return keys_ == other.keys_; }

private:
    bool isValid() const;
    std::array<std::array<engine::KeyCode, SLOTS>, PLAY_ACTION_COUNT> keys_{};
};
