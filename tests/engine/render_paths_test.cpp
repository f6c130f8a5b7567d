// The window's two paths draw the same picture: SDL_Renderer (the GPU path;
// here on SDL's software back end, the only one without a GPU) and our
// rasteriser (headless, and the window on software-GL machines, shown
// through the window surface). Each scene is drawn by every path and
// compared pixel by pixel within a small tolerance.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/random.h"
#include "engine/core/layer_color.h"
#include "engine/particle/particle_system.h"
#include "engine/render/clipping_rectangle_node.h"
#include "engine/render/scale9_sprite.h"
#include "engine/render/sprite.h"
#include "engine/text/label.h"
#include "engine_fixture.h"

using namespace engine;

namespace {

// Builds a fixed list of small scenes and measures how far apart the pictures of two renderers
// are. scenes() pairs a name with a builder, draw() runs one builder on the renderer it is given
// and returns plain pixels, and compare() turns two such lists into two figures for the tests to
// limit. The Director is one shared object, so every draw() replaces the renderer and scene of the
// one before; results stay usable because they are copies. SDL's video subsystem has to be up
// first, which the fixture does once for the suite.
constexpr int W = 240, H = 320;
// An absolute path: the label scene depends on this font being installed at this place.
const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// A picture with structure, so sampling differences show: a gradient with a border.
Texture2D* patterned(const std::string& key) {
    std::vector<std::uint8_t> px(32 * 32 * 4);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            std::uint8_t* p = &px[std::size_t(y * 32 + x) * 4];
            // Three pixels on each side: 0 to 2 and 29 to 31. The gradient inside runs over 3 to
            // 28, so x * 8 goes from 24 to 224 and fits a byte.
            const bool border = x < 3 || y < 3 || x > 28 || y > 28;
            p[0] = border ? 250 : std::uint8_t(x * 8);
            p[1] = border ? 250 : std::uint8_t(y * 8);
            p[2] = border ? 40 : 160;
            p[3] = 255;
        }
    Image* img = Image::create();
    img->initWithRawData(px.data(), 32, 32);
    return TextureCache::getInstance()->addImage(img, key);
}

using SceneBuilder = std::function<void(Scene*)>;

const std::vector<std::pair<std::string, SceneBuilder>>& scenes() {
    // Built on the first call and kept until the program ends, so references into the list stay
    // valid. The builders capture nothing and can be run again for each renderer.
    static const std::vector<std::pair<std::string, SceneBuilder>> list = {
        {"sprites: moved, scaled, turned, flipped, tinted, faded",
         [](Scene* s) {
             s->addChild(LayerColor::create(Color4B(30, 34, 48, 255)));
             const float turns[] = {0, 0, 90, 180, 30};
             for (int i = 0; i < 5; ++i) {
                 Sprite* sp = Sprite::createWithTexture(patterned("paths-pattern"));
                 // Steps along a diagonal from (40, 60) to (200, 240); the scales come out as 1,
                 // 1.5, 2, 1, 1.5.
                 sp->setPosition(40 + 40 * i, 60 + 45 * i);
                 sp->setScale(1 + 0.5f * float(i % 3));
                 sp->setRotation(turns[i]);
                 sp->setFlippedX(i == 1);
                 if (i == 3) sp->setColor(Color3B(255, 120, 60));
                 if (i == 4) sp->setOpacity(140);
                 s->addChild(sp);
             }
         }},
        {"nine-slice and clipping",
         [](Scene* s) {
             s->addChild(LayerColor::create(Color4B(200, 200, 210, 255)));
             // The inner rectangle leaves a margin of 8 texels on each side of the 32-texel
             // picture (8 + 16 + 8).
             auto* frame = Scale9Sprite::createWithTexture(patterned("paths-pattern"), Rect(8, 8, 16, 16));
             frame->setContentSize(Size(180, 90));
             frame->setPosition(120, 230);
             s->addChild(frame);
             auto* clip = ClippingRectangleNode::create(Rect(0, 0, 100, 100));
             clip->setPosition(70, 40);
             Sprite* big = Sprite::createWithTexture(patterned("paths-pattern"));
             // 32 x 5 = 160 units about (50, 50) spans -30 to 130, so the 100-unit clip cuts it on
             // all four sides.
             big->setScale(5);
             big->setPosition(50, 50);
             clip->addChild(big);
             s->addChild(clip);
         }},
        {"solid rectangles and additive blending",
         [](Scene* s) {
             s->addChild(LayerColor::create(Color4B(10, 10, 10, 255)));
             auto* a = LayerColor::create(Color4B(200, 30, 30, 255), 120, 120);
             a->setPosition(30, 60);
             s->addChild(a);
             // The glows span 80 to 120, 105 to 145 and 130 to 170 across: neighbours overlap by
             // 15, and the last runs past the red layer's edge at 150, so light is added over
             // three different grounds.
             for (int i = 0; i < 3; ++i) {
                 Sprite* glow =
                     Sprite::createWithTexture(solidTexture("paths-glow", Color4B(90, 90, 200, 200), 40, 40));
                 glow->setBlendFunc(BlendFunc::ADDITIVE);
                 glow->setPosition(100 + 25 * i, 120);
                 s->addChild(glow);
             }
         }},
        {"particles",
         [](Scene* s) {
             // The builder runs once per renderer, so the shared generator goes back to the same
             // seed each time; otherwise the two pictures would start from different random
             // numbers.
             glimmora::sharedRandom().setSeed(7);
             EmitterConfig c;
             c.maxParticles = 60;
             c.emissionRate = 200;
             c.life = 1;
             c.startSize = 14;
             c.endSize = 4;
             c.speed = 80;
             c.speedVar = 40;
             c.angleVar = 180;
             c.startColor = {1, 0.6f, 0.2f, 1};
             c.endColor = {0.2f, 0.4f, 1, 0.5f};
             ParticleSystem* p = ParticleSystem::createWithConfig(c, patterned("paths-pattern"));
             p->setPosition(120, 160);
             s->addChild(p);
         }},
        {"label",
         [](Scene* s) {
             s->addChild(LayerColor::create(Color4B(250, 250, 250, 255)));
             Label* l = Label::createWithTTF("Glimmora 123", kFont, 30);
             l->setTextColor(Color4B(20, 40, 120, 255));
             l->setPosition(120, 160);
             s->addChild(l);
         }},
    };
    return list;
}

// Pixels of one scene after a few frames (particles move), drawn by renderer.
std::vector<Color4B> draw(std::unique_ptr<Renderer> renderer, const SceneBuilder& build) {
    Director* d = Director::getInstance();
    d->reset();
    d->setRenderer(std::move(renderer));
    d->setDesignResolutionSize(float(W), float(H), ResolutionPolicy::FIXED_HEIGHT);
    Scene* s = Scene::create();
    build(s);
    d->runWithScene(s);
    // A fixed step instead of the clock, so moving things advance equally on every path. Ten steps
    // are 1/6 s, in which 200 particles a second come to about 33, under the limit of 60.
    for (int i = 0; i < 10; ++i) d->step(1.0f / 60);
    // Without a kept frame the back buffer can't be relied on after presenting, so the frame is
    // drawn once more just before it is read.
    if (!d->getRenderer()->keepsFrame()) d->getRenderer()->redrawLastFrame();
    std::vector<Color4B> px;
    Image* img = d->getRenderer()->readPixels();
    // An empty list counts as the largest difference in compare(), so a failed read can't pass for
    // a match.
    if (!img) return px;
    for (int i = 0; i < img->getWidth() * img->getHeight(); ++i) {
        const std::uint8_t* p = img->getData() + std::size_t(i) * 4;
        px.emplace_back(p[0], p[1], p[2], 255);
    }
    return px;
}

// Two figures, because the mean alone hides small patches: 1000 pixels of a 240 x 320 picture off
// by 65 in one channel give a mean of only 0.28, but a share of 0.013, over the limit of 0.01.
struct Difference {
    double mean = 0;      // mean absolute difference per channel
    double farShare = 0;  // share of pixels with a channel off by more than 64
};

Difference compare(const std::vector<Color4B>& a, const std::vector<Color4B>& b) {
    Difference d;
    if (a.size() != b.size() || a.empty()) return {255, 1};
    long long sum = 0, far = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const int dr = std::abs(a[i].r - b[i].r), dg = std::abs(a[i].g - b[i].g),
                  db = std::abs(a[i].b - b[i].b);
        sum += dr + dg + db;
        // A pixel counts once, however many of its channels are far off.
        if (dr > 64 || dg > 64 || db > 64) ++far;
    }
    d.mean = double(sum) / double(a.size() * 3);
    d.farShare = double(far) / double(a.size());
    return d;
}

// The variable is set only around the creation, so that other createOffscreen() calls in this
// process still give the rasteriser.
std::unique_ptr<Renderer> sdlOffscreen() {
    setenv("GLIMMORA_SDL_SOFTWARE", "1", 1);
    auto r = Renderer::createOffscreen(W, H);
    unsetenv("GLIMMORA_SDL_SOFTWARE");
    return r;
}

class RenderPathsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError(); }
    static void TearDownTestSuite() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
    void TearDown() override { Director::getInstance()->reset(); }
};

TEST_F(RenderPathsTest, SdlRendererAndOurRasteriserDrawTheSamePicture) {
    for (const auto& [name, build] : scenes()) {
        SCOPED_TRACE(name);
        const auto ours = draw(Renderer::createOffscreen(W, H), build);
        auto sdlRenderer = sdlOffscreen();
        // Makes sure the rasteriser is not being compared with itself; it has to be asked before
        // the renderer is moved into draw().
        ASSERT_FALSE(sdlRenderer->usesRasterizer());
        const auto sdl = draw(std::move(sdlRenderer), build);
        const Difference d = compare(ours, sdl);
        EXPECT_LT(d.mean, 1.0);       // measured 0.02 to 0.31
        EXPECT_LT(d.farShare, 0.01);  // edges of turned and scaled quads: under 0.3 %
    }
}

// The software window shows exactly what the headless rasteriser draws, and
// an SDL_Renderer window what SDL draws offscreen.
TEST_F(RenderPathsTest, WindowsShowWhatTheirRendererDrawsOffscreen) {
    SDL_Window* window = SDL_CreateWindow("paths", 0, 0, W, H, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    for (const auto& [name, build] : scenes()) {
        SCOPED_TRACE(name);
        auto soft = Renderer::createSoftwareForWindow(window);
        ASSERT_NE(soft, nullptr) << SDL_GetError();
        ASSERT_TRUE(soft->usesRasterizer());
        const auto shown = draw(std::move(soft), build);
        // What reached the window surface, converted back to RGBA.
        SDL_Surface* ws = SDL_GetWindowSurface(window);
        ASSERT_NE(ws, nullptr);
        // The window surface has whatever pixel format the platform chose; RGBA32 means the bytes
        // lie in the order r, g, b, a on every machine.
        SDL_Surface* back = SDL_ConvertSurfaceFormat(ws, SDL_PIXELFORMAT_RGBA32, 0);
        ASSERT_NE(back, nullptr);
        std::vector<Color4B> onScreen;
        for (int y = 0; y < back->h; ++y)
            for (int x = 0; x < back->w; ++x) {
                // Rows are pitch bytes apart, which may be more than four times the width.
                const auto* p = static_cast<const std::uint8_t*>(back->pixels) + y * back->pitch + x * 4;
                onScreen.emplace_back(p[0], p[1], p[2], 255);
            }
        SDL_FreeSurface(back);
        const auto headless = draw(Renderer::createOffscreen(W, H), build);
        // Zero is exact here: one channel off by one would already lift the mean, and lists of
        // different sizes give 255.
        EXPECT_EQ(compare(shown, headless).mean, 0.0);
        EXPECT_EQ(compare(onScreen, headless).mean, 0.0);
    }
    // The last draw() gave the Director a headless renderer, so the one drawing to this window is
    // no longer installed.
    SDL_DestroyWindow(window);

    // A second window, since SDL does not allow a window's surface and an SDL_Renderer to be used
    // on the same window.
    SDL_Window* gpuWindow = SDL_CreateWindow("paths", 0, 0, W, H, SDL_WINDOW_HIDDEN);
    ASSERT_NE(gpuWindow, nullptr);
    const auto& [name, build] = scenes().front();
    auto gpu = Renderer::createForWindow(gpuWindow, false);
    ASSERT_NE(gpu, nullptr) << SDL_GetError();
    ASSERT_FALSE(gpu->usesRasterizer());
    const auto viaWindow = draw(std::move(gpu), build);
    const auto offscreen = draw(sdlOffscreen(), build);
    // A tolerance again, as SDL may choose another back end for the window than the software one
    // used offscreen.
    EXPECT_LT(compare(viaWindow, offscreen).mean, 1.0) << name;
    Director::getInstance()->reset();
    SDL_DestroyWindow(gpuWindow);
}

}  // namespace
