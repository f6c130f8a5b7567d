#pragma once
// Keys the game reacts to. KEY_BACK is the phone's back key; on the desktop
// it is Escape (the same code). The KEY_PAD_ codes are a game controller's
// buttons (the left stick gives the d-pad's codes); KEY_PAD_DETACHED is
// pressed and released once when a controller in use is unplugged.
// The values are stored (key bindings): new codes go at the end.

namespace engine {

enum class KeyCode {
    KEY_NONE = 0,
    KEY_ESCAPE,
    KEY_BACK = KEY_ESCAPE,
    KEY_BACKSPACE,
    KEY_ENTER,
    KEY_SPACE,
    KEY_TAB,
    KEY_LEFT_ARROW,
    KEY_RIGHT_ARROW,
    KEY_UP_ARROW,
    KEY_DOWN_ARROW,
    KEY_0, KEY_1, KEY_2, KEY_3, KEY_4, KEY_5, KEY_6, KEY_7, KEY_8, KEY_9,
    KEY_A, KEY_B, KEY_C, KEY_D, KEY_E, KEY_F, KEY_G, KEY_H, KEY_I, KEY_J, KEY_K, KEY_L, KEY_M,
    KEY_N, KEY_O, KEY_P, KEY_Q, KEY_R, KEY_S, KEY_T, KEY_U, KEY_V, KEY_W, KEY_X, KEY_Y, KEY_Z,
    KEY_F1, KEY_F2, KEY_F3, KEY_F4, KEY_F5, KEY_F6, KEY_F7, KEY_F8, KEY_F9, KEY_F10, KEY_F11, KEY_F12,
    KEY_OTHER,
    KEY_PAD_LEFT, KEY_PAD_RIGHT, KEY_PAD_UP, KEY_PAD_DOWN,
    KEY_PAD_A, KEY_PAD_B, KEY_PAD_X, KEY_PAD_Y,
    KEY_PAD_START, KEY_PAD_BACK, KEY_PAD_LEFT_SHOULDER, KEY_PAD_RIGHT_SHOULDER,
    KEY_PAD_DETACHED,
};

}  // namespace engine
