// The play scene headless at 720 × 1280: the time of a whole frame (input,
// update, actions, drawing) over 10,000 frames of bot play with each
// game-over panel up for 3 s, as p50 / p99 / max and the longest frame but
// a game's first; the same play profiled, with where the slowest 1 % of
// frames spend their time (GLIMMORA_BENCH_FRAMES=1 lists each of them,
// GLIMMORA_BENCH_DUMP=I,J,... the pictures drawn in frames I, J, ...); and
// a key press to the piece drawn at its new column.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "audio/audio_manager.h"
#include "base/random.h"
#include "board_view/block_board.h"
#include "engine/core/director.h"
#include "engine/core/frame_profile.h"
#include "engine/core/scene.h"
#include "engine/input/event_dispatcher.h"
#include "engine/platform/user_store.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_cache.h"
#include "model/game_config.h"
#include "play/play_bot.h"
#include "play/play_screen.h"
#include "progress/name.h"

namespace {

constexpr float kDt = 1.0f / 60;
constexpr int kFrames = 10000;
// A player reads the game-over panel (its goals slide in, the score counts
// up) for a few seconds before pressing replay; its frames are counted.
constexpr int kGameOverFrames = 180;

// Both benchmarks call this before they make a scene: it resets the shared director, then sets the
// renderer, store and random source, so neither starts from what the other left. The fixed seed
// gives each run the same starting point.
void freshDirector() {
    engine::Director* d = engine::Director::getInstance();
    d->reset();
    d->setRenderer(engine::Renderer::createOffscreen(720, 1280));
    d->setDesignResolutionSize(1000, 1800, engine::ResolutionPolicy::FIXED_HEIGHT);
    engine::UserStore::getInstance().close();
    engine::UserStore::getInstance().setIntegerForKey(Name::GLIMMORA_PLAYS, 4);
    glimmora::sharedRandom().setSeed(5);
}

// The first call after a reset finds no running scene and starts one; later calls replace it. The
// returned pointer belongs to the new scene, so callers must drop pointers into the old game. The
// cast is unchecked and relies on the child of that name being a PlayScreen.
PlayScreen* newGame() {
    engine::Director* d = engine::Director::getInstance();
    engine::Scene* scene = PlayScreen::createScene(PlayScreen::SHOWER);
    if (d->getRunningScene()) {
        d->replaceScene(scene);
    } else {
        d->runWithScene(scene);
    }
    return static_cast<PlayScreen*>(scene->getChildByName(PlayScreen::LAYER_NAME));
}

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * double(v.size())))];
}

// One run of bot play: kFrames frames, each game-over panel up for
// kGameOverFrames; frame(i, ms, firstOfGame, panelUp) after each step.
template <typename OnFrame>
int playFrames(OnFrame frame) {
    engine::Director* d = engine::Director::getInstance();
    PlayScreen* play = newGame();
    PlayBot bot(play, PlayBot::Input::BUTTONS);
    int panelFrames = 0, games = 1;
    bool first = true;
    for (int i = 0; i < kFrames; ++i) {
        if (play->isGameOverShown() && ++panelFrames > kGameOverFrames) {
            GameConfig::CURRENT_LIFE = GameConfig::MAX_LIFE;
            play = newGame();
            bot = PlayBot(play, PlayBot::Input::BUTTONS);
            panelFrames = 0;
            first = true;
            ++games;
        }
        if (!play->isGameOverShown()) bot.beforeFrame();
        const auto t0 = std::chrono::steady_clock::now();
        d->step(kDt);
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        frame(i, ms, first, play->isGameOverShown());
        first = false;
    }
    return games;
}

void BM_PlayFrameDuringBotPlay(benchmark::State& state) {
    freshDirector();
    engine::Director* d = engine::Director::getInstance();
    std::vector<double> ms;
    double laterMax = 0;  // the longest frame that is not the first of a game
    int games = 0;
    for (auto _ : state) {
        ms.clear();
        ms.reserve(kFrames);
        games = playFrames([&](int, double t, bool first, bool) {
            ms.push_back(t);
            if (!first) laterMax = std::max(laterMax, t);
        });
    }
    state.counters["p50_ms"] = percentile(ms, 0.50);
    state.counters["p99_ms"] = percentile(ms, 0.99);
    state.counters["max_ms"] = percentile(ms, 1.0);
    state.counters["max_after_first_ms"] = laterMax;
    state.counters["games"] = games;
    d->reset();
}
BENCHMARK(BM_PlayFrameDuringBotPlay)->Iterations(1)->Unit(benchmark::kMillisecond);

// The same play with every frame profiled: for the slowest 1 % of frames,
// where their time goes (the step's phases, the pixels redrawn, and the
// pictures whose drawing costs most), printed after the run. The clock
// reads of the profile make each frame a little slower than above.
struct ProfiledFrame {
    double ms = 0;
    bool first = false, panel = false;
    int sincePanel = -1;                                     // frames since the game-over panel came, or -1
    engine::FrameProfile phases;                             // without its draws
    std::map<std::string, std::pair<double, double>> draws;  // name → (ms, pixels)
};

std::string drawName(const engine::FrameProfile::Draw& d, std::map<std::uint64_t, std::string>& names) {
    using Kind = engine::FrameProfile::DrawKind;
    if (d.kind == Kind::SOLID_RECT) return "(solid rectangles)";
    if (!d.texture) return "(coloured triangles)";
    auto it = names.find(d.textureVersion);
    if (it != names.end()) return it->second;
    // Only looked up while the texture lives (right after its frame).
    auto* t = const_cast<engine::Texture2D*>(d.texture);
    std::string name = engine::TextureCache::getInstance()->getKeyForTexture(t);
    if (name.empty()) name = "(label or made picture)";
    if (d.kind == Kind::TRIANGLES) name += " triangles";
    return names[d.textureVersion] = name;
}

void BM_PlayFrameBreakdown(benchmark::State& state) {
    freshDirector();
    engine::Director* d = engine::Director::getInstance();
    engine::FrameProfile profile;
    profile.recordDraws = true;
    d->setFrameProfile(&profile);
    std::vector<ProfiledFrame> frames;
    std::map<std::uint64_t, std::string> names;
    for (auto _ : state) {
        frames.clear();
        frames.reserve(kFrames);
        int panelAt = -1;
        playFrames([&](int i, double t, bool first, bool panel) {
            if (!panel)
                panelAt = -1;
            else if (panelAt < 0)
                panelAt = i;
            ProfiledFrame f;
            f.sincePanel = panel ? i - panelAt : -1;
            f.ms = t;
            f.first = first;
            f.panel = panel;
            f.phases = profile;
            f.phases.draws.clear();
            for (const engine::FrameProfile::Draw& draw : profile.draws) {
                auto& cost = f.draws[drawName(draw, names)];
                cost.first += double(draw.ns) / 1e6;
                cost.second += draw.pixels;
            }
            frames.push_back(std::move(f));
        });
    }
    d->setFrameProfile(nullptr);
    std::vector<std::size_t> order(frames.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return frames[a].ms > frames[b].ms; });
    const std::size_t slow = std::max<std::size_t>(1, frames.size() / 100);
    double ms = 0, queue = 0, update = 0, actions = 0, record = 0, raster = 0, pool = 0, pixels = 0,
           underlaid = 0;
    int panel = 0, first = 0;
    std::map<std::string, std::pair<double, double>> draws;
    for (std::size_t k = 0; k < slow; ++k) {
        const ProfiledFrame& f = frames[order[k]];
        ms += f.ms;
        queue += double(f.phases.queueNs) / 1e6;
        update += double(f.phases.updateNs) / 1e6;
        actions += double(f.phases.actionsNs) / 1e6;
        record += double(f.phases.recordNs) / 1e6;
        raster += double(f.phases.rasterNs) / 1e6;
        pool += double(f.phases.poolNs) / 1e6;
        pixels += f.phases.drawnPixels;
        underlaid += f.phases.underlaidPixels;
        panel += f.panel;
        first += f.first;
        for (const auto& [name, cost] : f.draws) {
            draws[name].first += cost.first;
            draws[name].second += cost.second;
        }
    }
    const double n = double(slow);
    if (const char* list = std::getenv("GLIMMORA_BENCH_DUMP")) {
        for (const char* c = list; *c;) {
            char* end = nullptr;
            const long i = std::strtol(c, &end, 10);
            if (end == c) break;
            c = *end ? end + 1 : end;
            const ProfiledFrame& f = frames[std::size_t(i)];
            std::printf(
                "frame %ld: %.2f ms panel+%d px %.0f underlaid %.0f; queue %.2f update %.2f actions %.2f "
                "draw list %.2f rasterise %.2f pool %.2f\n",
                i, f.ms, f.sincePanel, f.phases.drawnPixels, f.phases.underlaidPixels,
                double(f.phases.queueNs) / 1e6, double(f.phases.updateNs) / 1e6,
                double(f.phases.actionsNs) / 1e6, double(f.phases.recordNs) / 1e6,
                double(f.phases.rasterNs) / 1e6, double(f.phases.poolNs) / 1e6);
            std::vector<std::pair<std::string, std::pair<double, double>>> v(f.draws.begin(), f.draws.end());
            std::sort(v.begin(), v.end(),
                      [](const auto& a, const auto& b) { return a.second.first > b.second.first; });
            for (std::size_t k = 0; k < v.size() && k < 14; ++k)
                std::printf("    %7.3f ms %9.0f px  %s\n", v[k].second.first, v[k].second.second,
                            v[k].first.c_str());
        }
    }
    if (std::getenv("GLIMMORA_BENCH_FRAMES")) {
        for (std::size_t k = 0; k < slow; ++k) {
            const ProfiledFrame& f = frames[order[k]];
            std::string top;
            double topMs = 0;
            for (const auto& [name, cost] : f.draws)
                if (cost.first > topMs) topMs = cost.first, top = name;
            std::printf(
                "  frame %zu: %.2f ms panel+%d px %.0f record %.2f raster %.2f update %.2f top %s %.2f\n",
                order[k], f.ms, f.sincePanel, f.phases.drawnPixels, f.phases.recordNs / 1e6,
                f.phases.rasterNs / 1e6, f.phases.updateNs / 1e6, top.c_str(), topMs);
        }
    }
    std::printf(
        "slowest %zu frames (from %.2f ms): mean %.2f ms; %d with the game-over panel up, %d a game's "
        "first\n",
        slow, frames[order[slow - 1]].ms, ms / n, panel, first);
    std::printf(
        "  phases (mean ms): queue %.3f  update %.3f  actions %.3f  draw list %.3f  rasterise %.3f  "
        "pool %.3f\n",
        queue / n, update / n, actions / n, record / n, raster / n, pool / n);
    std::printf(
        "  redrawn: %.0f pixels a frame (%.0f %% of 720 x 1280), %.0f of them over the kept underlay\n",
        pixels / n, 100 * pixels / n / (720.0 * 1280.0), underlaid / n);
    std::vector<std::pair<std::string, std::pair<double, double>>> byCost(draws.begin(), draws.end());
    std::sort(byCost.begin(), byCost.end(),
              [](const auto& a, const auto& b) { return a.second.first > b.second.first; });
    std::printf("  drawing by picture (mean ms and pixels a frame):\n");
    for (std::size_t i = 0; i < byCost.size() && i < 12; ++i)
        std::printf("    %7.3f ms %9.0f px  %s\n", byCost[i].second.first / n, byCost[i].second.second / n,
                    byCost[i].first.c_str());
    d->reset();
}
BENCHMARK(BM_PlayFrameBreakdown)->Iterations(1)->Unit(benchmark::kMillisecond);

// A key press is delivered before the frame step; the piece moves and is
// drawn at its new column in that same frame.
void BM_KeyDownToPieceOnScreen(benchmark::State& state) {
    freshDirector();
    engine::Director* d = engine::Director::getInstance();
    PlayScreen* play = newGame();
    // Half a second of game time passes before the first press, so the piece is read from a game
    // already under way.
    for (int i = 0; i < 30; ++i) d->step(kDt);
    BlockBoard* board = play->getBoard();
    int sameFrame = 0, presses = 0;
    engine::KeyCode key = engine::KeyCode::KEY_LEFT_ARROW;
    for (auto _ : state) {
        Element* piece = board->currentElement;
        const int x = piece->x;
        d->getEventDispatcher()->keyPressed(key);
        d->step(kDt);
        // The node that is drawn follows the column within the frame.
        auto* node = dynamic_cast<engine::Node*>(piece);
        // Counts only when the column has changed and the node stands exactly at column times
        // block width, so a node still sliding towards its column would not count.
        if (piece->x != x && node && node->getPositionX() == float(piece->x * GameConfig::BLOCK_WIDTH)) {
            ++sameFrame;
        }
        ++presses;
        // Releasing the key, stepping once more and replacing the game all happen with the timer
        // paused, leaving the press and one step in the figure.
        state.PauseTiming();
        d->getEventDispatcher()->keyReleased(key);
        d->step(kDt);
        if (piece->x == x) {  // at a wall: go the other way
            key = key == engine::KeyCode::KEY_LEFT_ARROW ? engine::KeyCode::KEY_RIGHT_ARROW
                                                         : engine::KeyCode::KEY_LEFT_ARROW;
            // A press that could not move the piece says nothing about delay, so it is taken out
            // of the count.
            --presses;
        }
        if (board->state != Board::FALLING || play->isHalted()) {
            // The old board goes with its game, so both pointers are fetched again before the next
            // press.
            play = newGame();
            board = play->getBoard();
            for (int i = 0; i < 30; ++i) d->step(kDt);
        }
        state.ResumeTiming();
    }
    state.counters["moved_in_same_frame"] = presses ? double(sameFrame) / presses : 0;
    d->reset();
}
BENCHMARK(BM_KeyDownToPieceOnScreen)->Iterations(200)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
