// Frame costs of the engine core, headless (software renderer, 480 × 640,
// blended 26-pixel sprites with a 26-pixel texture).
//   BM_DrawSceneGraph/N  N textured rotated sprites through the scene graph
//   BM_DrawRawSdl/N      the same quads as direct SDL_RenderCopyEx calls on
//                        SDL's software renderer (the engine without its rasteriser)
//   BM_DrawRawRasterizer/N  the same quads given straight to SoftwareRasterizer
//   BM_Update300         300 sprites running action sequences: update only
//   BM_UpdateAndDraw300  the same, drawn
//   BM_FullScreenPicture a 1000 x 1800 picture scaled over the whole 480 x 640 frame
//   BM_TurningLight      a 512 x 512 picture of translucent rays turned a little each
//                        frame on a 720 x 1280 frame (the game-over panel's light)
//   BM_GrowingPicture    the same picture upright, a new size each frame
// A scene that does not change is neither drawn nor presented: the still
// scenes are marked for a redraw every frame, so each frame draws in full
// ("presented" counts the frames drawn per step, 1 when every one is).

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "base/random.h"
#include "engine/actions/actions.h"
#include "engine/core/director.h"
#include "engine/core/scene.h"
#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "engine/render/software_rasterizer.h"
#include "engine/render/sprite.h"
#include "engine/render/texture2d.h"
#include "engine/render/texture_cache.h"

using namespace engine;

namespace {

// Times the same set of quads drawn by three routes, then animated sprites and one large picture.
// The three drawing arms share ballTexture() and placements(), so a difference between them comes
// from the route a quad takes and not from its content. Each benchmark resets the one shared
// director, builds its scene or quad list untimed, loops over whole frames and resets the director
// again at the end.
constexpr int kW = 480, kH = 640;
constexpr int kQuad = 26;  // pixels on screen

Texture2D* ballTexture() {
    std::vector<std::uint8_t> px(kQuad * kQuad * 4);
    for (int y = 0; y < kQuad; ++y)
        for (int x = 0; x < kQuad; ++x) {
            std::uint8_t* p = &px[std::size_t((y * kQuad + x) * 4)];
            // A disc of radius 13 around (13, 13): the corner pixel (0, 0) lies about 18.4 away
            // and gets alpha 0, so every quad mixes opaque and transparent pixels.
            const float d = std::hypot(x - kQuad / 2.0f, y - kQuad / 2.0f);
            p[0] = 255;
            // The largest value is 25 * 9 = 225, so the gradient fits in a byte without wrapping.
            p[1] = std::uint8_t(x * 9);
            p[2] = std::uint8_t(y * 9);
            p[3] = d < kQuad / 2.0f ? 255 : 0;
        }
    Image* img = Image::create();
    img->initWithRawData(px.data(), kQuad, kQuad);
    return TextureCache::getInstance()->addImage(img, "bench:ball");
}

// Design space = pixels, so both arms draw the same rectangles.
Director* setUp() {
    Director* d = Director::getInstance();
    d->reset();
    d->setRenderer(Renderer::createOffscreen(kW, kH));
    d->setDesignResolutionSize(kW, kH, ResolutionPolicy::FIXED_HEIGHT);
    return d;
}

// Centre of a quad with y counted upwards, as sprites take it, and a clockwise angle in degrees.
// The raw arms count y downwards and have to flip it.
struct Placement {
    float x, y, angle;
};

// The generator is seeded anew on each call, so equal n gives equal quads in every arm, and the
// list for 1000 is the start of the list for 10000. Braces evaluate left to right, which fixes the
// draw order as x, y, angle.
std::vector<Placement> placements(int n) {
    glimmora::Random rng(7);
    std::vector<Placement> v(static_cast<std::size_t>(n));
    for (auto& p : v)
        p = {float(rng.randReal(0, kW)), float(rng.randReal(0, kH)), float(rng.randReal(0, 360))};
    return v;
}

void BM_DrawSceneGraph(benchmark::State& state) {
    Director* d = setUp();
    Scene* scene = Scene::create();
    d->runWithScene(scene);
    Texture2D* tex = ballTexture();
    for (const Placement& p : placements(int(state.range(0)))) {
        Sprite* s = Sprite::createWithTexture(tex);
        s->setScale(1.0f);
        s->setPosition(p.x, p.y);
        s->setRotation(p.angle);
        scene->addChild(s);
    }
    d->step(0);
    const auto before = d->getPresentedFrames();
    for (auto _ : state) {
        d->setNeedsRedraw();
        d->step(1.0f / 60);
    }
    state.counters["draws"] = double(d->getRenderer()->getDrawCalls());
    state.counters["presented"] = double(d->getPresentedFrames() - before) / double(state.iterations());
    d->reset();
}

void BM_DrawRawSdl(benchmark::State& state) {
    Director* d = setUp();
    Texture2D* tex = ballTexture();
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    SDL_Texture* t = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, kQuad, kQuad);
    SDL_UpdateTexture(t, nullptr, tex->getCpuPixels(), kQuad * 4);
    const std::vector<Placement> ps = placements(int(state.range(0)));
    const SDL_Rect src{0, 0, kQuad, kQuad};
    for (auto _ : state) {
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
        SDL_RenderClear(sdl);
        for (const Placement& p : ps) {
            const SDL_FRect dst{p.x - kQuad / 2.0f, float(kH) - p.y - kQuad / 2.0f, float(kQuad),
                                float(kQuad)};
            SDL_SetTextureColorMod(t, 255, 255, 255);
            SDL_SetTextureAlphaMod(t, 255);
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
            // The same calls the engine makes for a rotated quad in the software renderer.
            SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
            SDL_RenderCopyExF(sdl, t, &src, &dst, p.angle, nullptr, SDL_FLIP_NONE);
            SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        }
        SDL_RenderFlush(sdl);
    }
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
    d->reset();
}

void BM_DrawRawRasterizer(benchmark::State& state) {
    Director* d = setUp();
    Texture2D* tex = ballTexture();
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32);
    SoftwareRasterizer raster(surface);
    // Turned quads are sampled nearest, as the engine does.
    const RasterTexture rt{tex->getCpuPixels(), kQuad, kQuad, false, tex->isOpaque(), tex->isBinaryAlpha()};
    const TexelRect src{0, 0, kQuad, kQuad};
    // Corners of each quad, worked out once: the arm measures drawing only.
    struct Corners {
        Vec2 topLeft, topRight, bottomLeft;
    };
    std::vector<Corners> quads;
    for (const Placement& p : placements(int(state.range(0)))) {
        const float t = p.angle * 3.14159265f / 180, c = std::cos(t) * kQuad / 2, s = std::sin(t) * kQuad / 2;
        const Vec2 centre(p.x, float(kH) - p.y);
        quads.push_back(
            {centre + Vec2(-c + s, -s - c), centre + Vec2(c + s, s - c), centre + Vec2(-c - s, -s + c)});
    }
    for (auto _ : state) {
        raster.clear(Color4B::BLACK);
        for (const Corners& q : quads)
            raster.drawQuad(rt, src, q.topLeft, q.topRight, q.bottomLeft, Color4B::WHITE,
                            SoftwareRasterizer::BlendMode::BLEND);
    }
    SDL_FreeSurface(surface);
    d->reset();
}

// Builds n sprites that all start the same action sequence together, so the cost of a frame
// changes with the part of the sequence being played.
Scene* animatedScene(Director* d, int n) {
    Scene* scene = Scene::create();
    d->runWithScene(scene);
    Texture2D* tex = ballTexture();
    for (const Placement& p : placements(n)) {
        Sprite* s = Sprite::createWithTexture(tex);
        s->setScale(1.0f);
        s->setPosition(p.x, p.y);
        // One round lasts 0.7 + 0.5 + 0.3 + 0.2 + 0 + 0.4 + 0.2 + 0.2 + 0.1 = 2.6 s, or 156
        // frames. It ends at the starting position, scale, opacity and colour, and only the
        // rotation grows, by 90 degrees, so the load does not drift over a long run.
        s->runAction(RepeatForever::create(Sequence::create(
            EaseInOut::create(MoveBy::create(0.7f, Vec2(30, 10)), 2),
            Spawn::create(RotateBy::create(0.5f, 90), FadeTo::create(0.5f, 120)), ScaleTo::create(0.3f, 0.6f),
            TintTo::create(0.2f, 255, 128, 0), CallFunc::create([] {}),
            EaseBackOut::create(MoveBy::create(0.4f, Vec2(-30, -10))), FadeTo::create(0.2f, 255),
            ScaleTo::create(0.2f, 1.0f), TintTo::create(0.1f, 255, 255, 255))));
        // Gives each sprite a scheduled callback beside its actions; the empty body leaves just
        // the cost of scheduling it.
        s->schedule([](float) {}, "tick");
        scene->addChild(s);
    }
    d->step(0);
    return scene;
}

void BM_Update300(benchmark::State& state) {
    Director* d = setUp();
    // Has to come before animatedScene(), which already steps the director once.
    d->setRenderer(nullptr);  // update only
    animatedScene(d, 300);
    for (auto _ : state) d->step(1.0f / 60);
    d->reset();
}

void BM_UpdateAndDraw300(benchmark::State& state) {
    Director* d = setUp();
    animatedScene(d, 300);
    const auto before = d->getPresentedFrames();
    for (auto _ : state) d->step(1.0f / 60);
    state.counters["presented"] = double(d->getPresentedFrames() - before) / double(state.iterations());
    d->reset();
}

}  // namespace

BENCHMARK(BM_DrawSceneGraph)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawRawSdl)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawRawRasterizer)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
// Reported in microseconds, while the drawn variant uses milliseconds; convert before subtracting
// one from the other to get the share of drawing.
BENCHMARK(BM_Update300)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UpdateAndDraw300)->Unit(benchmark::kMillisecond);

void BM_FullScreenPicture(benchmark::State& state) {
    Director* d = Director::getInstance();
    d->reset();
    d->setRenderer(Renderer::createOffscreen(kW, kH));
    d->setDesignResolutionSize(1000, 1800, ResolutionPolicy::FIXED_HEIGHT);
    std::vector<std::uint8_t> px(std::size_t(1000) * 1800 * 4);
    for (std::size_t i = 0; i < px.size(); ++i) px[i] = std::uint8_t((i * 37) >> 4);
    Image* img = Image::create();
    img->initWithRawData(px.data(), 1000, 1800);
    Scene* scene = Scene::create();
    d->runWithScene(scene);
    Sprite* picture = Sprite::createWithTexture(TextureCache::getInstance()->addImage(img, "bench:picture"));
    const Size visible = d->getVisibleSize();
    picture->setPosition(visible.width / 2, visible.height / 2);
    scene->addChild(picture);
    d->step(0);
    const auto before = d->getPresentedFrames();
    for (auto _ : state) {
        d->setNeedsRedraw();
        d->step(1.0f / 60);
    }
    state.counters["presented"] = double(d->getPresentedFrames() - before) / double(state.iterations());
    d->reset();
}

BENCHMARK(BM_FullScreenPicture)->Unit(benchmark::kMillisecond);

// A 512 × 512 picture of light rays: half its texels transparent (between
// the rays), the rest translucent, fading out from the centre.
Texture2D* raysTexture() {
    constexpr int kSide = 512;
    std::vector<std::uint8_t> px(std::size_t(kSide) * kSide * 4);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            std::uint8_t* p = &px[std::size_t((y * kSide + x) * 4)];
            const float dx = x - kSide / 2.0f, dy = y - kSide / 2.0f;
            const float r = std::hypot(dx, dy) / (kSide / 2.0f);
            const float ray = std::sin(12 * std::atan2(dy, dx));
            const float a = ray > 0 && r < 1 ? 230 * ray * (1 - r) : 0;
            p[0] = 255;
            p[1] = 240;
            p[2] = std::uint8_t(120 + 100 * r);
            p[3] = std::uint8_t(a);
        }
    Image* img = Image::create();
    img->initWithRawData(px.data(), kSide, kSide);
    return TextureCache::getInstance()->addImage(img, "bench:rays");
}

// A phone-sized frame (720 × 1280 pixels for a 1000 × 1800 design) with one
// sprite that changes every frame: only its box is redrawn.
Director* phoneFrame() {
    Director* d = Director::getInstance();
    d->reset();
    d->setRenderer(Renderer::createOffscreen(720, 1280));
    d->setDesignResolutionSize(1000, 1800, ResolutionPolicy::FIXED_HEIGHT);
    return d;
}

// The game-over panel's light: the rays turned a little every frame (drawn
// sampled nearest, about 360 pixels across).
void BM_TurningLight(benchmark::State& state) {
    Director* d = phoneFrame();
    Scene* scene = Scene::create();
    d->runWithScene(scene);
    Sprite* light = Sprite::createWithTexture(raysTexture());
    light->setPosition(500, 1000);
    scene->addChild(light);
    d->step(0);
    float angle = 0;
    for (auto _ : state) {
        angle += 2;
        light->setRotation(angle);
        d->step(1.0f / 60);
    }
    d->reset();
}
BENCHMARK(BM_TurningLight)->Unit(benchmark::kMillisecond);

// A picture growing as a panel enters: upright, a new size every frame, so
// each frame resamples it (bilinear) from 0.5 to 1.5 times its size.
void BM_GrowingPicture(benchmark::State& state) {
    Director* d = phoneFrame();
    Scene* scene = Scene::create();
    d->runWithScene(scene);
    Sprite* picture = Sprite::createWithTexture(raysTexture());
    picture->setPosition(500, 1000);
    scene->addChild(picture);
    d->step(0);
    int frame = 0;
    for (auto _ : state) {
        picture->setScale(0.5f + float(frame++ % 60) / 60);
        d->step(1.0f / 60);
    }
    d->reset();
}
BENCHMARK(BM_GrowingPicture)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
