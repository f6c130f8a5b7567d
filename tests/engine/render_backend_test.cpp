// The renderer over a back end of its own (as the browser's canvas will
// be): the back end is handed whole frames or the changed boxes of a kept
// frame, in output pixels, with clips already intersected; it is asked to
// present only when something changed, and its texture copies are made
// once and released with the texture.

#include "engine/render/render_backend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/clipping_rectangle_node.h"
#include "engine/render/sprite.h"
#include "engine_fixture.h"

namespace {

using namespace engine;

// A back end that keeps a log of what it is asked (draws by their pixel
// boxes) and hands out texture handles of its own.
class LogBackend : public RenderBackend {
public:
    LogBackend(int w, int h, bool areas) : w_(w), h_(h), areas_(areas) {}
    ~LogBackend() override { Texture2D::forgetBackend(this); }

    int outputWidth() const override { return w_; }
    int outputHeight() const override { return h_; }
    bool resize(int, int) override { return false; }
    bool keepsFrame() const override { return areas_; }
    bool drawsAreas() const override { return areas_; }
    bool hasWindow() const override { return true; }

    void beginFrame(const Color4B&) override { log.push_back("frame"); }
    void beginPartialFrame() override { log.push_back("partial"); }
    void beginArea(const Rect& a, const Color4B&) override { log.push_back("area " + box(a)); }
    void setClip(const Rect* r) override { log.push_back(r ? "clip " + box(*r) : "clip none"); }
    bool drawTexture(const TextureQuad& q, const PixelMapping& map) override {
        deviceCopies.push_back(q.texture->deviceCopy(this));
        const Vec2 a = map.toPixels(q.world.apply({0, 0}));
        const Vec2 b = map.toPixels(q.world.apply({q.size.width, q.size.height}));
        log.push_back("texture " + box(Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x),
                                            std::abs(b.y - a.y))));
        return true;
    }
    bool drawTriangles(Texture2D*, const Vertex*, int, const int*, int, const BlendFunc&,
                       const PixelMapping&) override {
        log.push_back("triangles");
        return true;
    }
    bool fillRect(const Vec2& p0, const Vec2& p1, const Color4B&, const BlendFunc&) override {
        log.push_back("rect " + box(Rect(std::min(p0.x, p1.x), std::min(p0.y, p1.y), std::abs(p1.x - p0.x),
                                         std::abs(p1.y - p0.y))));
        return true;
    }
    void endFrame() override { log.push_back("end"); }
    void present(const std::vector<Rect>* areas) override {
        log.push_back(areas ? "present areas" : "present");
    }
    Color4B readPixel(int, int) const override { return Color4B(); }
    bool readPixels(std::vector<std::uint8_t>& rgba) const override {
        rgba.assign(std::size_t(w_ * h_) * 4, 0);
        return true;
    }
    void* createTexture(const std::uint32_t*, int, int, bool) override {
        ++made;
        return &made;  // any handle of ours
    }
    bool updateTexture(void*, const std::uint32_t*, int) override { return true; }
    void destroyTexture(void*) override { ++destroyed; }

    static std::string box(const Rect& r) {
        return std::to_string(int(r.origin.x)) + "," + std::to_string(int(r.origin.y)) + " " +
               std::to_string(int(r.size.width)) + "x" + std::to_string(int(r.size.height));
    }

    std::vector<std::string> log;
    std::vector<void*> deviceCopies;
    int made = 0, destroyed = 0;

private:
    int w_, h_;
    bool areas_;
};

class RenderBackendTest : public enginetest::EngineFixture {
protected:
    // A 100 x 100 output, design space the same; two sprites that keep still.
    LogBackend* attach(bool areas) {
        auto backend = std::make_unique<LogBackend>(100, 100, areas);
        LogBackend* b = backend.get();
        director()->setRenderer(Renderer::createWithBackend(std::move(backend)));
        director()->setDesignResolutionSize(100, 100, ResolutionPolicy::FIXED_HEIGHT);
        scene = runScene();
        still = Sprite::createWithTexture(solidTexture("backend-still", Color4B::RED, 10, 10));
        still->setPosition(20, 80);  // pixels 15..25 across, 15..25 down
        scene->addChild(still);
        moving = Sprite::createWithTexture(solidTexture("backend-moving", Color4B::GREEN, 10, 10));
        moving->setPosition(70, 30);  // pixels 65..75, 65..75
        scene->addChild(moving);
        return b;
    }
    Scene* scene = nullptr;
    Sprite* still = nullptr;
    Sprite* moving = nullptr;
};

TEST_F(RenderBackendTest, AKeptFrameGetsOnlyTheChangedBoxesAndNothingWhenStill) {
    LogBackend* b = attach(true);
    frames(1);
    EXPECT_EQ(b->log, (std::vector<std::string>{"frame", "texture 15,15 10x10", "texture 65,65 10x10", "end",
                                                "present"}));
    b->log.clear();
    frames(3);
    EXPECT_TRUE(b->log.empty()) << "a still scene is neither drawn nor presented";

    moving->setPosition(72,
                        30);  // two pixels right: one box around old and new, and a pixel more for filtering
    frames(1);
    EXPECT_EQ(b->log, (std::vector<std::string>{"partial", "area 64,64 14x13", "texture 67,65 10x10", "end",
                                                "present areas"}));
}

TEST_F(RenderBackendTest, ABackEndThatKeepsNoFrameIsGivenWholeFrames) {
    LogBackend* b = attach(false);
    frames(1);
    b->log.clear();
    moving->setPosition(72, 30);
    frames(1);
    EXPECT_EQ(b->log, (std::vector<std::string>{"frame", "texture 15,15 10x10", "texture 67,65 10x10", "end",
                                                "present"}));
}

TEST_F(RenderBackendTest, ClipsArriveInPixelsIntersectedWithTheArea) {
    LogBackend* b = attach(true);
    auto* clip = ClippingRectangleNode::create(Rect(0, 0, 50, 50));  // pixels 60..110 → 60..100
    clip->setPosition(60, -10);
    moving->retain();
    moving->removeFromParent();
    clip->addChild(moving);
    moving->release();
    moving->setPosition(10, 40);  // still pixels 65..75
    scene->addChild(clip);
    frames(1);
    b->log.clear();
    moving->setPosition(12, 40);
    frames(1);
    EXPECT_EQ(b->log,
              (std::vector<std::string>{"partial", "area 64,64 14x13", "clip 64,64 14x13",
                                        "texture 67,65 10x10", "clip 64,64 14x13", "end", "present areas"}));
}

TEST_F(RenderBackendTest, TextureCopiesAreMadeOnceAndReleasedWithTheTexture) {
    LogBackend* b = attach(false);
    frames(1);
    moving->setPosition(72, 30);
    frames(1);
    EXPECT_EQ(b->made, 2);  // one per texture, not one per draw
    ASSERT_EQ(b->deviceCopies.size(), 4u);
    EXPECT_EQ(b->deviceCopies[0], &b->made);
    still->getTexture()->releaseGpuCopy();
    EXPECT_EQ(b->destroyed, 1);
}

}  // namespace
