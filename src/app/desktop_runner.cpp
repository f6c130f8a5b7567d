#include "app/desktop_runner.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "app/content_root.h"
#include "app/idle_wake.h"
#include "app/input_session.h"
#include "app/renderer_choice.h"
#include "app/start_scene.h"
#include "app/stop_signals.h"
#include "app/window_place.h"
#include "base/random.h"
#include "engine/core/application.h"
#include "engine/core/director.h"
#include "engine/core/scene.h"
#include "engine/files/file_utils.h"
#include "engine/input/game_controllers.h"
#include "engine/input/sdl_input.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_cache.h"
#include "engine/system/message_box.h"
#include "host/desktop/desktop_services.h"
#include "host/host_call.h"
#include "host/picture_workers.h"
#include "shell/menu_prefetch.h"
#include "shell/options_panel.h"
#include "shell/records_panel.h"
#include "shell/saves_start.h"

namespace app {
namespace {

constexpr float kDesignWidth = 1000;
constexpr float kDesignHeight = 1800;
constexpr double kFrameInterval = 1.0 / 60;
constexpr float kLongestStep = 0.1f;  // seconds; a stall is not replayed as one huge step
constexpr double kLongestIdle = 60;   // seconds; the most a still scene sleeps between steps

// Traces for the window figures (bench/window_figures.sh), with
// GLIMMORA_TRACE_FRAMES set: the wall-clock time of the first presented
// frame, to compare with the time of exec, and the frames stepped and
// presented in the whole run.
bool tracing() { return std::getenv("GLIMMORA_TRACE_FRAMES") != nullptr; }

void traceFirstFrame(engine::Renderer* r) {
    static bool done = false;
    if (done || !tracing()) return;
    done = true;
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
    std::fprintf(stderr, "glimmora: first frame presented at %lld ns (%s renderer)\n",
                 static_cast<long long>(ns), r->usesRasterizer() ? "software" : "gpu");
}

}  // namespace

void configureEngine(const Options& o) {
    if (!o.dataDir.empty()) engine::FileUtils::getInstance().setWritablePath(o.dataDir);
    applyContentRoot(o.contentDir);
    if (o.seed) glimmora::sharedRandom().setSeed(*o.seed);
    engine::setHeadless(o.headless);
}

void startScenes(const Options& o) {
    engine::Director* d = engine::Director::getInstance();
    d->setDesignResolutionSize(kDesignWidth, kDesignHeight, engine::ResolutionPolicy::FIXED_HEIGHT);
    d->setAnimationInterval(kFrameInterval);
    startFirstScene(o);
}

namespace {

int finish(const Options& o) {
    engine::Director* d = engine::Director::getInstance();
    if (tracing())
        std::fprintf(stderr, "glimmora: %lu frames stepped, %lu presented\n", d->getTotalFrames(),
                     d->getPresentedFrames());
    int rc = 0;
    if (!o.screenshot.empty() && !d->saveScreenshot(o.screenshot)) {
        std::fprintf(stderr,
                     "glimmora: could not write the screenshot to '%s'; check that its folder exists\n",
                     o.screenshot.c_str());
        rc = 1;
    }
    d->reset();  // destroys the running scene, so its destructors save what they save
    return rc;
}

int runHeadless(const Options& o, InputSession& session) {
    engine::Director* d = engine::Director::getInstance();
    const PixelSize size = headlessSurfaceSize(o.windowWidth, o.windowHeight);
    if (size.width != o.windowWidth || size.height != o.windowHeight)
        std::fprintf(stderr,
                     "glimmora: the headless surface is at most %d pixels a side; drawing %dx%d for %dx%d\n",
                     kMaxHeadlessSide, size.width, size.height, o.windowWidth, o.windowHeight);
    auto renderer = engine::Renderer::createOffscreen(size.width, size.height);
    if (!renderer) {
        std::fprintf(stderr, "glimmora: no offscreen renderer: %s\n", SDL_GetError());
        return 1;
    }
    d->setRenderer(std::move(renderer));
    // A scripted resize is capped as the surface is.
    session.setFrameSizer([](int w, int h) {
        const PixelSize s = headlessSurfaceSize(w, h);
        engine::Director::getInstance()->setFrameSize(s.width, s.height);
    });
    startScenes(o);
    session.attach();
    const long frames = session.replaying() ? session.frameLimit(o.frames) : (o.frames < 0 ? 60 : o.frames);
    // For the window figures: GLIMMORA_PACE_HEADLESS holds the frames to
    // the window's rate, replays too, so both are measured with the same
    // idle gaps (a loop that never sleeps runs hotter caches and clocks).
    const bool paced = std::getenv("GLIMMORA_PACE_HEADLESS") != nullptr;
    for (long i = 0; i < frames && !d->isEnded(); ++i) {
        if (StopSignals::requested()) break;
        const Uint64 start = SDL_GetPerformanceCounter();
        if (!session.active()) {
            d->step(float(kFrameInterval));
        } else {
            session.beforeFrame();
            if (session.stalled()) break;
            session.step(float(kFrameInterval));
            session.afterFrame();
        }
        if (paced) {
            const double spent =
                double(SDL_GetPerformanceCounter() - start) / double(SDL_GetPerformanceFrequency());
            if (kFrameInterval - spent > 0.002) SDL_Delay(Uint32((kFrameInterval - spent - 0.001) * 1000));
        }
    }
    session.finish();
    return finish(o);
}

// Starts SDL video on a driver that shows something. Left to itself SDL
// falls back to its invisible "offscreen" driver when there is no display,
// and the game would run unseen for ever; an SDL_VIDEODRIVER set by the user
// is taken as it stands (set but empty, as not set).
bool startVideo() {
    // SDL would take an empty one as "try every driver", down to its invisible one.
    if (const char* driver = std::getenv("SDL_VIDEODRIVER"); driver && !*driver) unsetenv("SDL_VIDEODRIVER");
    if (!std::getenv("SDL_VIDEODRIVER")) {
        // Wayland cannot be reached without a runtime directory (and its
        // library would print two lines of its own trying).
        SDL_SetHint(SDL_HINT_VIDEODRIVER,
                    std::getenv("XDG_RUNTIME_DIR") ? "x11,wayland,KMSDRM" : "x11,KMSDRM");
    }
    // The game reads keys, never typed text, so X11's input method need not
    // load the locale's whole compose table at start-up (about 8 ms of CPU):
    // SDL opens it under the locale the environment names, so name C for
    // the length of SDL_Init.
    const char* lcAll = std::getenv("LC_ALL");
    const std::string savedLcAll = lcAll ? lcAll : "";
    setenv("LC_ALL", "C", 1);
    // Without a session bus named, libdbus would fork and look for
    // dbus-launch along PATH to start one (about 5 ms) only for SDL to ask
    // it to hold the screensaver off, which it also asks of X. SDL tries
    // the bus once, in SDL_Init.
    const bool noBus = std::getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr;
    if (noBus) setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
    const bool started = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) == 0;
    if (noBus) unsetenv("DBUS_SESSION_BUS_ADDRESS");
    if (lcAll) {
        setenv("LC_ALL", savedLcAll.c_str(), 1);
    } else {
        unsetenv("LC_ALL");
    }
    if (started) {
        SDL_StopTextInput();
        return true;
    }
    std::fprintf(stderr,
                 "glimmora: no display to open a window on (%s); run with --headless to draw offscreen\n",
                 SDL_GetError());
    return false;
}

// What the window shows, in pixels (larger than its size on high-DPI screens):
// the rasterizer draws into the window's own pixels, a GPU renderer into its
// output.
PixelSize windowPixels(SDL_Window* window) {
    engine::Renderer* r = engine::Director::getInstance()->getRenderer();
    int w = 0, h = 0;
    if (r->usesRasterizer()) {
        SDL_GetWindowSizeInPixels(window, &w, &h);
    } else {
        w = r->getOutputWidth();
        h = r->getOutputHeight();
    }
    return {w, h};
}

// The frame is the window's drawable size.
void followWindowSize(SDL_Window* window) {
    const PixelSize s = windowPixels(window);
    engine::Director::getInstance()->setFrameSize(s.width, s.height);
}

// The window is minimised, hidden or has lost the focus: the phone's
// background. The frame loop stops; a still picture is kept on screen.
void enterBackground() {
    engine::Director* d = engine::Director::getInstance();
    if (engine::Application* app = engine::Application::getInstance()) app->enterBackground();
    d->stopAnimation();
}

// The window is back: the frame loop starts again.
void enterForeground(Uint64& lastFrameCounter) {
    engine::Director* d = engine::Director::getInstance();
    if (d->isAnimating()) return;
    if (engine::Application* app = engine::Application::getInstance()) app->enterForeground();
    d->startAnimation();
    lastFrameCounter = SDL_GetPerformanceCounter();  // the stopped time is not a frame
}

// A replay draws the frame size its script asks for, scaled (shape kept)
// into the real window: the window cannot be trusted to take any size, and
// the frame may never be larger than what the window shows.
void fitReplayFrame(SDL_Window* window, int askedW, int askedH) {
    const PixelSize shown = windowPixels(window);
    const PixelSize s = fitShape(askedW, askedH, shown.width, shown.height);
    engine::Director::getInstance()->setFrameSize(s.width, s.height);
}

void handleWindowEvent(const SDL_Event& e, SDL_Window* window, Uint64& lastFrameCounter,
                       const InputSession& session) {
    engine::Director* d = engine::Director::getInstance();
    switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            if (session.replaying()) {
                fitReplayFrame(window, session.frameWidth(), session.frameHeight());
            } else {
                followWindowSize(window);
            }
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            d->setNeedsRedraw();
            if (!d->isAnimating()) d->getRenderer()->presentLastFrame();
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
        case SDL_WINDOWEVENT_FOCUS_LOST:
            enterBackground();
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            enterForeground(lastFrameCounter);
            break;
        default:
            break;
    }
}

std::unique_ptr<engine::Renderer> createWindowRenderer(SDL_Window* window, RendererKind kind) {
    if (kind == RendererKind::GPU) {
        if (auto r = engine::Renderer::createForWindow(window, true)) return r;
        std::fprintf(stderr, "glimmora: no GPU renderer (%s); drawing with the software renderer\n",
                     SDL_GetError());
    }
    return engine::Renderer::createSoftwareForWindow(window);
}

int runWindow(const Options& o, InputSession& session) {
    if (!startVideo()) return 1;
    const GlFacts facts = probeGl();
    const RendererKind kind = chooseRenderer(o.renderer, facts);
    if (tracing()) std::fprintf(stderr, "glimmora: renderer %s\n", describeChoice(o.renderer, facts).c_str());
    // Made once with the flags its renderer needs: an SDL_Renderer on GL
    // would otherwise destroy and make the window again.
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (kind == RendererKind::GPU) flags |= SDL_WINDOW_OPENGL;
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    PixelSize size{o.windowWidth, o.windowHeight};
    SDL_Rect usable;
    // A replay's window is made no larger than the screen offers; its frames are scaled into it.
    if (session.replaying() && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0 &&
        (size.width > usable.w || size.height > usable.h))
        size = fitShape(size.width, size.height, usable.w, usable.h);
    WindowPlace open{int(SDL_WINDOWPOS_CENTERED), int(SDL_WINDOWPOS_CENTERED), size.width, size.height};
    if (auto kept = startingPlace(o.windowSizeGiven, session.replaying())) open = *kept;
    SDL_Window* window = SDL_CreateWindow("Glimmora", open.x, open.y, open.width, open.height, flags);
    if (!window) {
        std::fprintf(stderr, "glimmora: cannot open a window (%s); run with --headless to draw offscreen\n",
                     SDL_GetError());
        SDL_Quit();
        return 1;
    }
    engine::Director* d = engine::Director::getInstance();
    auto renderer = createWindowRenderer(window, kind);
    if (!renderer) {
        std::fprintf(stderr,
                     "glimmora: cannot draw in the window (%s); run with --headless to draw offscreen\n",
                     SDL_GetError());
        SDL_DestroyWindow(window);
        SDL_Quit();
        return 1;
    }
    d->setRenderer(std::move(renderer));
    if (session.replaying()) {
        session.setFrameSizer([window](int w, int h) { fitReplayFrame(window, w, h); });
        fitReplayFrame(window, session.frameWidth(), session.frameHeight());
    }
    startScenes(o);
    session.attach();
    WindowKeeper keeper(window);
    OptionsPanel::setOptions(
        {{"Full screen",
          [window] { return (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; },
          [&keeper] { keeper.toggleFullscreen(); }}});
    // A replay's input comes from its script alone: no controllers then.
    if (!session.replaying()) engine::openGameControllers();

    const long limit = session.replaying() ? session.frameLimit(o.frames) : o.frames;
    // A live run with nothing due sleeps until its next change (scripted and
    // recorded runs, and runs of a set number of frames, step every frame).
    const bool mayIdle = !session.active() && limit < 0;
    IdleWake wake;
    const double freq = double(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    Uint64 wakeAt = 0;  // counter value to sleep to; 0: the next frame as usual
    float slept = 0;    // seconds the loop meant to sleep before this step
    int frames = 0;
    while (!d->isEnded() && (limit < 0 || frames < limit)) {
        if (StopSignals::requested()) {
            d->end();  // as a window close
            break;
        }
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            wakeAt = 0;  // input, or work posted from another thread: step now
            if (wake.owns(e)) continue;
            if (e.type == SDL_QUIT) d->end();
            if (keeper.takeEvent(e)) continue;          // F11, Alt+Enter
            if (!session.takeWindowEvent(e)) continue;  // a replay's input comes from its script
            if (e.type == SDL_WINDOWEVENT) handleWindowEvent(e, window, last, session);
            engine::dispatchSdlEvent(e);
        }
        if (session.active()) {
            session.beforeFrame();
            if (session.stalled()) break;
        }
        if (!d->isAnimating()) {
            SDL_WaitEventTimeout(nullptr, 100);
            continue;
        }
        if (wakeAt) {
            const Uint64 counter = SDL_GetPerformanceCounter();
            if (counter < wakeAt && !d->isEnded()) {
                wake.sleep(double(wakeAt - counter) / freq);
                continue;  // back to the events: input wakes the loop at once
            }
            wakeAt = 0;
        }
        const Uint64 now = SDL_GetPerformanceCounter();
        // Recorded and replayed runs step 1/60 s, so both see the same frames.
        // A planned sleep is stepped whole; beyond it a stall is cut short.
        const float dt = session.active() ? float(kFrameInterval)
                                          : std::min(float(double(now - last) / freq), kLongestStep + slept);
        last = now;
        slept = 0;
        if (session.active()) {
            session.step(dt);
            session.afterFrame();
        } else if (engine::Application* app = engine::Application::getInstance())
            app->runFrame(dt);  // the first frame after a return is stepped with dt = 0
        else
            d->step(dt);
        if (d->lastStepPresented()) traceFirstFrame(d->getRenderer());
        ++frames;
        const double spent = double(SDL_GetPerformanceCounter() - now) / freq;
        const double interval = d->getAnimationInterval();
        if (mayIdle && d->isAnimating()) {
            const double due = d->nextChangeDue();
            if (due > interval) {
                // Nothing changes before then: sleep to it instead of waking each frame,
                // to the frame a loop waking every frame would show it in, so that
                // changes due close together are shown together.
                slept = float(std::min(std::ceil(due / interval - 1e-3) * interval, kLongestIdle));
                wakeAt = now + Uint64(double(slept) * freq);
                continue;
            }
        }
        // Without vsync (or when nothing was presented), hold the frame rate near the interval.
        const double wait = interval - spent;
        if (wait > 0.002) SDL_Delay(Uint32((wait - 0.001) * 1000));
    }
    session.finish();
    session.setFrameSizer({});     // it holds the window
    OptionsPanel::setOptions({});  // the window goes
    if (!session.replaying()) saveWindowPlace(keeper.placeToKeep());
    const int rc = finish(o);
    engine::closeGameControllers();
    SDL_DestroyWindow(window);
    SDL_Quit();
    return rc;
}

}  // namespace

PixelSize fitShape(int widthPx, int heightPx, int boxW, int boxH) {
    const int w = std::max(1, widthPx), h = std::max(1, heightPx);
    const int bw = std::max(1, boxW), bh = std::max(1, boxH);
    const double k = std::min(double(bw) / double(w), double(bh) / double(h));
    return {std::clamp(int(w * k + 0.5), 1, bw), std::clamp(int(h * k + 0.5), 1, bh)};
}

PixelSize headlessSurfaceSize(int widthPx, int heightPx) {
    const int w = std::max(1, widthPx), h = std::max(1, heightPx);
    const int longest = std::max(w, h);
    if (longest <= kMaxHeadlessSide) return {w, h};
    const double k = double(kMaxHeadlessSide) / double(longest);
    return {std::max(1, int(w * k + 0.5)), std::max(1, int(h * k + 0.5))};
}

int runDesktop(const Options& given) {
    StopSignals stopSignals;  // from here on TERM, INT and HUP close the run in order
    if (!given.contentDir.empty()) {
        std::error_code ec;
        if (!std::filesystem::is_directory(given.contentDir, ec)) {
            std::fprintf(stderr,
                         "glimmora: no content folder '%s' (--content names the folder of textures, sounds "
                         "and fonts)\n",
                         given.contentDir.c_str());
            return 2;
        }
    }
    InputSession session;  // outlives the saves: a replay's temporary folder goes last
    Options o;
    std::string error;
    if (!session.load(given, o, error)) {
        std::fprintf(stderr, "glimmora: %s\n", error.c_str());
        return 2;
    }
    configureEngine(o);
    // The menu's background decodes while the saves and the window open.
    std::optional<MenuPicturePrefetch> prefetch;
    if (!o.gallery && engine::Application::getInstance()) prefetch.emplace();
    session.beforeSaves();
    openSaves();  // the store, lives and audio, before the first scene
    session.afterSaves();
    // The host services run in-process: ads as state, local leaderboard,
    // analytics lines, friends over HTTP when --friends-url is given.
    host::setHostDebug(o.debugHost);
    host::desktop::DesktopHostOptions hostOptions;
    hostOptions.friendsUrl = o.friendsUrl;
    auto hostServices = host::desktop::installDesktopHost(hostOptions);
    // The leaderboard button opens the game's own records panel.
    if (hostServices) hostServices->leaderboard().setViewer([](int) { RecordsPanel::openOnRunningScene(); });
    const int rc = o.headless ? runHeadless(o, session) : runWindow(o, session);
    session.report();  // after the scenes went: an abandoned game has paid its life
    host::setHostBackend(nullptr);
    closeSaves();
    // The picture workers and the texture cache live on past the run; their
    // threads do not (they would read the files' root and post to the
    // main-thread queue while the process ends). The picture workers go
    // first: what they posted may still ask the texture cache for a file.
    host::stopPictureWorkers();
    engine::TextureCache::getInstance()->stopWorker();
    return rc;
}

}  // namespace app
