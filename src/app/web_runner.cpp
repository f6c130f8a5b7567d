#include "app/web_runner.h"

#ifdef __EMSCRIPTEN__
#include <SDL.h>
#include <emscripten.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "app/audio_gate.h"
#include "app/desktop_runner.h"
#include "app/input_session.h"
#include "app/run_summary.h"
#include "audio/audio_manager.h"
#include "engine/core/application.h"
#include "engine/core/director.h"
#include "engine/core/scene.h"
#include "engine/input/sdl_input.h"
#include "engine/render/renderer.h"
#include "host/desktop/desktop_services.h"
#include "host/host_call.h"
#include "model/game_config.h"
#include "play/invite_friends_node.h"
#include "play/play_screen.h"
#include "shell/saves_start.h"

namespace app {
namespace {

constexpr double kFrameInterval = 1.0 / 60;
constexpr float kLongestStep = 0.1f;  // seconds; a stall is not replayed as one huge step
constexpr const char* kSavesMount = "/saves";
constexpr const char* kContentRoot = "/content/";
constexpr double kSavesCheckMs = 500;  // a change reaches IndexedDB within a second

struct WebRun {
    Options options;
    InputSession session;
    std::shared_ptr<host::desktop::DesktopServices> hostServices;
    SDL_Window* window = nullptr;
    Uint64 last = 0;
    long frames = 0;
    long limit = -1;
    bool ended = false;
    bool firstFrameShown = false;
    double nextSavesCheck = 0;
    std::string savesSignature;
    std::unique_ptr<AudioGate> audio;
    bool touched = false;       // the player's first touch, click or key
    bool musicArrived = false;  // the page's music package
};

WebRun* g_run = nullptr;  // lives as long as the page

// Size and time of every file under the saves folder: a change to either
// means something was committed since the last write-out.
std::string savesSignature() {
    namespace fs = std::filesystem;
    std::string sig;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(kSavesMount, ec), end; !ec && it != end; it.increment(ec)) {
        struct stat st {};
        if (stat(it->path().c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        sig += it->path().string();
        sig += ':' + std::to_string(st.st_size) + ':' + std::to_string(st.st_mtime) + ';';
    }
    return sig;
}

// FS.syncfs(false) copies what changed to IndexedDB; a request during a
// write-out runs once it is done.
void writeOutSaves() {
    // clang-format off
    EM_ASM({
        if (Module.glimmoraSyncing) {
            Module.glimmoraSyncAgain = true;
            return;
        }
        Module.glimmoraSyncing = true;
        var done = function(err) {
            if (err) console.error('glimmora: the saves could not be written to IndexedDB: ' + err);
            Module.glimmoraSyncedAt = Date.now();
            if (Module.glimmoraSyncAgain) {
                Module.glimmoraSyncAgain = false;
                FS.syncfs(false, done);
                return;
            }
            Module.glimmoraSyncing = false;
        };
        FS.syncfs(false, done);
    });
    // clang-format on
}

void checkSaves(bool now) {
    const double t = emscripten_get_now();
    if (!now && t < g_run->nextSavesCheck) return;
    g_run->nextSavesCheck = t + kSavesCheckMs;
    std::string sig = savesSignature();
    if (sig == g_run->savesSignature) return;
    g_run->savesSignature = std::move(sig);
    writeOutSaves();
}

void followWindowSize() {
    int w = 0, h = 0;
    SDL_GetWindowSizeInPixels(g_run->window, &w, &h);
    engine::Director::getInstance()->setFrameSize(std::max(1, w), std::max(1, h));
}

// Page hidden or focus lost: the phone's background. Frames stop stepping.
void enterBackground() {
    engine::Director* d = engine::Director::getInstance();
    if (!d->isAnimating()) return;
    if (engine::Application* app = engine::Application::getInstance()) app->enterBackground();
    d->stopAnimation();
}

void enterForeground() {
    engine::Director* d = engine::Director::getInstance();
    if (d->isAnimating()) return;
    if (engine::Application* app = engine::Application::getInstance()) app->enterForeground();
    d->startAnimation();
    g_run->last = SDL_GetPerformanceCounter();  // the stopped time is not a frame
}

void handleWindowEvent(const SDL_Event& e) {
    engine::Director* d = engine::Director::getInstance();
    switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
            followWindowSize();
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            d->setNeedsRedraw();
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
        case SDL_WINDOWEVENT_FOCUS_LOST:
            enterBackground();
            checkSaves(true);
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            enterForeground();
            break;
        default:
            break;
    }
}

// Sound starts once the player has touched the page and the music is there.
void openAudioWhenAllowed() {
    WebRun& r = *g_run;
    if (r.audio && r.touched && r.musicArrived) r.audio->open();
}

void endRun() {
    WebRun& r = *g_run;
    if (r.ended) return;
    r.ended = true;
    emscripten_cancel_main_loop();
    r.session.finish();
    engine::Director::getInstance()->reset();  // the scenes save what they save on the way out
    r.session.report();                        // after the scenes went: an abandoned game has paid its life
    host::setHostBackend(nullptr);
    closeSaves();
    r.savesSignature.clear();
    checkSaves(true);
    std::fflush(stdout);
    // clang-format off
    EM_ASM({
        if (Module.onGameEnded) Module.onGameEnded();
    });
    // clang-format on
}

void frame() {
    WebRun& r = *g_run;
    engine::Director* d = engine::Director::getInstance();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) continue;             // the page closing is a page hide, handled there
        if (!r.session.takeWindowEvent(e)) continue;  // a replay's input comes from its script
        if (e.type == SDL_WINDOWEVENT) handleWindowEvent(e);
        engine::dispatchSdlEvent(e);
    }
    if (r.session.active()) {
        r.session.beforeFrame();
        if (r.session.stalled()) return endRun();
    }
    if (d->isAnimating()) {
        const Uint64 now = SDL_GetPerformanceCounter();
        // Recorded and replayed runs step 1/60 s, so both see the same frames.
        const float dt =
            r.session.active()
                ? float(kFrameInterval)
                : std::min(float(double(now - r.last) / double(SDL_GetPerformanceFrequency())), kLongestStep);
        r.last = now;
        if (r.session.active()) {
            r.session.step(dt);
            r.session.afterFrame();
        } else if (engine::Application* app = engine::Application::getInstance()) {
            app->runFrame(dt);
        } else {
            d->step(dt);
        }
        ++r.frames;
        if (!r.firstFrameShown && d->lastStepPresented()) {
            r.firstFrameShown = true;
            // clang-format off
            EM_ASM({
                if (Module.onFirstFrame) Module.onFirstFrame();
            });
            // clang-format on
        }
    }
    if (d->isEnded() || (r.limit >= 0 && r.frames >= r.limit)) return endRun();
    checkSaves(false);
}

void start() {
    WebRun& r = *g_run;
    const Options& o = r.options;
    configureEngine(o);
    r.session.beforeSaves();
    openSaves();
    r.session.afterSaves();
    AudioManager* audio = AudioManager::getInstance();
    r.audio = std::make_unique<AudioGate>(audio->getPlayback());
    audio->setPlayback(r.audio.get());
    host::setHostDebug(o.debugHost);
    host::desktop::DesktopHostOptions hostOptions;
    hostOptions.friendsUrl = o.friendsUrl;
    r.hostServices = host::desktop::installDesktopHost(hostOptions);

    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        std::fprintf(stderr, "glimmora: cannot start video in the page (%s)\n", SDL_GetError());
        return;
    }
    SDL_StopTextInput();
    // The page sizes the canvas (CSS); SDL gives it devicePixelRatio pixels per CSS pixel.
    r.window = SDL_CreateWindow("Glimmora", 0, 0, o.windowWidth, o.windowHeight,
                                SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!r.window) {
        std::fprintf(stderr, "glimmora: cannot open the canvas (%s)\n", SDL_GetError());
        return;
    }
    auto renderer = engine::Renderer::createSoftwareForWindow(r.window);
    if (!renderer) {
        std::fprintf(stderr, "glimmora: cannot draw in the canvas (%s)\n", SDL_GetError());
        return;
    }
    engine::Director* d = engine::Director::getInstance();
    d->setRenderer(std::move(renderer));
    followWindowSize();
    startScenes(o);
    r.session.attach();
    r.limit = r.session.replaying() ? r.session.frameLimit(o.frames) : o.frames;
    r.last = SDL_GetPerformanceCounter();
    r.savesSignature = savesSignature();
    emscripten_set_main_loop(frame, 0, 0);
}

}  // namespace

int runWeb(const Options& given) {
    g_run = new WebRun();
    Options o;
    std::string error;
    if (!g_run->session.load(given, o, error)) {
        std::fprintf(stderr, "glimmora: %s\n", error.c_str());
        return 2;
    }
    if (o.dataDir.empty()) o.dataDir = std::string(kSavesMount) + "/";
    if (o.contentDir.empty()) o.contentDir = kContentRoot;
    g_run->options = o;
    // The saves come back from IndexedDB before anything reads them.
    // clang-format off
    EM_ASM(
        {
            var dir = UTF8ToString($0);
            try {
                FS.mkdir(dir);
            } catch (e) {
            }
            var ready = function() { Module.ccall('glimmora_web_start', null, [], []); };
            try {
                FS.mount(IDBFS, {}, dir);
                FS.syncfs(true, function(err) {
                    if (err) console.error('glimmora: the saves could not be read from IndexedDB: ' + err);
                    ready();
                });
                // clang-format on
            } catch (e) {
                console.error('glimmora: no IndexedDB for the saves (' + e + '); progress is kept in memory');
                ready();
            }
        },
        kSavesMount);
    return 0;
}

}  // namespace app

// Called from the page once the saves are read; from the page's back-key
// handler; and when the page is hidden (pagehide), where no frame may follow.
extern "C" {

EMSCRIPTEN_KEEPALIVE void glimmora_web_start() {
    if (app::g_run) app::start();
}

EMSCRIPTEN_KEEPALIVE void glimmora_web_back() {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = SDLK_ESCAPE;
    e.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    SDL_PushEvent(&e);
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    SDL_PushEvent(&e);
}

// From the page's own handlers of the first touch or key (inside the
// gesture, so the browser lets the audio context run) and of the music
// package's arrival.
EMSCRIPTEN_KEEPALIVE void glimmora_web_touched() {
    if (!app::g_run) return;
    app::g_run->touched = true;
    app::openAudioWhenAllowed();
}

EMSCRIPTEN_KEEPALIVE void glimmora_web_music_arrived() {
    if (!app::g_run) return;
    app::g_run->musicArrived = true;
    app::openAudioWhenAllowed();
}

namespace app {
namespace {
const InviteFriendsNode* findInvitePanel(const engine::Node* node) {
    if (!node) return nullptr;
    if (auto* panel = dynamic_cast<const InviteFriendsNode*>(node)) return panel;
    for (const engine::Node* child : node->getChildren())
        if (const InviteFriendsNode* panel = findInvitePanel(child)) return panel;
    return nullptr;
}
}  // namespace
}  // namespace app

// For tests and the figures: the summary line of the game on screen now,
// whether it is halted (paused), the two switches, whether the run ended,
// and the friends an open invite panel holds (-1: no panel).
EMSCRIPTEN_KEEPALIVE const char* glimmora_web_status() {
    static std::string text;
    if (!app::g_run) return "";
    app::RunSummary summary;
    summary.observe(app::g_run->frames);
    const PlayScreen* play = PlayScreen::findRunning();
    text = summary.line() + " halted=" + (play && play->isHalted() ? "1" : "0") +
           " music=" + (GameConfig::IS_MUSIC ? "1" : "0") + " sound=" + (GameConfig::IS_SOUND ? "1" : "0") +
           " ended=" + (app::g_run->ended ? "1" : "0");
    const InviteFriendsNode* invite =
        app::findInvitePanel(engine::Director::getInstance()->getRunningScene());
    text += " friends=" + std::to_string(invite ? static_cast<long>(invite->getFriendCount()) : -1L);
    return text.c_str();
}

// Ends the run as the program's end does (a recording gets its end and summary lines).
EMSCRIPTEN_KEEPALIVE void glimmora_web_finish() {
    if (app::g_run && app::g_run->window) app::endRun();
}

EMSCRIPTEN_KEEPALIVE void glimmora_web_page_hidden() {
    if (!app::g_run || !app::g_run->window || app::g_run->ended) return;
    app::enterBackground();
    app::checkSaves(true);
}
}
#endif
