#pragma once
// Input scripts: the plain-text record of everything the desktop program
// delivered to the game (touches in design units, keys, focus and window
// size changes), each with the frame it was delivered at, plus what the run
// started from (seed, version, window, first scene, clock, stored values).
// --record writes one; --script replays one (input_session.h).
//
//   glimmora-script 1
//   version 0.1.0
//   seed 42
//   window 480x640
//   start play shower          (menu | mode-select | play classic|time|shower)
//   clock 1766580000000        (wall clock at frame 0, ms since the epoch)
//   store life 5               (any number of these)
//   12 touch-down 0 512.5 300.25
//   14 touch-up 0 512.5 300.25
//   20 key-down left
//   22 key-up left
//   40 focus lost
//   41 focus gained
//   50 resize 720 1280
//   end 3600
//
// An event line is delivered before the frame with its number is stepped
// (after that many steps). Blank lines and lines starting with '#' are
// skipped. Frames never go back; "end" (optional: without it the replay runs
// one second past the last event) is the last line. A UTF-8 byte-order mark
// at the start is skipped.
//
// Bounds: a script is at most kMaxScriptBytes long, frame numbers (and end)
// at most kMaxScriptFrames (as --frames), the clock at most kMaxScriptClockMs,
// sizes 1 to 16384 pixels a side (headless draws at most 4096 a side).

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/input/key_code.h"

namespace app {

inline constexpr long kMaxScriptBytes = 64L << 20;                  // 64 MiB: hours of recorded touches
inline constexpr long kMaxScriptFrames = 100000000;                 // about 19 days at 60 frames a second
inline constexpr std::int64_t kMaxScriptClockMs = 253402300799999;  // the last millisecond of year 9999

struct ScriptEvent {
    enum class Kind {
        TOUCH_DOWN,
        TOUCH_MOVE,
        TOUCH_UP,
        TOUCH_CANCEL,
        KEY_DOWN,
        KEY_UP,
        FOCUS_LOST,
        FOCUS_GAINED,
        RESIZE
    };
    long frame = 0;
    Kind kind = Kind::TOUCH_DOWN;
    int finger = 0;      // touches
    float x = 0, y = 0;  // touches: design units, y up
    engine::KeyCode key = engine::KeyCode::KEY_NONE;
    int width = 0, height = 0;  // resize: pixels
};

struct InputScript {
    static constexpr int FORMAT = 1;
    std::string version;
    std::uint64_t seed = 0;
    int windowWidth = 480, windowHeight = 640;  // pixels of the frame at the start
    std::string start = "menu";                 // menu, mode-select, play classic|time|shower
    std::int64_t clockMs = 0;
    std::vector<std::pair<std::string, std::int64_t>> store;
    std::vector<ScriptEvent> events;
    long endFrame = -1;  // -1: not given
};

// Parses a whole script. On the first bad line returns false with
// "NAME:LINE: expected ..., got '...'" in error.
bool parseInputScript(const std::string& text, const std::string& name, InputScript& out, std::string& error);
// Reads and parses a file (a file that cannot be read is an error too).
bool readInputScript(const std::string& path, InputScript& out, std::string& error);

// The header lines, each ending in '\n'.
std::string formatScriptHeader(const InputScript& script);
// One event line, ending in '\n'.
std::string formatScriptEvent(const ScriptEvent& event);
// Header, events and the end line.
std::string formatInputScript(const InputScript& script);

// Key names used in scripts ("left", "space", "back", "a", "f1", ...); the
// back key is Escape on the desktop. Null / false for a key with no name.
const char* scriptKeyName(engine::KeyCode key);
bool scriptKeyFromName(const std::string& name, engine::KeyCode& out);

// The frame to replay until: endFrame, or one second past the last event.
long scriptLastFrame(const InputScript& script);

}  // namespace app
