#pragma once
// A small owner that plays the Board the way the presentation does: it spawns
// the next piece after the model has rested 0.3 s, applies the grid changes
// that effects leave to the owner (holes, bricks, chocolate) when their
// animations would end, keeps the score, and drives a simple random bot.
// Shared by the glimmora-sim runner and the model soak and determinism tests.

#include <cstdint>
#include <string>
#include <vector>

#include "base/random.h"
#include "model/board.h"
#include "model/control_tracking.h"
#include "model/element.h"
#include "model/point_maker.h"

class PlayOwner : public Board, private ControlTracking, private PointMaker {
public:
    // `botSeed` drives the bot's choices; the model draws from the shared source.
    explicit PlayOwner(std::uint64_t botSeed, int rows = 20, int cols = 10);

    // One frame: bot input, the model step, finished animations, spawning.
    void frame(float dt);
    // First broken invariant since construction, empty while all hold.
    const std::string& failure() const { return failure_; }
    // Hash of the grid, the piece and the counters.
    std::uint64_t hash() const;

    struct Stats {
        long frames = 0;
        long locks = 0;
        long rowsCleared = 0;
        long spawns = 0;
        long rises = 0;
        long effects[18] = {};
    };
    const Stats& stats() const { return stats_; }

    // Chance per spawned piece of carrying a random item, in percent.
    int itemPercent = 30;

protected:
    void onMoveEnd() override;
    void onClear(int row, int col) override;
    void onDrop(int fromRow, int fromCol, int toRow, int toCol, Board::DropType type, float delay) override;
    void createEffect(const Board::EffectData& effect) override;
    void removeRow(int count, float rowSum) override;

private:
    bool isUserControlling() override { return holding_; }
    MapPoint::Type randomType() override;

    struct Pending {  // a grid change waiting for its animation
        float left;
        int kind;
        int row, col;
    };

    void bot(float dt);
    void spawn();
    void createNext();
    void runPending(float dt);
    void checkInvariants();
    void fail(const std::string& what);

    glimmora::Random botRandom_;
    Element current_;
    Element next_;
    bool holding_ = false;
    float spawnTime_ = 0;
    int heldFrames_ = 0;
    int targetCol_ = -1;  // where the bot steers the current piece
    int turns_ = 0;       // turns the bot still wants
    bool pieceWritten_ = false;
    std::vector<Pending> pending_;
    Stats stats_;
    std::string failure_;
};
