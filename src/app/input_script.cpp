/*
 * Turns the text of an input script into an InputScript and back. Reading runs from
 * readInputScript, which loads a bounded amount of a file, to parseInputScript, which splits each
 * line into words and hands it to a LineParser that fills the caller's script directly. The first
 * bad line ends the parse with its number in the error. The format functions write the same words
 * back, and both directions share one set of key names, so a change to a line's form has to be
 * made on both sides.
 */
#include "app/input_script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <type_traits>

#include "app/float_text.h"

namespace app {
namespace {

using engine::KeyCode;

struct KeyName {
    KeyCode key;
    const char* name;
};
// scriptKeyName searches this table before its letter, digit and function ranges, so an entry here
// wins over them. A name must hold no blank, because script lines are split into words at white
// space.
constexpr KeyName kNamedKeys[] = {
    {KeyCode::KEY_BACK, "back"},
    {KeyCode::KEY_BACKSPACE, "backspace"},
    {KeyCode::KEY_ENTER, "enter"},
    {KeyCode::KEY_SPACE, "space"},
    {KeyCode::KEY_TAB, "tab"},
    {KeyCode::KEY_LEFT_ARROW, "left"},
    {KeyCode::KEY_RIGHT_ARROW, "right"},
    {KeyCode::KEY_UP_ARROW, "up"},
    {KeyCode::KEY_DOWN_ARROW, "down"},
    {KeyCode::KEY_OTHER, "other"},
    {KeyCode::KEY_PAD_LEFT, "pad-left"},
    {KeyCode::KEY_PAD_RIGHT, "pad-right"},
    {KeyCode::KEY_PAD_UP, "pad-up"},
    {KeyCode::KEY_PAD_DOWN, "pad-down"},
    {KeyCode::KEY_PAD_A, "pad-a"},
    {KeyCode::KEY_PAD_B, "pad-b"},
    {KeyCode::KEY_PAD_X, "pad-x"},
    {KeyCode::KEY_PAD_Y, "pad-y"},
    {KeyCode::KEY_PAD_START, "pad-start"},
    {KeyCode::KEY_PAD_BACK, "pad-back"},
    {KeyCode::KEY_PAD_LEFT_SHOULDER, "pad-l"},
    {KeyCode::KEY_PAD_RIGHT_SHOULDER, "pad-r"},
    {KeyCode::KEY_PAD_DETACHED, "pad-detached"},
};

// Indexed by the distance from KEY_A, which needs the codes from KEY_A to KEY_Z to run without
// gaps in this order. The digits and function keys below rely on the same from KEY_0 and KEY_F1.
const char* kLetters[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m",
                          "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z"};
const char* kDigits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
const char* kFunctions[] = {"f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9", "f10", "f11", "f12"};

// Runs of blanks and tabs count as one separator and those at the ends vanish, so a blank line
// gives an empty list, which parseInputScript skips.
std::vector<std::string> split(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// Succeeds only if the whole word is a number in T's range: "12x" stops at the x and fails, though
// out may then already hold 12. from_chars takes no leading '+', and no '-' for an unsigned T, so
// a seed of "-1" is refused.
template <typename T>
bool number(const std::string& s, T& out) {
    if (s.empty()) return false;
    if constexpr (std::is_floating_point_v<T>) {
        return parseFloatText(s, out);
    } else {
        auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
        return ec == std::errc() && p == s.data() + s.size();
    }
}

// sizeof counts the closing zero too, so the parser erases sizeof - 1 = 3 bytes.
constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

// Control bytes (which would not show, or would move the cursor) written as \xNN.
std::string visible(const std::string& s) {
    std::string t;
    // Read as unsigned, bytes from 0x80 up pass the test and UTF-8 text stays as it is. A tab
    // (0x09) becomes \x09: the high four bits pick '0', the low four '9'.
    for (unsigned char c : s) {
        if (c >= 0x20 && c != 0x7F) {
            t.push_back(char(c));
        } else {
            static const char hex[] = "0123456789abcdef";
            t += "\\x";
            t.push_back(hex[c >> 4]);
            t.push_back(hex[c & 15]);
        }
    }
    return t;
}

// The finite test refuses infinities and NaN should the float reader let them through; the bound
// holds for both signs and includes 1e7 itself.
bool coordinate(const std::string& s, float& out) {
    return number(s, out) && std::isfinite(out) && std::fabs(out) <= 1e7f;
}

std::string shortest(float v) { return shortestFloatText(v); }

// Accepts 1 to 64 letters, digits, '_', '-' or '.'. The cast matters because isalnum is undefined
// for a negative char.
bool storeKeyOk(const std::string& key) {
    if (key.empty() || key.size() > 64) return false;
    for (char c : key)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.')) return false;
    return true;
}

// Both focus kinds share one word; formatScriptEvent adds "lost" or "gained" after it. The switch
// has no default, so compilers can warn when a new kind lacks a word here.
const char* kindName(ScriptEvent::Kind k) {
    switch (k) {
        case ScriptEvent::Kind::TOUCH_DOWN:
            return "touch-down";
        case ScriptEvent::Kind::TOUCH_MOVE:
            return "touch-move";
        case ScriptEvent::Kind::TOUCH_UP:
            return "touch-up";
        case ScriptEvent::Kind::TOUCH_CANCEL:
            return "touch-cancel";
        case ScriptEvent::Kind::KEY_DOWN:
            return "key-down";
        case ScriptEvent::Kind::KEY_UP:
            return "key-up";
        case ScriptEvent::Kind::FOCUS_LOST:
        case ScriptEvent::Kind::FOCUS_GAINED:
            return "focus";
        case ScriptEvent::Kind::RESIZE:
            return "resize";
    }
    return "?";
}

// Parses one line after the header into out; on failure sets what was expected.
class LineParser {
public:
    // Keeps references only, so the script and the expected text must outlive the parser.
    LineParser(InputScript& script, std::string& expected) : s(script), expected(expected) {}

    // Needs at least one word in w. Values go into the script as they are read, so a failed line
    // can leave some set. A repeated line replaces the earlier value, except that store lines add
    // up.
    bool header(const std::vector<std::string>& w) {
        const std::string& k = w[0];
        if (k == "version") {
            if (w.size() != 2) return fail("'version TEXT'");
            s.version = w[1];
        } else if (k == "seed") {
            if (w.size() != 2 || !number(w[1], s.seed)) return fail("'seed N' with a whole number N >= 0");
        } else if (k == "window") {
            // For "480x640" the x is at 3, giving "480" and "640". In "480x640x2" the second part
            // is "640x2", which number refuses. A wrong word count yields npos and fails before
            // any substr is taken.
            const auto x = w.size() == 2 ? w[1].find('x') : std::string::npos;
            if (x == std::string::npos || !number(w[1].substr(0, x), s.windowWidth) ||
                !number(w[1].substr(x + 1), s.windowHeight) || s.windowWidth < 1 || s.windowHeight < 1 ||
                s.windowWidth > 16384 || s.windowHeight > 16384)
                return fail("'window WIDTHxHEIGHT' in pixels (1 to 16384)");
        } else if (k == "start") {
            if (w.size() == 2 && (w[1] == "menu" || w[1] == "mode-select")) {
                s.start = w[1];
            } else if (w.size() == 3 && w[1] == "play" &&
                       (w[2] == "classic" || w[2] == "time" || w[2] == "shower")) {
                // Joined with exactly one blank however the line was spaced, since the replay
                // compares the whole string.
                s.start = "play " + w[2];
            } else {
                return fail("'start menu', 'start mode-select' or 'start play classic|time|shower'");
            }
        } else if (k == "clock") {
            if (w.size() != 2 || !number(w[1], s.clockMs) || s.clockMs < 0 || s.clockMs > kMaxScriptClockMs)
                return fail("'clock MS' with milliseconds since the epoch (at most " +
                            std::to_string(kMaxScriptClockMs) + ")");
        } else if (k == "store") {
            // The full 64-bit range is accepted here; a replay narrows the value to int when it
            // fills the store.
            std::int64_t v = 0;
            if (w.size() != 3 || !storeKeyOk(w[1]) || !number(w[2], v)) return fail("'store KEY INTEGER'");
            s.store.emplace_back(w[1], v);
        } else {
            return fail(
                "a header line (version, seed, window, start, clock, store) or an event 'FRAME KIND ...'");
        }
        return true;
    }

    // Builds the event aside and appends it only once all words have passed, so a bad line adds
    // nothing to the list. w must not be empty.
    bool event(const std::vector<std::string>& w, long lastFrame) {
        ScriptEvent e;
        if (!number(w[0], e.frame) || e.frame < 0 || e.frame > kMaxScriptFrames)
            return fail("a frame number from 0 to " + std::to_string(kMaxScriptFrames) +
                        " at the start of an event");
        // Equal frames are allowed and keep their order in the text. The replay walks the list
        // with a single index and depends on frames never falling.
        if (e.frame < lastFrame)
            return fail("a frame number >= " + std::to_string(lastFrame) + " (frames never go back)");
        if (w.size() < 2) return fail("an event kind after the frame number");
        const std::string& k = w[1];
        using K = ScriptEvent::Kind;
        if (k == "touch-down" || k == "touch-move" || k == "touch-up" || k == "touch-cancel") {
            e.kind = k == "touch-down"   ? K::TOUCH_DOWN
                     : k == "touch-move" ? K::TOUCH_MOVE
                     : k == "touch-up"   ? K::TOUCH_UP
                                         : K::TOUCH_CANCEL;
            if (w.size() != 5 || !number(w[2], e.finger) || e.finger < 0 || e.finger > 63 ||
                !coordinate(w[3], e.x) || !coordinate(w[4], e.y))
                return fail("'FRAME " + k + " FINGER X Y' with a finger 0 to 63 and X, Y in design units");
        } else if (k == "key-down" || k == "key-up") {
            e.kind = k == "key-down" ? K::KEY_DOWN : K::KEY_UP;
            if (w.size() != 3 || !scriptKeyFromName(w[2], e.key))
                return fail("'FRAME " + k +
                            " KEY' with a key name (left, right, up, down, space, back, a-z, 0-9, ...)");
        } else if (k == "focus") {
            if (w.size() != 3 || (w[2] != "lost" && w[2] != "gained"))
                return fail("'FRAME focus lost|gained'");
            e.kind = w[2] == "lost" ? K::FOCUS_LOST : K::FOCUS_GAINED;
        } else if (k == "resize") {
            e.kind = K::RESIZE;
            if (w.size() != 4 || !number(w[2], e.width) || !number(w[3], e.height) || e.width < 1 ||
                e.height < 1 || e.width > 16384 || e.height > 16384)
                return fail("'FRAME resize WIDTH HEIGHT' in pixels (1 to 16384)");
        } else {
            return fail(
                "an event kind (touch-down, touch-move, touch-up, touch-cancel, key-down, key-up, focus, "
                "resize)");
        }
        s.events.push_back(e);
        return true;
    }

    // Returns false so that a caller can set the text and leave in one statement.
    bool fail(const std::string& what) {
        expected = what;
        return false;
    }

private:
    InputScript& s;
    std::string& expected;
};

}  // namespace

// Tries the table, then each range by offset: KEY_A + 2 gives "c". The strings are static, so the
// pointer stays valid; null means the key has no name.
const char* scriptKeyName(KeyCode key) {
    for (const KeyName& k : kNamedKeys)
        if (k.key == key) return k.name;
    const int v = int(key);
    if (v >= int(KeyCode::KEY_A) && v <= int(KeyCode::KEY_Z)) return kLetters[v - int(KeyCode::KEY_A)];
    if (v >= int(KeyCode::KEY_0) && v <= int(KeyCode::KEY_9)) return kDigits[v - int(KeyCode::KEY_0)];
    if (v >= int(KeyCode::KEY_F1) && v <= int(KeyCode::KEY_F12)) return kFunctions[v - int(KeyCode::KEY_F1)];
    return nullptr;
}

// Asks scriptKeyName about each code in turn, so the two directions cannot drift apart. A key
// placed after KEY_PAD_DETACHED would not be found until the upper bound moves. out is left alone
// when nothing matches.
bool scriptKeyFromName(const std::string& name, KeyCode& out) {
    for (int v = int(KeyCode::KEY_NONE) + 1; v <= int(KeyCode::KEY_PAD_DETACHED); ++v) {
        const char* n = scriptKeyName(KeyCode(v));
        if (n && name == n) {
            out = KeyCode(v);
            return true;
        }
    }
    return false;
}

// Expects the format line, then header lines, then events, then an optional end. out is reset
// first, and after a failure it keeps what the earlier lines had set.
bool parseInputScript(const std::string& text, const std::string& name, InputScript& out,
                      std::string& error) {
    out = InputScript{};
    std::string expected;
    LineParser parser(out, expected);
    std::istringstream in(text);
    std::string line;
    // Counts every line, skipped ones too, so errors match an editor's numbering. It hides the
    // function of the same name, hence app::number further down.
    int number = 0;
    bool sawFormat = false, inEvents = false, sawEnd = false;
    long lastFrame = 0;
    // Text over 80 bytes is cut to 77 plus three dots. The cut comes before visible, so escapes
    // can make the shown text longer.
    auto failAt = [&](const std::string& got) {
        std::string shown = got.size() > 80 ? got.substr(0, 77) + "..." : got;
        error =
            name + ":" + std::to_string(number) + ": expected " + expected + ", got '" + visible(shown) + "'";
        return false;
    };
    while (std::getline(in, line)) {
        ++number;
        // Must go before the split, or the mark would stick to the first word.
        if (number == 1 && line.rfind(kByteOrderMark, 0) == 0) line.erase(0, sizeof kByteOrderMark - 1);
        // getline removes only '\n'; dropping the '\r' of a CRLF ending keeps it out of error
        // messages.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::vector<std::string> w = split(line);
        if (w.empty() || w[0][0] == '#') continue;
        if (!sawFormat) {
            // The comma operator runs fail first, so the expected text is set by the time failAt
            // builds the message. The later checks use the same form.
            if (w.size() != 2 || w[0] != "glimmora-script" || w[1] != std::to_string(InputScript::FORMAT))
                return parser.fail("'glimmora-script " + std::to_string(InputScript::FORMAT) +
                                   "' as the first line"),
                       failAt(line);
            sawFormat = true;
            continue;
        }
        if (sawEnd) return parser.fail("nothing after the 'end' line"), failAt(line);
        if (w[0] == "end") {
            // lastFrame is 0 without events, so "end 0" passes and a negative end does not. An
            // endFrame of -1 after a successful parse therefore means that no end line was given.
            if (w.size() != 2 || !app::number(w[1], out.endFrame) || out.endFrame < lastFrame ||
                out.endFrame > kMaxScriptFrames)
                return parser.fail("'end FRAMES' with FRAMES from " + std::to_string(lastFrame) + " to " +
                                   std::to_string(kMaxScriptFrames)),
                       failAt(line);
            sawEnd = true;
            continue;
        }
        // A leading '-' counts as an event, so "-5 touch-up" is told about the frame range and not
        // about header lines.
        const bool isEvent = std::isdigit(static_cast<unsigned char>(w[0][0])) || w[0][0] == '-';
        if (isEvent) {
            if (!parser.event(w, lastFrame)) return failAt(line);
            lastFrame = out.events.back().frame;
            inEvents = true;
        } else if (inEvents) {
            return parser.fail(
                       "an event 'FRAME KIND ...' or 'end FRAMES' (header lines come before the events)"),
                   failAt(line);
        } else if (!parser.header(w)) {
            return failAt(line);
        }
    }
    if (!sawFormat) {
        error = name + ":" + std::to_string(number + 1) + ": expected 'glimmora-script " +
                std::to_string(InputScript::FORMAT) + "' as the first line, got the end of the file";
        return false;
    }
    return true;
}

bool readInputScript(const std::string& path, InputScript& out, std::string& error) {
    std::error_code ec;
    // The error_code overload does not throw; a path that does not exist falls through to the
    // failed open below.
    if (std::filesystem::is_directory(path, ec)) {
        error = path + ": cannot be read (a folder)";
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = path + ": cannot be read";
        return false;
    }
    // Read to one byte past the bound at most: a device or a pipe may have no end.
    std::string text;
    char chunk[1 << 16];
    // A short last chunk sets the stream's fail state, but gcount still reports its bytes and they
    // are kept; the next read gives 0 and ends the loop.
    while (text.size() <= std::size_t(kMaxScriptBytes) && file.read(chunk, sizeof chunk).gcount() > 0)
        text.append(chunk, std::size_t(file.gcount()));
    // The end of the file sets only eof and fail, so bad singles out a real read error.
    if (file.bad()) {
        error = path + ": cannot be read";
        return false;
    }
    if (text.size() > std::size_t(kMaxScriptBytes)) {
        // The last chunk can overshoot, so the text is trimmed to the bound plus one byte.
        // Counting the newlines before that byte gives the line on which the script grows too
        // long.
        text.resize(std::size_t(kMaxScriptBytes) + 1);
        const long line = 1 + long(std::count(text.begin(), text.end() - 1, '\n'));
        error = path + ":" + std::to_string(line) + ": expected a script of at most " +
                std::to_string(kMaxScriptBytes >> 20) + " MiB, got more";
        return false;
    }
    return parseInputScript(text, path, out, error);
}

// An empty version is written as "unknown" because the parser demands a word there.
std::string formatScriptHeader(const InputScript& s) {
    std::string t = "glimmora-script " + std::to_string(InputScript::FORMAT) + "\n";
    t += "version " + (s.version.empty() ? std::string("unknown") : s.version) + "\n";
    t += "seed " + std::to_string(s.seed) + "\n";
    t += "window " + std::to_string(s.windowWidth) + "x" + std::to_string(s.windowHeight) + "\n";
    t += "start " + s.start + "\n";
    t += "clock " + std::to_string(s.clockMs) + "\n";
    for (const auto& [key, value] : s.store) t += "store " + key + " " + std::to_string(value) + "\n";
    return t;
}

std::string formatScriptEvent(const ScriptEvent& e) {
    std::string t = std::to_string(e.frame) + " " + kindName(e.kind);
    using K = ScriptEvent::Kind;
    switch (e.kind) {
        case K::TOUCH_DOWN:
        case K::TOUCH_MOVE:
        case K::TOUCH_UP:
        case K::TOUCH_CANCEL:
            t += " " + std::to_string(e.finger) + " " + shortest(e.x) + " " + shortest(e.y);
            break;
        case K::KEY_DOWN:
        case K::KEY_UP: {
            const char* n = scriptKeyName(e.key);
            // A key without a name still gives a line that parses, but it reads back as KEY_OTHER.
            t += std::string(" ") + (n ? n : "other");
            break;
        }
        case K::FOCUS_LOST:
            t += " lost";
            break;
        case K::FOCUS_GAINED:
            t += " gained";
            break;
        case K::RESIZE:
            t += " " + std::to_string(e.width) + " " + std::to_string(e.height);
            break;
    }
    return t + "\n";
}

// Always writes an end line, so a script parsed without one gains an explicit end when written out
// again.
std::string formatInputScript(const InputScript& s) {
    std::string t = formatScriptHeader(s);
    for (const ScriptEvent& e : s.events) t += formatScriptEvent(e);
    t += "end " + std::to_string(scriptLastFrame(s)) + "\n";
    return t;
}

// 60 frames are one second: a last event at frame 50 gives 110, and a script without events gives
// 60.
long scriptLastFrame(const InputScript& s) {
    if (s.endFrame >= 0) return s.endFrame;
    return s.events.empty() ? 60 : s.events.back().frame + 60;
}

}  // namespace app
