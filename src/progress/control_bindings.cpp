/*
 * Maps keys to play actions through a table with a fixed number of slots per action, and keeps
 * that table in the user store. load() fills it from the store and falls back to the defaults if
 * the result breaks a rule; bind() changes one slot and reports why it refused. Both keep the same
 * rules: the first slot of an action is never empty, reserved keys are not used, and no key stands
 * in two slots. actionFor() looks in the table first and then at the fixed buttons of a game
 * controller.
 */
#include "progress/control_bindings.h"

#include "engine/platform/user_store.h"

using engine::KeyCode;

namespace {

// Both lists are indexed by the value of PlayAction, so their order must follow the enum. These
// names become part of the store's keys: changing one makes load() miss the value a player saved
// under it.
const char* const STORE_NAMES[PLAY_ACTION_COUNT] = {
    "left", "right", "soft_drop", "hard_drop", "rotate", "rotate_clockwise", "pause"};
const char* const ACTION_NAMES[PLAY_ACTION_COUNT] = {"Move left",   "Move right",   "Soft drop", "Hard drop",
                                                     "Rotate left", "Rotate right", "Pause"};

int index(PlayAction a) { return static_cast<int>(a); }

// The controller's buttons, the same on every pad SDL knows.
bool padAction(KeyCode key, PlayAction& action) {
    switch (key) {
        case KeyCode::KEY_PAD_LEFT:
            action = PlayAction::LEFT;
            return true;
        case KeyCode::KEY_PAD_RIGHT:
            action = PlayAction::RIGHT;
            return true;
        case KeyCode::KEY_PAD_DOWN:
            action = PlayAction::SOFT_DROP;
            return true;
        case KeyCode::KEY_PAD_UP:
        case KeyCode::KEY_PAD_Y:
            action = PlayAction::HARD_DROP;
            return true;
        case KeyCode::KEY_PAD_A:
            action = PlayAction::ROTATE_CLOCKWISE;
            return true;
        case KeyCode::KEY_PAD_B:
            action = PlayAction::ROTATE;
            return true;
        case KeyCode::KEY_PAD_START:
            action = PlayAction::PAUSE;
            return true;
        default:
            return false;
    }
}

}  // namespace

// Every first slot is filled and no key appears twice, so this table passes isValid(), which
// load() relies on when it falls back.
ControlBindings ControlBindings::defaults() {
    ControlBindings b;
    b.keys_[index(PlayAction::LEFT)] = {KeyCode::KEY_LEFT_ARROW, KeyCode::KEY_NONE};
    b.keys_[index(PlayAction::RIGHT)] = {KeyCode::KEY_RIGHT_ARROW, KeyCode::KEY_NONE};
    b.keys_[index(PlayAction::SOFT_DROP)] = {KeyCode::KEY_DOWN_ARROW, KeyCode::KEY_NONE};
    b.keys_[index(PlayAction::HARD_DROP)] = {KeyCode::KEY_SPACE, KeyCode::KEY_NONE};
    b.keys_[index(PlayAction::ROTATE)] = {KeyCode::KEY_UP_ARROW, KeyCode::KEY_Z};
    b.keys_[index(PlayAction::ROTATE_CLOCKWISE)] = {KeyCode::KEY_X, KeyCode::KEY_NONE};
    b.keys_[index(PlayAction::PAUSE)] = {KeyCode::KEY_P, KeyCode::KEY_NONE};
    return b;
}

// The first slot has no suffix and later ones count from 2: for LEFT, slot 0 gives "bind_left" and
// slot 1 gives "bind_left_2".
std::string ControlBindings::storeKey(PlayAction action, int slot) {
    std::string key = std::string("bind_") + STORE_NAMES[index(action)];
    if (slot > 0) key += "_" + std::to_string(slot + 1);
    return key;
}

// Sets the limits only by number; which keys within them may be used is decided by isBindable()
// when the table is loaded.
void ControlBindings::applyRanges(engine::UserStore& store) {
    for (int a = 0; a < PLAY_ACTION_COUNT; ++a)
        for (int s = 0; s < SLOTS; ++s)
            store.setValueRange(storeKey(PlayAction(a), s), 0, int(KeyCode::KEY_PAD_DETACHED));
}

// A missing entry takes its default, but the table is then accepted or refused as a whole. If the
// store holds only Space for "bind_left", it clashes with the default hard drop, and all the
// bindings go back to the defaults.
ControlBindings ControlBindings::load(engine::UserStore& store) {
    const ControlBindings fallback = defaults();
    ControlBindings b;
    for (int a = 0; a < PLAY_ACTION_COUNT; ++a)
        for (int s = 0; s < SLOTS; ++s)
            b.keys_[a][s] =
                KeyCode(store.getIntegerForKey(storeKey(PlayAction(a), s), int(fallback.keys_[a][s])));
    return b.isValid() ? b : fallback;
}

// Empty slots are written too. If Z were cleared from ROTATE and not saved as KEY_NONE, load()
// would find no entry and bring Z back.
void ControlBindings::save(engine::UserStore& store) const {
    for (int a = 0; a < PLAY_ACTION_COUNT; ++a)
        for (int s = 0; s < SLOTS; ++s) store.setIntegerForKey(storeKey(PlayAction(a), s), int(keys_[a][s]));
}

// Checks the whole table, since stored values can be in any combination.
bool ControlBindings::isValid() const {
    for (int a = 0; a < PLAY_ACTION_COUNT; ++a) {
        if (keys_[a][0] == KeyCode::KEY_NONE) return false;
        for (int s = 0; s < SLOTS; ++s) {
            const KeyCode k = keys_[a][s];
            // Empty slots are skipped, as several may be empty without clashing.
            if (k == KeyCode::KEY_NONE) continue;
            if (!isBindable(k)) return false;
            for (int b = 0; b < PLAY_ACTION_COUNT; ++b)
                for (int t = 0; t < SLOTS; ++t)
                    if ((b != a || t != s) && keys_[b][t] == k) return false;
        }
    }
    return true;
}

// A slot out of range reads as empty.
KeyCode ControlBindings::key(PlayAction action, int slot) const {
    if (slot < 0 || slot >= SLOTS) return KeyCode::KEY_NONE;
    return keys_[index(action)][slot];
}

// The table changes only when the result is BOUND; the other results leave it as it was. The order
// of the checks decides which reason is reported.
ControlBindings::Outcome ControlBindings::bind(PlayAction action, int slot, KeyCode key) {
    Outcome out;
    if (slot < 0 || slot >= SLOTS) {
        out.result = BindResult::RESERVED;
        return out;
    }
    auto& keys = keys_[index(action)];
    if (key == KeyCode::KEY_NONE) {
        // The first slot cannot be cleared, so each action keeps at least one key.
        if (slot == 0) {
            out.result = BindResult::EMPTY;
            return out;
        }
        // The result is worked out before the slot is overwritten, as it depends on the old key.
        out.result = keys[slot] == KeyCode::KEY_NONE ? BindResult::UNCHANGED : BindResult::BOUND;
        keys[slot] = KeyCode::KEY_NONE;
        return out;
    }
    if (!isBindable(key)) {
        out.result = BindResult::RESERVED;
        return out;
    }
    // Must come before the search below, which would otherwise find the key in this very slot and
    // report it as TAKEN.
    if (keys[slot] == key) {
        out.result = BindResult::UNCHANGED;
        return out;
    }
    // A key in use is not moved over: the caller is told which action and slot hold it. The holder
    // can be the other slot of the same action.
    for (int b = 0; b < PLAY_ACTION_COUNT; ++b)
        for (int t = 0; t < SLOTS; ++t)
            if (keys_[b][t] == key) {
                out.result = BindResult::TAKEN;
                out.holder = PlayAction(b);
                out.holderSlot = t;
                return out;
            }
    keys[slot] = key;
    out.result = BindResult::BOUND;
    return out;
}

bool ControlBindings::actionFor(KeyCode key, PlayAction& action) const {
    // Empty slots hold KEY_NONE, so without this check it would match the first empty slot and
    // return that slot's action.
    if (key == KeyCode::KEY_NONE) return false;
    for (int a = 0; a < PLAY_ACTION_COUNT; ++a)
        for (int s = 0; s < SLOTS; ++s)
            if (keys_[a][s] == key) {
                action = PlayAction(a);
                return true;
            }
    // Reached only when no slot has the key, so the table goes before the controller's fixed
    // buttons.
    return padAction(key, action);
}

bool ControlBindings::isBindable(KeyCode key) {
    const int v = int(key);
    // Escape is the back key, Backspace clears a key in the options panel,
    // F11 switches full screen.
    if (key == KeyCode::KEY_NONE || key == KeyCode::KEY_ESCAPE || key == KeyCode::KEY_BACKSPACE ||
        key == KeyCode::KEY_F11)
        return false;
    // Keys from KEY_OTHER upwards are refused, so the order of the KeyCode values matters here.
    return v > int(KeyCode::KEY_NONE) && v < int(KeyCode::KEY_OTHER);
}

const char* ControlBindings::actionName(PlayAction action) { return ACTION_NAMES[index(action)]; }

// The three ranges count from their first key, so they need letters, digits and function keys to
// be consecutive in KeyCode. F5 is 4 after F1, and 4 + 1 gives "F5".
std::string ControlBindings::keyName(KeyCode key) {
    const int v = int(key);
    if (v >= int(KeyCode::KEY_A) && v <= int(KeyCode::KEY_Z))
        return std::string(1, char('A' + v - int(KeyCode::KEY_A)));
    if (v >= int(KeyCode::KEY_0) && v <= int(KeyCode::KEY_9))
        return std::string(1, char('0' + v - int(KeyCode::KEY_0)));
    if (v >= int(KeyCode::KEY_F1) && v <= int(KeyCode::KEY_F12))
        return "F" + std::to_string(v - int(KeyCode::KEY_F1) + 1);
    // An empty slot gives an empty text, while a key with no name here gives "?", so the two can
    // be told apart.
    switch (key) {
        case KeyCode::KEY_NONE:
            return "";
        case KeyCode::KEY_ESCAPE:
            return "Escape";
        case KeyCode::KEY_BACKSPACE:
            return "Backspace";
        case KeyCode::KEY_ENTER:
            return "Enter";
        case KeyCode::KEY_SPACE:
            return "Space";
        case KeyCode::KEY_TAB:
            return "Tab";
        case KeyCode::KEY_LEFT_ARROW:
            return "Left";
        case KeyCode::KEY_RIGHT_ARROW:
            return "Right";
        case KeyCode::KEY_UP_ARROW:
            return "Up";
        case KeyCode::KEY_DOWN_ARROW:
            return "Down";
        default:
            return "?";
    }
}
