/*
 * Records a run of the game as an input script, or replays one in place of live input. load
 * chooses the mode, beforeSaves sets the clock and a replay's stored values, afterSaves notes the
 * values a recording starts from, and attach writes the header and starts listening. Around each
 * step, beforeFrame delivers due events or notes a new size, and afterFrame feeds the summary;
 * finish closes the recording. The director's frame total ties it together: it stamps recorded
 * events, decides when replayed ones are due and drives the clock.
 */
#include "app/input_session.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <filesystem>
#include <iterator>
#include <random>
#include <system_error>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/director.h"
#include "engine/input/event.h"
#include "engine/input/event_dispatcher.h"
#include "engine/input/event_listener.h"
#include "engine/input/touch.h"
#include "engine/platform/user_store.h"
#include "progress/control_bindings.h"
#include "progress/desktop_settings.h"
#include "progress/game_records.h"
#include "progress/name.h"
#include "progress/time_helper.h"

#ifndef GLIMMORA_VERSION_TEXT
#define GLIMMORA_VERSION_TEXT "unknown"
#endif

namespace app {
namespace {

constexpr int kRecorderPriority = INT_MIN / 2;  // ahead of every listener the game adds

// Every key of the store a run starts from.
constexpr const char* kStoreKeys[] = {Name::LIFE,           Name::TIME_LEFT,    Name::LAST_TIME,
                                      Name::BEST,           Name::MUSIC,        Name::SOUND,
                                      Name::GLIMMORA_PLAYS, Name::ADS_VISIBLE,  Name::MUSIC_LEVEL,
                                      Name::SOUND_LEVEL,    Name::COLOUR_BLIND, Name::REDUCED_MOTION};

// With the desktop's keys and play settings: a replay plays with the keys
// and timings the recording had.
std::vector<std::string> recordedStoreKeys() {
    std::vector<std::string> keys(std::begin(kStoreKeys), std::end(kStoreKeys));
    // Walks each action and slot, so an action added below PLAY_ACTION_COUNT is recorded without a
    // change here.
    for (int a = 0; a < PLAY_ACTION_COUNT; ++a)
        for (int slot = 0; slot < ControlBindings::SLOTS; ++slot)
            keys.push_back(ControlBindings::storeKey(PlayAction(a), slot));
    for (const char* key : {DesktopSettings::OWN_REPEAT_KEY, DesktopSettings::REPEAT_DELAY_KEY,
                            DesktopSettings::REPEAT_RATE_KEY, DesktopSettings::FAST_PACE_KEY})
        keys.push_back(key);
    return keys;
}

// A static inside a function is built on first use, so the hooks can be set at any point of
// start-up. They belong to the process, not to one session.
std::function<void()>& hookBefore() {
    static std::function<void()> fn;
    return fn;
}
std::function<void()>& hookAfter() {
    static std::function<void()> fn;
    return fn;
}

engine::Director* director() { return engine::Director::getInstance(); }

// Compares the whole string with its single blank, as the script parser stores it. Any other
// start, such as "menu", gives 0: no play mode.
int playModeOf(const std::string& start) {
    if (start == "play classic") return 1;
    if (start == "play time") return 2;
    if (start == "play shower") return 3;
    return 0;
}

std::int64_t wallClockMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// mkdtemp replaces the X's in the string itself and creates the folder, so pattern holds the real
// name afterwards. An empty result means failure, which load reports.
std::string makeTempDir() {
    std::error_code ec;
    std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string pattern = (base / "glimmora-replay-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return {};
    return pattern + "/";
}

}  // namespace

// If finish has not run, the file is closed here without an end line, which the parser accepts.
// Only a folder made by load is deleted; one given by the user is not in tempDir_. The error_code
// keeps a failed removal from throwing out of the destructor.
InputSession::~InputSession() {
    if (out_) std::fclose(out_);
    if (!tempDir_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(tempDir_, ec);
    }
    TimeHelper::setClock({});
}

void InputSession::setFrameHooks(std::function<void()> before, std::function<void()> after) {
    hookBefore() = std::move(before);
    hookAfter() = std::move(after);
}

// effective starts as a copy of given and is changed only where the script or the recording
// decides. With neither option the session stays inactive and load succeeds.
bool InputSession::load(const Options& given, Options& effective, std::string& error) {
    effective = given;
    if (given.script.empty() && given.record.empty()) return true;
    if (!given.script.empty() && !given.record.empty()) {
        error = "--script and --record cannot be used together";
        return false;
    }
    if (given.gallery) {
        error = std::string(given.script.empty() ? "--record" : "--script") +
                " works on the game, not the gallery";
        return false;
    }
    if (!given.script.empty()) {
        if (!readInputScript(given.script, script_, error)) return false;
        // Giving the same seed again is accepted; only a different one is an error.
        if (given.seed && *given.seed != script_.seed) {
            error = "--seed " + std::to_string(*given.seed) + " differs from the script's seed " +
                    std::to_string(script_.seed);
            return false;
        }
        // The script's values replace the caller's, so the run begins with the recorded seed, size
        // and scene.
        effective.seed = script_.seed;
        effective.windowWidth = script_.windowWidth;
        effective.windowHeight = script_.windowHeight;
        frameWidth_ = script_.windowWidth;
        frameHeight_ = script_.windowHeight;
        effective.modeSelect = script_.start == "mode-select";
        effective.playMode = playModeOf(script_.start);
        // ownStore_ is set only for a fresh temporary folder. With a data folder given,
        // beforeSaves leaves its saves alone and the script's store lines are not applied.
        if (given.dataDir.empty()) {
            tempDir_ = makeTempDir();
            if (tempDir_.empty()) {
                error = "cannot make a temporary folder for the replay's saves; give --data-dir DIR";
                return false;
            }
            effective.dataDir = tempDir_;
            ownStore_ = true;
        }
        replaying_ = true;
        return true;
    }
    // Opened before the game starts so that a bad path fails at once. Mode "w" empties an existing
    // file.
    out_ = std::fopen(given.record.c_str(), "w");
    if (!out_) {
        error = "cannot write the recording to '" + given.record + "'; check that its folder exists";
        return false;
    }
    recordPath_ = given.record;
    if (!given.seed) {
        std::random_device device;
        // The two draws fill the upper and lower 32 bits. The seed goes into both effective and
        // the script, so the game and the recording agree.
        effective.seed = (std::uint64_t(device()) << 32) ^ device();
    }
    if (effective.playMode != 0) effective.modeSelect = false;  // the mode scene would be replaced at once
    script_.version = GLIMMORA_VERSION_TEXT;
    script_.seed = *effective.seed;
    // These words must stay ones that the script parser accepts after "start" and playModeOf
    // knows.
    script_.start = effective.playMode     ? std::string("play ") + GameRecords::modeName(effective.playMode)
                    : effective.modeSelect ? "mode-select"
                                           : "menu";
    script_.clockMs = wallClockMs();
    recording_ = true;
    return true;
}

void InputSession::beforeSaves() {
    if (!active()) return;
    const std::int64_t start = script_.clockMs;
    // Game time follows the frame count, not the machine's speed: frame 90 is 90 * 1000 / 60 =
    // 1500 ms after the start. Multiplying first keeps the fraction until the end, so frame 1
    // gives 16 ms. start is captured by value, so the clock does not depend on this object.
    TimeHelper::setClock([start] { return start + std::int64_t(director()->getTotalFrames()) * 1000 / 60; });
    if (replaying_ && ownStore_) {
        engine::UserStore& store = engine::UserStore::getInstance();
        // The script holds 64-bit values and the store takes int; the clamp turns a larger value
        // into INT_MAX instead of letting it wrap.
        for (const auto& [key, value] : script_.store)
            store.setIntegerForKey(key, int(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX)));
    }
}

// Has to run before attach, which writes the header with these values in it.
void InputSession::afterSaves() {
    if (!recording_) return;
    engine::UserStore& store = engine::UserStore::getInstance();
    for (const std::string& key : recordedStoreKeys()) {
        // Two different defaults tell a missing key from a stored value.
        const int a = store.getIntegerForKey(key, INT_MIN);
        const int b = store.getIntegerForKey(key, INT_MAX);
        // A stored 5 comes back as 5 both times and is kept; a missing key gives INT_MIN and
        // INT_MAX and is left out. A stored INT_MIN also matches itself.
        if (a == b) script_.store.emplace_back(key, a);
    }
}

// The header is written only now, when the real frame size and the stored values are known. It
// must come before the listeners, whose event lines have to follow it.
void InputSession::attach() {
    if (!recording_) return;
    const engine::Size frame = director()->getFrameSize();
    script_.windowWidth = int(frame.width);
    script_.windowHeight = int(frame.height);
    std::fputs(formatScriptHeader(script_).c_str(), out_);
    std::fflush(out_);

    using Kind = ScriptEvent::Kind;
    // The callbacks hold this session's pointer, so the listeners have to be removed before it is
    // destroyed; finish does that for a recording.
    auto touchEvent = [this](Kind kind, engine::Touch* t) {
        ScriptEvent e;
        e.kind = kind;
        e.finger = t->getId();
        e.x = t->getLocation().x;
        e.y = t->getLocation().y;
        record(e);
    };
    auto* touches = engine::EventListenerTouchOneByOne::create();
    touches->onTouchBegan = [touchEvent](engine::Touch* t, engine::Event*) {
        touchEvent(Kind::TOUCH_DOWN, t);
        return true;  // claimed, so its moves and end come here too; never swallowed
    };
    touches->onTouchMoved = [touchEvent](engine::Touch* t, engine::Event*) {
        touchEvent(Kind::TOUCH_MOVE, t);
    };
    touches->onTouchEnded = [touchEvent](engine::Touch* t, engine::Event*) { touchEvent(Kind::TOUCH_UP, t); };
    touches->onTouchCancelled = [touchEvent](engine::Touch* t, engine::Event*) {
        touchEvent(Kind::TOUCH_CANCEL, t);
    };
    auto* keys = engine::EventListenerKeyboard::create();
    keys->onKeyPressed = [this](engine::KeyCode k, engine::Event*) {
        ScriptEvent e;
        e.kind = Kind::KEY_DOWN;
        e.key = k;
        record(e);
    };
    keys->onKeyReleased = [this](engine::KeyCode k, engine::Event*) {
        ScriptEvent e;
        e.kind = Kind::KEY_UP;
        e.key = k;
        record(e);
    };
    engine::EventDispatcher* events = director()->getEventDispatcher();
    events->addEventListenerWithFixedPriority(touches, kRecorderPriority);
    events->addEventListenerWithFixedPriority(keys, kRecorderPriority);
    touchListener_ = touches;
    keyListener_ = keys;
}

// Overwrites the event's frame with the current total, so callers leave it unset. Once finish has
// cleared out_, calls do nothing.
void InputSession::record(const ScriptEvent& event) {
    if (!out_) return;
    ScriptEvent e = event;
    e.frame = long(director()->getTotalFrames());
    std::fputs(formatScriptEvent(e).c_str(), out_);
    std::fflush(out_);  // a crash still leaves every event delivered before it
}

// A negative asked means no limit. With a script ending at 110, asking for 100 gives 100, and
// asking for 500 or -1 gives 110.
long InputSession::frameLimit(long asked) const {
    if (!replaying_) return asked;
    const long end = scriptLastFrame(script_);
    return asked >= 0 ? std::min(asked, end) : end;
}

void InputSession::beforeFrame() {
    engine::Director* d = director();
    if (replaying_) {
        const long now = long(d->getTotalFrames());
        // Delivers everything due, several events of one frame in script order. At frame 12 an
        // event for 12 goes out and one for 14 waits.
        while (next_ < script_.events.size() && script_.events[next_].frame <= now)
            deliver(script_.events[next_++]);
    } else if (recording_) {
        const engine::Size frame = d->getFrameSize();
        // Sizes are compared once a frame, so several changes between two frames become one event.
        // The script's window fields serve as the last seen size; the header is already written,
        // so changing them does not alter it.
        if (int(frame.width) != script_.windowWidth || int(frame.height) != script_.windowHeight) {
            script_.windowWidth = int(frame.width);
            script_.windowHeight = int(frame.height);
            ScriptEvent e;
            e.kind = ScriptEvent::Kind::RESIZE;
            e.width = script_.windowWidth;
            e.height = script_.windowHeight;
            record(e);
        }
    }
    // Calling an empty std::function throws, hence the test.
    if (hookBefore()) hookBefore()();
}

void InputSession::deliver(const ScriptEvent& e) {
    engine::Director* d = director();
    engine::EventDispatcher* events = d->getEventDispatcher();
    engine::Application* application = engine::Application::getInstance();
    const engine::Vec2 at(e.x, e.y);
    using Kind = ScriptEvent::Kind;
    switch (e.kind) {
        case Kind::TOUCH_DOWN:
            events->touchBegan(e.finger, at);
            break;
        case Kind::TOUCH_MOVE:
            events->touchMoved(e.finger, at);
            break;
        case Kind::TOUCH_UP:
            events->touchEnded(e.finger, at);
            break;
        case Kind::TOUCH_CANCEL:
            events->touchCancelled(e.finger, at);
            break;
        case Kind::KEY_DOWN:
            events->keyPressed(e.key);
            break;
        case Kind::KEY_UP:
            events->keyReleased(e.key);
            break;
        case Kind::FOCUS_LOST:  // as the window loop does when the window goes to the background
            // The application is told before the animation stops; on the way back it is told
            // before the animation starts.
            if (application) application->enterBackground();
            d->stopAnimation();
            break;
        case Kind::FOCUS_GAINED:
            // A gain while the game is already running is ignored, so enterForeground is not
            // called twice for one return.
            if (d->isAnimating()) break;
            if (application) application->enterForeground();
            d->startAnimation();
            break;
        case Kind::RESIZE:
            frameWidth_ = e.width;
            frameHeight_ = e.height;
            // The sizer, when set, takes over the whole change; the director is resized directly
            // only without one.
            if (frameSizer_) {
                frameSizer_(e.width, e.height);
            } else {
                d->setFrameSize(e.width, e.height);
            }
            break;
    }
}

// Goes through the application when there is one and steps the director itself otherwise.
void InputSession::step(float dt) {
    if (engine::Application* application = engine::Application::getInstance())
        application->runFrame(dt);
    else
        director()->step(dt);
}

void InputSession::afterFrame() {
    summary_.observe(long(director()->getTotalFrames()));
    if (hookAfter()) hookAfter()();
}

// A lost focus in the script stops the animation, and live focus events are withheld during a
// replay, so this can stay true until the script brings the focus back. A live run never counts as
// stalled.
bool InputSession::stalled() const { return replaying_ && !director()->isAnimating(); }

// True lets the event go on to the window loop, false withholds it. A recording only listens and
// lets everything through.
bool InputSession::takeWindowEvent(const SDL_Event& e) {
    if (recording_ && e.type == SDL_WINDOWEVENT) {
        ScriptEvent s;
        // One change of the window can bring several of these events, and each loss writes its own
        // line.
        switch (e.window.event) {
            case SDL_WINDOWEVENT_MINIMIZED:
            case SDL_WINDOWEVENT_HIDDEN:
            case SDL_WINDOWEVENT_FOCUS_LOST:
                s.kind = ScriptEvent::Kind::FOCUS_LOST;
                record(s);
                break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_SHOWN:
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                // Only a return from the background does anything (as in the loop).
                if (!director()->isAnimating()) {
                    s.kind = ScriptEvent::Kind::FOCUS_GAINED;
                    record(s);
                }
                break;
            default:
                break;
        }
        return true;
    }
    if (!replaying_) return true;
    // A replay takes its input and focus from the script alone.
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION:
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION:
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            return false;
        case SDL_WINDOWEVENT:
            // Other window events, such as a close request, still pass, so a replay can be ended
            // by hand.
            return e.window.event != SDL_WINDOWEVENT_FOCUS_LOST &&
                   e.window.event != SDL_WINDOWEVENT_FOCUS_GAINED &&
                   e.window.event != SDL_WINDOWEVENT_MINIMIZED && e.window.event != SDL_WINDOWEVENT_HIDDEN &&
                   e.window.event != SDL_WINDOWEVENT_RESTORED && e.window.event != SDL_WINDOWEVENT_SHOWN;
        default:
            return true;
    }
}

void InputSession::removeListeners() {
    engine::EventDispatcher* events = director()->getEventDispatcher();
    if (touchListener_) events->removeEventListener(touchListener_);
    if (keyListener_) events->removeEventListener(keyListener_);
    // Cleared so that a second call finds nothing to remove.
    touchListener_ = keyListener_ = nullptr;
}

// Works once; later calls return at once. It must run while the director still exists, since both
// modes read its frame total.
void InputSession::finish() {
    if (!active() || finished_) return;
    finished_ = true;
    if (replaying_) {
        // Events recorded after the last frame (a key let go as the program closed).
        const long end = long(director()->getTotalFrames());
        while (next_ < script_.events.size() && script_.events[next_].frame <= end)
            deliver(script_.events[next_++]);
    }
    if (recording_) {
        // Done before the file is closed, so no listener is left to write to it.
        removeListeners();
        if (out_) {
            // The total is at least the frame of the last recorded event, as the parser requires
            // of an end line.
            std::fprintf(out_, "end %lu\n", director()->getTotalFrames());
            // fclose writes out what is still buffered, so a full disk may show only here.
            if (std::fclose(out_) != 0)
                std::fprintf(stderr, "glimmora: the recording '%s' could not be written in full\n",
                             recordPath_.c_str());
            out_ = nullptr;
        }
    }
}

void InputSession::report() {
    if (!active() || reported_) return;
    reported_ = true;
    // Has to come before line(), which gives the text to print.
    summary_.settle();
    std::printf("%s\n", summary_.line().c_str());
    std::fflush(stdout);
}

}  // namespace app
