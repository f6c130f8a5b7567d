// Toast: one message at a time over the running scene, 2.5 s from call to removal.

#include "widgets/toast.h"

#include <gtest/gtest.h>

#include "engine/render/scale9_sprite.h"
#include "engine/ui/text.h"
#include "widget_fixture.h"

namespace {

using engine::Size;
using engine::Vec2;

// 1/64 s is exact in binary: 0.5 s = 32 frames, 2 s = 128, 2.5 s = 160.
constexpr float kFrame = 1.0f / 64;
const engine::Color4B kPanel(200, 180, 40, 255);
const Vec2 kAt(500, 900);
const Vec2 kCorner = kAt + Vec2(-280, -90);  // inside a 600 × 200 toast at kAt, away from its text

class ToastTest : public WidgetFixture {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        // The panel texture, made here in memory; the first test builds the toast with it.
        solidTexture("textures/toast.png", kPanel, 120, 120);
        // A backdrop on the scene, drawn under the toast.
        engine::Sprite* back = solidSprite("test/backdrop.png", engine::Color4B::BLUE, 800, 400);
        back->setPosition(kAt);
        scene->addChild(back, 10);
        toast = Toast::getInstance();
        // The toast outlives each test's renderer, which takes its textures'
        // pixels with it: give the panel this test's texture.
        toast->getBackground()->setTexture(solidTexture("textures/toast.png", kPanel, 120, 120));
        step();
    }

    static int toastChildren(engine::Node* parent) {
        int n = 0;
        for (engine::Node* child : parent->getChildren()) n += child->getName() == "toast";
        return n;
    }

    Toast* toast = nullptr;
};

TEST_F(ToastTest, OneInstance) { EXPECT_EQ(Toast::getInstance(), toast); }

TEST_F(ToastTest, PopsUpOverTheSceneAndIsGoneAfterTwoAndAHalfSeconds) {
    toast->toast("Jelly UP !", kAt, Size(600, 100));
    EXPECT_TRUE(toast->isShowing());
    EXPECT_EQ(toast->getParent(), scene);
    EXPECT_EQ(toast->getName(), "toast");
    EXPECT_EQ(toast->getLocalZOrder(), 100);
    EXPECT_EQ(toast->getText()->getString(), "Jelly UP !");
    EXPECT_EQ(toast->getText()->getContentSize(), Size(600, 100));
    EXPECT_EQ(toast->getBackground()->getContentSize(), Size(600, 100));
    EXPECT_FLOAT_EQ(toast->getScale(), 0);

    step(32, kFrame);
    EXPECT_FLOAT_EQ(toast->getScale(), 1);
    // Centred on its position, over the backdrop (corners: clear of the text).
    for (Vec2 p : {kAt + Vec2(-290, -45), kAt + Vec2(290, 45)}) EXPECT_EQ(pixelAt(p), kPanel);
    EXPECT_EQ(pixelAt(kAt + Vec2(310, 0)), engine::Color4B::BLUE);

    step(96, kFrame);
    EXPECT_FLOAT_EQ(toast->getScale(), 1) << "stays until 2 s";
    step(31, kFrame);
    EXPECT_EQ(toast->getParent(), scene);
    EXPECT_TRUE(toast->isShowing());
    step(1, kFrame);
    EXPECT_EQ(toast->getParent(), nullptr);
    EXPECT_EQ(scene->getChildByName("toast"), nullptr);
    EXPECT_FALSE(toast->isShowing());
    step();
    EXPECT_EQ(pixelAt(kAt), engine::Color4B::BLUE);
}

TEST_F(ToastTest, SecondCallRestartsWithTheNewTextAndIsNotAddedTwice) {
    toast->toast("first", kAt, Size(600, 200));
    step(64, kFrame);
    toast->toast("second", Vec2(300, 400), Size(400, 150));
    EXPECT_EQ(toastChildren(scene), 1);
    EXPECT_EQ(toast->getText()->getString(), "second");
    EXPECT_EQ(toast->getBackground()->getContentSize(), Size(400, 150));
    EXPECT_EQ(toast->getPosition(), Vec2(300, 400));
    EXPECT_FLOAT_EQ(toast->getScale(), 0) << "the animation starts over";

    step(159, kFrame);
    EXPECT_EQ(toast->getParent(), scene) << "2.5 s from the second call, not the first";
    step(1, kFrame);
    EXPECT_EQ(toast->getParent(), nullptr);
    EXPECT_FALSE(toast->isShowing());

    // Shown again after it has gone: back on the scene, once.
    toast->toast("third", kAt, Size(600, 200));
    EXPECT_EQ(toastChildren(scene), 1);
    EXPECT_TRUE(toast->isShowing());
}

TEST_F(ToastTest, DisableHidesAtOnceButShowingLastsUntilTheAnimationEnds) {
    toast->toast("hint", kAt, Size(600, 200));
    step(40, kFrame);
    toast->disable();
    EXPECT_FALSE(toast->isVisible());
    EXPECT_EQ(toast->getPosition(), Vec2(-10000, 10000));
    EXPECT_TRUE(toast->isShowing());
    step(1, kFrame);
    EXPECT_EQ(pixelAt(kCorner), engine::Color4B::BLUE);

    step(118, kFrame);
    EXPECT_TRUE(toast->isShowing());
    step(1, kFrame);
    EXPECT_FALSE(toast->isShowing());
    EXPECT_EQ(toast->getParent(), nullptr);

    // The next toast is visible again.
    toast->toast("again", kAt, Size(600, 200));
    EXPECT_TRUE(toast->isVisible());
    step(32, kFrame);
    EXPECT_EQ(pixelAt(kCorner), kPanel);
}

TEST_F(ToastTest, NothingWithoutARunningScene) {
    director()->reset();
    toast->toast("nobody", kAt, Size(600, 200));
    EXPECT_FALSE(toast->isShowing());
    EXPECT_EQ(toast->getParent(), nullptr);
}

TEST_F(ToastTest, FollowsTheRunningSceneAcrossAReplacement) {
    toast->toast("on the first scene", kAt, Size(600, 200));
    step(20, kFrame);
    engine::Scene* next = engine::Scene::create();
    director()->replaceScene(next);
    EXPECT_FALSE(toast->isShowing()) << "its animation went with the old scene";
    toast->toast("on the next scene", kAt, Size(600, 200));
    EXPECT_EQ(toast->getParent(), next);
    EXPECT_TRUE(toast->isShowing());
    step(160, kFrame);
    EXPECT_EQ(toast->getParent(), nullptr);
    EXPECT_FALSE(toast->isShowing());
}

}  // namespace
