// GameCustomButton and MyButton driven by fingers through an engine menu.

#include "widgets/game_custom_button.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "engine/menu/menu.h"
#include "widget_fixture.h"
#include "widgets/my_button.h"

namespace {

using engine::Vec2;

// The design space is 1000 × 1800, so this is the middle of the screen. kFarAway lies 700 units
// up, clear of a button that reaches only 60 from its centre even at scale 1.2.
const Vec2 kCentre(500, 900);
const Vec2 kFarAway(500, 1600);

// Filled by the callbacks that place() hands to the button. GoogleTest builds a new fixture object
// for each test, so the counts start at zero.
struct Calls {
    int activate = 0;
    int press = 0;
    std::vector<float> holds;  // dt of every hold call
};

// Shared by the tests of both button classes. down(), move() and up() step no frame themselves, so
// a check right after one of them sees what the touch alone did, and timed effects need step() or
// run().
class ButtonTest : public WidgetFixture {
protected:
    // A 200 × 100 button centred on the screen, alone in a menu.
    template <typename Button>
    Button* place(float scale, bool swap, engine::Color4B normal = engine::Color4B::RED,
                  engine::Color4B chosen = engine::Color4B::RED) {
        // The argument order matters: activate, hold, press. Activate and press have the same
        // signature, so swapping them would still compile. The lambdas hold this, and TearDown
        // resets the process while the fixture is still alive.
        auto* button = Button::create(
            solidSprite("normal", normal, 200, 100), solidSprite("selected", chosen, 200, 100),
            [this](engine::Ref*) { ++calls.activate; },
            [this](engine::Ref*, float dt) { calls.holds.push_back(dt); },
            [this](engine::Ref*) { ++calls.press; }, scale, swap);
        button->setPosition(kCentre);
        engine::Menu* menu = engine::Menu::create(button);
        // With the menu at the origin, the button's position is also the design-space point that
        // fingers and pixelAt() use.
        menu->setPosition(0, 0);
        scene->addChild(menu);
        // pixelAt() reads the last drawn frame, so one must be drawn before a test looks at the
        // button.
        step();
        return button;
    }

    Calls calls;
};

TEST_F(ButtonTest, HoldingForOneSecondCallsHoldEveryFrameWithItsDt) {
    MyButton* button = place<MyButton>(1.0f, false);
    const int finger = down(kCentre);
    EXPECT_EQ(calls.press, 1);
    EXPECT_EQ(clicks(), 1);

    // Uneven frames: each hold call must carry its own frame's dt.
    std::vector<float> dts;
    // Twenty frames of 0.02 s and twenty of 0.03 s add up to the one second.
    for (int i = 0; i < 40; ++i) dts.push_back(i % 2 ? 0.03f : 0.02f);
    for (float dt : dts) step(1, dt);
    // Compares length, order and exact values: a skipped frame, an extra call at the press itself
    // or an averaged dt would all fail here.
    EXPECT_EQ(calls.holds, dts);
    EXPECT_EQ(calls.press, 1);
    EXPECT_EQ(clicks(), 1);
    EXPECT_EQ(calls.activate, 0);

    // Activation belongs to the release; the check above has shown it still at zero after a full
    // second of holding.
    up(finger, kCentre);
    step(10);
    EXPECT_EQ(calls.activate, 1);
    EXPECT_EQ(calls.holds.size(), dts.size()) << "no hold once released";
    EXPECT_FALSE(button->isSelected());
}

// The pop-out adds 0.2 to the rest scale instead of multiplying by 1.2: from 0.8 it reaches 1.0,
// where a factor would give 0.96. The two cases together tell these apart.
struct ScaleCase {
    float rest, pressed;
};

class ButtonScaleTest : public ButtonTest, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(ButtonScaleTest, PopsOutWhilePressedAndReturnsToItsRestScale) {
    const ScaleCase c = GetParam();
    GameCustomButton* button = place<GameCustomButton>(c.rest, false);
    EXPECT_FLOAT_EQ(button->getScale(), c.rest);
    EXPECT_FLOAT_EQ(button->baseScale, c.rest);

    const int finger = down(kCentre);
    // Half of the 0.06 s. Only the bounds are checked, so the test does not fix the curve between
    // the two scales.
    step(1, 0.03f);
    EXPECT_GT(button->getScale(), c.rest);
    EXPECT_LT(button->getScale(), c.pressed) << "0.06 s to pop out";
    step(1, 0.03f);
    EXPECT_FLOAT_EQ(button->getScale(), c.pressed);
    // Half a second more under the finger: the pressed scale must stay, not spring back by itself.
    step(30);
    EXPECT_FLOAT_EQ(button->getScale(), c.pressed);

    up(finger, kCentre);
    step(1, 0.03f);
    EXPECT_GT(button->getScale(), c.rest);
    step(1, 0.03f);
    EXPECT_FLOAT_EQ(button->getScale(), c.rest);
    EXPECT_EQ(calls.activate, 1);
}

INSTANTIATE_TEST_SUITE_P(RestScales, ButtonScaleTest,
                         ::testing::Values(ScaleCase{1.0f, 1.2f}, ScaleCase{0.8f, 1.0f}));

// callbacksEnabled gates only the press and hold callbacks. Selection, scaling and activation go
// on without it.
TEST_F(ButtonTest, DisabledCallbacksStillScaleAndActivate) {
    GameCustomButton* button = place<GameCustomButton>(1.0f, false);
    button->callbacksEnabled = false;
    const int finger = down(kCentre);
    run(0.5f);
    EXPECT_TRUE(button->isSelected());
    EXPECT_FLOAT_EQ(button->getScale(), 1.2f);
    up(finger, kCentre);
    run(0.1f);
    EXPECT_FLOAT_EQ(button->getScale(), 1.0f);
    EXPECT_EQ(calls.activate, 1);
    EXPECT_EQ(calls.press, 0);
    EXPECT_TRUE(calls.holds.empty());

    // Switched back on, the next press runs them again.
    button->callbacksEnabled = true;
    // down() runs first and returns the id that up() needs. No frame passes between them, so the
    // press callback must come from the touch itself, not from a later update.
    up(down(kCentre), kCentre);
    EXPECT_EQ(calls.press, 1);
}

// The click is MyButton's own and does not go through the press callback, which stays at zero
// here.
TEST_F(ButtonTest, MyButtonClicksEvenWithCallbacksOff) {
    MyButton* button = place<MyButton>(1.0f, false);
    button->callbacksEnabled = false;
    up(down(kCentre), kCentre);
    EXPECT_EQ(clicks(), 1);
    EXPECT_EQ(calls.press, 0);
    EXPECT_EQ(calls.activate, 1);
}

TEST_F(ButtonTest, SilentWhenSoundIsOff) {
    place<MyButton>(1.0f, false);
    // Switched off after the button was made, so the setting has to be read at the press. It is
    // process-wide and is put back before the checks.
    GameConfig::IS_SOUND = false;
    up(down(kCentre), kCentre);
    GameConfig::IS_SOUND = true;
    EXPECT_EQ(clicks(), 0);
    EXPECT_EQ(calls.activate, 1);
}

TEST_F(ButtonTest, ReleasedOffTheButtonActivatesNothing) {
    GameCustomButton* button = place<GameCustomButton>(1.0f, false);
    const int finger = down(kCentre);
    step(5);
    move(finger, kFarAway);
    // Counted after the finger has left but before any further frame, so each hold call in the
    // next five frames would show.
    const std::size_t holdsWhenLeft = calls.holds.size();
    step(5);
    EXPECT_FALSE(button->isSelected());
    EXPECT_EQ(calls.holds.size(), holdsWhenLeft) << "no hold while the finger is off";
    // Five frames are about 0.083 s, longer than the 0.06 s the button takes to shrink back.
    EXPECT_FLOAT_EQ(button->getScale(), 1.0f);
    up(finger, kFarAway);
    step();
    EXPECT_EQ(calls.activate, 0);
    EXPECT_EQ(calls.press, 1);
}

TEST_F(ButtonTest, SwapOnActivateTogglesTheImageShownAtRest) {
    GameCustomButton* button =
        place<GameCustomButton>(1.0f, true, engine::Color4B::RED, engine::Color4B::BLUE);
    // The sprites stay in their places and exchange textures, so these pointers serve for all
    // rounds. The two textures are noted before the first swap as the reference.
    auto* normal = static_cast<engine::Sprite*>(button->getNormalImage());
    auto* chosen = static_cast<engine::Sprite*>(button->getSelectedImage());
    engine::Texture2D* red = normal->getTexture();
    engine::Texture2D* blue = chosen->getTexture();
    EXPECT_EQ(pixelAt(kCentre), engine::Color4B::RED);

    for (int round = 1; round <= 4; ++round) {
        SCOPED_TRACE(round);
        const int finger = down(kCentre);
        step();
        up(finger, kCentre);
        run(0.1f);
        // Each activation exchanges the textures once: rounds 1 and 3 show blue at rest, rounds 2
        // and 4 are back to red.
        const bool swapped = round % 2 == 1;
        EXPECT_EQ(normal->getTexture(), swapped ? blue : red);
        EXPECT_EQ(chosen->getTexture(), swapped ? red : blue);
        EXPECT_EQ(pixelAt(kCentre), swapped ? engine::Color4B::BLUE : engine::Color4B::RED);
    }
    EXPECT_EQ(calls.activate, 4);
}

TEST_F(ButtonTest, NoSwapWithoutTheFlag) {
    GameCustomButton* button =
        place<GameCustomButton>(1.0f, false, engine::Color4B::RED, engine::Color4B::BLUE);
    engine::Texture2D* red = static_cast<engine::Sprite*>(button->getNormalImage())->getTexture();
    up(down(kCentre), kCentre);
    run(0.1f);
    EXPECT_EQ(static_cast<engine::Sprite*>(button->getNormalImage())->getTexture(), red);
    EXPECT_EQ(pixelAt(kCentre), engine::Color4B::RED);
}

// The button becomes 300 × 100 and spans x 300 to 600. Its 200-wide image keeps to the right, x
// 400 to 600, so 550 hits the image while 350 and 330 hit only the added area.
TEST_F(ButtonTest, EnlargedTouchAreaKeepsTheImageWhereTheAnchorPutsIt) {
    GameCustomButton* button = place<GameCustomButton>(1.0f, false);
    // Anchored at its right edge, 100 units wider: the image stays at the
    // right, the extra area reaches further left.
    button->setAnchorPoint(Vec2(1, 0.5f));
    button->setPosition(Vec2(600, 900));
    button->setContentSize(button->getContentSize() + engine::Size(100, 0));
    // Called after the anchor and the size are set, since the images' place follows from both: (1
    // × 300, 0.5 × 100) = (300, 50).
    button->resetInnerFollowAnchor();
    for (engine::Node* image : {button->getNormalImage(), button->getSelectedImage()}) {
        EXPECT_EQ(image->getAnchorPoint(), Vec2(1, 0.5f));
        EXPECT_EQ(image->getPosition(), Vec2(300, 50));
    }
    step();
    EXPECT_EQ(pixelAt(Vec2(550, 900)), engine::Color4B::RED);
    EXPECT_NE(pixelAt(Vec2(350, 900)), engine::Color4B::RED) << "the extra area is not drawn";

    up(down(Vec2(330, 900)), Vec2(330, 900));
    EXPECT_EQ(calls.press, 1);
    EXPECT_EQ(calls.activate, 1);
}

// With no images create() gives back null instead of a button with nothing to show.
TEST_F(ButtonTest, RefusesAMissingImage) {
    EXPECT_EQ(GameCustomButton::create(nullptr, nullptr, nullptr, nullptr, nullptr, 1.0f, false), nullptr);
}

// A button at rest asks for no frames; held, its hold callback needs every one.
TEST_F(ButtonTest, IsDueEveryFrameOnlyWhileHeld) {
    MyButton* button = place<MyButton>(1.0f, false);
    EXPECT_EQ(button->updateDueIn(), std::numeric_limits<float>::infinity());
    const int finger = down(kCentre);
    EXPECT_EQ(button->updateDueIn(), 0);
    // Still held, and no frame has passed, so the pop-out has yet to run. The answer is infinity
    // all the same: it covers the hold callback alone, not the scaling.
    button->callbacksEnabled = false;
    EXPECT_EQ(button->updateDueIn(), std::numeric_limits<float>::infinity()) << "nothing to call";
    button->callbacksEnabled = true;
    up(finger, kCentre);
    EXPECT_EQ(button->updateDueIn(), std::numeric_limits<float>::infinity());
}

}  // namespace
