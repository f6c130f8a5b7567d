// Game controllers as keys: buttons, the d-pad and the stick, unplugging, rumble.

#include "engine/input/game_controllers.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/node.h"
#include "engine/engine_fixture.h"
#include "engine/input/event_dispatcher.h"
#include "engine/input/event_listener.h"
#include "engine/virtual_pad.h"

namespace {

using engine::KeyCode;

// Drives a virtual game controller and checks the keys the engine makes of it. Its buttons, stick
// and unplugging come out of the event dispatcher as key events, which a keyboard listener writes
// to one list as "+code" for a press and "-code" for a release. Comparing whole lists checks the
// order and also that nothing extra arrived. SDL's events must be running before the controllers
// are opened, and the controllers are closed before SDL quits.
class Controllers : public enginetest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
        ASSERT_TRUE(engine::openGameControllers());
        auto* keys = engine::EventListenerKeyboard::create();
        keys->onKeyPressed = [this](KeyCode k, engine::Event*) {
            heard.push_back("+" + std::to_string(int(k)));
        };
        keys->onKeyReleased = [this](KeyCode k, engine::Event*) {
            heard.push_back("-" + std::to_string(int(k)));
        };
        // A fixed priority ties the listener to no node, so these tests need no running scene.
        director()->getEventDispatcher()->addEventListenerWithFixedPriority(keys, 1);
    }
    void TearDown() override {
        engine::closeGameControllers();
        SDL_Quit();
        EngineFixture::TearDown();
    }
    // Must build the same text as the listener in SetUp, or no comparison can match.
    static std::string down(KeyCode k) { return "+" + std::to_string(int(k)); }
    static std::string up(KeyCode k) { return "-" + std::to_string(int(k)); }

    std::vector<std::string> heard;
};

TEST_F(Controllers, ButtonsArriveAsTheirKeys) {
    enginetest::VirtualPad pad;
    // The pad is counted as soon as it exists, without a frame step in between.
    EXPECT_EQ(engine::openGameControllerCount(), 1);
    pad.tap(SDL_CONTROLLER_BUTTON_A);
    pad.tap(SDL_CONTROLLER_BUTTON_B);
    pad.tap(SDL_CONTROLLER_BUTTON_Y);
    pad.tap(SDL_CONTROLLER_BUTTON_START);
    pad.tap(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    EXPECT_EQ(heard, (std::vector<std::string>{down(KeyCode::KEY_PAD_A), up(KeyCode::KEY_PAD_A),
                                               down(KeyCode::KEY_PAD_B), up(KeyCode::KEY_PAD_B),
                                               down(KeyCode::KEY_PAD_Y), up(KeyCode::KEY_PAD_Y),
                                               down(KeyCode::KEY_PAD_START), up(KeyCode::KEY_PAD_START),
                                               down(KeyCode::KEY_PAD_LEFT), up(KeyCode::KEY_PAD_LEFT)}));
}

TEST_F(Controllers, StickActsAsTheDpadWithoutChatterAndSharesItsPress) {
    enginetest::VirtualPad pad;
    pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 30000);
    // The stick presses at one threshold and releases at a lower one. 12000 lies between them, so
    // the key stays down here, and going back up to 20000 is no second press.
    pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 12000);  // between the thresholds: still held
    pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 20000);
    pad.button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);  // the d-pad too: one press
    pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 0);              // the d-pad still holds it
    EXPECT_EQ(heard, (std::vector<std::string>{down(KeyCode::KEY_PAD_RIGHT)}));
    // The d-pad is the last to hold the key, so the one release comes only now.
    pad.button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
    pad.axis(SDL_CONTROLLER_AXIS_LEFTY, 32767);  // down (SDL's y grows downwards)
    pad.axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
    pad.axis(SDL_CONTROLLER_AXIS_LEFTX, -32768);
    EXPECT_EQ(heard, (std::vector<std::string>{down(KeyCode::KEY_PAD_RIGHT), up(KeyCode::KEY_PAD_RIGHT),
                                               down(KeyCode::KEY_PAD_DOWN), up(KeyCode::KEY_PAD_DOWN),
                                               down(KeyCode::KEY_PAD_LEFT)}));
}

TEST_F(Controllers, UnpluggingReleasesWhatItHeldThenSaysSo) {
    enginetest::VirtualPad pad;
    pad.button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
    // Forgets the press itself, so the list below holds only what unplugging causes.
    heard.clear();
    pad.unplug();
    // The held key is released first, so nothing stays stuck down; the detached key then arrives
    // as a full press and release.
    EXPECT_EQ(heard, (std::vector<std::string>{up(KeyCode::KEY_PAD_DOWN), down(KeyCode::KEY_PAD_DETACHED),
                                               up(KeyCode::KEY_PAD_DETACHED)}));
    EXPECT_EQ(engine::openGameControllerCount(), 0);
}

TEST_F(Controllers, PluggedInLaterIsOpenedAndRumbles) {
    // Opening in SetUp succeeded with no pad present, so one plugged in afterwards has to be
    // picked up by itself.
    EXPECT_EQ(engine::openGameControllerCount(), 0);
    enginetest::VirtualPad pad;
    EXPECT_EQ(engine::openGameControllerCount(), 1);
    engine::rumbleGameControllers(1.0f, 300);
    EXPECT_EQ(pad.rumbles, 1);
    engine::rumbleGameControllers(0.0f, 300);  // strength 0 is no shake
    EXPECT_EQ(pad.rumbles, 1);
}

TEST_F(Controllers, ClosedSubsystemDeliversNothing) {
    enginetest::VirtualPad pad;
    // TearDown closes a second time, so closing must be harmless when already closed.
    engine::closeGameControllers();
    SDL_Event e;
    // The zeroed button field equals SDL_CONTROLLER_BUTTON_A, a button that is heard as a key
    // while the controllers are open.
    SDL_zero(e);
    e.type = SDL_CONTROLLERBUTTONDOWN;
    EXPECT_FALSE(engine::dispatchControllerEvent(e));
    EXPECT_TRUE(heard.empty());
}

}  // namespace
