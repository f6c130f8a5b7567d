// Costs of the rules model: one frame while a piece falls, a lock that clears
// four rows (row check, effects, collapse), and each item on a full board.

#include <benchmark/benchmark.h>

#include "model/board.h"
#include "model/control_tracking.h"
#include "model/game_config.h"

namespace {

struct Hand : ControlTracking {
    bool isUserControlling() override { return false; }
};

// A board whose hooks do nothing, as cheap as the model alone.
struct QuietBoard : Board {
    QuietBoard() : Board(20, 10) {}
};

void fillBoard(Board& b, int upTo, int holeCol) {
    for (int r = 0; r < upTo; ++r)
        for (int c = 0; c < b.cols; ++c)
            b.cellData[r][c].type = c == holeCol ? MapPoint::NONE : MapPoint::BLOCK;
}

void BM_StepWhileFalling(benchmark::State& state) {
    GameConfig::IS_FIRST = false;
    QuietBoard board;
    Hand hand;
    board.setControlTracking(&hand);
    fillBoard(board, 8, 4);
    Element piece(nullptr);
    piece.setType(Element::T, MapPoint::BLOCK);
    board.setCurrentElement(&piece);
    for (auto _ : state) {
        if (piece.y < 10 || board.state != Board::FALLING) {  // restart the fall high up
            state.PauseTiming();
            board.state = Board::FALLING;
            piece.x = 5;
            piece.y = 18;
            state.ResumeTiming();
        }
        board.step(1.0f / 60);
    }
}
BENCHMARK(BM_StepWhileFalling);

// Lock of an I into a four-row well, then every frame until the board rests.
void BM_LockClearingFourRows(benchmark::State& state) {
    GameConfig::IS_FIRST = false;
    Hand hand;
    long frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QuietBoard board;
        board.setControlTracking(&hand);
        fillBoard(board, 4, 9);
        Element piece(nullptr);
        piece.setType(Element::I, MapPoint::BLOCK);
        piece.setPoints(Element::rotatedPoints(piece.points, 90));  // upright: rows y-2 .. y+1
        piece.x = 9;
        piece.y = 2;
        board.setCurrentElement(&piece);
        state.ResumeTiming();
        while (board.state != Board::IDLE) {
            board.step(1.0f / 60);
            ++frames;
        }
        benchmark::DoNotOptimize(board.cellData[0][0].type);
    }
    state.counters["frames"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LockClearingFourRows)->Unit(benchmark::kMicrosecond);

// checkMatch and finalDrop alone on four full rows under a 12-row stack.
void BM_CheckMatchAndFinalDrop(benchmark::State& state) {
    GameConfig::IS_FIRST = false;
    QuietBoard board;
    for (auto _ : state) {
        state.PauseTiming();
        fillBoard(board, 16, -1);
        for (int r = 4; r < 16; ++r) board.cellData[r][r % 10].type = MapPoint::NONE;
        state.ResumeTiming();
        board.checkMatch(true);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 10; ++c) board.cellData[r][c].clear();
        board.finalDrop();
    }
}
BENCHMARK(BM_CheckMatchAndFinalDrop);

// One item fired at (10, 5) on a full 20 x 10 board (the top row left open).
void BM_ItemEffect(benchmark::State& state) {
    GameConfig::IS_FIRST = false;
    const auto item = static_cast<MapPoint::Type>(state.range(0));
    QuietBoard board;
    for (auto _ : state) {
        state.PauseTiming();
        fillBoard(board, 19, -1);
        for (int c = 0; c < 10; ++c) board.cellData[19][c].clear();
        board.cellData[10][5].type = item;
        board.timedEffects.clear();
        board.chainEffects.clear();
        board.maxRow = 18;
        while (board.rowUpBag->size() > 4) board.removeRowUpBegin();
        board.changeBaseStep(0.25f);
        board.timeStepLeft = 0;
        state.ResumeTiming();
        benchmark::DoNotOptimize(board.onEffect(10, 5, 0));
    }
}
BENCHMARK(BM_ItemEffect)->DenseRange(MapPoint::ITEM_BOMB, MapPoint::ITEM_SNARE)->ArgName("type");

}  // namespace
