// The built program run as a process, as a player or a script runs it: what
// it promises at its edges (exit status, its stderr lines, what is left on
// disk) can only be seen from outside, since an abort as the process ends
// (a thread left running in a static, a signal that kills instead of
// closing) never shows to a test calling runDesktop inside itself.
//
// Early exits, a relative content or data folder, the signals that close a
// run (with or without a sound device, headless and in a window), a replay's
// temporary folder, and a replay whose sizes are larger than its window.
// The window cases run under an Xvfb of their own and are skipped where
// there is none.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/program_output.h"
#include "engine/platform/user_store.h"
#include "platform/xvfb_server.h"
#include "progress/name.h"

namespace fs = std::filesystem;

namespace {

const char* const kProgram = GLIMMORA_PROGRAM;

std::string readFile(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

int lineCount(const std::string& s) {
    int n = 0;
    for (char c : s) n += c == '\n';
    return n;
}

// An environment change: a value to set, or nullopt to unset.
using EnvChange = std::pair<std::string, std::optional<std::string>>;

using Exit = ProgramOutput;

// One run of the program: started, then waited for.
class Process {
public:
    Process(const fs::path& dir, std::vector<std::string> args, const std::vector<EnvChange>& env,
            const fs::path& cwd = {})
        : out_(dir / "stdout.txt"), err_(dir / "stderr.txt") {
        std::fflush(stdout);
        std::fflush(stderr);
        pid_ = ::fork();
        if (pid_ == 0) {
            const int o = ::open(out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int e = ::open(err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(o, 1);
            ::dup2(e, 2);
            for (const auto& [name, value] : env) {
                if (value) {
                    ::setenv(name.c_str(), value->c_str(), 1);
                } else {
                    ::unsetenv(name.c_str());
                }
            }
            if (!cwd.empty() && ::chdir(cwd.c_str()) != 0) ::_exit(126);
            // As from a terminal: a test started in the background of a shell inherits these ignored.
            for (const int s : {SIGINT, SIGTERM, SIGHUP}) ::signal(s, SIG_DFL);
            args.insert(args.begin(), kProgram);
            std::vector<char*> argv;
            for (std::string& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(kProgram, argv.data());
            ::_exit(127);
        }
    }
    ~Process() {
        if (pid_ > 0 && !reaped_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }

    pid_t pid() const { return pid_; }

    // Waits up to the timeout; a run still going then is killed and reported as 128 + SIGKILL.
    Exit wait(std::chrono::seconds timeout = std::chrono::seconds(60)) {
        const auto until = std::chrono::steady_clock::now() + timeout;
        int status = 0;
        while (::waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > until) {
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        reaped_ = true;
        Exit x;
        x.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        x.out = readFile(out_);
        x.err = readFile(err_);
        return x;
    }

private:
    fs::path out_, err_;
    pid_t pid_ = -1;
    bool reaped_ = false;
};

// True once ready() holds, polled for up to 30 seconds.
bool waitFor(const std::function<bool()>& ready) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < until) {
        if (ready()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// Width and height from a PNG's header; {0, 0} when it is not one.
std::pair<int, int> pngSize(const fs::path& p) {
    const std::string s = readFile(p);
    if (s.size() < 24 || s.compare(1, 3, "PNG") != 0) return {0, 0};
    auto be32 = [&](std::size_t at) {
        return int((unsigned char)s[at]) << 24 | int((unsigned char)s[at + 1]) << 16 |
               int((unsigned char)s[at + 2]) << 8 | int((unsigned char)s[at + 3]);
    };
    return {be32(16), be32(20)};
}

// An X server of our own for the window cases.
class Xvfb : public XvfbServer {
public:
    // The environment a window run on this server needs.
    std::vector<EnvChange> env() const {
        return {{"DISPLAY", display()}, {"SDL_VIDEODRIVER", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}};
    }
};

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("glimmora-program-test-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "tmp");
        fs::create_directories(dir / "xdg");
        fs::create_directories(dir / "cwd");
    }
    void TearDown() override { fs::remove_all(dir); }

    // The environment every run starts from: its saves and temporary folders
    // under dir, the dummy sound device.
    std::vector<EnvChange> baseEnv() const {
        return {{"XDG_DATA_HOME", (dir / "xdg").string()},
                {"TMPDIR", (dir / "tmp").string()},
                {"SDL_AUDIODRIVER", std::string("dummy")}};
    }

    Exit run(const std::vector<std::string>& args, std::vector<EnvChange> extra = {},
             const fs::path& cwd = {}) {
        std::vector<EnvChange> env = baseEnv();
        env.insert(env.end(), extra.begin(), extra.end());
        return Process(dir, args, env, cwd).wait();
    }

    void write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

    // The lives kept in a saves folder's store (-1 when there is none).
    static int storedLives(const fs::path& folder) {
        if (!fs::exists(folder / "glimmora.sqlite")) return -1;
        engine::UserStore store;
        if (!store.open((folder / "glimmora.sqlite").string())) return -1;
        const int lives = store.getIntegerForKey(Name::LIFE, -1);
        store.close();
        return lives;
    }

    fs::path dir;
};

const std::vector<EnvChange> kNoDisplay = {
    {"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}, {"SDL_VIDEODRIVER", std::nullopt}};

TEST_F(ProgramTest, AnEarlyExitEndsWithItsOwnStatusAndOneLine) {
    write(dir / "bad.script", "glimmora-script 1\nseed 3\n10 key-presss left\n");
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::vector<EnvChange> env;
        int status;
        std::string line;  // a piece of the one stderr line
    };
    std::vector<EnvChange> emptyDriver = kNoDisplay;
    emptyDriver.push_back({"SDL_VIDEODRIVER", std::string("")});  // set but empty: as if not set
    const std::string record = (dir / "no-such-folder" / "r.script").string();
    const Case cases[] = {
        {"no display", {"--frames", "3"}, kNoDisplay, 1, "no display to open a window on"},
        {"an empty video driver", {"--frames", "3"}, emptyDriver, 1, "run with --headless"},
        {"a bad script",
         {"--headless", "--script", (dir / "bad.script").string()},
         {},
         2,
         (dir / "bad.script").string() + ":3: expected an event kind"},
        {"a bad script in a window",
         {"--script", (dir / "bad.script").string()},
         kNoDisplay,
         2,
         (dir / "bad.script").string() + ":3: expected"},
        {"an unwritable record path",
         {"--headless", "--record", record},
         {},
         2,
         "cannot write the recording"},
        {"a missing content folder",
         {"--headless", "--content", (dir / "nothing-here").string()},
         {},
         2,
         "no content folder '" + (dir / "nothing-here").string() + "'"},
        {"a missing relative content folder",
         {"--headless", "--content", "nothing-here"},
         {},
         2,
         "no content folder 'nothing-here'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Exit x = run(c.args, c.env);
        EXPECT_EQ(x.status, c.status) << x.err;
        EXPECT_NE(x.err.find(c.line), std::string::npos) << x.err;
        EXPECT_EQ(lineCount(x.err), 1) << x.err;
        EXPECT_EQ(x.out, "");
    }
    // A bad flag also shows the usage text.
    const Exit flag = run({"--bogus"});
    EXPECT_EQ(flag.status, 2);
    EXPECT_EQ(flag.err.rfind("glimmora: unknown option '--bogus'", 0), 0u) << flag.err;
    EXPECT_NE(flag.err.find("usage: glimmora"), std::string::npos);
}

TEST_F(ProgramTest, ARelativeContentFolderIsFoundFromTheWorkingFolder) {
    const fs::path root = fs::path(GLIMMORA_DEFAULT_CONTENT_DIR).lexically_normal();
    ASSERT_TRUE(fs::is_directory(root / "textures")) << root;
    const fs::path parent = (root / "..").lexically_normal();
    const fs::path shot = dir / "menu.png";
    const Exit x = run({"--headless", "--frames", "3", "--content", root.filename().string(), "--screenshot",
                        shot.string(), "--data-dir", (dir / "saves").string()},
                       {}, parent);
    EXPECT_EQ(x.status, 0) << x.err;
    EXPECT_EQ(x.err.find("cannot be loaded"), std::string::npos) << x.err;
    EXPECT_EQ(x.err.find("ERROR"), std::string::npos) << x.err;
    EXPECT_EQ(pngSize(shot), std::make_pair(480, 640));
}

TEST_F(ProgramTest, ARelativeDataFolderKeepsTheProgress) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::vector<EnvChange> env;
        fs::path saves;  // below the working folder
    };
    const Case cases[] = {
        {"--data-dir", {"--data-dir", "reldata"}, {}, "reldata"},
        {"a relative XDG_DATA_HOME", {}, {{"XDG_DATA_HOME", std::string("relxdg")}}, "relxdg/glimmora"},
        {"neither XDG_DATA_HOME nor HOME",
         {},
         {{"XDG_DATA_HOME", std::nullopt}, {"HOME", std::nullopt}},
         "glimmora-data"},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path cwd = dir / "cwd" / std::to_string(index++);
        fs::create_directories(cwd);
        std::vector<std::string> args = {"--headless", "--play", "classic", "--frames", "3"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Exit x = run(args, c.env, cwd);
        EXPECT_EQ(x.status, 0) << x.err;
        EXPECT_EQ(x.err.find("will not be kept"), std::string::npos) << x.err;
        // The game left running paid its life, and that was kept.
        EXPECT_EQ(storedLives(cwd / c.saves), 4) << x.err;
        EXPECT_TRUE(fs::is_directory(cwd / c.saves / "downloaded_img"));
    }
}

// Without a sound device the game runs silent: one line says why (the menu
// shows it in a toast too), and the run ends as usual.
TEST_F(ProgramTest, NoSoundDeviceIsOneLineAndTheGameRunsOn) {
    const Exit x = run({"--headless", "--frames", "30", "--data-dir", (dir / "silent").string()},
                       {{"SDL_AUDIODRIVER", std::string("no-such-device")}}, dir);
    EXPECT_EQ(x.status, 0) << x.err;
    std::size_t lines = 0;
    for (std::size_t at = x.err.find("sound is off"); at != std::string::npos;
         at = x.err.find("sound is off", at + 1))
        ++lines;
    EXPECT_EQ(lines, 1u) << x.err;
    EXPECT_NE(x.err.find("no audio device"), std::string::npos) << x.err;
}

// A run told to stop by a signal closes as a window close does: the
// abandoned game pays its life, the saves keep it, the summary and the
// recording's end line are written, and the status is 0.
TEST_F(ProgramTest, AStopSignalClosesAHeadlessRunInOrder) {
    struct Case {
        int signal;
        const char* audio;  // the sound driver: without a device, SDL has no signal handling of its own
    };
    for (const Case c : {Case{SIGTERM, "no-such-device"}, Case{SIGINT, "no-such-device"},
                         Case{SIGHUP, "no-such-device"}, Case{SIGTERM, "dummy"}, Case{SIGHUP, "dummy"}}) {
        SCOPED_TRACE(std::string(strsignal(c.signal)) + " with sound " + c.audio);
        const fs::path saves = dir / ("saves-" + std::to_string(c.signal) + c.audio);
        const fs::path script = saves.string() + ".script";
        std::vector<EnvChange> env = baseEnv();
        env.push_back({"SDL_AUDIODRIVER", std::string(c.audio)});
        Process p(dir,
                  {"--headless", "--play", "classic", "--seed", "5", "--frames", "100000000", "--record",
                   script.string(), "--data-dir", saves.string()},
                  env);
        // The header is written as the first scene runs, just before the frames.
        ASSERT_TRUE(waitFor([&] { return readFile(script).find("\nclock ") != std::string::npos; }));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        ::kill(p.pid(), c.signal);
        const Exit x = p.wait(std::chrono::seconds(30));
        EXPECT_EQ(x.status, 0) << x.err;
        EXPECT_NE(x.summary(), "") << x.out;
        EXPECT_EQ(x.field("lives"), 4) << x.summary();
        EXPECT_EQ(storedLives(saves), 4);
        EXPECT_NE(readFile(script).find("\nend "), std::string::npos);
    }
}

TEST_F(ProgramTest, AReplayStoppedBySignalRemovesItsTemporaryFolder) {
    const fs::path script = dir / "long.script";
    write(
        script,
        "glimmora-script 1\nseed 3\nwindow 480x640\nstart play shower\nclock 1766580000000\nend 100000000\n");
    Process p(dir, {"--headless", "--script", script.string()}, baseEnv());
    ASSERT_TRUE(waitFor([&] {
        for (const auto& entry : fs::directory_iterator(dir / "tmp"))
            if (fs::exists(entry.path() / "glimmora.sqlite")) return true;
        return false;
    }));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ::kill(p.pid(), SIGTERM);
    const Exit x = p.wait(std::chrono::seconds(30));
    EXPECT_EQ(x.status, 0) << x.err;
    EXPECT_NE(x.summary(), "") << x.out;
    EXPECT_TRUE(fs::is_empty(dir / "tmp")) << "the replay's temporary saves were left behind";
}

// --play on a fresh store opens that mode: the guided first game (its first
// piece held until the player moves it) belongs to the default game alone,
// so a first classic or time game falls and deals pieces from the start.
TEST_F(ProgramTest, APlayFlagOnAFreshStoreOpensThatModeAndOnlyShowerIsGuided) {
    struct Case {
        const char* mode;
        bool guided;
    };
    for (const Case c : {Case{"classic", false}, Case{"time", false}, Case{"shower", true}}) {
        SCOPED_TRACE(c.mode);
        const fs::path saves = dir / (std::string("fresh-") + c.mode);
        const Exit x = run({"--headless", "--play", c.mode, "--seed", "5", "--frames", "3600", "--record",
                            (dir / "run.script").string(), "--data-dir", saves.string()});
        ASSERT_EQ(x.status, 0) << x.err;
        EXPECT_NE(x.summary().find(std::string(" mode=") + c.mode + " "), std::string::npos) << x.summary();
        if (c.guided) {
            EXPECT_EQ(x.field("pieces"), 0) << "the guide holds the first piece: " << x.summary();
        } else {
            EXPECT_GE(x.field("pieces"), 2) << "pieces fall and lock in a minute: " << x.summary();
        }
    }
}

// Scripted sizes beyond what the frame can take: headless they are capped
// as --window is (shape kept); in a window they are scaled into the window.
TEST_F(ProgramTest, AReplayedSizeLargerThanTheSurfaceIsScaledIntoIt) {
    const std::string header = "glimmora-script 1\nseed 3\nstart play classic\nclock 1766580000000\n";
    write(dir / "grow.script",
          header +
              "window 480x640\n10 resize 2000 3000\n20 resize 16384 16384\n30 resize 16384 8192\nend 40\n");
    write(dir / "huge.script", header + "window 4000x6000\nend 20\n");
    const fs::path shot = dir / "shot.png";

    const Exit headless =
        run({"--headless", "--script", (dir / "grow.script").string(), "--screenshot", shot.string()});
    EXPECT_EQ(headless.status, 0) << headless.err;
    EXPECT_NE(headless.summary(), "");
    EXPECT_EQ(pngSize(shot), std::make_pair(4096, 2048));

    Xvfb x;
    if (x.display().empty()) GTEST_SKIP() << "no Xvfb to open a window on";
    struct Case {
        const char* script;
        const char* renderer;
        std::pair<int, int> shot;  // software only: our own surface is what is saved
    };
    const Case cases[] = {
        {"grow.script", "software", {480, 240}},  // 2:1 in the 480x640 window made for the script
        {"grow.script", "gpu", {0, 0}},
        {"huge.script", "software", {512, 768}},  // the window itself fitted to the 1024x768 screen
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.script) + " " + c.renderer);
        fs::remove(shot);
        std::vector<EnvChange> env = x.env();
        // The GL stack loaded for the GPU renderer leaks on its own at exit
        // (in the sanitizer builds' leak check); the program's leaks show in
        // the software rows.
        if (std::string(c.renderer) == "gpu") env.push_back({"ASAN_OPTIONS", std::string("detect_leaks=0")});
        const Exit w = run(
            {"--script", (dir / c.script).string(), "--renderer", c.renderer, "--screenshot", shot.string()},
            env);
        EXPECT_EQ(w.status, 0) << w.err;
        EXPECT_EQ(w.err.find("X Error"), std::string::npos) << w.err;
        EXPECT_NE(w.summary(), "") << w.out;
        if (c.shot.first) {
            EXPECT_EQ(pngSize(shot), c.shot);
        }
    }
}

TEST_F(ProgramTest, AStopSignalClosesAWindowRunInOrder) {
    Xvfb x;
    if (x.display().empty()) GTEST_SKIP() << "no Xvfb to open a window on";
    const fs::path saves = dir / "saves", script = dir / "window.script";
    std::vector<EnvChange> env = baseEnv();
    const std::vector<EnvChange> display = x.env();
    env.insert(env.end(), display.begin(), display.end());
    Process p(dir, {"--play", "classic", "--record", script.string(), "--data-dir", saves.string()}, env);
    ASSERT_TRUE(waitFor([&] { return readFile(script).find("\nclock ") != std::string::npos; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ::kill(p.pid(), SIGTERM);
    const Exit w = p.wait(std::chrono::seconds(30));
    EXPECT_EQ(w.status, 0) << w.err;
    EXPECT_EQ(w.field("lives"), 4) << w.out;
    EXPECT_EQ(storedLives(saves), 4);
    EXPECT_NE(readFile(script).find("\nend "), std::string::npos);
}

// A window left alone sleeps until its next change instead of waking every
// frame, and a stop signal still ends it at once. Counts, not times: "N
// frames stepped, M presented" from the frame trace.
TEST_F(ProgramTest, AStillWindowSleepsUntilItsNextChange) {
    Xvfb x;
    if (x.display().empty()) GTEST_SKIP() << "no Xvfb to open a window on";
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int mostStepped;    // in about 1.5 s; a loop waking every frame steps some 90
        int mostUnchanged;  // steps that presented nothing: wake-ups for no change
    };
    const Case cases[] = {
        {"a still gallery page", {"--gallery-page", "4"}, 20, 20},
        {"the main menu, its buttons breathing", {}, 1000, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<EnvChange> env = baseEnv();
        const std::vector<EnvChange> display = x.env();
        env.insert(env.end(), display.begin(), display.end());
        env.push_back({"GLIMMORA_TRACE_FRAMES", std::string("1")});
        std::vector<std::string> args = {"--window", "480x640", "--data-dir", (dir / "saves").string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        Process p(dir, args, env);
        ASSERT_TRUE(
            waitFor([&] { return readFile(dir / "stderr.txt").find("first frame") != std::string::npos; }));
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        ::kill(p.pid(), SIGTERM);
        const Exit w = p.wait(std::chrono::seconds(10));
        EXPECT_EQ(w.status, 0) << w.err;
        unsigned long stepped = 0, presented = 0;
        const auto at = w.err.find("glimmora: ");
        ASSERT_NE(w.err.find(" frames stepped, "), std::string::npos) << w.err;
        for (std::size_t i = at; i != std::string::npos; i = w.err.find("glimmora: ", i + 1))
            if (std::sscanf(w.err.c_str() + i, "glimmora: %lu frames stepped, %lu presented", &stepped,
                            &presented) == 2)
                break;
        EXPECT_GT(stepped, 0u);
        EXPECT_LE(stepped, (unsigned long)c.mostStepped) << w.err;
        EXPECT_LE(stepped - presented, (unsigned long)c.mostUnchanged) << w.err;
    }
}

}  // namespace
