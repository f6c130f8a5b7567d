// The play scene headless at 720 × 1280: the time of a whole frame (input,
// update, actions, drawing) over 10,000 frames of bot play with each
// game-over panel up for 3 s, as p50 / p99 / max and the longest frame but
// a game's first; and a key press to the piece drawn at its new column.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "audio/audio_manager.h"
#include "base/random.h"
#include "board_view/block_board.h"
#include "engine/core/director.h"
#include "engine/core/scene.h"
#include "engine/input/event_dispatcher.h"
#include "engine/platform/user_store.h"
#include "engine/render/renderer.h"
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

void freshDirector() {
    engine::Director* d = engine::Director::getInstance();
    d->reset();
    d->setRenderer(engine::Renderer::createOffscreen(720, 1280));
    d->setDesignResolutionSize(1000, 1800, engine::ResolutionPolicy::FIXED_HEIGHT);
    engine::UserStore::getInstance().close();
    engine::UserStore::getInstance().setIntegerForKey(Name::GLIMMORA_PLAYS, 4);
    glimmora::sharedRandom().setSeed(5);
}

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

void BM_PlayFrameDuringBotPlay(benchmark::State& state) {
    freshDirector();
    engine::Director* d = engine::Director::getInstance();
    std::vector<double> ms;
    double laterMax = 0;  // the longest frame that is not the first of a game
    int games = 0;
    for (auto _ : state) {
        ms.clear();
        ms.reserve(kFrames);
        PlayScreen* play = newGame();
        PlayBot bot(play, PlayBot::Input::BUTTONS);
        int panelFrames = 0;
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
            ms.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
            if (!first) laterMax = std::max(laterMax, ms.back());
            first = false;
        }
    }
    state.counters["p50_ms"] = percentile(ms, 0.50);
    state.counters["p99_ms"] = percentile(ms, 0.99);
    state.counters["max_ms"] = percentile(ms, 1.0);
    state.counters["max_after_first_ms"] = laterMax;
    state.counters["games"] = games + 1;
    d->reset();
}
BENCHMARK(BM_PlayFrameDuringBotPlay)->Iterations(1)->Unit(benchmark::kMillisecond);

// A key press is delivered before the frame step; the piece moves and is
// drawn at its new column in that same frame.
void BM_KeyDownToPieceOnScreen(benchmark::State& state) {
    freshDirector();
    engine::Director* d = engine::Director::getInstance();
    PlayScreen* play = newGame();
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
        if (piece->x != x && node && node->getPositionX() == float(piece->x * GameConfig::BLOCK_WIDTH)) {
            ++sameFrame;
        }
        ++presses;
        state.PauseTiming();
        d->getEventDispatcher()->keyReleased(key);
        d->step(kDt);
        if (piece->x == x) {  // at a wall: go the other way
            key = key == engine::KeyCode::KEY_LEFT_ARROW ? engine::KeyCode::KEY_RIGHT_ARROW
                                                         : engine::KeyCode::KEY_LEFT_ARROW;
            --presses;
        }
        if (board->state != Board::FALLING || play->isHalted()) {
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
