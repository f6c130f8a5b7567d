#pragma once
// A bot playing the real board view, so the presentation can be watched (and
// tested, and measured) before the play scene exists. The demo node holds the
// board, an effect layer laid over it, the falling piece, a next-piece tray
// that fills with candies before each spawn, and a bot that steers the piece.
// Items rain more often than in a real game (itemPercent) so every effect
// shows. When a game ends a new board starts after a short pause.
//
// The demo is the board's PointMaker and ControlTracking; its bot draws from
// its own seeded source, the board from the shared one (src/base/random.h).
// While a demo lives GameConfig::IS_FIRST is false (the guided first game
// has no gravity); its destructor gives the old value back.
// Main thread only.

#include <cstdint>
#include <functional>

#include "base/random.h"
#include "board_view/block_board.h"
#include "engine/core/node.h"
#include "model/control_tracking.h"
#include "model/point_maker.h"

class BlockElement;

// The board of the demo: a shower of random items, gentler rising rows so a
// bot game lasts, and counters of what happened.
class DemoBoard : public BlockBoard {
public:
    static DemoBoard* create(int rows, int cols, PointMaker* maker);

    void randomNextElement(MapPoint::Type& item) override;
    void createEffect(const Board::EffectData& effect) override;
    void onMoveEnd() override;

    int itemPercent = 35;     // chance per piece of a random item, in percent; below 0: the game's own odds
    bool gentleRises = true;  // once rows rise at every dry lock, only every third lock raises one
    long locks = 0;
    long effects[18] = {};
    long itemsDealt[MapPoint::TYPE_COUNT] = {};

protected:
    using BlockBoard::BlockBoard;
};

class BoardDemo : public engine::Node, private PointMaker, private ControlTracking {
public:
    // The node has the board's frame size plus room for the tray on the right.
    static BoardDemo* create(std::uint64_t botSeed, int itemPercent = 35);
    ~BoardDemo() override;

    bool init() override;
    // The bot acts before the board steps (this update runs first).
    void update(float dt) override;

    DemoBoard* getBoard() const { return board_; }
    engine::Node* getEffectLayer() const { return effectLayer_; }
    BlockElement* getPiece() const { return piece_; }
    BlockElement* getTray() const { return tray_; }
    int gamesStarted() const { return games_; }
    // Called after each new board is made (tests hook their checks here).
    std::function<void(DemoBoard*)> onNewBoard;
    // Seconds a finished game stays on screen before a new one starts.
    float restartPause = 2.0f;
    // When false a finished game stays as it ended.
    bool restartGames = true;

    static constexpr float CANDY_INTERVAL = 0.12f;  // seconds between candies in the tray

private:
    BoardDemo(std::uint64_t botSeed, int itemPercent);
    MapPoint::Type randomType() override;
    bool isUserControlling() override { return holding_; }

    void newBoard();
    void runBot();
    void runTray(float dt);
    void planLanding();

    glimmora::Random bot_;
    int itemPercent_;
    DemoBoard* board_ = nullptr;           // child
    engine::Node* effectLayer_ = nullptr;  // child, over the board
    BlockElement* piece_ = nullptr;        // child of the board
    BlockElement* tray_ = nullptr;         // child
    bool holding_ = false;
    int targetCol_ = -1;
    int turns_ = 0;
    int lastDealt_ = -1;  // piecesDealt when the bot last chose a target
    float overTime_ = 0;  // seconds since the game ended
    float candyTime_ = 0;
    int heldLevel_ = 0;  // unlock level the demo last held a spawn for
    bool wasFirst_;      // GameConfig::IS_FIRST before the demo, given back when it goes
    int games_ = 0;
};
