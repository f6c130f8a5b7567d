#pragma once
// A game controller made with SDL's virtual joystick: its buttons and stick
// are set by the test, SDL turns them into controller events, and pump()
// delivers those as the desktop loop does. Counts the rumbles it is asked for.

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/input/sdl_input.h"

namespace enginetest {

class VirtualPad {
public:
    VirtualPad() {
        SDL_VirtualJoystickDesc desc;
        SDL_zero(desc);
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "Test pad";
        desc.userdata = this;
        desc.Rumble = [](void* self, Uint16 low, Uint16) {
            auto* pad = static_cast<VirtualPad*>(self);
            if (low > 0) ++pad->rumbles;
            return 0;
        };
        deviceIndex_ = SDL_JoystickAttachVirtualEx(&desc);
        EXPECT_GE(deviceIndex_, 0) << SDL_GetError();
        joystick_ = SDL_JoystickOpen(deviceIndex_);
        EXPECT_NE(joystick_, nullptr) << SDL_GetError();
        pump();
    }
    ~VirtualPad() { unplug(); }
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    void button(SDL_GameControllerButton b, bool down) {
        SDL_JoystickSetVirtualButton(joystick_, b, down ? 1 : 0);
        pump();
    }
    void tap(SDL_GameControllerButton b) {
        button(b, true);
        button(b, false);
    }
    void axis(SDL_GameControllerAxis a, Sint16 value) {
        SDL_JoystickSetVirtualAxis(joystick_, a, value);
        pump();
    }
    void unplug() {
        if (!joystick_) return;
        SDL_JoystickClose(joystick_);
        joystick_ = nullptr;
        SDL_JoystickDetachVirtual(deviceIndex_);
        pump();
    }
    // Delivers every waiting SDL event through the engine.
    static void pump() {
        SDL_Event e;
        while (SDL_PollEvent(&e)) engine::dispatchSdlEvent(e);
    }

    int rumbles = 0;

private:
    int deviceIndex_ = -1;
    SDL_Joystick* joystick_ = nullptr;
};

}  // namespace enginetest
