// Change-tracked frames: a still scene presents nothing; each kind of change
// presents exactly the frames in which the picture changes.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/actions/interval_actions.h"
#include "engine/core/layer_color.h"
#include "engine/particle/particle_system.h"
#include "engine/render/clipping_rectangle_node.h"
#include "engine/render/sprite.h"
#include "engine/text/label.h"
#include "engine_fixture.h"

using namespace engine;

namespace {

// A small 240 × 320 scene is stepped frame by frame, and the number of frames the director
// presents is checked against the number in which the picture really changes. The set-up draws one
// frame, so each test starts from a finished picture and then changes nodes, starts actions or
// just lets time pass. Most checks read the director's running counter before and after some
// steps; others ask whether the last step presented, read a pixel back, or look at the rectangle
// the renderer last drew.
const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class FrameChangeTest : public enginetest::EngineFixture {
protected:
    // The base set-up resets the director first, so the renderer and scene attached here belong to
    // this test alone. The closing frame draws the new scene once: without it the first change in
    // each test would be mixed up with the scene's own first appearance.
    void SetUp() override {
        EngineFixture::SetUp();
        attachRenderer(240, 320);
        scene = runScene();
        scene->addChild(LayerColor::create(Color4B(20, 30, 40, 255)), -1);
        sprite = Sprite::createWithTexture(solidTexture("change-red", Color4B::RED, 20, 20));
        sprite->setPosition(60, 60);
        scene->addChild(sprite);
        label = Label::createWithTTF("12", kFont, 24);
        label->setPosition(150, 250);
        scene->addChild(label);
        frames(1);
    }
    // Presents over n further frames.
    unsigned long presentsOver(int n) {
        // The counter keeps growing for the whole test, so only the difference across these n
        // steps is meaningful.
        const unsigned long before = director()->getPresentedFrames();
        frames(n);
        return director()->getPresentedFrames() - before;
    }
    Scene* scene = nullptr;
    Sprite* sprite = nullptr;
    Label* label = nullptr;
};

TEST_F(FrameChangeTest, AStillScenePresentsNothingAndKeepsItsPicture) {
    // The one presented frame is the one from SetUp. The 120 still steps below add nothing to it,
    // while the total rises to 1 + 120 = 121.
    EXPECT_EQ(director()->getPresentedFrames(), 1u);
    const Color4B red = pixelAt(60, 60);
    EXPECT_EQ(presentsOver(120), 0u);
    EXPECT_FALSE(director()->lastStepPresented());
    EXPECT_EQ(director()->getTotalFrames(), 121u);  // the schedules still ran every frame
    EXPECT_EQ(pixelAt(60, 60), red);                // the last frame is still there
    EXPECT_EQ(red.r, 255);
}

// One change made between frames: exactly one frame presents it, then the
// scene is still again.
TEST_F(FrameChangeTest, EachOneOffChangePresentsOneFrame) {
    // Created ahead of the table because several entries share it: the sprite switches to it
    // first, so it is on screen when a later entry replaces its pixels.
    Texture2D* blue = solidTexture("change-blue", Color4B::BLUE, 20, 20);
    // The entries run in order on one scene and build on each other: "shown" needs "hidden" before
    // it, and "node removed" follows "node added". Moving or dropping an entry can leave a later
    // one with nothing visible to change.
    const std::vector<std::pair<std::string, std::function<void()>>> changes = {
        {"node moved", [&] { sprite->setPosition(61, 60); }},
        {"node scaled", [&] { sprite->setScale(1.5f); }},
        {"node turned", [&] { sprite->setRotation(10); }},
        {"tint", [&] { sprite->setColor(Color3B(10, 200, 10)); }},
        {"opacity", [&] { sprite->setOpacity(128); }},
        {"hidden", [&] { sprite->setVisible(false); }},
        {"shown", [&] { sprite->setVisible(true); }},
        {"drawn on top", [&] { sprite->setLocalZOrder(5); }},
        {"other texture", [&] { sprite->setTexture(blue); }},
        {"label text", [&] { label->setString("13"); }},
        {"texture arrived (new pixels)",
         [&] {
             Image* img = Image::create();
             // 20 × 20 pixels of 4 bytes make 1600 bytes, the same size as the old texture, so
             // only the contents differ.
             const std::vector<std::uint8_t> px(20 * 20 * 4, 200);
             img->initWithRawData(px.data(), 20, 20);
             blue->initWithImage(img);
         }},
        {"node added", [&] { scene->addChild(Sprite::createWithTexture(blue)); }},
        {"node removed", [&] { scene->removeChild(scene->getChildren().back()); }},
        {"clip added",
         [&] {
             // The 50 × 50 clip sits in the corner where its child has its default position, so
             // part of the child shows.
             auto* clip = ClippingRectangleNode::create(Rect(0, 0, 50, 50));
             clip->addChild(Sprite::createWithTexture(blue));
             scene->addChild(clip);
         }},
        {"clear colour", [&] { director()->setClearColor(Color4B(1, 2, 3, 255)); }},
        {"exposed", [&] { director()->setNeedsRedraw(); }},
        {"resized", [&] { director()->setFrameSize(300, 320); }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        change();
        EXPECT_EQ(presentsOver(1), 1u);
        // Thirty quiet frames prove the change is not presented twice, and they leave a still
        // scene for the next entry.
        EXPECT_EQ(presentsOver(30), 0u);
    }
}

TEST_F(FrameChangeTest, AChangeThatLooksTheSamePresentsNothing) {
    // Setters are called and an action runs, yet no pixel differs. The delay lasts 0.5 s, or 30
    // frames, so 60 frames cover the action, its end and the time after it.
    sprite->setPosition(60, 60);  // where it already is
    label->setString("12");
    sprite->runAction(DelayTime::create(0.5f));
    EXPECT_EQ(presentsOver(60), 0u);
}

TEST_F(FrameChangeTest, AMoveActionPresentsTheFramesItMovesIn) {
    // Half a second at 1/60 s a step is about 30 moving frames; the loop runs 60 so that the
    // stillness afterwards is checked as well.
    sprite->runAction(MoveBy::create(0.5f, Vec2(30, 0)));
    int moved = 0, presented = 0;
    Vec2 last = sprite->getPosition();
    for (int i = 0; i < 60; ++i) {
        frames(1);
        if (!(sprite->getPosition() == last)) ++moved;
        if (director()->lastStepPresented()) ++presented;
        // Checked before `last` is updated, so the position is compared with that of the previous
        // frame. The equality holds in both directions: no moving frame is skipped and no still
        // frame is presented.
        EXPECT_EQ(!(sprite->getPosition() == last), director()->lastStepPresented()) << "frame " << i;
        last = sprite->getPosition();
    }
    // The bound of 29 leaves room for one step of the thirty that does not move the sprite.
    EXPECT_GE(moved, 29);
    EXPECT_EQ(presented, moved);
    // The sprite went from x = 60 to 60 + 30 = 90. Being 20 wide it cannot cover both, so red here
    // means the final position was drawn.
    EXPECT_EQ(pixelAt(90, 60).r, 255);  // the last presented frame shows the end
}

// Our rasteriser redraws only the box where the frame changed; what it
// leaves on the surface is exactly what a whole redraw gives.
TEST_F(FrameChangeTest, PartialRedrawsEqualWholeOnes) {
    // Sliding, turning, moving inside a clip and moving the clip itself overlap for 0.5 s, so the
    // changed box has to take in old and new places of several nodes at once.
    sprite->runAction(MoveBy::create(0.5f, Vec2(90, 40)));
    Sprite* turning = Sprite::createWithTexture(solidTexture("change-green", Color4B::GREEN, 30, 10));
    turning->setPosition(180, 100);
    turning->runAction(RotateBy::create(0.5f, 200));
    scene->addChild(turning);
    auto* clip = ClippingRectangleNode::create(Rect(0, 0, 60, 60));
    clip->setPosition(20, 200);
    Sprite* inClip = Sprite::createWithTexture(solidTexture("change-blue", Color4B::BLUE, 40, 40));
    inClip->runAction(MoveBy::create(0.5f, Vec2(60, 0)));
    clip->addChild(inClip);
    scene->addChild(clip);
    clip->runAction(MoveBy::create(0.5f, Vec2(0, -30)));
    Renderer* r = director()->getRenderer();
    int partial = 0;
    for (int i = 0; i < 40; ++i) {
        // The text changes while the actions are still running, which adds a far-off change to the
        // same frame.
        if (i == 20) label->setString("99");
        frames(1);
        // A frame that was not presented drew nothing, so there is no new area to compare.
        if (!director()->lastStepPresented()) continue;
        const Rect area = r->getLastDrawnArea();
        if (area.size.width < 240 || area.size.height < 320) ++partial;
        // This copy has to be taken before the redraw, which writes into the same surface.
        Image* drawn = r->readPixels();
        r->redrawLastFrame();  // the whole list again, into the same surface
        Image* whole = r->readPixels();
        ASSERT_TRUE(drawn && whole);
        ASSERT_EQ(std::memcmp(drawn->getData(), whole->getData(), drawn->getDataLen()), 0) << "frame " << i;
    }
    // Without this check the test would also pass if every frame were redrawn whole.
    EXPECT_GT(partial, 0);
}

TEST_F(FrameChangeTest, ASmallChangeRedrawsASmallBox) {
    frames(1);
    sprite->setPosition(62, 60);  // 20 × 20 moved 2 design units (= pixels here)
    frames(1);
    ASSERT_TRUE(director()->lastStepPresented());
    // The old and new places together span 20 + 2 = 22 by 20 pixels; the limits of 26 and 24 leave
    // 4 pixels of margin each way.
    const Rect area = director()->getRenderer()->getLastDrawnArea();
    EXPECT_LE(area.size.width, 26);
    EXPECT_LE(area.size.height, 24);
    Sprite* far = Sprite::createWithTexture(solidTexture("change-blue", Color4B::BLUE, 20, 20));
    far->setPosition(-500, -500);  // entirely off the surface
    scene->addChild(far);
    EXPECT_EQ(presentsOver(1), 0u);
}

TEST_F(FrameChangeTest, RunningParticlesPresentEveryFrameUntilTheyAreGone) {
    // At 80 a second for 0.25 s about 20 particles appear, which is also the maximum. The last
    // dies near 0.25 + 0.3 = 0.55 s, about frame 33, so the first 20 frames always have live ones
    // and the 60 after that outlast them. Start and end colours are equal, so the fade plays no
    // part.
    EmitterConfig c;
    c.duration = 0.25f;
    c.maxParticles = 20;
    c.emissionRate = 80;
    c.life = 0.3f;
    c.startSize = 8;
    c.speed = 60;
    c.startColor = {1, 1, 1, 1};
    c.endColor = {1, 1, 1, 1};
    ParticleSystem* p = ParticleSystem::createWithConfig(c, solidTexture("change-dot", Color4B::WHITE, 4, 4));
    ASSERT_NE(p, nullptr);
    p->setPosition(120, 160);
    scene->addChild(p);
    EXPECT_EQ(presentsOver(20), 20u);  // alive and moving
    frames(60);                        // emission over, the last ones died
    EXPECT_EQ(presentsOver(30), 0u);
}

}  // namespace
