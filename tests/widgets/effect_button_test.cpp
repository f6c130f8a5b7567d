// EffectButton: breathing, press scaling and its callback, driven by fingers.

#include "widgets/effect_button.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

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

TEST_F(EffectButtonTest, BreathesForEverInWholePixels) {
    EffectButton* button = place();
    engine::Node* image = button->getImage();
    const float widthPx = 200 * director()->getContentScale();
    const float heightPx = 100 * director()->getContentScale();
    struct Key {
        int frames;  // of 0.05 s, counted from the start
        float sx, sy;
    };
    // Four 0.2 s steps, over and over; each scale is the nearest at which
    // the image grew by whole pixels.
    const Key keys[] = {{2, 1.0f, 1.025f}, {4, 1.0f, 1.05f},  {8, 1.05f, 1.05f},  {12, 1.05f, 1.0f},
                        {16, 1.0f, 1.0f},  {20, 1.0f, 1.05f}, {40, 1.05f, 1.05f}, {48, 1.0f, 1.0f}};
    int done = 0;
    for (const Key& k : keys) {
        step(k.frames - done, 0.05f);
        done = k.frames;
        SCOPED_TRACE(k.frames);
        const float grownX = (image->getScaleX() - 1) * widthPx, grownY = (image->getScaleY() - 1) * heightPx;
        EXPECT_NEAR(grownX, std::round(grownX), 1e-3) << "whole pixels across";
        EXPECT_NEAR(grownY, std::round(grownY), 1e-3) << "whole pixels up";
        EXPECT_LE(std::abs(image->getScaleX() - k.sx), 0.5f / widthPx + 1e-4f);
        EXPECT_LE(std::abs(image->getScaleY() - k.sy), 0.5f / heightPx + 1e-4f);
    }
    EXPECT_FLOAT_EQ(button->getScale(), 1.0f) << "the button itself does not breathe";
}

// A frame in which the breathing image would move by less than a pixel
// draws nothing: it is presented exactly when the held scale changes.
TEST_F(EffectButtonTest, PresentsOnlyFramesWhoseBreathMovesAPixel) {
    EffectButton* button = place();
    engine::Node* image = button->getImage();
    step();
    int presented = 0;
    const int frames = 48;  // one 0.8 s cycle
    for (int i = 0; i < frames; ++i) {
        const engine::Vec2 before(image->getScaleX(), image->getScaleY());
        step();
        const bool moved = before != engine::Vec2(image->getScaleX(), image->getScaleY());
        SCOPED_TRACE(i);
        EXPECT_EQ(director()->lastStepPresented(), moved);
        presented += director()->lastStepPresented() ? 1 : 0;
    }
    // 2.5 and 5 pixels of growth over 12 frames a step: 30 pixel steps at most.
    EXPECT_GT(presented, 0);
    EXPECT_LE(presented, 30);
}

// The window loop sleeps to the breathing's next whole-pixel step: nothing
// moves before it, the step taken then shows a move, and stepping from one
// to the next sees every size that fine frames see.
TEST_F(EffectButtonTest, SaysWhenItsBreathNextMovesAPixel) {
    auto scales = [](engine::Node* image) { return engine::Vec2(image->getScaleX(), image->getScaleY()); };
    // Reference: the sizes shown over two cycles stepped every millisecond.
    EffectButton* fine = place();
    step(1, 0);
    std::vector<engine::Vec2> seen{scales(fine->getImage())};
    for (int i = 0; i < 1600; ++i) {
        step(1, 0.001f);
        if (scales(fine->getImage()) != seen.back()) seen.push_back(scales(fine->getImage()));
    }
    fine->removeFromParent();

    EffectButton* button = place();
    step(1, 0);
    std::vector<engine::Vec2> woken{scales(button->getImage())};
    float t = 0;
    while (woken.size() < seen.size() && t < 2) {
        const float due = button->updateDueIn();
        ASSERT_GT(due, 0.001f);
        ASSERT_LT(due, 0.8f);
        const engine::Vec2 before = scales(button->getImage());
        step(1, due - 0.001f);
        EXPECT_EQ(scales(button->getImage()), before) << "moved before it was due, at " << t;
        EXPECT_FALSE(director()->lastStepPresented());
        step(1, 0.001f);
        t += due;
        EXPECT_NE(scales(button->getImage()), before) << "not moved when due, at " << t;
        EXPECT_TRUE(director()->lastStepPresented());
        woken.push_back(scales(button->getImage()));
    }
    EXPECT_EQ(woken, seen);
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
