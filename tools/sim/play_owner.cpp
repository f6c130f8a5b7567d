/*
 * Plays the Board model with no screen, one frame() at a time. Each frame lets the bot press,
 * steps the model, applies the grid changes whose delay has run out, spawns a piece when the wait
 * is over, and then checks the result. The overrides are the model's way back in: they queue or
 * apply what effects ask for, count events and add score. The first failed check is kept in
 * failure_ and, like gameOver, stops later frames. The bot draws from botRandom_, while pieces and
 * items come from the shared source.
 */
#include "play_owner.h"

#include <algorithm>
#include <set>
#include <sstream>

#include "model/row_up.h"

namespace {
constexpr float SPAWN_WAIT = 0.3f;        // seconds at rest before the next piece
constexpr float HOLE_FLIGHT = 0.12f;      // a hole projectile's flight after its delay
constexpr float CHOCOLATE_FLIGHT = 1.0f;  // arc up, arc down, swell
}  // namespace

PlayOwner::PlayOwner(std::uint64_t botSeed, int rows, int cols)
    : Board(rows, cols), botRandom_(botSeed), current_(this), next_(this) {
    setControlTracking(this);
    setSpringCallBack([] { return 0.5f; });
    next_.setType(static_cast<Element::Type>(glimmora::randInt(0, 8)), MapPoint::BLOCK);
    setCurrentElement(&current_);
    state = IDLE;  // the first piece comes through the normal spawn
    generateRowUp();
}

MapPoint::Type PlayOwner::randomType() {
    return static_cast<MapPoint::Type>(glimmora::randInt(MapPoint::BLOCK, MapPoint::ITEM_SNARE));
}

// Pending changes are applied before the spawn, so a cell that fills or empties in this frame
// already counts when spawn() looks for full rows and blocked cells. After gameOver or a failure
// the call does nothing.
void PlayOwner::frame(float dt) {
    if (gameOver || !failure_.empty()) return;
    ++stats_.frames;
    bot(dt);
    step(dt);
    runPending(dt);
    // The count starts at 30 in spawn(), which runs later in the frame, so the piece is let go on
    // the 30th frame after it at the latest.
    if (state == HELD && --heldFrames_ <= 0) releaseHold = true;
    if (state == HELD && releaseHold) state = FALLING;
    if (state == IDLE) {
        spawnTime_ += dt;
        if (spawnTime_ >= SPAWN_WAIT) spawn();
    }
    checkInvariants();
}

// Steers the piece toward a low column (most of the time), turns it now and
// then, and drops it once there; random taps keep every path in play.
void PlayOwner::bot(float dt) {
    if (state != FALLING) return;
    // spawn() sets -1, so the plan is made once, on a piece's first FALLING frame here.
    if (targetCol_ < 0) {
        // A column's height is its topmost filled row plus one, so cells in rows 0 and 3 give 4
        // and gaps do not count. The piece's own cells are left out because the model writes them
        // into the grid.
        std::vector<int> heights(cols, 0);
        for (int c = 0; c < cols; ++c) {
            for (int r = rows - 1; r >= 0; --r) {
                bool own = false;
                for (const MapPoint& p : current_.points)
                    own = own || (current_.cellRow(p) == r && current_.cellCol(p) == c);
                if (!own && cellData[r][c].type != MapPoint::NONE) {
                    heights[c] = r + 1;
                    break;
                }
            }
        }
        const int lowest = *std::min_element(heights.begin(), heights.end());
        std::vector<int> low;
        for (int c = 0; c < cols; ++c)
            if (heights[c] == lowest) low.push_back(c);
        targetCol_ = botRandom_.randInt(0, 99) < 75
                         ? low[botRandom_.randInt(0, static_cast<int>(low.size()) - 1)]
                         : botRandom_.randInt(0, cols - 1);
        turns_ = botRandom_.randInt(0, 3);
    }
    // Per frame, 0 to 2 is a stray tap (3%), 3 to 24 a planned step (22%), and the rest does
    // nothing.
    const int roll = botRandom_.randInt(0, 99);
    if (roll < 3) {
        moveCurrentElement(botRandom_.randInt(0, 1) ? 1 : -1, 0);  // a stray tap
    } else if (roll < 25) {
        if (turns_ > 0) {
            rotateCurrentElement();
            --turns_;
        } else if (current_.x < targetCol_) {
            // A blocked step makes the present column the target, so the piece goes on to drop
            // instead of pushing at a wall.
            if (!moveCurrentElement(1, 0)) targetCol_ = current_.x;
        } else if (current_.x > targetCol_) {
            if (!moveCurrentElement(-1, 0)) targetCol_ = current_.x;
        } else if (botRandom_.randInt(0, 3) == 0) {
            while (moveCurrentElement(0, -1)) {  // quick drop
            }
        } else {
            moveCurrentElement(0, -1);
        }
    }
    if (botRandom_.randInt(0, 99) < 10) holding_ = !holding_;
}

void PlayOwner::spawn() {
    std::string full;
    for (int r = 0; r < rows && full.empty(); ++r) {
        bool isFull = true;
        for (int c = 0; c < cols && isFull; ++c) isFull = cellData[r][c].type != MapPoint::NONE;
        if (isFull) full = "full row " + std::to_string(r) + " left at spawn";
    }
    if (!full.empty()) return fail(full);
    spawnTime_ = 0;
    quickDownUsed = false;
    quickDownBonus = true;
    rowsFallen = 0;
    ++piecesDealt;
    ++stats_.spawns;
    // Now and then the play screen holds the board for an unlock presentation.
    if (botRandom_.randInt(0, 99) < 2) holdNextSpawn = true;
    if (holdNextSpawn) {
        holdNextSpawn = false;
        state = HELD;
        releaseHold = false;
        heldFrames_ = 30;
    } else {
        state = FALLING;
    }
    if (riseWarning && rowUpBag) generateRowUp();
    current_.setType(next_.type, MapPoint::BLOCK);
    current_.setPoints(next_.points);
    current_.x = cols / 2;
    // Needs the new type's height, so it follows setType(): a height of 2 on a 20-row board puts y
    // at 18.
    current_.y = rows - current_.height;
    // The piece is not in the grid yet, so checkInvariants() must not expect its cells there until
    // they have been seen once.
    pieceWritten_ = false;
    targetCol_ = -1;
    for (const MapPoint& p : current_.points) {
        const int r = current_.cellRow(p), c = current_.cellCol(p);
        if (!check(r, c) || cellData[r][c].type != MapPoint::NONE) {
            gameOver = true;
            break;
        }
    }
    createNext();
}

void PlayOwner::createNext() {
    MapPoint::Type item = MapPoint::BLOCK;
    if (glimmora::randInt(0, 99) < itemPercent) {
        item = static_cast<MapPoint::Type>(glimmora::randInt(MapPoint::ITEM_BOMB, MapPoint::ITEM_SNARE));
        // A BRICK drawn as the item falls back to a plain BLOCK, so fewer pieces may carry an item
        // than itemPercent says.
        if (item == MapPoint::BRICK) item = MapPoint::BLOCK;
    }
    next_.setType(static_cast<Element::Type>(glimmora::randInt(0, 8)), item);
}

void PlayOwner::runPending(float dt) {
    for (size_t i = 0; i < pending_.size();) {
        pending_[i].left -= dt;
        if (pending_[i].left > 0) {
            ++i;
            continue;
        }
        // Copied and erased before it is applied, so a callback that adds to pending_ cannot upset
        // it; i stays, as the next entry has moved into this place.
        const Pending p = pending_[i];
        pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(i));
        if (!check(p.row, p.col)) continue;
        if (p.kind == EffectData::EFFECT_HOLE) {
            // onClear() fails on a filled cell, so the clear comes first.
            cellData[p.row][p.col].clear();
            onClear(p.row, p.col);
        } else if (p.kind == EffectData::EFFECT_CHOCOLATE) {
            fill(p.row, p.col, MapPoint::BLOCK, "textures/item_socola.png", true, FORM_COLOR::FORM_1);
        }
    }
}

void PlayOwner::onMoveEnd() {
    ++stats_.locks;
    for (const MapPoint& p : current_.points) {
        if (!check(current_.cellRow(p), current_.cellCol(p))) {
            gameOver = true;
            return;
        }
    }
}

void PlayOwner::onClear(int row, int col) {
    if (!check(row, col))
        fail("onClear outside the grid");
    else if (cellData[row][col].type != MapPoint::NONE)
        fail("onClear on a cell that is not empty");
}

void PlayOwner::onDrop(int fromRow, int fromCol, int toRow, int toCol, Board::DropType type, float delay) {
    if (!check(fromRow, fromCol) || !check(toRow, toCol)) fail("onDrop outside the grid");
    if (type == DROP_RISE && toRow == fromRow + 1) ++stats_.rises;
}

void PlayOwner::createEffect(const Board::EffectData& e) {
    if (e.kind >= 0 && e.kind < 18) ++stats_.effects[e.kind];
    switch (e.kind) {
        case EffectData::EFFECT_HOLE:
            // A hole with a delay of 0.2 is due after 0.32 s. The cell is tested only now;
            // runPending() clears it whatever it holds by then.
            if (check(e.row, e.col) && cellData[e.row][e.col].type != MapPoint::NONE)
                pending_.push_back({e.delay + HOLE_FLIGHT, e.kind, e.row, e.col});
            break;
        case EffectData::EFFECT_BRICK_BUILD:
            fill(e.row, e.col, MapPoint::BRICK, "", true, FORM_COLOR::FORM_1);
            break;
        case EffectData::EFFECT_CHOCOLATE:
            pending_.push_back({CHOCOLATE_FLIGHT, e.kind, e.toRow, e.toCol});
            break;
        default:
            break;
    }
}

void PlayOwner::removeRow(int count, float rowSum) {
    if (count < 1) return;
    stats_.rowsCleared += count;
    // One to five rows give 1, 3, 5, 9 and 10 points; a running combo then adds comboCount.
    score += count == 1 ? 1 : count == 2 ? 3 : count == 3 ? 5 : count + 5;
    if (comboTime >= 0 && comboCount > 0) score += comboCount;
}

void PlayOwner::fail(const std::string& what) {
    if (!failure_.empty()) return;
    std::ostringstream out;
    out << what << " (frame " << stats_.frames << ", state " << state << ")";
    failure_ = out.str();
}

void PlayOwner::checkInvariants() {
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            const MapPointData& d = cellData[r][c];
            if (d.type < 0 || d.type >= MapPoint::TYPE_COUNT) return fail("cell type out of range");
            // Only while a Dot is falling may a cell keep a coveredType; at other times it must be
            // 0.
            const bool dotFalling = state == FALLING && current_.type == Element::Dot;
            if (d.coveredType != 0 && !dotFalling) return fail("covered type left behind");
        }
    }
    if (state == FALLING && !gameOver) {
        // The piece is written in once the model has first moved or tested it.
        int written = 0, inside = 0;
        for (const MapPoint& p : current_.points) {
            const int r = current_.cellRow(p), c = current_.cellCol(p);
            if (!check(r, c)) continue;
            ++inside;
            written += cellData[r][c].type == p.type;
        }
        // Cells outside the grid are not counted: with 3 of 4 inside, 3 must match. After the
        // first full match, a mismatch is a fault.
        if (written == inside && inside > 0)
            pieceWritten_ = true;
        else if (pieceWritten_)
            return fail("piece cells not where the piece is");
    }
    std::set<const void*> seen;
    for (const RowUp* row : *rowUpBag) {
        if (!row || !seen.insert(row).second) return fail("bag row missing or held twice");
        for (const DataPoint* cell : row->cells) {
            if (!cell || !cell->data || !seen.insert(cell).second || !seen.insert(cell->data).second)
                return fail("bag cell missing or shared");
        }
    }
}

// next_, pending_ and the bot's plan are left out, so two runs can match here and still part
// later.
std::uint64_t PlayOwner::hash() const {
    std::uint64_t h = 1469598103934665603ull;  // FNV-1a
    auto mix = [&](std::int64_t v) {
        for (int i = 0; i < 8; ++i) {
            h ^= static_cast<std::uint64_t>(v >> (8 * i)) & 0xff;
            h *= 1099511628211ull;
        }
    };
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) mix(cellData[r][c].type);
    mix(current_.x);
    mix(current_.y);
    mix(score);
    mix(state);
    mix(risesDone);
    mix(stats_.locks);
    return h;
}
