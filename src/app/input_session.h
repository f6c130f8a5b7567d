#pragma once
// Recording (--record FILE) and replay (--script FILE) around the desktop
// program's frame loop.
//
// Recording: a listener ahead of every other (the lowest fixed priority)
// hears each touch and key the event dispatcher delivers, in design units,
// and the loop reports focus and window-size changes; each is written with
// the frame it came at, one line at a time (so a crash still leaves the
// script). The run's seed, window, first scene, clock and stored values
// form the header.
//
// Replay: the script's events go to the same dispatcher calls (touchBegan,
// keyPressed, ...) and application hooks before the frame they were
// recorded at; frames are stepped 1/60 s. Without --data-dir the saves live
// in a fresh temporary folder (the script's stored values in it), removed at
// the end, so a replay leaves the player's saves alone.
//
// Both step with a fixed 1/60 s and give the game a clock that follows the
// frames from the header's start time, so a recording and its replay see
// the same time. Both end with one summary line on stdout.
//
// One session per program run. Main thread only.

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "app/command_line.h"
#include "app/input_script.h"
#include "app/run_summary.h"

union SDL_Event;

namespace engine {
class EventListener;
}

namespace app {

class InputSession {
public:
    InputSession() = default;
    ~InputSession();
    InputSession(const InputSession&) = delete;
    InputSession& operator=(const InputSession&) = delete;

    // Reads the script or opens the record file and works out the options
    // the run uses (seed, window, first scene, data folder). False on a bad
    // script (error: "FILE:LINE: expected ...") or an unusable combination.
    bool load(const Options& given, Options& effective, std::string& error);
    bool active() const { return replaying_ || recording_; }
    bool replaying() const { return replaying_; }
    bool recording() const { return recording_; }

    // Before the saves open: the frame clock, and for a replay in its own
    // folder the script's stored values.
    void beforeSaves();
    // After the saves open: the stored values a recording starts from.
    void afterSaves();
    // The first scene runs: the recording listeners and the header.
    void attach();

    // The loop: frames to run (a replay: the script's length), then for each
    // frame beforeFrame(), step(), afterFrame().
    long frameLimit(long asked) const;
    void beforeFrame();
    void step(float dt);
    void afterFrame();
    // A replay that has stopped the frame loop (focus lost for good) is over.
    bool stalled() const;

    // The window loop: records focus and size changes; false for an event the
    // loop must not act on during a replay (the user's input and focus).
    bool takeWindowEvent(const SDL_Event& event);

    // The loop ends: the last events and the recording's end line.
    void finish();
    // The scenes are gone (an abandoned game paid its life): the summary line.
    void report();

    // A replay's frame size as its script asks it now (the window line, then
    // each resize), in pixels.
    int frameWidth() const { return frameWidth_; }
    int frameHeight() const { return frameHeight_; }
    // Who applies a scripted size to the frame (the loop fits it to its
    // surface or window); without one the size is set as it stands.
    void setFrameSizer(std::function<void(int width, int height)> sizer) { frameSizer_ = std::move(sizer); }

    // Tools (glimmora-sim) run code around every frame of the real loop.
    static void setFrameHooks(std::function<void()> before, std::function<void()> after);

    const RunSummary& summary() const { return summary_; }

private:
    void record(const ScriptEvent& e);
    void deliver(const ScriptEvent& e);
    void removeListeners();

    bool replaying_ = false;
    bool recording_ = false;
    bool finished_ = false;
    bool reported_ = false;
    int frameWidth_ = 0, frameHeight_ = 0;
    std::function<void(int, int)> frameSizer_;
    InputScript script_;
    std::size_t next_ = 0;  // next event to deliver
    std::string recordPath_;
    std::FILE* out_ = nullptr;
    bool headerWritten_ = false;
    std::string tempDir_;
    bool ownStore_ = false;
    engine::EventListener* touchListener_ = nullptr;
    engine::EventListener* keyListener_ = nullptr;
    RunSummary summary_;
};

}  // namespace app
