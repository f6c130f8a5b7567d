// The board view's construction, frame step, spawn cycle and score.
#include "board_view/block_board.h"

#include <algorithm>

#include "base/random.h"
#include "board_view/block_element.h"
#include "engine/actions/actions.h"
#include "engine/render/scale9_sprite.h"
#include "engine/render/sprite.h"
#include "engine/render/texture_cache.h"
#include "engine/skeleton/skeleton_animation.h"
#include "model/game_config.h"

using engine::Vec2;

namespace {
constexpr float CELL = float(GameConfig::BLOCK_WIDTH);
constexpr float SNARE_FADE = 0.1f;  // seconds the magic ground overlays fade
}  // namespace

BlockBoard::BlockBoard(int rowCount, int colCount, PointMaker* pointMaker)
    : Board(rowCount, colCount), maker(pointMaker) {
    // One slot per cell, indexed [row][col], null where no sprite is drawn. Negative counts are
    // raised to 0 first, as converted to size_t they would become huge.
    grid.assign(std::size_t(std::max(rows, 0)),
                std::vector<engine::Sprite*>(std::size_t(std::max(cols, 0)), nullptr));
    nextElement = BlockElement::create(maker);
    // Our own reference, released in the destructor; spawnPiece copies from this piece for each
    // spawn.
    nextElement->retain();
    nextElement->unscheduleUpdate();
    if (GameConfig::IS_FIRST) {
        nextElement->setType(Element::Dot, MapPoint::BLOCK);
    } else {
        // Both ends are included, so nine types can come up. The draw is from the shared source,
        // so it moves the seeded stream on by one piece.
        nextElement->setType(static_cast<Element::Type>(glimmora::randInt(0, 8)), MapPoint::BLOCK);
    }
}

BlockBoard::~BlockBoard() {
    for (engine::Sprite* s : spritePool) s->release();
    if (nextElement) nextElement->release();
}

// The board comes back autoreleased: add it to a parent or retain it, or it goes when the pool is
// drained.
BlockBoard* BlockBoard::create(int rowCount, int colCount, PointMaker* pointMaker) {
    auto* board = new BlockBoard(rowCount, colCount, pointMaker);
    board->init();
    board->autorelease();
    return board;
}

bool BlockBoard::init() {
    const bool ok = ClippingRectangleNode::init();
    const engine::Size size(float(cols) * CELL, float(rows) * CELL);
    setContentSize(size);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setClippingEnabled(true);
    // The frame below is 30 larger than the cells and centred, so it reaches 15 past them on each
    // side. This region cuts it to 7 on the left, bottom and top, but leaves the right side whole,
    // as it allows 23 there.
    setClippingRegion(engine::Rect(-7, -7, size.width + 30, size.height + 14));

    background = engine::Scale9Sprite::create("textures/new ui/board1.png", engine::Rect(40, 40, 40, 40));
    // If the picture can't be made into a sprite, an empty one takes its place so that the calls
    // below still have an object.
    if (!background) background = engine::Scale9Sprite::create();
    background->setContentSize(engine::Size(size.width + 30, size.height + 30));
    background->setAnchorPoint(Vec2(0.5f, 0.5f));
    background->setPosition(size.width / 2, size.height / 2);
    addChild(background);

    // Filled row by row: the overlay of a cell is at row * cols + col. With 10 columns, row 2,
    // column 3 is entry 23.
    snareSprites.reserve(std::size_t(std::max(rows * cols, 0)));
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < cols; ++col) {
            engine::Sprite* overlay = engine::Sprite::create();
            overlay->setTexture("textures/brick_snare.png");
            const float w = overlay->getContentSize().width;
            // A picture without width would make the scale a division by zero.
            if (w > 0) overlay->setScale(CELL / w);
            addChild(overlay);
            overlay->setVisible(false);
            overlay->setPosition(centre(row, col) + Vec2(2, 2));
            snareSprites.push_back(overlay);
        }
    }

    ghostElement = BlockElement::create(maker);
    addChild(ghostElement);
    ghostElement->setVisible(false);  // shown while the preview is on and a piece falls

    scheduleUpdate();
    preloadCells();

    cloud = engine::SkeletonAnimation::createWithJsonFile("spine/Cloud.json", "spine/Cloud.atlas", 1);
    cloud->setScale(0.5f);
    cloud->setTimeScale(1);
    cloud->setAnimation(0, "animation", true);
    cloud->setCompleteListener([](engine::TrackEntry*) {});
    cloud->setName("c");
    addChild(cloud, 1);
    // The skeleton data may be null, and then the width counts as 0. At scale 0.5, half the raw
    // width is the full drawn width, so the cloud is set that far left of the board's edge.
    const float cloudWidth = cloud->getSkeletonData() ? cloud->getSkeletonData()->width : 0;
    cloud->setPositionX(-cloudWidth * 0.5f);
    return ok;
}

// Every cell picture is loaded and the pool holds a sprite per cell before
// the first piece lands, so play itself loads and makes none.
void BlockBoard::preloadCells() {
    static const char* const pictures[] = {"block_yellow", "block_cyan",     "block_orange",  "block_pink",
                                           "block_green",  "block_purple",   "item_bomb",     "item_left",
                                           "item_down",    "item_down5",     "item_speed",    "item_thung",
                                           "item_laze",    "item_lazengang", "item_mushroom", "item_socola",
                                           "item_ghost",   "item_snare",     "snare",         "tray_jelly"};
    for (const char* name : pictures)
        engine::TextureCache::getInstance()->addImage(std::string("textures/") + name + ".png");
    if (GameConfig::COLOUR_BLIND)  // the six block colours come first
        for (int i = 0; i < 6; ++i)
            engine::TextureCache::getInstance()->addImage(
                BlockElement::markedPicture(std::string("textures/") + pictures[i] + ".png"));
    const std::size_t cells = std::size_t(std::max(rows * cols, 0));
    spritePool.reserve(cells);
    // The pool holds a reference of its own to each sprite, given back in the destructor. The loop
    // only tops up, so a second call would add nothing to a full pool.
    while (spritePool.size() < cells) {
        engine::Sprite* sprite = engine::Sprite::create();
        sprite->retain();
        spritePool.push_back(sprite);
    }
}

Vec2 BlockBoard::centre(int row, int col) {
    return Vec2(float((double(col) + 0.5) * GameConfig::BLOCK_WIDTH),
                float((double(row) + 0.5) * GameConfig::BLOCK_HEIGHT));
}

// Relies on the centred anchor set in init and on a board that is neither scaled nor turned. For a
// 400 by 800 board at (300, 500), board point (0, 0) becomes (100, 100).
Vec2 BlockBoard::toParent(Vec2 boardPoint) const {
    const engine::Size& size = getContentSize();
    return boardPoint + getPosition() - Vec2(size.width / 2, size.height / 2);
}

engine::Node* BlockBoard::effectParent() { return effectLayer ? effectLayer : this; }

// Size, anchor and position match the board's, so board coordinates hold in the layer unchanged,
// yet the board's clipping does not cut it. The position is copied once: place the board first,
// and move the layer along if the board moves. The parent owns the layer; only a plain pointer is
// kept here.
engine::Node* BlockBoard::addEffectLayer(engine::Node* parent, int z) {
    engine::Node* layer = engine::Node::create();
    layer->setContentSize(getContentSize());
    layer->setAnchorPoint(Vec2(0.5f, 0.5f));
    layer->setPosition(getPosition());
    parent->addChild(layer, z);
    effectLayer = layer;
    return layer;
}

// Null when there is no current element or it is not a BlockElement, so callers test the result.
BlockElement* BlockBoard::currentPiece() const { return dynamic_cast<BlockElement*>(currentElement); }

int BlockBoard::gridSpriteCount() const {
    int n = 0;
    for (const auto& row : grid)
        for (const engine::Sprite* s : row) n += s != nullptr;
    return n;
}

// ---- frame step

void BlockBoard::update(float dt) {
    ClippingRectangleNode::update(dt);
    if (!enable) return;
    if (ghostOn) ghostTime += dt;
    if (snareOn) snareTime += dt;
    Board::step(dt);
    // A blocked spawn must not be probed: probing writes the piece over the cells it overlaps.
    if (state == FALLING && ghostOn && !gameOver) followGhost();
    if (state == HELD && releaseHold) state = FALLING;
    // Tested after the step, so a step that leaves the board IDLE already counts its dt towards
    // the rest before the next spawn.
    if (state == IDLE) spawnPiece(dt);
    // The piece's own update may come before this one in the frame.
    placePiece();
}

void BlockBoard::placePiece() {
    BlockElement* piece = currentPiece();
    // x and y count cells of this board, so a piece that sits under another node is not moved.
    if (piece && piece->getParent() == this)
        piece->setPosition(float(piece->x) * CELL, float(piece->y) * CELL);
    if (ghostElement && ghostElement->isVisible())
        ghostElement->setPosition(float(ghostElement->x) * CELL, float(ghostElement->y) * CELL);
}

bool BlockBoard::movePiece(int dx, int dy) {
    const bool moved = moveCurrentElement(dx, dy);
    // Placed at once, so the picture does not wait for the next update.
    if (moved) placePiece();
    return moved;
}

void BlockBoard::rotatePiece() {
    rotateCurrentElement();
    placePiece();
}

void BlockBoard::rotatePieceClockwise() {
    rotateCurrentElementClockwise();
    placePiece();
}

void BlockBoard::followGhost() {
    BlockElement* piece = currentPiece();
    if (!piece || !ghostElement) return;
    if (!ghostElement->isVisible()) ghostElement->setVisible(true);
    ghostElement->x = piece->x;
    ghostElement->y = piece->y;
    // The shape has to be current before the preview is lowered, as the piece may have turned
    // since the last frame.
    ghostElement->ghostCopy(piece);
    int lowest = 0;
    // The probe fails at the latest below row 0, so this ends.
    for (int d = -1; moveGhost(currentElement, 0, d); --d) lowest = d;
    if (lowest < 0) ghostElement->y += lowest;
    ghostElement->setPosition(float(ghostElement->x) * CELL, float(ghostElement->y) * CELL);
}

void BlockBoard::spawnPiece(float dt) {
    // Called on each idle frame, before the rest is over, and not just once per piece.
    if (targetCallback) targetCallback(score);
    spawnTime += dt;
    // spawnTime keeps growing while holdSpawn is set, so once that is cleared the piece comes
    // without a further rest if the time is already up.
    if (spawnTime < SPAWN_REST || holdSpawn) return;
    if (checkMapClear() && mapClearCallback) mapClearCallback();

    quickDownUsed = false;
    quickDownBonus = true;
    rowsFallen = 0;
    ++piecesDealt;
    spawnTime = 0;

    // Holds one spawn only: the piece is dealt and shown but stays HELD until update sees
    // releaseHold. That flag is cleared after the callback, so a release set inside the callback
    // does not count.
    if (holdNextSpawn) {
        holdNextSpawn = false;
        state = HELD;
        if (unlockCallback) unlockCallback();
        releaseHold = false;
    } else {
        state = FALLING;
    }
    // Done before the piece is placed and tested, so the blocked-spawn test below sees the board
    // as the rise left it.
    if (riseWarning && rowUpBag) generateRowUp();

    BlockElement* piece = currentPiece();
    if (piece) {
        piece->copy(nextElement);
        // Whole-number division: 10 columns give column 5. With 20 rows, a piece of height 2
        // starts at row 18, its top level with the board's.
        piece->x = cols / 2;
        piece->y = rows - piece->height;
    }

    // update has already added this frame's dt; adding it again looks one frame ahead. As the
    // limit is tested here, at a spawn, time that runs out in mid-fall does not end the preview
    // for that piece.
    if (ghostOn && ghostTime + dt < GameConfig::TIME_GHOST_APPEAR) {
        if (piece && ghostElement) {
            ghostElement->x = piece->x;
            ghostElement->y = piece->y;
        }
    } else {
        ghostOn = false;
        ghostTime = 0;
    }

    if (snareOn && snareTime + dt >= GameConfig::TIME_GHOST_APPEAR) {
        snareOn = false;
        snareTime = 0;
        for (engine::Sprite* overlay : snareSprites) {
            // An action still running on the overlay could work against the fade, so it is stopped
            // first. Hide follows the fade because a fade alone leaves the node visible at opacity
            // 0.
            overlay->stopAllActions();
            overlay->runAction(
                engine::Sequence::create(engine::FadeOut::create(SNARE_FADE), engine::Hide::create()));
        }
    }

    if (currentElement) {
        // A cell outside the grid blocks the spawn as an occupied one does.
        for (const MapPoint& p : currentElement->points) {
            const int row = currentElement->cellRow(p), col = currentElement->cellCol(p);
            // check comes first: it guards the indexing of cellData.
            if (!check(row, col) || cellData[row][col].type != MapPoint::NONE) {
                gameOver = true;
                break;
            }
        }
    }

    if (piece) {
        // The piece object is reused from spawn to spawn, so it usually has a parent already.
        // Under the board it is reordered; under another node only its z changes, and it is not
        // taken away from there.
        if (!piece->getParent())
            addChild(piece, SPAWN_Z);
        else if (piece->getParent() == this)
            reorderChild(piece, SPAWN_Z);
        else
            piece->setLocalZOrder(SPAWN_Z);
        piece->setVisible(true);
        piece->setPosition(float(piece->x) * CELL, float(piece->y) * CELL);
        piece->setCascadeOpacityEnabled(true);
        // The last blink must stop before the opacity is reset, or it would go on changing it
        // beside the new one. One blink lasts two seconds: down to 100 in the first, back to 255
        // in the second.
        piece->stopAllActions();
        piece->setOpacity(255);
        engine::Action* blink = engine::RepeatForever::create(
            engine::Sequence::create(engine::FadeTo::create(1, 100), engine::FadeTo::create(1, 255)));
        blink->setTag(BlockElement::blinkTag());
        piece->runAction(blink);
    }

    // Comes last because the falling piece was copied from nextElement above.
    createNextElement();
}

// ---- score

Vec2 BlockBoard::rowsPoint(int count, double rowSum) const {
    const double bx = (double(cols) * 0.5 + 0.5) * GameConfig::BLOCK_WIDTH;
    // The mean row, moved up to its middle. Rows 2 and 3 sum to 5, so 5 / 2 + 0.5 = 3 cells up,
    // the edge the two rows share. count must not be 0; both callers return before that.
    const double by = (rowSum / double(count) + 0.5) * GameConfig::BLOCK_HEIGHT;
    return toParent(Vec2(float(bx), float(by)));
}

void BlockBoard::addRowDelay(int count, int rowSum) {
    if (count < 1) return;  // no rows: no centre to report
    const Vec2 at = rowsPoint(count, double(rowSum));
    if (rowCallback) rowCallback(count, ScreenPoint{at.x, at.y});
}

void BlockBoard::removeRow(int count, float rowSum) {
    if (count < 1) return;
    rowsRemoved_ += count;
    // One to three rows give 1, 3 and 5 points; from four on it is count + 5, so four give 9.
    const int points = count == 1 ? 1 : count == 2 ? 3 : count == 3 ? 5 : count + 5;
    const Vec2 at = rowsPoint(count, double(rowSum));
    addScore(points, at, SCORE_NORMAL);
    // The combo is a separate award at the same point, with its own callback and its own delay.
    if (comboTime >= 0 && comboCount > 0) addScore(comboCount, at, SCORE_COMBO);
}

void BlockBoard::addScore(int points, Vec2 position, TypeScore kind) {
    // The delayed action finds its entry by id because positions in pending_ shift as earlier
    // awards are erased. The callback at the end runs at once, so the points are reported before
    // the score holds them.
    const int id = nextPendingId_++;
    pending_.push_back({id, points});
    runAction(engine::Sequence::create(
        engine::DelayTime::create(SCORE_DELAY), engine::CallFunc::create([this, id] {
            auto it = std::find_if(pending_.begin(), pending_.end(),
                                   [id](const PendingScore& p) { return p.id == id; });
            if (it == pending_.end()) return;  // already added by flushPendingScore
            const int award = it->points;
            // Erased before it is applied, so a flush made from a callback in applyScore can't
            // count it twice.
            pending_.erase(it);
            applyScore(award);
        })));
    if (scoreCallback) scoreCallback(points, position, kind);
}

void BlockBoard::applyScore(int points) {
    // Runs before the addition, so it sees the old score and the points about to be added.
    checkUnlockItem(points);
    score += points;
    if (jellyCallBack) jellyCallBack();
}

void BlockBoard::flushPendingScore() {
    std::vector<PendingScore> waiting;
    // The list is emptied first, so an award made by a callback during the loop goes into pending_
    // and keeps its own delay. The actions already running find their ids gone and do nothing.
    waiting.swap(pending_);
    for (const PendingScore& p : waiting) applyScore(p.points);
}

int BlockBoard::pendingScore() const {
    int sum = 0;
    for (const PendingScore& p : pending_) sum += p.points;
    return sum;
}

// ---- drawn cells

void BlockBoard::replaceCellSprite(int row, int col, engine::Sprite* sprite) {
    if (!check(row, col)) return;
    // A sprite still in the slot would be left on the board for ever.
    if (engine::Sprite* old = grid[row][col]; old && old != sprite) recycleSprite(old);
    grid[row][col] = sprite;
}

bool BlockBoard::isPooled(const engine::Sprite* sprite) const {
    // Compares pointers one by one, so the cost grows with the number of cells.
    return std::find(spritePool.begin(), spritePool.end(), sprite) != spritePool.end();
}
