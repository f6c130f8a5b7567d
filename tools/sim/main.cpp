// glimmora-sim: plays seeded games with a bot and prints a summary. Exits 1
// when an invariant breaks, 2 on bad arguments.
//   model mode (the rules model alone):
//     glimmora-sim [--seed N] [--games N] [--frames N] [--items PERCENT]
//   scene mode (the real play scene, headless; scene_mode.h):
//     glimmora-sim --scene [--seed N] [--games N] [--per-run N] [--frames N]
//                  [--mode classic|time|shower] [--window WxH] [--scripts DIR]
//                  [--total-frames N] [--windowed]

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "model/game_config.h"
#include "play_owner.h"
#include "scene_mode.h"

namespace {

// Takes a whole non-negative decimal number: "", "12x" and "-1" fail. out is written even then, so
// callers must give up on false.
bool parse(const char* text, long long& out) {
    char* end = nullptr;
    out = std::strtoll(text, &end, 10);
    return end && end != text && *end == '\0' && out >= 0;
}

int usage() {
    std::fprintf(stderr,
                 "usage: glimmora-sim [--seed N] [--games N] [--frames N] [--items PERCENT]\n"
                 "       glimmora-sim --scene [--seed N] [--games N] [--per-run N] [--frames N]\n"
                 "                    [--mode classic|time|shower] [--window WxH] [--scripts DIR]\n"
                 "                    [--total-frames N] [--windowed]\n");
    return 2;
}

int runModelMode(long long seed, long long games, long long frames, long long items) {
    // These settings are global and made once for the run, so what one game draws from the shared
    // generator affects what the next one gets. Repeating a late game exactly may therefore need
    // the run from game 0.
    GameConfig::IS_FIRST = false;
    glimmora::sharedRandom().setSeed(static_cast<std::uint64_t>(seed));
    long long totalFrames = 0, locks = 0, rows = 0, spawns = 0, bestScore = 0, scoreSum = 0, overs = 0;
    double maxFrameUs = 0, totalUs = 0;
    using Clock = std::chrono::steady_clock;
    for (long long g = 0; g < games; ++g) {
        // Gives each game a seed of its own: with seed 1 the games get 7919, 7920 and so on, and
        // seed 2 starts at 15838, so runs of up to 7919 games share none with the next seed's run.
        // The cast comes first because unsigned overflow wraps.
        PlayOwner owner(static_cast<std::uint64_t>(seed) * 7919 + static_cast<std::uint64_t>(g));
        owner.itemPercent = static_cast<int>(items);
        // frames caps a game that does not top out; the default of 20000 steps of 1/60 s is about
        // 333 seconds of play.
        for (long long f = 0; f < frames && !owner.gameOver; ++f) {
            const auto start = Clock::now();
            // The step is fixed, so the clock readings around it measure cost and do not influence
            // the game.
            owner.frame(1.0f / 60);
            const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
            totalUs += us;
            if (us > maxFrameUs) maxFrameUs = us;
            // Checked after each frame, so the run ends at the first frame that reports a failure,
            // and no summary is printed.
            if (!owner.failure().empty()) {
                std::fprintf(stderr, "invariant broken: seed %lld game %lld: %s\n", seed, g,
                             owner.failure().c_str());
                return 1;
            }
        }
        const auto& s = owner.stats();
        totalFrames += s.frames;
        locks += s.locks;
        rows += s.rowsCleared;
        spawns += s.spawns;
        scoreSum += owner.score;
        overs += owner.gameOver ? 1 : 0;
        if (owner.score > bestScore) bestScore = owner.score;
    }
    std::printf("games        %lld (%lld topped out)\n", games, overs);
    std::printf("frames       %lld\n", totalFrames);
    std::printf("pieces       %lld\n", spawns);
    std::printf("locks        %lld\n", locks);
    std::printf("rows cleared %lld\n", rows);
    // --games 0 and --frames 0 are accepted, so the means here and below need a guard against
    // dividing by zero.
    std::printf("score        best %lld, mean %.1f\n", bestScore,
                games ? static_cast<double>(scoreSum) / games : 0.0);
    std::printf("frame time   mean %.2f us, max %.1f us\n", totalFrames ? totalUs / totalFrames : 0.0,
                maxFrameUs);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    long long seed = 1, games = 10, frames = 20000, items = 30, perRun = 10, totalFrames = 0;
    bool scene = false;
    SceneOptions sceneOptions;
    for (int i = 1; i < argc; ++i) {
        // Stays null unless a numeric option picks a variable, which sends unknown arguments to
        // usage() below.
        long long* target = nullptr;
        const std::string arg = argv[i];
        // The comma operator drops the 2 that usage() returns, so asking for help exits with 0.
        if (arg == "--help") return usage(), 0;
        if (arg == "--scene") {
            scene = true;
            continue;
        }
        if (arg == "--windowed") {
            sceneOptions.windowed = true;
            continue;
        }
        const bool hasValue = i + 1 < argc;
        if (arg == "--mode" && hasValue) {
            const std::string v = argv[++i];
            sceneOptions.mode = v == "classic" ? 1 : v == "time" ? 2 : v == "shower" ? 3 : 0;
            if (!sceneOptions.mode) return usage();
            continue;
        }
        if (arg == "--window" && hasValue) {
            int w = 0, h = 0;
            if (std::sscanf(argv[++i], "%dx%d", &w, &h) != 2 || w < 64 || h < 64 || w > 4096 || h > 4096)
                return usage();
            sceneOptions.width = w;
            sceneOptions.height = h;
            continue;
        }
        if (arg == "--scripts" && hasValue) {
            sceneOptions.scriptsDir = argv[++i];
            continue;
        }
        if (arg == "--seed")
            target = &seed;
        else if (arg == "--games")
            target = &games;
        else if (arg == "--frames")
            target = &frames;
        else if (arg == "--items")
            target = &items;
        else if (arg == "--per-run")
            target = &perRun;
        else if (arg == "--total-frames")
            target = &totalFrames;
        // The tests run left to right: hasValue must be checked before ++i reads the next
        // argument.
        if (!target || !hasValue || !parse(argv[++i], *target)) return usage();
    }
    if (items > 100 || perRun < 1) return usage();
    // Options of the other mode are parsed but have no effect: --items is not passed to the scene,
    // nor --window to the model.
    if (!scene) return runModelMode(seed, games, frames, items);
    sceneOptions.seed = static_cast<std::uint64_t>(seed);
    sceneOptions.games = static_cast<long>(games);
    sceneOptions.perRun = static_cast<long>(perRun);
    sceneOptions.frameCap = static_cast<long>(frames);
    sceneOptions.totalFrames = static_cast<long>(totalFrames);
    return runSceneMode(sceneOptions);
}
