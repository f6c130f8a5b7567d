// Frame costs of the board view, headless (480 × 864 offscreen, the game's
// 1000 × 1800 design space, the generated content).
//   BM_FourRowClearFrame  one frame (update + draw) of a full board while four
//                         rows clear and a bomb, a laser and a laser row
//                         in them fire; only frames while the item effects
//                         play are timed, the scene is rebuilt untimed
//   BM_BotPlayAllocations steady bot play, frames without drawing; counters:
//                         pool sprites made and textures loaded per lock
//                         after each board's warm-up
#include <benchmark/benchmark.h>

#include "base/random.h"
#include "board_view/block_board.h"
#include "board_view/block_element.h"
#include "board_view/board_demo.h"
#include "engine/core/director.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_cache.h"
#include "model/control_tracking.h"
#include "model/game_config.h"
#include "model/point_maker.h"

using namespace engine;

namespace {

constexpr float kDt = 1.0f / 60;
// A clear takes about 140 frames: the rows' blocks vanish one by one (about
// 60), then the three items fire and their effects play, then the collapse.
// The first kUntimedFrames of each clear run untimed, so every timed frame
// has the item effects on screen.
constexpr int kUntimedFrames = 75;
constexpr int kFramesPerClear = 150;
constexpr int kWarmUpLocks = 30;  // per board, before allocations are counted

struct Owner : PointMaker, ControlTracking {
    MapPoint::Type randomType() override { return MapPoint::BLOCK; }
    bool isUserControlling() override { return false; }
};

Director* setUp(bool draw) {
    Director* d = Director::getInstance();
    d->reset();
    if (draw) d->setRenderer(Renderer::createOffscreen(480, 864));
    d->setDesignResolutionSize(1000, 1800, ResolutionPolicy::FIXED_HEIGHT);
    GameConfig::IS_FIRST = false;
    return d;
}

// A board sixteen rows high: rows 0-3 full but for column 9 and holding three
// items, rows 4-15 each with one gap; an upright I above column 9 locks at
// once and clears the four rows.
DemoBoard* buildClear(Scene* scene, Owner& owner) {
    DemoBoard* board = DemoBoard::create(20, 10, &owner);
    board->gentleRises = false;
    board->setPosition(500, 900);
    board->setControlTracking(&owner);
    board->holdSpawns(true);
    scene->addChild(board);
    board->addEffectLayer(scene, 5);
    for (int r = 0; r < 16; ++r) {
        for (int c = 0; c < 10; ++c) {
            if (r < 4 ? c == 9 : c == (r * 3) % 9) continue;
            board->fill(r, c, MapPoint::BLOCK, "", true, FORM_COLOR::FORM_1);
        }
    }
    board->fill(1, 2, MapPoint::ITEM_BOMB, "", true, FORM_COLOR::FORM_1);
    board->fill(2, 5, MapPoint::ITEM_LAZER_ROW, "", true, FORM_COLOR::FORM_1);
    board->fill(3, 7, MapPoint::ITEM_LAZER, "", true, FORM_COLOR::FORM_1);
    BlockElement* piece = BlockElement::create(&owner);
    piece->setType(Element::I, MapPoint::BLOCK);
    piece->points = {MapPoint(0, 0), MapPoint(0, 1), MapPoint(0, 2), MapPoint(0, 3)};
    piece->refreshShape();
    piece->x = 9;
    piece->y = 0;
    board->setCurrentElement(piece);
    board->addChild(piece, BlockBoard::SPAWN_Z);
    board->state = Board::FALLING;
    board->lockDelay = 0;
    board->stepTime = board->stepInterval;
    return board;
}

void BM_FourRowClearFrame(benchmark::State& state) {
    Director* d = setUp(true);
    Owner owner;
    glimmora::sharedRandom().setSeed(11);
    Scene* scene = nullptr;
    DemoBoard* board = nullptr;
    int frame = kFramesPerClear;
    long clears = 0, rowsCleared = 0, effectNodes = 0, itemEffects = 0;
    for (auto _ : state) {
        if (frame == kFramesPerClear) {
            state.PauseTiming();
            if (board) itemEffects += board->effects[0] + board->effects[5] + board->effects[12];
            scene = Scene::create();
            d->replaceScene(scene);
            board = buildClear(scene, owner);
            d->step(kDt);  // the lock and the row check
            ++clears;
            rowsCleared += board->lastClearCount;
            for (frame = 0; frame < kUntimedFrames; ++frame) d->step(kDt);
            state.ResumeTiming();
        }
        d->step(kDt);
        effectNodes += long(board->getChildrenCount() + board->effectParent()->getChildrenCount());
        ++frame;
    }
    if (board) itemEffects += board->effects[0] + board->effects[5] + board->effects[12];
    state.counters["rows_per_clear"] = double(rowsCleared) / double(clears);
    state.counters["item_effects_per_clear"] = double(itemEffects) / double(clears);
    state.counters["nodes_per_frame"] =
        benchmark::Counter(double(effectNodes), benchmark::Counter::kAvgIterations);
    d->reset();
}
BENCHMARK(BM_FourRowClearFrame)->Unit(benchmark::kMillisecond)->Iterations(600);

void BM_BotPlayAllocations(benchmark::State& state) {
    Director* d = setUp(false);
    glimmora::sharedRandom().setSeed(5);
    Scene* scene = Scene::create();
    d->runWithScene(scene);
    BoardDemo* demo = BoardDemo::create(5);
    demo->restartPause = 0.2f;
    scene->addChild(demo);
    // Counted per board, from its warm-up on.
    DemoBoard* board = nullptr;
    long countedLocks = 0, spritesMade = 0, texturesMade = 0;
    long lastLocks = 0;
    int spritesAt = 0;
    std::size_t texturesAt = 0;
    auto settle = [&](DemoBoard* b) {
        if (b && b->locks > kWarmUpLocks) {
            countedLocks += b->locks - lastLocks;
            spritesMade += b->spritesCreated() - spritesAt;
            texturesMade += long(TextureCache::getInstance()->getTextureCount() - texturesAt);
        }
    };
    for (auto _ : state) {
        d->step(kDt);
        DemoBoard* now = demo->getBoard();
        if (now != board) {
            settle(board);
            if (board) board->release();
            board = now;
            board->retain();
            lastLocks = -1;
        }
        if (lastLocks < 0 && board->locks >= kWarmUpLocks) {
            lastLocks = board->locks;
            spritesAt = board->spritesCreated();
            texturesAt = TextureCache::getInstance()->getTextureCount();
        }
    }
    if (lastLocks >= 0) settle(board);
    if (board) board->release();
    state.counters["locks_counted"] = double(countedLocks);
    state.counters["sprites_per_lock"] = countedLocks ? double(spritesMade) / double(countedLocks) : 0;
    state.counters["textures_per_lock"] = countedLocks ? double(texturesMade) / double(countedLocks) : 0;
    state.counters["games"] = double(demo->gamesStarted());
    d->reset();
}
BENCHMARK(BM_BotPlayAllocations)->Unit(benchmark::kMicrosecond)->Iterations(200000);

}  // namespace

BENCHMARK_MAIN();
