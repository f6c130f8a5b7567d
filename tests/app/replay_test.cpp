// --record and --script on the desktop program's real path (app::runDesktop,
// headless, the real scenes and content), each run in a child process as the
// program runs: a recorded game replays to the same summary line, a replay
// leaves the saves alone, focus changes in a script pause the game as they
// did, a bad script stops with its line and exit code 2, and SIGINT or
// SIGTERM ends a run as its last frame would.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/desktop_runner.h"
#include "app/input_session.h"
#include "app/program_output.h"
#include "app/start_scene.h"
#include "engine/core/director.h"
#include "engine/input/event_dispatcher.h"
#include "engine/input/key_code.h"
#include "engine/platform/user_store.h"
#include "progress/name.h"

namespace fs = std::filesystem;

namespace {

using Output = ProgramOutput;

std::string readFile(const fs::path& p) {
    std::ifstream f(p);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

class ReplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("glimmora-replay-test-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "tmp");
        fs::create_directories(dir / "xdg");
    }
    void TearDown() override { fs::remove_all(dir); }

    // The program with these arguments in a child process (a fresh process
    // as every run of the program is); before runs ahead of every frame.
    Output run(std::vector<std::string> args, std::function<void()> before = {},
               bool returningPlayer = false) {
        const fs::path out = dir / "out.txt", err = dir / "err.txt";
        std::fflush(stdout);
        std::fflush(stderr);
        const pid_t child = ::fork();
        if (child == 0) {
            std::freopen(out.c_str(), "w", stdout);
            std::freopen(err.c_str(), "w", stderr);
            ::setenv("XDG_DATA_HOME", (dir / "xdg").c_str(), 1);
            ::setenv("TMPDIR", (dir / "tmp").c_str(), 1);
            args.insert(args.begin(), "glimmora");
            std::vector<const char*> argv;
            for (const std::string& a : args) argv.push_back(a.c_str());
            app::Options options;
            std::string error;
            if (!app::parseCommandLine(int(argv.size()), argv.data(), options, error)) ::_exit(3);
            // Not the guided first game: set before the saves open, so written into them.
            if (returningPlayer) engine::UserStore::getInstance().setIntegerForKey(Name::GLIMMORA_PLAYS, 4);
            app::InputSession::setFrameHooks(before, {});
            app::prepareApplication(options);
            const int rc = app::runDesktop(options);
            std::fflush(stdout);
            std::fflush(stderr);
            ::_exit(rc);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        Output o;
        o.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        o.out = readFile(out);
        o.err = readFile(err);
        return o;
    }

    void write(const fs::path& p, const std::string& text) { std::ofstream(p) << text; }

    fs::path dir;
};

// Presses the game's keys for each piece: a move, a turn, a move back and a
// hard drop, then leaves the piece alone until it locks.
void pressKeys() {
    using engine::KeyCode;
    static const KeyCode cycle[] = {KeyCode::KEY_LEFT_ARROW, KeyCode::KEY_UP_ARROW, KeyCode::KEY_RIGHT_ARROW,
                                    KeyCode::KEY_SPACE};
    const unsigned long f = engine::Director::getInstance()->getTotalFrames() % 200;
    engine::EventDispatcher* events = engine::Director::getInstance()->getEventDispatcher();
    if (f >= 32) return;
    const KeyCode k = cycle[f / 8];
    if (f % 8 == 0) events->keyPressed(k);
    if (f % 8 == 1) events->keyReleased(k);
}

TEST_F(ReplayTest, ARecordedGameReplaysToTheSameSummaryLine) {
    const fs::path script = dir / "game.script";
    const Output recorded = run({"--headless", "--play", "classic", "--seed", "7", "--frames", "1500",
                                 "--record", script.string(), "--data-dir", (dir / "saves").string()},
                                pressKeys, true);
    ASSERT_EQ(recorded.status, 0) << recorded.err;
    ASSERT_NE(recorded.summary(), "") << recorded.out;
    EXPECT_EQ(recorded.field("frames"), 1500);
    EXPECT_GE(recorded.field("pieces"), 5) << recorded.summary();  // the keys played a real game

    const std::string text = readFile(script);
    EXPECT_EQ(text.rfind("glimmora-script 1\n", 0), 0u);
    EXPECT_NE(text.find("\nseed 7\n"), std::string::npos);
    EXPECT_NE(text.find("\nstart play classic\n"), std::string::npos);
    EXPECT_NE(text.find("\nstore Glimmora_Plays 4\n"), std::string::npos);
    EXPECT_NE(text.find(" key-down space\n"), std::string::npos);
    EXPECT_NE(text.find("\nend 1500\n"), std::string::npos);

    const Output first = run({"--headless", "--script", script.string()});
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.summary(), recorded.summary());
    const Output second = run({"--headless", "--script", script.string()});
    EXPECT_EQ(second.summary(), recorded.summary());
}

// The same with a key rebound and the desktop's repeat timing in the saves:
// the recording carries them, so its replay (in a fresh folder) plays the same.
void pressQAndRight() {
    using engine::KeyCode;
    const unsigned long f = engine::Director::getInstance()->getTotalFrames() % 120;
    engine::EventDispatcher* events = engine::Director::getInstance()->getEventDispatcher();
    if (f == 0) events->keyPressed(KeyCode::KEY_Q);
    if (f == 1) events->keyReleased(KeyCode::KEY_Q);
    if (f == 10) events->keyPressed(KeyCode::KEY_RIGHT_ARROW);
    if (f == 40) events->keyReleased(KeyCode::KEY_RIGHT_ARROW);
    if (f == 50) events->keyPressed(KeyCode::KEY_SPACE);
    if (f == 51) events->keyReleased(KeyCode::KEY_SPACE);
}

TEST_F(ReplayTest, ARecordingCarriesTheStoredKeysAndTimings) {
    const std::string saves = (dir / "saves").string();
    // An earlier run left Q as the left key and an own repeat timing.
    fs::create_directories(saves);
    {
        engine::UserStore store;
        ASSERT_TRUE(store.open(saves + "/glimmora.sqlite"));
        store.setIntegerForKey("bind_left", int(engine::KeyCode::KEY_Q));
        store.setIntegerForKey("repeat_own", 1);
        store.setIntegerForKey("repeat_delay_ms", 60);
        store.setIntegerForKey("repeat_rate_ms", 0);
        store.close();
    }

    const fs::path script = dir / "game.script";
    const Output recorded = run({"--headless", "--play", "classic", "--seed", "7", "--frames", "900",
                                 "--record", script.string(), "--data-dir", saves},
                                pressQAndRight, true);
    ASSERT_EQ(recorded.status, 0) << recorded.err;
    const std::string text = readFile(script);
    EXPECT_NE(text.find("\nstore bind_left " + std::to_string(int(engine::KeyCode::KEY_Q)) + "\n"),
              std::string::npos)
        << text.substr(0, 600);
    EXPECT_NE(text.find("\nstore repeat_rate_ms 0\n"), std::string::npos);

    const Output replayed = run({"--headless", "--script", script.string()});
    ASSERT_EQ(replayed.status, 0) << replayed.err;
    EXPECT_EQ(replayed.summary(), recorded.summary());
}

TEST_F(ReplayTest, AReplayLeavesTheSavesAloneUnlessGivenADataDir) {
    const fs::path script = dir / "idle.script";
    // Two lives, the last one spent at the script's clock: none comes back yet.
    const long long stamp = (1766580000LL & 0xFFFFF) * 1000;
    write(script,
          "glimmora-script 1\nseed 3\nwindow 480x640\nstart play shower\nclock 1766580000000\n"
          "store life 2\nstore last_time " +
              std::to_string(stamp) + "\nstore time_left 900\nstore Glimmora_Plays 4\nend 120\n");
    const Output replay = run({"--headless", "--script", script.string()});
    ASSERT_EQ(replay.status, 0) << replay.err;
    // The script's stored values were used: its two lives, less the one the
    // game left running at the end pays.
    EXPECT_EQ(replay.field("lives"), 1);
    EXPECT_FALSE(fs::exists(dir / "xdg" / "glimmora")) << "the player's saves folder was touched";
    EXPECT_TRUE(fs::is_empty(dir / "tmp")) << "the replay's temporary saves were left behind";

    const fs::path saves = dir / "chosen";
    const Output kept = run({"--headless", "--script", script.string(), "--data-dir", saves.string()});
    ASSERT_EQ(kept.status, 0) << kept.err;
    EXPECT_TRUE(fs::exists(saves / "glimmora.sqlite"));
    EXPECT_EQ(kept.field("lives"), 4);  // that folder's own (fresh) values, not the script's
}

TEST_F(ReplayTest, AFocusLossInTheScriptPausesTheGameAsItDid) {
    const std::string header =
        "glimmora-script 1\nseed 9\nwindow 480x640\nstart play classic\nclock 1766580000000\n"
        "store Glimmora_Plays 4\n";
    write(dir / "plain.script", header + "end 1800\n");
    write(dir / "away.script", header + "300 focus lost\n300 focus gained\n600 resize 720 1280\nend 1800\n");
    const Output plain = run({"--headless", "--script", (dir / "plain.script").string()});
    const Output away = run({"--headless", "--script", (dir / "away.script").string()});
    const Output again = run({"--headless", "--script", (dir / "away.script").string()});
    ASSERT_EQ(plain.status, 0) << plain.err;
    ASSERT_EQ(away.status, 0) << away.err;
    EXPECT_EQ(away.summary(), again.summary());
    // The game paused at frame 300 and nothing resumed it: fewer pieces fell.
    EXPECT_LT(away.field("pieces"), plain.field("pieces")) << away.summary() << "\n" << plain.summary();
}

TEST_F(ReplayTest, ABadScriptStopsWithItsLineAndExitCodeTwo) {
    const fs::path script = dir / "bad.script";
    write(script, "glimmora-script 1\nseed 3\n10 key-down left\n12 key-presss left\n");
    const Output bad = run({"--headless", "--script", script.string()});
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find(script.string() + ":4: expected an event kind"), std::string::npos) << bad.err;
    EXPECT_EQ(bad.summary(), "");
    EXPECT_FALSE(fs::exists(dir / "xdg" / "glimmora"));

    const Output missing = run({"--headless", "--script", (dir / "none.script").string()});
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("none.script: cannot be read"), std::string::npos) << missing.err;

    write(dir / "ok.script", "glimmora-script 1\nseed 3\nend 10\n");
    const Output seed = run({"--headless", "--script", (dir / "ok.script").string(), "--seed", "4"});
    EXPECT_EQ(seed.status, 2);
    EXPECT_NE(seed.err.find("differs from the script's seed 3"), std::string::npos) << seed.err;

    const Output both =
        run({"--headless", "--script", (dir / "ok.script").string(), "--record", (dir / "r").string()});
    EXPECT_EQ(both.status, 2);

    const Output unwritable = run({"--headless", "--record", (dir / "no-such-folder" / "r.script").string()});
    EXPECT_EQ(unwritable.status, 2);
    EXPECT_NE(unwritable.err.find("cannot write the recording"), std::string::npos) << unwritable.err;
}

TEST_F(ReplayTest, ASignalToStopEndsTheRunAsItsLastFrameWould) {
    // The program takes both signals itself, with or without a sound device
    // (here the dummy one, which brings SDL's event queue up headless).
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        const fs::path script = dir / "stopped.script", shot = dir / "stopped.png";
        fs::remove(script);
        fs::remove(shot);
        const Output stopped = run({"--headless", "--play", "classic", "--seed", "2", "--frames", "20000",
                                    "--record", script.string(), "--screenshot", shot.string()},
                                   [signal] {
                                       if (engine::Director::getInstance()->getTotalFrames() == 30)
                                           ::kill(::getpid(), signal);
                                   });
        EXPECT_EQ(stopped.status, 0) << stopped.err;
        EXPECT_LT(stopped.field("frames"), 100) << stopped.summary();
        EXPECT_TRUE(fs::exists(shot));
        EXPECT_NE(readFile(script).find("\nend "), std::string::npos);
    }
}

}  // namespace
