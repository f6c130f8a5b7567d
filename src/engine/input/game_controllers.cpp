/*
 * Turns SDL controller events into key presses and releases on the director's dispatcher. Buttons
 * and left-stick directions both go through press(), which counts holds twice: per pad in
 * Pad::held, and over all pads in downCounts(). A key goes out when the shared count leaves 0 and
 * again when it returns to 0, so two sources of one direction act as one key. Pads live in a map
 * by SDL instance id, filled by openPad() and emptied by closePad(), and g_started gates the event
 * handler. The shared state has no lock.
 */
#include "engine/input/game_controllers.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>

#include "engine/core/director.h"
#include "engine/input/event_dispatcher.h"
#include "engine/input/key_code.h"

namespace engine {
namespace {

// The stick counts as a d-pad press past this, and as released below the
// smaller value, so a stick resting near the edge does not chatter.
constexpr Sint16 STICK_PRESS = 16000;
constexpr Sint16 STICK_RELEASE = 8000;

// The pad codes from KEY_PAD_LEFT to KEY_PAD_RIGHT_SHOULDER index the count arrays, 12 slots in
// all, so they must stay contiguous in KeyCode. KEY_PAD_DETACHED lies just past the range and must
// not be passed to press().
constexpr int PAD_FIRST = int(KeyCode::KEY_PAD_LEFT);
constexpr int PAD_CODES = int(KeyCode::KEY_PAD_RIGHT_SHOULDER) - PAD_FIRST + 1;

// What one open controller contributes. The stick flags remember which directions the stick is
// holding, so repeated axis events add to held once.
struct Pad {
    SDL_GameController* controller = nullptr;
    std::array<int, PAD_CODES> held{};  // per code: 1 for the button, 1 for the stick
    bool stickLeft = false, stickRight = false, stickUp = false, stickDown = false;
};

bool g_started = false;
// The key is the instance id, which stays with a controller while it is connected. A device index
// is only a position in SDL's current list and can shift when another device goes.
std::map<SDL_JoystickID, Pad>& pads() {
    static std::map<SDL_JoystickID, Pad> map;
    return map;
}
// Presses across every pad: a code is down while any pad holds it.
std::array<int, PAD_CODES>& downCounts() {
    static std::array<int, PAD_CODES> counts{};
    return counts;
}

EventDispatcher* dispatcher() { return Director::getInstance()->getEventDispatcher(); }

// Example: d-pad left goes down (count 1, key pressed), the stick goes left too (2, nothing sent),
// the button comes up (1, nothing sent), the stick centres (0, key released). A release that this
// pad has no press for is dropped, so the shared count cannot fall below what the pads hold.
void press(Pad& pad, KeyCode code, bool down) {
    const int i = int(code) - PAD_FIRST;
    int& mine = pad.held[std::size_t(i)];
    int& all = downCounts()[std::size_t(i)];
    if (down) {
        ++mine;
        if (++all == 1) dispatcher()->keyPressed(code);
    } else if (mine > 0) {
        --mine;
        if (--all == 0) dispatcher()->keyReleased(code);
    }
}

KeyCode buttonCode(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return KeyCode::KEY_PAD_LEFT;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return KeyCode::KEY_PAD_RIGHT;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return KeyCode::KEY_PAD_UP;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return KeyCode::KEY_PAD_DOWN;
        case SDL_CONTROLLER_BUTTON_A:
            return KeyCode::KEY_PAD_A;
        case SDL_CONTROLLER_BUTTON_B:
            return KeyCode::KEY_PAD_B;
        case SDL_CONTROLLER_BUTTON_X:
            return KeyCode::KEY_PAD_X;
        case SDL_CONTROLLER_BUTTON_Y:
            return KeyCode::KEY_PAD_Y;
        case SDL_CONTROLLER_BUTTON_START:
            return KeyCode::KEY_PAD_START;
        case SDL_CONTROLLER_BUTTON_BACK:
            return KeyCode::KEY_PAD_BACK;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return KeyCode::KEY_PAD_LEFT_SHOULDER;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return KeyCode::KEY_PAD_RIGHT_SHOULDER;
        // Buttons without a code, such as the guide button or the stick clicks, give KEY_NONE,
        // which the event handler swallows.
        default:
            return KeyCode::KEY_NONE;
    }
}

// One half of a stick axis as a held d-pad direction.
void stickHalf(Pad& pad, bool& held, bool past, bool within, KeyCode code) {
    // Values between the two thresholds match neither branch and keep the current state. To the
    // right, 17000 presses, 12000 still holds and 7999 releases.
    if (!held && past) {
        held = true;
        press(pad, code, true);
    } else if (held && within) {
        held = false;
        press(pad, code, false);
    }
}

void openPad(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
    if (!c) return;
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
    // A controller can turn up twice, from the loop in openGameControllers() and from a
    // device-added event. try_emplace leaves the existing entry and its counts alone in that case.
    auto [it, fresh] = pads().try_emplace(id);
    if (!fresh) {
        SDL_GameControllerClose(c);  // already open: SDL counts each open
        return;
    }
    it->second.controller = c;
}

// Lets go of everything the pad holds.
void releaseAll(Pad& pad) {
    // A code held by button and stick together has count 2 and takes two releases. Going through
    // press() keeps the shared counts right, so a code that another pad also holds stays down.
    for (int i = 0; i < PAD_CODES; ++i)
        while (pad.held[std::size_t(i)] > 0) press(pad, KeyCode(PAD_FIRST + i), false);
}

void closePad(SDL_JoystickID id, bool unplugged) {
    auto it = pads().find(id);
    if (it == pads().end()) return;
    // The keys are released while the entry still exists, since press() works on its counts. The
    // detached key follows the erase, so a listener that asks for the controller count no longer
    // finds this pad.
    releaseAll(it->second);
    SDL_GameControllerClose(it->second.controller);
    pads().erase(it);
    if (unplugged) {
        dispatcher()->keyPressed(KeyCode::KEY_PAD_DETACHED);
        dispatcher()->keyReleased(KeyCode::KEY_PAD_DETACHED);
    }
}

}  // namespace

bool openGameControllers() {
    if (g_started) return true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        std::fprintf(stderr, "glimmora: no game controllers (%s); keys and mouse only\n", SDL_GetError());
        return false;
    }
    g_started = true;
    // SDL_NumJoysticks() also counts plain joysticks; openPad() skips those that SDL has no
    // controller mapping for.
    for (int i = 0; i < SDL_NumJoysticks(); ++i) openPad(i);
    return true;
}

void closeGameControllers() {
    // closePad() erases the entry it is given, so the loop takes the first one until the map is
    // empty. The controllers have to be closed before the subsystem stops.
    if (!g_started) return;
    while (!pads().empty()) closePad(pads().begin()->first, false);
    downCounts().fill(0);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    g_started = false;
}

int openGameControllerCount() { return int(pads().size()); }

bool dispatchControllerEvent(const SDL_Event& e) {
    if (!g_started) return false;
    switch (e.type) {
        // For an added device SDL gives a device index in which; for the removed, button and axis
        // events it gives the instance id.
        case SDL_CONTROLLERDEVICEADDED:
            openPad(e.cdevice.which);
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            closePad(e.cdevice.which, true);
            return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            auto it = pads().find(e.cbutton.which);
            const KeyCode code = buttonCode(e.cbutton.button);
            // Still true: the event was a controller's, even though no key comes of it.
            if (it == pads().end() || code == KeyCode::KEY_NONE) return true;
            press(it->second, code, e.type == SDL_CONTROLLERBUTTONDOWN);
            return true;
        }
        case SDL_CONTROLLERAXISMOTION: {
            auto it = pads().find(e.caxis.which);
            if (it == pads().end()) return true;
            Pad& pad = it->second;
            const int v = e.caxis.value;
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
                // Both halves see every reading, so one jump from -20000 to 20000 releases left
                // and then presses right. In the opposite jump left is pressed before right is
                // released.
                stickHalf(pad, pad.stickLeft, v<-STICK_PRESS, v> - STICK_RELEASE, KeyCode::KEY_PAD_LEFT);
                stickHalf(pad, pad.stickRight, v > STICK_PRESS, v < STICK_RELEASE, KeyCode::KEY_PAD_RIGHT);
            } else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {  // SDL's y grows downwards
                stickHalf(pad, pad.stickUp, v<-STICK_PRESS, v> - STICK_RELEASE, KeyCode::KEY_PAD_UP);
                stickHalf(pad, pad.stickDown, v > STICK_PRESS, v < STICK_RELEASE, KeyCode::KEY_PAD_DOWN);
            }
            return true;
        }
        default:
            return false;
    }
}

void rumbleGameControllers(float strength, int milliseconds) {
    const float s = std::clamp(strength, 0.0f, 1.0f);
    // Strength 0.5 gives 32767 of 65535. At 0 the call stops a rumble that is still running.
    const Uint16 level = Uint16(s * 0xFFFF);
    for (auto& [id, pad] : pads()) {
        if (SDL_GameControllerHasRumble(pad.controller))
            SDL_GameControllerRumble(pad.controller, level, level, Uint32(std::max(0, milliseconds)));
    }
}

}  // namespace engine
