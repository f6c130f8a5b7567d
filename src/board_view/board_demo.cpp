#include "board_view/board_demo.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "board_view/block_element.h"
#include "engine/actions/actions.h"
#include "model/game_config.h"

using engine::Vec2;

namespace {

constexpr int ROWS = 20;
constexpr int COLS = 10;
constexpr float CELL = float(GameConfig::BLOCK_WIDTH);
constexpr float MARGIN = 24;       // around the board's frame
constexpr float TRAY_WIDTH = 260;  // room on the right for the tray
constexpr float HOLD_TIME = 0.8f;  // seconds the demo holds a spawn for an unlock

// Every item a piece can carry (bricks are border cells, never dealt).
const MapPoint::Type ITEMS[] = {MapPoint::ITEM_BOMB,        MapPoint::ITEM_LEFT,      MapPoint::ITEM_RIGHT,
                                MapPoint::ITEM_UP,          MapPoint::ITEM_DOWN,      MapPoint::ITEM_SPEED,
                                MapPoint::ITEM_RANDOM_HOLE, MapPoint::ITEM_LAZER,     MapPoint::ITEM_MUSHROOM,
                                MapPoint::ITEM_CHOCOLATE,   MapPoint::ITEM_LAZER_ROW, MapPoint::ITEM_DOWN5,
                                MapPoint::ITEM_GHOST,       MapPoint::ITEM_SNARE};

}  // namespace

// ---- DemoBoard

DemoBoard* DemoBoard::create(int rowCount, int colCount, PointMaker* pointMaker) {
    auto* board = new DemoBoard(rowCount, colCount, pointMaker);
    board->init();
    board->autorelease();
    return board;
}

void DemoBoard::randomNextElement(MapPoint::Type& item) {
    if (itemPercent < 0) return BlockBoard::randomNextElement(item);
    if (glimmora::randInt(0, 99) >= itemPercent) return;
    item = ITEMS[glimmora::randInt(0, int(std::size(ITEMS)) - 1)];
}

void DemoBoard::createEffect(const Board::EffectData& effect) {
    if (effect.kind >= 0 && effect.kind < 18) ++effects[effect.kind];
    BlockBoard::createEffect(effect);
}

void DemoBoard::onMoveEnd() {
    ++locks;
    // The row check comes next and then the countdown falls: a row would
    // rise at every dry lock from here on. The demo lets one in three through.
    if (gentleRises && riseCountdown == 0 && locks % 3 != 0) riseCountdown = 1;
    if (currentElement) {
        for (const MapPoint& p : currentElement->points)
            if (p.type >= 0 && p.type < MapPoint::TYPE_COUNT) ++itemsDealt[p.type];
    }
    BlockBoard::onMoveEnd();
}

// ---- BoardDemo

BoardDemo::BoardDemo(std::uint64_t botSeed, int itemPercent)
    : bot_(botSeed), itemPercent_(itemPercent), wasFirst_(GameConfig::IS_FIRST) {}

BoardDemo::~BoardDemo() { GameConfig::IS_FIRST = wasFirst_; }

BoardDemo* BoardDemo::create(std::uint64_t botSeed, int itemPercent) {
    auto* demo = new BoardDemo(botSeed, itemPercent);
    demo->init();
    demo->autorelease();
    return demo;
}

bool BoardDemo::init() {
    const bool ok = Node::init();
    setContentSize(engine::Size(COLS * CELL + 2 * MARGIN + TRAY_WIDTH, ROWS * CELL + 2 * MARGIN));
    setAnchorPoint(Vec2(0.5f, 0.5f));
    scheduleUpdateWithPriority(-1);
    newBoard();
    return ok;
}

MapPoint::Type BoardDemo::randomType() {
    return static_cast<MapPoint::Type>(bot_.randInt(MapPoint::BLOCK, MapPoint::ITEM_SNARE));
}

void BoardDemo::newBoard() {
    if (board_) {
        board_->flushPendingScore();
        board_->removeFromParent();
        effectLayer_->removeFromParent();
        tray_->removeFromParent();
    }
    // The demo is never the first game: the guided first game has no gravity.
    GameConfig::IS_FIRST = false;
    ++games_;
    targetCol_ = -1;
    lastDealt_ = -1;
    overTime_ = 0;
    candyTime_ = 0;

    board_ = DemoBoard::create(ROWS, COLS, this);
    board_->itemPercent = itemPercent_;
    board_->setControlTracking(this);
    board_->setSpringCallBack([] { return 0.5f; });
    board_->setPosition(MARGIN + COLS * CELL / 2, MARGIN + ROWS * CELL / 2);
    addChild(board_);

    effectLayer_ = board_->addEffectLayer(this, 5);

    // The first piece is dealt here; the following ones come through the spawn cycle.
    piece_ = BlockElement::create(this);
    piece_->setType(static_cast<Element::Type>(glimmora::randInt(0, 6)), MapPoint::BLOCK);
    piece_->x = COLS / 2;
    piece_->y = ROWS - piece_->height;
    if (board_->ghostPiece()) {
        board_->ghostPiece()->x = piece_->x;
        board_->ghostPiece()->y = piece_->y;
    }
    board_->setCurrentElement(piece_);
    board_->addChild(piece_, BlockBoard::SPAWN_Z);
    piece_->setPosition(float(piece_->x) * CELL, float(piece_->y) * CELL);
    board_->active();
    heldLevel_ = board_->unlockLevel;

    // An unlock holds the next spawn for a moment, as the goal presentation would.
    board_->setUnlockCallback([this] {
        DemoBoard* held = board_;
        runAction(engine::Sequence::create(engine::DelayTime::create(HOLD_TIME),
                                           engine::CallFunc::create([this, held] {
                                               if (board_ == held) held->releaseHold = true;
                                           })));
    });

    tray_ = BlockElement::create(this);
    tray_->unscheduleUpdate();
    tray_->makeCandy(board_->nextPiece(), true);
    board_->holdSpawns(true);
    board_->nextPiece()->shapeChanged = false;
    tray_->setPosition(MARGIN * 2 + COLS * CELL + 2 * CELL, ROWS * CELL - 3 * CELL);
    addChild(tray_, 2);
    tray_->trayAppear();

    if (onNewBoard) onNewBoard(board_);
}

void BoardDemo::update(float dt) {
    Node::update(dt);
    if (board_->gameOver) {
        board_->setEnable(false);
        overTime_ += dt;
        if (restartGames && overTime_ >= restartPause) newBoard();
        return;
    }
    if (!board_->isEnable()) return;
    runTray(dt);
    // A newly reached rung holds the next spawn, as a new goal does in play.
    if (board_->unlockLevel > heldLevel_) {
        heldLevel_ = board_->unlockLevel;
        board_->holdNextSpawn = true;
    }
    runBot();
}

// The tray of the play scene in small: a new next piece empties the tray and
// holds the spawn; when the moulds are up a candy falls into each in turn.
void BoardDemo::runTray(float dt) {
    BlockElement* next = board_->nextPiece();
    if (next->shapeChanged) {
        board_->holdSpawns(true);
        tray_->makeCandy(next, false);
        next->shapeChanged = false;
        candyTime_ = 0;
    }
    if (!board_->spawnsHeld() || !tray_->trayReady) return;
    candyTime_ += dt;
    if (candyTime_ < CANDY_INTERVAL) return;
    candyTime_ = 0;
    tray_->fillCandy();
    if (++tray_->candyIndex >= int(tray_->points.size())) {
        tray_->trayReady = false;
        tray_->candyIndex = 0;
        board_->holdSpawns(false);
    }
}

// Picks the turn and column of the best landing: full rows count for it,
// height, holes and bumps against it. Fills targetCol_ and turns_.
void BoardDemo::planLanding() {
    const int rows = board_->rows, cols = board_->cols;
    // Occupancy without the falling piece's own cells.
    std::vector<char> filled(std::size_t(rows * cols), 0);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            filled[std::size_t(r * cols + c)] = board_->cellData[r][c].type != MapPoint::NONE;
    for (const MapPoint& p : piece_->points) {
        const int r = piece_->cellRow(p), c = piece_->cellCol(p);
        if (board_->check(r, c)) filled[std::size_t(r * cols + c)] = 0;
    }
    auto at = [&](const std::vector<char>& g, int r, int c) { return g[std::size_t(r * cols + c)] != 0; };

    double best = -1e18;
    targetCol_ = piece_->x;
    turns_ = 0;
    for (int turn = 0; turn < (piece_->rotatable ? 4 : 1); ++turn) {
        const std::vector<MapPoint> shape = Element::rotatedPoints(piece_->points, 90 * turn);
        int minX = cols, maxX = -cols;
        for (const MapPoint& p : shape) {
            minX = std::min(minX, roundOffset(p.x));
            maxX = std::max(maxX, roundOffset(p.x));
        }
        for (int x = -minX; x + maxX < cols; ++x) {
            auto fits = [&](int y) {
                for (const MapPoint& p : shape) {
                    const int r = y + roundOffset(p.y), c = x + roundOffset(p.x);
                    if (r < 0 || c < 0 || c >= cols) return false;
                    if (r < rows && at(filled, r, c)) return false;
                }
                return true;
            };
            int y = rows - 1;
            if (!fits(y)) continue;
            while (fits(y - 1)) --y;
            std::vector<char> g = filled;
            bool inside = true;
            for (const MapPoint& p : shape) {
                const int r = y + roundOffset(p.y), c = x + roundOffset(p.x);
                if (r >= rows)
                    inside = false;
                else
                    g[std::size_t(r * cols + c)] = 1;
            }
            int lines = 0, holes = 0, height = 0, bumps = 0, last = -1;
            for (int r = 0; r < rows; ++r) {
                bool full = true;
                for (int c = 0; c < cols && full; ++c) full = at(g, r, c);
                lines += full;
            }
            for (int c = 0; c < cols; ++c) {
                int top = 0;
                for (int r = rows - 1; r >= 0; --r)
                    if (at(g, r, c)) {
                        top = r + 1;
                        break;
                    }
                for (int r = 0; r < top; ++r) holes += !at(g, r, c);
                height += top;
                if (last >= 0) bumps += std::abs(top - last);
                last = top;
            }
            const double score = 0.76 * lines - 0.51 * height - 0.36 * holes - 0.18 * bumps -
                                 (inside ? 0 : 100) + bot_.randReal(0, 0.01);
            if (score > best) {
                best = score;
                targetCol_ = x;
                turns_ = turn;
            }
        }
    }
}

// Steers the piece toward its lowest landing most of the time, turns it now and
// then and drops it once there; stray taps keep every path in play.
void BoardDemo::runBot() {
    if (board_->state != Board::FALLING) return;
    if (targetCol_ < 0 || lastDealt_ != board_->piecesDealt) {
        lastDealt_ = board_->piecesDealt;
        if (bot_.randInt(0, 99) < 90) {
            planLanding();
        } else {
            targetCol_ = bot_.randInt(0, board_->cols - 1);
            turns_ = bot_.randInt(0, 3);
        }
    }
    const int roll = bot_.randInt(0, 99);
    if (roll < 2) {
        board_->moveCurrentElement(bot_.randInt(0, 1) ? 1 : -1, 0);
    } else if (roll < 30) {
        if (turns_ > 0) {
            board_->rotateCurrentElement();
            --turns_;
        } else if (piece_->x < targetCol_) {
            if (!board_->moveCurrentElement(1, 0)) targetCol_ = piece_->x;
        } else if (piece_->x > targetCol_) {
            if (!board_->moveCurrentElement(-1, 0)) targetCol_ = piece_->x;
        } else if (bot_.randInt(0, 1) == 0) {
            while (board_->moveCurrentElement(0, -1)) {
            }
        } else {
            board_->moveCurrentElement(0, -1);
        }
    }
    if (bot_.randInt(0, 99) < 8) holding_ = !holding_;
}
