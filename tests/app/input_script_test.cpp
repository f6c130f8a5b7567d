// Input scripts: what the writer puts out reads back the same, and every
// kind of bad line stops the parse with the file, the line number and what
// was expected.
#include "app/input_script.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

using app::InputScript;
using app::ScriptEvent;
using Kind = ScriptEvent::Kind;

const char* kHeader =
    "glimmora-script 1\n"
    "version 0.1.0\n"
    "seed 42\n"
    "window 720x1280\n"
    "start play shower\n"
    "clock 1766580000000\n"
    "store life 5\n";

// Fields the kind does not use keep ScriptEvent's defaults. The round trip compares those as well,
// so the parser has to leave them at the same defaults.
ScriptEvent event(long frame, Kind kind) {
    ScriptEvent e;
    e.frame = frame;
    e.kind = kind;
    return e;
}

TEST(InputScript, WhatIsWrittenReadsBackTheSame) {
    InputScript s;
    s.version = "0.1.0";
    // The largest 64-bit unsigned value, 2^64 - 1: reading the seed through a signed or floating
    // type would fail or change it.
    s.seed = 18446744073709551615ull;
    s.windowWidth = 480;
    s.windowHeight = 864;
    s.start = "play time";
    s.clockMs = 1766580000123;
    s.store = {{"life", 7}, {"Glimmora_Plays", 4}, {"best", -3}};
    ScriptEvent down = event(0, Kind::TOUCH_DOWN);
    down.finger = 2;
    down.x = 114.79167f;  // shortest round-trip text keeps every bit
    // One third has no finite decimal form, so this passes only if the text has enough digits to
    // pick out the same float again.
    down.y = 1.0f / 3.0f;
    ScriptEvent move = down;
    move.kind = Kind::TOUCH_MOVE;
    move.frame = 3;
    move.x = -0.000012345f;
    ScriptEvent up = move;
    up.kind = Kind::TOUCH_UP;
    ScriptEvent cancel = up;
    cancel.kind = Kind::TOUCH_CANCEL;
    ScriptEvent key = event(9, Kind::KEY_DOWN);
    key.key = engine::KeyCode::KEY_BACK;
    ScriptEvent keyUp = event(9, Kind::KEY_UP);
    keyUp.key = engine::KeyCode::KEY_F12;
    ScriptEvent resize = event(20, Kind::RESIZE);
    resize.width = 1000;
    resize.height = 500;
    // The frames run 0, 3, 3, 3, 9, 9, 10, 10, 20. Equal frames are allowed but a step back is
    // refused by the parser, so a new event has to be placed in frame order, and endFrame may not
    // be below the last one.
    s.events = {
        down,  move, up, cancel, key, keyUp, event(10, Kind::FOCUS_LOST), event(10, Kind::FOCUS_GAINED),
        resize};
    s.endFrame = 99;

    InputScript back;
    std::string error;
    ASSERT_TRUE(app::parseInputScript(app::formatInputScript(s), "x", back, error)) << error;
    EXPECT_EQ(back.version, s.version);
    EXPECT_EQ(back.seed, s.seed);
    EXPECT_EQ(back.windowWidth, 480);
    EXPECT_EQ(back.windowHeight, 864);
    EXPECT_EQ(back.start, "play time");
    EXPECT_EQ(back.clockMs, s.clockMs);
    EXPECT_EQ(back.store, s.store);
    EXPECT_EQ(back.endFrame, 99);
    // Must stop the test on a mismatch, since the loop below indexes both lists with the same i.
    ASSERT_EQ(back.events.size(), s.events.size());
    for (std::size_t i = 0; i < s.events.size(); ++i) {
        const ScriptEvent &a = s.events[i], &b = back.events[i];
        EXPECT_EQ(a.frame, b.frame) << i;
        EXPECT_EQ(a.kind, b.kind) << i;
        EXPECT_EQ(a.finger, b.finger) << i;
        EXPECT_EQ(a.x, b.x) << i;  // exactly: a replayed touch lands where the recorded one did
        EXPECT_EQ(a.y, b.y) << i;
        EXPECT_EQ(a.key, b.key) << i;
        EXPECT_EQ(a.width, b.width) << i;
        EXPECT_EQ(a.height, b.height) << i;
    }
}

// Goes from code to name and back to code, so two codes sharing one name fail here too. The loop
// relies on the codes from 1 to KEY_PAD_DETACHED having no gaps, and a code added after
// KEY_PAD_DETACHED is not covered until the bound is moved.
TEST(InputScript, EveryNamedKeyReadsBack) {
    // The controller's codes too: a code without a name would be recorded as
    // "other" and replay as another key.
    for (int v = 1; v <= int(engine::KeyCode::KEY_PAD_DETACHED); ++v) {
        const char* name = app::scriptKeyName(engine::KeyCode(v));
        ASSERT_NE(name, nullptr) << v;
        engine::KeyCode back = engine::KeyCode::KEY_NONE;
        ASSERT_TRUE(app::scriptKeyFromName(name, back)) << name;
        EXPECT_EQ(int(back), v) << name;
    }
    engine::KeyCode k;
    EXPECT_FALSE(app::scriptKeyFromName("Left", k));  // names are lower case
    EXPECT_FALSE(app::scriptKeyFromName("", k));
}

TEST(InputScript, CommentsBlankLinesAndWindowsLineEndsAreAccepted) {
    const std::string text = std::string("# made by hand\r\n\r\n") + kHeader +
                             "  \n12 key-down left\r\n# a note\n14 key-up left\n";
    InputScript s;
    std::string error;
    ASSERT_TRUE(app::parseInputScript(text, "hand.script", s, error)) << error;
    ASSERT_EQ(s.events.size(), 2u);
    EXPECT_EQ(s.events[1].frame, 14);
    // -1 marks a script without an end line, which is what makes scriptLastFrame work from the
    // last event instead.
    EXPECT_EQ(s.endFrame, -1);
    // The last event is on frame 14 and a second is 60 frames, so 14 + 60 = 74.
    EXPECT_EQ(app::scriptLastFrame(s), 74);  // one second past the last event without an end line
}

struct BadLine {
    const char* text;  // appended to the header (or the whole file when it starts with '!')
    // Counted from 1 over the whole text. A single bad line after the header is on 8; where a
    // valid line has to come first, as with frame 9 followed by frame 8, the bad one is on 9. A
    // file that ends too early is reported on the line after its last, so one comment line gives
    // 2.
    int line;
    const char* expected;  // a piece of the message
};

TEST(InputScript, ABadLineIsNamedWithItsNumberAndWhatWasExpected) {
    const BadLine cases[] = {
        {"!glimmora-script 2\n", 1, "expected 'glimmora-script 1' as the first line"},
        {"!seed 3\n", 1, "expected 'glimmora-script 1'"},
        {"!# only a comment\n", 2, "got the end of the file"},
        {"seed -1\n", 8, "'seed N' with a whole number N >= 0"},
        {"seed 12abc\n", 8, "got 'seed 12abc'"},
        {"window 720\n", 8, "'window WIDTHxHEIGHT'"},
        {"window 0x100\n", 8, "(1 to 16384)"},
        {"start play tetris\n", 8, "'start menu', 'start mode-select' or 'start play classic|time|shower'"},
        {"clock soon\n", 8, "'clock MS'"},
        {"store life\n", 8, "'store KEY INTEGER'"},
        {"store li;fe 3\n", 8, "'store KEY INTEGER'"},
        {"colour red\n", 8, "a header line"},
        {"5 touch-down 0 10\n", 8, "'FRAME touch-down FINGER X Y'"},
        {"5 touch-down 64 10 10\n", 8, "a finger 0 to 63"},
        {"5 touch-move 0 nan 10\n", 8, "X, Y in design units"},
        {"5 touch-up 0 10 1e30\n", 8, "X, Y in design units"},
        {"5 key-down escape\n", 8, "a key name"},
        {"5 key-up\n", 8, "'FRAME key-up KEY'"},
        {"5 focus away\n", 8, "'FRAME focus lost|gained'"},
        {"5 resize 10\n", 8, "'FRAME resize WIDTH HEIGHT'"},
        {"5 jump\n", 8, "an event kind"},
        {"5\n", 8, "an event kind after the frame number"},
        {"-5 key-down left\n", 8, "a frame number from 0 to 100000000"},
        // Bounded, so a replay ends and its arithmetic stays in range.
        {"1000000000000000000 key-down left\n", 8, "a frame number from 0 to 100000000"},
        {"100000001 key-down left\n", 8, "a frame number from 0 to 100000000"},
        {"end 1000000000000\n", 8, "'end FRAMES' with FRAMES from 0 to 100000000"},
        {"clock 9223372036854775807\n", 8, "'clock MS' with milliseconds since the epoch (at most"},
        {"5 resize 16385 100\n", 8, "(1 to 16384)"},
        // Control bytes are shown, not sent to the terminal.
        {"sed\x01 3\x1b[2J\n", 8, "got 'sed\\x01 3\\x1b[2J'"},
        {"9 key-down left\n8 key-up left\n", 9, "a frame number >= 9 (frames never go back)"},
        {"9 key-down left\nseed 4\n", 9, "header lines come before the events"},
        {"9 key-down left\nend 3\n", 9, "'end FRAMES' with FRAMES from 9 to"},
        {"end 10\n11 key-down left\n", 9, "nothing after the 'end' line"},
        {"end\n", 8, "'end FRAMES'"},
    };
    for (const BadLine& c : cases) {
        // The '!' is only a mark for this table and is dropped, so the parser sees the text from
        // the next character on.
        const std::string text = c.text[0] == '!' ? std::string(c.text + 1) : std::string(kHeader) + c.text;
        InputScript s;
        std::string error;
        EXPECT_FALSE(app::parseInputScript(text, "game.script", s, error)) << c.text;
        const std::string where = "game.script:" + std::to_string(c.line) + ": expected ";
        // rfind with position 0 can match only at the start, so this checks that the message
        // begins with the file, line and "expected".
        EXPECT_EQ(error.rfind(where, 0), 0u) << c.text << " -> " << error;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.text << " -> " << error;
    }
}

TEST(InputScript, TheLargestFramesAndAByteOrderMarkAreAccepted) {
    const std::string text =
        std::string("\xEF\xBB\xBF") + kHeader + "100000000 key-down left\nend 100000000\n";
    InputScript s;
    std::string error;
    ASSERT_TRUE(app::parseInputScript(text, "saved-by-an-editor.script", s, error)) << error;
    EXPECT_EQ(s.seed, 42u);
    // With an end line its frame is returned as it stands, without the extra second, and it may
    // equal the frame of the last event.
    EXPECT_EQ(app::scriptLastFrame(s), 100000000);
    // Only at the very start: elsewhere it is a stray character, shown as it is.
    EXPECT_FALSE(app::parseInputScript(std::string(kHeader) + "\xEF\xBB\xBFseed 3\n", "x", s, error));
    EXPECT_NE(error.find("x:8: expected"), std::string::npos) << error;
}

TEST(InputScript, AFileWithNoEndIsReadOnlyUpToTheBound) {
    // A device that never ends: the read stops one byte past the bound.
    InputScript s;
    std::string error;
    EXPECT_FALSE(app::readInputScript("/dev/zero", s, error));
    // The whole message is compared, so changing the size limit or its wording means changing this
    // line too.
    EXPECT_EQ(error, "/dev/zero:1: expected a script of at most 64 MiB, got more");
}

TEST(InputScript, AFileThatCannotBeReadIsAnError) {
    InputScript s;
    std::string error;
    // This folder is never created, so opening the file inside it fails.
    const auto dir = std::filesystem::temp_directory_path() / "glimmora-script-test-missing";
    EXPECT_FALSE(app::readInputScript((dir / "none.script").string(), s, error));
    EXPECT_NE(error.find("none.script: cannot be read"), std::string::npos) << error;
    // On Linux a folder can be opened for reading and fails only at the read itself, so this
    // covers a different failure from the missing file above.
    EXPECT_FALSE(
        app::readInputScript(std::filesystem::temp_directory_path().string(), s, error));  // a folder
    EXPECT_NE(error.find("cannot be read"), std::string::npos) << error;
}

}  // namespace
