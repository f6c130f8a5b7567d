/*
 * Soaks the full game scene in batches, one forked process for each, and prints totals, frame
 * times and object counts. The parent hands a child its seed, script path and data folder, then
 * reads back a RunResult and the frame times through a pipe. In the child, Run hooks in around
 * every frame: before it, a new play screen is noticed and the bot presses; after it, the time is
 * taken and the board checked. A fault ends that run alone, and the parent judges the report, the
 * exit status and the growth in counts.
 */
#include "scene_mode.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <vector>

#include "app/command_line.h"
#include "app/desktop_runner.h"
#include "app/input_session.h"
#include "app/start_scene.h"
#include "board_view/block_board.h"
#include "board_view/block_element.h"
#include "engine/base/ref.h"
#include "engine/core/director.h"
#include "engine/core/node.h"
#include "engine/platform/user_store.h"
#include "engine/render/sprite.h"
#include "engine/render/texture2d.h"
#include "engine/sound/audio_engine.h"
#include "engine/text/font_cache.h"
#include "model/game_config.h"
#include "play/play_screen.h"
#include "progress/name.h"
#include "scene_bot.h"

namespace {

// Counts of one moment differ a little from game to game (effects and
// unlocked items), so the level after the first game is the highest of
// games 2 to 5, and a run of at least kLeakCheckGames games must end at or
// under it.
constexpr int kBaselineLastGame = 5;
constexpr int kLeakCheckGames = 6;
constexpr int kCountAtFrame =
    1;  // counts are taken on the first frame of each game: the last scene is gone, the new one built

// -1 stands for not counted; any real count beats it when the baseline takes a maximum.
struct Counts {
    // others: objects that are not textures (the texture cache keeps each picture once seen)
    std::int64_t nodes = -1, textures = -1, objects = -1, others = -1, rssKb = -1;
};

// What a child reports; followed by `frameTimes` floats (milliseconds).
struct RunResult {
    // Crosses the pipe as raw bytes, so every member must stay trivially copyable; a std::string
    // in place of the fixed fault array would arrive as a useless pointer.
    int ok = 1;
    int capped = 0;
    long frames = 0;
    long games = 0;
    long pieces = 0;
    long rows = 0;
    long bestScore = 0;
    long scoreSum = 0;
    Counts baseline, last;  // see kBaselineLastGame
    int lastGame = 0;
    std::int64_t nodesAfterReset = 0;
    long frameTimes = 0;
    char fault[400] = {};
};

// First difference between the grid sprites and the model, or "".
std::string mirrorFault(BlockBoard* b) {
    // While a piece is FALLING or HELD, the cells under it are skipped, so only the resting grid
    // has to match its sprites.
    const bool pieceIn = b->state == Board::FALLING || b->state == Board::HELD;
    std::set<std::pair<int, int>> own;
    if (pieceIn && b->currentElement)
        for (const MapPoint& p : b->currentElement->points)
            own.insert({b->currentElement->cellRow(p), b->currentElement->cellCol(p)});
    for (int r = 0; r < b->rows; ++r) {
        for (int c = 0; c < b->cols; ++c) {
            if (own.count({r, c})) continue;
            const MapPoint::Type type = b->cellData[r][c].type;
            engine::Sprite* s = b->cellSprite(r, c);
            const std::string at = " at " + std::to_string(r) + "," + std::to_string(c);
            if (type == MapPoint::NONE && s) return "a sprite in an empty cell" + at;
            if (type != MapPoint::NONE && !s)
                return "no sprite for a cell of type " + std::to_string(type) + at;
            if (s && s->getParent() != b) return "a grid sprite off the board" + at;
        }
    }
    return "";
}

std::int64_t residentKb() {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return -1;
    char line[256];
    long long kb = -1;
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "VmRSS: %lld kB", &kb) == 1) break;
    std::fclose(f);
    return kb;
}

Counts countsNow() {
    const auto textures = std::int64_t(engine::Texture2D::liveTextures());
    const std::int64_t objects = engine::Ref::liveObjects();
    return {engine::Node::liveNodes(), textures, objects, objects - textures, residentKb()};
}

// One run in this (child) process: games chained by the replay button.
class Run {
public:
    // The bot's seed is the game's with some bits flipped, so the two sources do not start from
    // the same seed. o is kept by reference and must outlive the Run.
    Run(const SceneOptions& o, std::uint64_t seed, long games)
        : o(o), games(games), bot(seed ^ 0x5eedb07ull) {}

    void beforeFrame() {
        PlayScreen* play = PlayScreen::findRunning();
        // A play screen other than current is a new game, whether the first or one the replay
        // button opened. It must be registered before the bot acts, as gameIndex decides whether
        // replay is pressed.
        if (play && play != current && !ended) startGame(play);
        bot.beforeFrame(play, gameIndex < games);
        // Taken last, so the bot's own work is not in the frame time.
        frameStart = Clock::now();
    }

    void afterFrame() {
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - frameStart).count();
        times.push_back(float(ms));
        ++result.frames;
        // totalFrames can cut the run in mid-game; 0 means no such limit. stop() counts the
        // unfinished game too, and ended is set here for a limit reached with no game running.
        if (o.totalFrames > 0 && result.frames >= o.totalFrames && !ended) {
            if (current) stop();
            ended = true;
            engine::Director::getInstance()->end();
            return;
        }
        PlayScreen* play = PlayScreen::findRunning();
        if (!play || play != current || !result.ok) return;
        check(play);
    }

    RunResult result;
    std::vector<float> times;

private:
    using Clock = std::chrono::steady_clock;

    void stop() {
        finishGame();
        current = nullptr;
        ended = true;
        engine::Director::getInstance()->end();
    }

    void fail(const std::string& what) {
        if (!result.ok) return;
        result.ok = 0;
        std::snprintf(result.fault, sizeof result.fault, "game %d frame %ld: %s", gameIndex, gameFrames,
                      what.c_str());
        engine::Director::getInstance()->end();
    }

    void startGame(PlayScreen* play) {
        if (current) finishGame();
        current = play;
        ++gameIndex;
        gameFrames = 0;
        lastScore = 0;
        lastPieces = 0;
        overSeen = false;
        overFrames = 0;
        livesAtStart = GameConfig::CURRENT_LIFE;
    }

    // Adds the figures check() stored last, so it has to run before startGame() sets lastScore and
    // lastPieces to 0.
    void finishGame() {
        ++result.games;
        result.pieces += lastPieces;
        result.rows += lastRows;
        result.scoreSum += lastScore;
        result.bestScore = std::max<long>(result.bestScore, lastScore);
    }

    void check(PlayScreen* play) {
        ++gameFrames;
        BlockBoard* board = play->getBoard();
        if (gameFrames == kCountAtFrame) {
            // Game 1 is left out. In a run of 8 games the baseline is the highest of games 2 to 5,
            // while last is overwritten each time and ends with game 8.
            if (gameIndex >= 2) {
                result.last = countsNow();
                result.lastGame = gameIndex;
            }
            if (gameIndex >= 2 && gameIndex <= kBaselineLastGame) {
                Counts& b = result.baseline;
                b.nodes = std::max(b.nodes, result.last.nodes);
                b.textures = std::max(b.textures, result.last.textures);
                b.objects = std::max(b.objects, result.last.objects);
                b.others = std::max(b.others, result.last.others);
                b.rssKb = std::max(b.rssKb, result.last.rssKb);
            }
        }
        const std::string mirror = mirrorFault(board);
        if (!mirror.empty()) return fail("sprites differ from the model: " + mirror);
        if (board->getScore() < lastScore)
            return fail("the score went down from " + std::to_string(lastScore) + " to " +
                        std::to_string(board->getScore()));
        if (board->piecesDealt < lastPieces) return fail("the piece count went down");
        lastScore = board->getScore();
        lastPieces = board->piecesDealt;
        lastRows = board->rowsRemoved();
        if (GameConfig::CURRENT_LIFE < 0) return fail("negative lives");
        if (play->isGameOverShown()) {
            // Lives are compared once, on the panel's first frame, against the number noted at the
            // start: 3 must become 2, and 0 stays 0.
            if (!overSeen) {
                overSeen = true;
                const int expected = std::max(0, livesAtStart - 1);
                if (GameConfig::CURRENT_LIFE != expected)
                    return fail("a game over left " + std::to_string(GameConfig::CURRENT_LIFE) +
                                " lives, not " + std::to_string(expected));
                // A missing key reads as -1, which cannot equal the lives, since a negative count
                // has already failed above.
                const int stored = engine::UserStore::getInstance().getIntegerForKey(Name::LIFE, -1);
                if (stored != GameConfig::CURRENT_LIFE)
                    return fail("the store holds " + std::to_string(stored) + " lives, the game " +
                                std::to_string(GameConfig::CURRENT_LIFE));
            }
            // The last game's panel is left on screen a moment, then the run ends.
            if (gameIndex >= games && ++overFrames > SceneBot::OVER_WAIT_FRAMES) {
                stop();
            }
        } else if (gameFrames > o.frameCap) {
            result.capped = 1;
            stop();
        }
    }

    const SceneOptions& o;
    long games;
    SceneBot bot;
    PlayScreen* current = nullptr;
    bool ended = false;
    int gameIndex = 0;
    long gameFrames = 0;
    int lastScore = 0, lastPieces = 0, lastRows = 0;
    bool overSeen = false;
    int overFrames = 0;
    int livesAtStart = 0;
    Clock::time_point frameStart;
};

// write() may take only part of the data, so the rest is sent in a loop. A result of 0 or less
// gives up.
bool writeAll(int fd, const void* data, std::size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n <= 0) return false;
        p += n;
        size -= std::size_t(n);
    }
    return true;
}

bool readAll(int fd, void* data, std::size_t size) {
    char* p = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t n = ::read(fd, p, size);
        // 0 means the other end was closed before size bytes came, so a short report counts as
        // none.
        if (n <= 0) return false;
        p += n;
        size -= std::size_t(n);
    }
    return true;
}

[[noreturn]] void childRun(const SceneOptions& o, std::uint64_t seed, long games, const std::string& script,
                           const std::string& dataDir, int fd) {
    // The store starts as a returning player's with a life for every game.
    engine::UserStore& store = engine::UserStore::getInstance();
    store.setIntegerForKey(Name::GLIMMORA_PLAYS, 4);
    // One life more than the games: 5 games start with 6, so each game over can take one and still
    // leave one.
    store.setIntegerForKey(Name::LIFE, int(games) + 1);
    app::Options options;
    options.headless = !o.windowed;
    options.windowWidth = o.width;
    options.windowHeight = o.height;
    options.playMode = o.mode;
    options.seed = seed;
    options.record = script;
    options.dataDir = dataDir;
    // An outer limit for the whole program: 10 games with a cap of 20000 give 10 * 20400 + 600 =
    // 204600 frames. The clamp keeps the value within an int.
    options.frames = int(std::min<long>(games * (o.frameCap + 400) + 600, 100000000));
    Run run(o, seed, games);
    app::InputSession::setFrameHooks([&run] { run.beforeFrame(); }, [&run] { run.afterFrame(); });
    app::prepareApplication(options);
    const int rc = app::runDesktop(options);
    app::InputSession::setFrameHooks({}, {});
    // The font cache lives as long as the process and is only let go of by
    // clear(); done here so the leak checker at exit sees what the game left.
    engine::FontCache::getInstance().clear();
    engine::AudioEngine::getInstance()->close();  // the same for the loaded sounds
    if (rc != 0 && run.result.ok) {
        run.result.ok = 0;
        std::snprintf(run.result.fault, sizeof run.result.fault, "the program ended with code %d", rc);
    }
    run.result.nodesAfterReset = engine::Node::liveNodes();
    // Must be set before the struct is written: the parent sizes its buffer from it and then reads
    // that many floats.
    run.result.frameTimes = long(run.times.size());
    writeAll(fd, &run.result, sizeof run.result);
    writeAll(fd, run.times.data(), run.times.size() * sizeof(float));
    ::close(fd);
    std::fflush(stdout);
    std::exit(run.result.ok ? 0 : 1);  // exit, not _exit: a leak checker runs at exit
}

double percentile(std::vector<float>& v, double p) {
    if (v.empty()) return 0;
    // For 200 values, p50 picks index 100 of the sorted order; p = 1.0 would give 200, and the
    // clamp makes it 199, the largest. v is reordered, but not fully sorted.
    const std::size_t i = std::min(v.size() - 1, std::size_t(p * double(v.size())));
    std::nth_element(v.begin(), v.begin() + long(i), v.end());
    return v[i];
}

}  // namespace

// A crash in one run costs only that run: the loop goes on and the function returns 1 at the end.
// A failure to make the data folder, the pipe or the child returns 1 at once, before the summary.
int runSceneMode(const SceneOptions& o) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!o.scriptsDir.empty()) fs::create_directories(o.scriptsDir, ec);
    const fs::path tmp = fs::temp_directory_path(ec);
    std::vector<float> times;
    RunResult total;
    total.ok = 1;
    long runs = 0, failures = 0, capped = 0;
    Counts leakFirst, leakLast;
    int leakGame = 0;
    const auto started = std::chrono::steady_clock::now();
    for (long done = 0; done < o.games; ++runs) {
        // With 25 games and 10 per run, the runs play 10, 10 and 5, on seeds o.seed, +1 and +2.
        // perRun has to be at least 1, or done would not move.
        const long games = std::min(o.perRun, o.games - done);
        done += games;
        const std::uint64_t seed = o.seed + std::uint64_t(runs);
        const std::string script =
            o.scriptsDir.empty()
                ? (tmp / ("glimmora-sim-" + std::to_string(::getpid()) + "-seed-" + std::to_string(seed) +
                          ".script"))
                      .string()
                : (fs::path(o.scriptsDir) / ("seed-" + std::to_string(seed) + ".script")).string();
        std::string dataDir = (tmp / "glimmora-sim-data-XXXXXX").string();
        // mkdtemp() writes over the X characters in place, so it needs a writable string. A new
        // folder for each run keeps one run's saved data out of the next.
        if (!::mkdtemp(dataDir.data())) {
            std::fprintf(stderr, "glimmora-sim: cannot make a temporary data folder\n");
            return 1;
        }
        int pipeFds[2];
        if (::pipe(pipeFds) != 0) return 1;
        // Text still buffered would be copied by fork() and could be printed by both processes.
        std::fflush(stdout);
        const pid_t child = ::fork();
        if (child < 0) return 1;
        if (child == 0) {
            ::close(pipeFds[0]);
            childRun(o, seed, games, script, dataDir, pipeFds[1]);
        }
        ::close(pipeFds[1]);
        // The parent's write end is closed by now; if it were open, the read would never see end
        // of file from a child that died early, and would wait forever.
        RunResult r;
        const bool gotResult = readAll(pipeFds[0], &r, sizeof r);
        std::vector<float> runTimes(gotResult ? std::size_t(std::max(0L, r.frameTimes)) : 0);
        const bool gotTimes =
            gotResult && readAll(pipeFds[0], runTimes.data(), runTimes.size() * sizeof(float));
        ::close(pipeFds[0]);
        // Reading comes before waiting: a long list of frame times can fill the pipe, and the
        // child would then block in write() and never exit.
        int status = 0;
        ::waitpid(child, &status, 0);
        fs::remove_all(dataDir, ec);
        std::string fault;
        // The order matters: no full report means a crash or early exit, then comes the child's
        // own fault, then a bad exit after a good report, as from a leak checker, and last the
        // counts.
        if (!gotResult || !gotTimes) {
            fault = WIFSIGNALED(status)
                        ? "crashed (signal " + std::to_string(WTERMSIG(status)) + ")"
                        : "stopped without a report (exit " + std::to_string(WEXITSTATUS(status)) + ")";
        } else if (!r.ok) {
            fault = r.fault;
        } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            fault = "exited with " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) +
                    " (a sanitizer report above?)";
        } else if (r.lastGame >= kLeakCheckGames &&
                   (r.last.nodes > r.baseline.nodes || r.last.others > r.baseline.others)) {
            // Only a rise above the baseline fails: 410 nodes against a highest of 410 pass, 411
            // do not. Textures and memory are printed but not judged.
            fault = "counts grew between games: nodes " + std::to_string(r.baseline.nodes) + " -> " +
                    std::to_string(r.last.nodes) + ", objects other than textures " +
                    std::to_string(r.baseline.others) + " -> " + std::to_string(r.last.others) +
                    " (games 2-5 to game " + std::to_string(r.lastGame) + ")";
        }
        // A failing run keeps its script for the replay line; a passing one loses it only when it
        // was written to the temp folder.
        if (!fault.empty()) {
            ++failures;
            std::fprintf(stderr,
                         "invariant broken: seed %llu: %s\n  replay: glimmora --headless --script %s\n",
                         static_cast<unsigned long long>(seed), fault.c_str(), script.c_str());
        } else if (o.scriptsDir.empty()) {
            fs::remove(script, ec);
        }
        if (gotResult) {
            total.frames += r.frames;
            total.games += r.games;
            total.pieces += r.pieces;
            total.rows += r.rows;
            total.scoreSum += r.scoreSum;
            total.bestScore = std::max(total.bestScore, r.bestScore);
            capped += r.capped;
            // The counts shown come from the run that got through the most games, the earliest one
            // on a tie.
            if (r.lastGame > leakGame) {
                leakGame = r.lastGame;
                leakFirst = r.baseline;
                leakLast = r.last;
            }
            times.insert(times.end(), runTimes.begin(), runTimes.end());
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const double p50 = percentile(times, 0.50), p99 = percentile(times, 0.99), worst = percentile(times, 1.0);
    std::printf("scene games  %ld in %ld runs (seeds %llu..%llu), %ld cut at %ld frames, %ld failed\n",
                total.games, runs, static_cast<unsigned long long>(o.seed),
                static_cast<unsigned long long>(o.seed + runs - 1), capped, o.frameCap, failures);
    std::printf("frames       %ld in %.1f s\n", total.frames, seconds);
    std::printf("pieces       %ld\n", total.pieces);
    std::printf("rows cleared %ld\n", total.rows);
    std::printf("score        best %ld, mean %.1f\n", total.bestScore,
                total.games ? double(total.scoreSum) / double(total.games) : 0.0);
    std::printf("frame time   p50 %.3f ms, p99 %.3f ms, max %.3f ms over %zu frames (%s, %dx%d, drawing)\n",
                p50, p99, worst, times.size(), o.windowed ? "window" : "headless", o.width, o.height);
    // The first counts are taken in game 2, so below that there is nothing to print.
    if (leakGame >= 2) {
        std::printf(
            "counts       games 2-5 (most) / game %d: nodes %lld / %lld, textures %lld / %lld, objects %lld "
            "/ %lld%s\n",
            leakGame, static_cast<long long>(leakFirst.nodes), static_cast<long long>(leakLast.nodes),
            static_cast<long long>(leakFirst.textures), static_cast<long long>(leakLast.textures),
            static_cast<long long>(leakFirst.objects), static_cast<long long>(leakLast.objects),
            leakGame >= kLeakCheckGames ? "" : " (too few games to judge)");
        std::printf("rss          games 2-5 (most) / game %d: %.1f / %.1f MiB\n", leakGame,
                    double(leakFirst.rssKb) / 1024, double(leakLast.rssKb) / 1024);
    }
    return failures ? 1 : 0;
}
