// EffectButton: breathing, press scaling and its callback, driven by fingers.

#include "widgets/effect_button.h"

#include <gtest/gtest.h>

#include "engine/ui/image_view.h"
#include "widget_fixture.h"

namespace {

using engine::Vec2;

// The 200 × 100 button placed here covers x 400 to 600 and y 850 to 950, which decides which of
// the touches below hit it.
const Vec2 kCentre(500, 900);
const Vec2 kOutside(500, 1500);

class EffectButtonTest : public WidgetFixture {
protected:
    // Adds the button without running a frame, so a test that counts frames starts from zero.
    EffectButton* place() {
        solidTexture("test/effect.png", engine::Color4B::GREEN, 200, 100);
        EffectButton* button = EffectButton::create("test/effect.png", true, [this] { ++clicked; });
        button->setPosition(kCentre);
        scene->addChild(button);
        return button;
    }

    int clicked = 0;
};

TEST_F(EffectButtonTest, TakesItsImageSizeAndCentresIt) {
    EffectButton* button = place();
    EXPECT_EQ(button->getContentSize(), engine::Size(200, 100));
    EXPECT_EQ(button->getAnchorPoint(), Vec2::ANCHOR_MIDDLE);
    EXPECT_EQ(button->getImage()->getContentSize(), engine::Size(200, 100));
    // Half of 200 × 100, in the button's own coordinates.
    EXPECT_EQ(button->getImage()->getPosition(), Vec2(100, 50));
    EXPECT_EQ(button->getImage()->getParent(), button);
    step();
    EXPECT_EQ(pixelAt(kCentre), engine::Color4B::GREEN);
}

TEST_F(EffectButtonTest, BreathesForEver) {
    EffectButton* button = place();
    engine::Node* image = button->getImage();
    // A cycle lasts 0.8 s: y grows, x grows, y shrinks, x shrinks. Frame 40 is at 2.0 s, which is
    // 0.4 s into the third cycle, so both scales are 1.05 again.
    struct Key {
        int frames;  // of 0.05 s, counted from the start
        float sx, sy;
    };
    // Four 0.2 s steps, over and over.
    const Key keys[] = {{2, 1.0f, 1.025f}, {4, 1.0f, 1.05f},  {8, 1.05f, 1.05f},  {12, 1.05f, 1.0f},
                        {16, 1.0f, 1.0f},  {20, 1.0f, 1.05f}, {40, 1.05f, 1.05f}, {48, 1.0f, 1.0f}};
    int done = 0;
    for (const Key& k : keys) {
        // The table holds totals from the start, so only the difference is stepped: from 8 to 12
        // is four frames.
        step(k.frames - done, 0.05f);
        done = k.frames;
        SCOPED_TRACE(k.frames);
        EXPECT_NEAR(image->getScaleX(), k.sx, 1e-4);
        EXPECT_NEAR(image->getScaleY(), k.sy, 1e-4);
    }
    EXPECT_FLOAT_EQ(button->getScale(), 1.0f) << "the button itself does not breathe";
}

// The scale follows whether the finger is over the button, 1 to 0.8 in 0.12 s and back, while the
// callback waits for the finger to lift over it.
TEST_F(EffectButtonTest, PressShrinksAndDraggingOffAndBackToggles) {
    EffectButton* button = place();
    step();
    const int finger = down(kCentre);
    step(1, 0.06f);
    EXPECT_NEAR(button->getScale(), 0.9f, 1e-4) << "halfway through 0.12 s";
    step(1, 0.06f);
    EXPECT_FLOAT_EQ(button->getScale(), 0.8f);

    move(finger, kOutside);
    run(0.12f);
    EXPECT_FLOAT_EQ(button->getScale(), 1.0f);
    move(finger, Vec2(520, 910));
    run(0.12f);
    EXPECT_FLOAT_EQ(button->getScale(), 0.8f);
    EXPECT_EQ(clicked, 0);

    up(finger, Vec2(520, 910));
    EXPECT_EQ(clicked, 1);
    run(0.12f);
    EXPECT_FLOAT_EQ(button->getScale(), 1.0f);
    // Further frames must not bring a late second call.
    step(10);
    EXPECT_EQ(clicked, 1);
}

TEST_F(EffectButtonTest, ReleasedOutsideCallsNothing) {
    EffectButton* button = place();
    step();
    const int finger = down(kCentre);
    // Shorter than the 0.12 s press, so the finger leaves while the button is still shrinking and
    // the return starts from a scale in between.
    run(0.1f);
    move(finger, kOutside);
    up(finger, kOutside);
    run(0.2f);
    EXPECT_EQ(clicked, 0);
    EXPECT_FLOAT_EQ(button->getScale(), 1.0f);
}

TEST_F(EffectButtonTest, TouchOutsideIsNotTaken) {
    EffectButton* button = place();
    step();
    // Ten units beyond the right edge at x = 600.
    up(down(Vec2(610, 900)), Vec2(610, 900));
    run(0.2f);
    EXPECT_EQ(clicked, 0);
    EXPECT_FLOAT_EQ(button->getScale(), 1.0f);
}

}  // namespace
