#include "app/desktop_runner.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>

#include "app/start_scene.h"
#include "base/random.h"
#include "engine/core/director.h"
#include "engine/core/scene.h"
#include "engine/files/file_utils.h"
#include "engine/input/sdl_input.h"
#include "engine/render/renderer.h"
#include "engine/system/message_box.h"
#include "host/desktop/desktop_services.h"
#include "host/host_call.h"

namespace app {
namespace {

constexpr float kDesignWidth = 1000;
constexpr float kDesignHeight = 1800;
constexpr double kFrameInterval = 1.0 / 60;
constexpr float kLongestStep = 0.1f;  // seconds; a stall is not replayed as one huge step

void configureEngine(const Options& o) {
    if (!o.dataDir.empty()) engine::FileUtils::getInstance().setWritablePath(o.dataDir);
    if (!o.contentDir.empty()) engine::FileUtils::getInstance().setContentRoot(o.contentDir);
    if (o.seed) glimmora::sharedRandom().setSeed(*o.seed);
    engine::setHeadless(o.headless);
}

void startScenes(const Options& o) {
    engine::Director* d = engine::Director::getInstance();
    d->setDesignResolutionSize(kDesignWidth, kDesignHeight, engine::ResolutionPolicy::FIXED_HEIGHT);
    d->setAnimationInterval(kFrameInterval);
    if (engine::Scene* s = createStartScene(o.galleryPage)) d->runWithScene(s);
}

int finish(const Options& o) {
    engine::Director* d = engine::Director::getInstance();
    int rc = 0;
    if (!o.screenshot.empty() && !d->saveScreenshot(o.screenshot)) {
        std::fprintf(stderr, "glimmora: could not write the screenshot to '%s'; check that its folder exists\n",
                     o.screenshot.c_str());
        rc = 1;
    }
    d->reset();  // destroys the running scene, so its destructors save what they save
    return rc;
}

int runHeadless(const Options& o) {
    engine::Director* d = engine::Director::getInstance();
    auto renderer = engine::Renderer::createOffscreen(o.windowWidth, o.windowHeight);
    if (!renderer) {
        std::fprintf(stderr, "glimmora: no offscreen renderer: %s\n", SDL_GetError());
        return 1;
    }
    d->setRenderer(std::move(renderer));
    startScenes(o);
    const int frames = o.frames < 0 ? 60 : o.frames;
    for (int i = 0; i < frames && !d->isEnded(); ++i) d->step(float(kFrameInterval));
    return finish(o);
}

int runWindow(const Options& o) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        std::fprintf(stderr, "glimmora: cannot start video (%s); try --headless\n", SDL_GetError());
        return 1;
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_Window* window = SDL_CreateWindow("Glimmora", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          o.windowWidth, o.windowHeight, flags);
    if (!window) {
        std::fprintf(stderr, "glimmora: cannot open a window (%s); try --headless\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    engine::Director* d = engine::Director::getInstance();
    auto renderer = engine::Renderer::createForWindow(window, true);
    if (!renderer) {
        std::fprintf(stderr, "glimmora: cannot create a renderer (%s)\n", SDL_GetError());
        SDL_DestroyWindow(window);
        SDL_Quit();
        return 1;
    }
    d->setRenderer(std::move(renderer));
    startScenes(o);

    const double freq = double(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    int frames = 0;
    while (!d->isEnded() && (o.frames < 0 || frames < o.frames)) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT) {
                d->end();
            } else if (e.type == SDL_WINDOWEVENT) {
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_SIZE_CHANGED: {
                        engine::Renderer* r = d->getRenderer();
                        d->setFrameSize(r->getOutputWidth(), r->getOutputHeight());
                        break;
                    }
                    case SDL_WINDOWEVENT_MINIMIZED: d->stopAnimation(); break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_SHOWN:
                        if (!d->isAnimating()) {
                            d->startAnimation();
                            last = SDL_GetPerformanceCounter();  // the stopped time is not a frame
                        }
                        break;
                    default: break;
                }
                engine::dispatchSdlEvent(e);
            } else {
                engine::dispatchSdlEvent(e);
            }
        }
        if (!d->isAnimating()) {
            SDL_WaitEventTimeout(nullptr, 100);
            continue;
        }
        const Uint64 now = SDL_GetPerformanceCounter();
        const float dt = std::min(float(double(now - last) / freq), kLongestStep);
        last = now;
        d->step(dt);
        ++frames;
        // Without vsync, hold the frame rate near the interval.
        const double spent = double(SDL_GetPerformanceCounter() - now) / freq;
        const double wait = d->getAnimationInterval() - spent;
        if (wait > 0.002) SDL_Delay(Uint32((wait - 0.001) * 1000));
    }
    const int rc = finish(o);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return rc;
}

}  // namespace

int runDesktop(const Options& o) {
    configureEngine(o);
    // The host services run in-process: ads as state, local leaderboard,
    // analytics lines, friends over HTTP when --friends-url is given.
    host::setHostDebug(o.debugHost);
    host::desktop::DesktopHostOptions hostOptions;
    hostOptions.friendsUrl = o.friendsUrl;
    auto hostServices = host::desktop::installDesktopHost(hostOptions);
    const int rc = o.headless ? runHeadless(o) : runWindow(o);
    host::setHostBackend(nullptr);
    return rc;
}

}  // namespace app
