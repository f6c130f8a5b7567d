// Frame cost (update + draw, headless 480 × 864 offscreen, the generated
// content) of a board of ten full rows while one item effect plays, one
// benchmark per effect kind. Each timed frame lies in the first second of an
// effect; the board and the effect are rebuilt, untimed, every kFrames frames.
// Counter: nodes drawn for the effect, on average over its frames.
#include <benchmark/benchmark.h>

#include <iterator>
#include <string>

#include "base/random.h"
#include "board_view/block_board.h"
#include "engine/core/director.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/render/renderer.h"
#include "model/game_config.h"
#include "model/point_maker.h"

using namespace engine;
using Kind = Board::EffectData::Kind;

namespace {

constexpr float kDt = 1.0f / 60;
constexpr int kFrames = 60;

struct Blocks : PointMaker {
    MapPoint::Type randomType() override { return MapPoint::BLOCK; }
};

// Busy cases of each kind, as the rules model issues them.
const Board::EffectData kRequests[] = {
    {Kind::EFFECT_BOMB, 5, 5, 0, 0, 0},
    {Kind::EFFECT_ITEM_USED, 5, 5, 0, 0, 0},
    {Kind::EFFECT_LAND, 5, 5, 0.1f, 0, 0},
    {Kind::EFFECT_RISE, 0, 5, 0.35f, 0, 0},
    {Kind::EFFECT_LAZER, 5, 5, 0, 0, 0},
    {Kind::EFFECT_PUSH_ROW, 5, 9, 0.2f, 0, 0},
    {Kind::EFFECT_HOLE, 3, 4, 0.03f, 0, 0},
    {Kind::EFFECT_BRICK_BREAK, 5, 0, 0, 0, 0},
    {Kind::EFFECT_MUSHROOM_CLOUD, 16, -1, 0, 16, 10},
    {Kind::EFFECT_LAZER_ROW, 5, 5, 0, 0, 0},
    {Kind::EFFECT_CHOCOLATE, 9, 4, 0, 12, 6},
    {Kind::EFFECT_DOWN5, 9, 5, 0.1f, 0, 0},
    {Kind::EFFECT_SNARE, 0, 0, 0, 0, 0},
    {Kind::EFFECT_MUSHROOM_DROP, 16, 3, 0.1f, 10, 3},
};

BlockBoard* build(Scene* scene, Blocks& maker) {
    BlockBoard* board = BlockBoard::create(20, 10, &maker);
    board->setPosition(500, 900);
    board->setEnable(false);  // only the effect's own actions run
    scene->addChild(board);
    board->addEffectLayer(scene, 5);
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c) board->fill(r, c, MapPoint::BLOCK, "", true, FORM_COLOR::FORM_1);
    return board;
}

void BM_EffectFrame(benchmark::State& state) {
    const Board::EffectData& q = kRequests[state.range(0)];
    state.SetLabel(std::to_string(q.kind));
    Director* d = Director::getInstance();
    d->reset();
    d->setRenderer(Renderer::createOffscreen(480, 864));
    d->setDesignResolutionSize(1000, 1800, ResolutionPolicy::FIXED_HEIGHT);
    GameConfig::IS_FIRST = false;
    glimmora::sharedRandom().setSeed(5);
    Blocks maker;
    BlockBoard* board = nullptr;
    int frame = kFrames;
    long nodes = 0;
    for (auto _ : state) {
        if (frame == kFrames) {
            state.PauseTiming();
            Scene* scene = Scene::create();
            d->replaceScene(scene);
            board = build(scene, maker);
            d->step(kDt);
            board->createEffect(q);
            frame = 0;
            state.ResumeTiming();
        }
        d->step(kDt);
        nodes += long(board->effectParent()->getChildrenCount());
        ++frame;
    }
    state.counters["layer_nodes"] = benchmark::Counter(double(nodes), benchmark::Counter::kAvgIterations);
    d->reset();
}
BENCHMARK(BM_EffectFrame)
    ->DenseRange(0, int(std::size(kRequests)) - 1)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(600);

}  // namespace

BENCHMARK_MAIN();
