// What each cell content does when it fires: blocks vanish, items change the
// grid and report every change through the hooks. Each effect returns the
// wait before the next chained effect. Delays are computed in double.

#include <algorithm>
#include <cstdlib>

#include "base/random.h"
#include "model/board.h"
#include "model/board_sounds.h"
#include "model/row_up.h"

using Kind = Board::EffectData::Kind;

// Only describes an effect to createEffect and leaves the grid alone. The caller changes the cells
// itself, except for the kinds that leave this to the owner.
void Board::request(int kind, int row, int col, double delay, int toRow, int toCol) {
    EffectData effect;
    effect.kind = kind;
    effect.row = row;
    effect.col = col;
    effect.delay = static_cast<float>(delay);
    effect.toRow = toRow;
    effect.toCol = toCol;
    createEffect(effect);
}

// The request goes out while the cell still holds the item, and onClear follows once it is empty,
// as that hook expects.
void Board::consumeItem(int row, int col) {
    request(Kind::EFFECT_ITEM_USED, row, col, 0);
    cell(row, col).clear();
    onClear(row, col);
}

// Bounds are inclusive and may reach past the board, since outside cells are skipped. Blocks go to
// timedEffects, other movable content to chainEffects; empty cells and bricks are left out. The
// default skip position of -1 matches no cell on the board.
void Board::queueArea(int fromRow, int toRow, int fromCol, int toCol, int skipRow, int skipCol) {
    for (int r = fromRow; r <= toRow; ++r) {
        for (int c = fromCol; c <= toCol; ++c) {
            if (!check(r, c) || (r == skipRow && c == skipCol) || !isMovable(r, c)) continue;
            if (cell(r, c).type == MapPoint::BLOCK) {
                timedEffects.push_back({r, c, 0.05f, 0});
                continue;
            }
            // An item caught by two overlapping areas must not be queued twice.
            const bool queued = std::any_of(chainEffects.begin(), chainEffects.end(),
                                            [&](const CheckPoint& p) { return p.row == r && p.col == c; });
            if (!queued) chainEffects.push_back({r, c, 0, 0});
        }
    }
}

// Queued effects name their cell by position, so whoever moves a cell must call this too.
// Otherwise the effect would fire at the old position on whatever lies there by then.
void Board::repoint(int fromRow, int fromCol, int toRow, int toCol) {
    for (CheckPoint& p : chainEffects) {
        if (p.row == fromRow && p.col == fromCol) {
            p.row = toRow;
            p.col = toCol;
            return;
        }
    }
}

// Fires one cell and may queue more, which is how one item sets off others. Kind 0 means the
// cell's present content; any other value forces that effect whatever the cell holds.
float Board::onEffect(int row, int col, int kind) {
    if (!check(row, col)) {
        // Only the timed rising row addresses no real cell of its own.
        return kind == MapPoint::ITEM_UP ? effectRise(row, col, false) : 0.2f;
    }
    const int effective = kind != 0 ? kind : cell(row, col).type;
    switch (effective) {
        case MapPoint::BLOCK:
            cell(row, col).clear();
            onClear(row, col);
            return 0.2f;
        case MapPoint::ITEM_BOMB:
            return effectBomb(row, col);
        case MapPoint::ITEM_LEFT:
            return effectPushLeft(row, col);
        case MapPoint::ITEM_RIGHT:
            return effectPushRight(row, col);
        case MapPoint::ITEM_UP:
            // With kind 0 the item lies in this cell and must be removed. A forced rise leaves the
            // cell's content in place to be raised with the rest.
            return effectRise(row, col, kind == 0);
        case MapPoint::ITEM_DOWN:
            return effectPushDown(row, col);
        case MapPoint::ITEM_SPEED:
            cell(row, col).clear();
            onClear(row, col);
            // Shortens the fall step to a thirtieth of a second for ten seconds.
            changeTimeStep(1.0f / 30.0f, 10.0f);
            return 0.2f;
        case MapPoint::ITEM_RANDOM_HOLE:
            return effectRandomHole(row, col);
        case MapPoint::ITEM_LAZER:
            cell(row, col).clear();
            request(Kind::EFFECT_ITEM_USED, row, col, 0);
            onClear(row, col);
            request(Kind::EFFECT_LAZER, row, col, 0);
            // Covers three columns over the full height. The item's own cell was emptied above, so
            // it does not queue itself.
            queueArea(0, rows - 1, col - 1, col + 1);
            return 0.2f;
        case MapPoint::BRICK:
            request(Kind::EFFECT_BRICK_BREAK, row, col, 0);
            cell(row, col).clear();
            onClear(row, col);
            return 0.1f;
        case MapPoint::ITEM_MUSHROOM:
            return effectMushroom(row, col);
        case MapPoint::ITEM_CHOCOLATE:
            return effectChocolate(row, col);
        case MapPoint::ITEM_LAZER_ROW:
            cell(row, col).clear();
            request(Kind::EFFECT_ITEM_USED, row, col, 0);
            onClear(row, col);
            request(Kind::EFFECT_LAZER_ROW, row, col, 0);
            // Reaches two rows down but only one up: an item in row 5 covers rows 3 to 6.
            queueArea(row - 2, row + 1, 0, cols - 1);
            return 0.2f;
        case MapPoint::ITEM_DOWN5:
            return effectDown5(row, col);
        case MapPoint::ITEM_GHOST:
        case MapPoint::ITEM_SNARE:
            cell(row, col).clear();
            request(Kind::EFFECT_ITEM_USED, row, col, 0);
            // Tests effective because kind is 0 when the item fires from its own cell.
            request(effective == MapPoint::ITEM_GHOST ? Kind::EFFECT_GHOST : Kind::EFFECT_SNARE, row, col, 0);
            onClear(row, col);
            return 0.2f;
        default:
            return 0.2f;  // empty by now, or not a known content
    }
}

// Queues the surrounding 5 by 5 square: from row 5, column 4 that is rows 3 to 7 and columns 2 to
// 6. Other bombs inside it are queued as chained effects.
float Board::effectBomb(int row, int col) {
    cell(row, col).clear();
    request(Kind::EFFECT_BOMB, row, col, 0);
    onClear(row, col);
    queueArea(row - 2, row + 2, col - 2, col + 2, row, col);
    return 0.6f;
}

// Packs each row to the left, with bricks acting as walls. Rows are timed one after another, and a
// row in which nothing moves takes no time.
float Board::effectPushLeft(int row, int col) {
    request(Kind::EFFECT_PUSH_START, 0, 0, 0);
    consumeItem(row, col);
    playBoardSound(BoardSound::ITEM_LEFT_RIGHT);
    int moved = 0;              // rows that moved so far
    bool lastColMoved = false;  // in the row just walked; ends as the top row's
    for (int r = 0; r < rows; ++r) {
        int seen = 0;
        bool any = false;
        lastColMoved = false;
        for (int c = 0; c < cols; ++c) {
            if (!isMovable(r, c)) continue;
            ++seen;
            int target = -1;
            // Finds the farthest empty cell before a brick. Walking from the left means earlier
            // cells are already packed: blocks in columns 1 and 3 of an otherwise empty row go to
            // 0 and then 1.
            for (int s = c - 1; s >= 0; --s) {
                if (cell(r, s).type == MapPoint::BRICK) break;
                if (isEmpty(r, s)) target = s;
            }
            if (target < 0) continue;
            repoint(r, c, r, target);
            moveRecord(r, c, r, target);
            // The third row that moves starts at 0.6 seconds and its cells land at 0.7.
            onDrop(r, c, r, target, DROP_PUSH, static_cast<float>(moved * 0.3));
            request(Kind::EFFECT_LAND, r, target, moved * 0.3 + 0.1);
            any = true;
            if (c == cols - 1) lastColMoved = true;
        }
        if (any) {
            // The count includes cells that were already in place, not just those that moved.
            request(Kind::EFFECT_PUSH_ROW, r, seen + 1, moved * 0.3 + 0.2 + 0.1 * (lastColMoved ? 1 : 0));
            ++moved;
        }
    }
    // Three moved rows give 0.7 seconds, or 0.8 if the top row moved a cell out of the last
    // column.
    return static_cast<float>((moved - 1) * 0.3 + 0.2 + ((lastColMoved ? 1 : 0) - 1) * 0.1);
}

float Board::effectPushRight(int row, int col) {
    request(Kind::EFFECT_PUSH_START, 0, 0, 0);
    consumeItem(row, col);
    playBoardSound(BoardSound::ITEM_LEFT_RIGHT);
    int moved = 0;
    int moves = 0;  // in the row just walked; ends as the top row's
    for (int r = 0; r < rows; ++r) {
        moves = 0;
        // Starts at the right so that the cells nearest the wall settle first and leave their
        // places to those behind.
        for (int c = cols - 1; c >= 0; --c) {
            if (!isMovable(r, c)) continue;
            int target = -1;
            for (int s = c + 1; s < cols; ++s) {
                if (cell(r, s).type == MapPoint::BRICK) break;
                if (isEmpty(r, s)) target = s;
            }
            if (target < 0) continue;
            repoint(r, c, r, target);
            moveRecord(r, c, r, target);
            onDrop(r, c, r, target, DROP_PUSH, static_cast<float>(moved * 0.2));
            // Cells of one row land 0.1 seconds apart. The third cell of the second moving row
            // lands at 0.2 + 0.1 + 0.2 = 0.5 seconds.
            request(Kind::EFFECT_LAND, r, target, moved * 0.2 + 0.1 + moves * 0.1);
            ++moves;
        }
        if (moves > 0) ++moved;
    }
    // Two moved rows, with three moves in the top row, give 0.6 seconds.
    return static_cast<float>((moved - 1) * 0.2 + 0.2 + (moves - 1) * 0.1);
}

// The same packing turned on its side: columns take the place of rows, and each is walked from the
// floor up.
float Board::effectPushDown(int row, int col) {
    request(Kind::EFFECT_PUSH_START, 0, 0, 0);
    consumeItem(row, col);
    int moved = 0;
    int moves = 0;  // in the column just walked; ends as the last column's
    for (int c = 0; c < cols; ++c) {
        moves = 0;
        for (int r = 0; r < rows; ++r) {
            if (!isMovable(r, c)) continue;
            int target = -1;
            // A brick works as a floor. With a brick in row 2 and nothing between, a block in row
            // 5 stops in row 3.
            for (int s = r - 1; s >= 0; --s) {
                if (cell(s, c).type == MapPoint::BRICK) break;
                if (isEmpty(s, c)) target = s;
            }
            if (target < 0) continue;
            repoint(r, c, target, c);
            moveRecord(r, c, target, c);
            onDrop(r, c, target, c, DROP_PUSH, static_cast<float>(moved * 0.2));
            request(Kind::EFFECT_LAND, target, c, moved * 0.2 + 0.1 + moves * 0.1);
            ++moves;
        }
        if (moves > 0) ++moved;
    }
    return static_cast<float>((moved - 1) * 0.2 + 0.2 + (moves - 1) * 0.1);
}

// Lifts all movable content by one row, then fills row 0 from the next rising row. Bricks stay
// where they are. Content already in the top row has nowhere to go and ends the game.
float Board::effectRise(int row, int col, bool fromCell) {
    if (fromCell) {
        cell(row, col).clear();
        onClear(row, col);
    }
    // Uses the height stored when the board last came to rest, so the game can end here before any
    // cell is raised.
    if (maxRow == rows - 1) {
        gameOver = true;
        return 0;
    }
    for (int c = 0; c < cols; ++c) {
        // Walks from the top down so that each cell moves into the place just vacated above it.
        for (int r = rows - 1; r >= 0; --r) {
            if (!isMovable(r, c)) continue;
            if (r == rows - 1) {
                gameOver = true;  // columns already raised stay raised
                return 0;
            }
            repoint(r, c, r + 1, c);
            moveRecord(r, c, r + 1, c);
            // The delay grows by 0.035 seconds per column, so column 4 starts at 0.14 and the rise
            // runs across the board as a wave.
            onDrop(r, c, r + 1, c, DROP_RISE, c * 0.35f / 10);
        }
    }
    // This is a reference, not a copy, so the loop below must finish before removeRowUpBegin takes
    // the row out of the bag.
    const std::vector<DataPoint*>& cells = getRowUp();
    playBoardSound(BoardSound::UP);
    const int n = static_cast<int>(cells.size());
    for (int i = 0; i < n; ++i) {
        const int c = cells[i]->col;
        if (!check(0, c)) continue;
        fill(0, c, cells[i]->data->type, "", false, FORM_COLOR::FORM_1);
        // Starts are spread over 0.35 seconds: seven cells begin at 0, 0.05 and so on up to 0.3.
        // An empty row never reaches the division.
        request(Kind::EFFECT_RISE, 0, c, i * 0.35 / n);
    }
    if (disableRowCloneCallback) disableRowCloneCallback();
    removeRowUpBegin();
    riseWarning = true;
    ++risesDone;
    return 0.2f;
}

// Asks for up to five holes, scanning from the bottom row up. The blocks stay in the grid until
// the owner empties them, so a hole already chosen does not affect the tests for later ones.
float Board::effectRandomHole(int row, int col) {
    cell(row, col).clear();
    request(Kind::EFFECT_ITEM_USED, row, col, 0);
    onClear(row, col);
    playBoardSound(BoardSound::RANDOM_HOLE);
    auto isBlock = [&](int r, int c) { return check(r, c) && cell(r, c).type == MapPoint::BLOCK; };
    auto qualifies = [&](int r, int c) {
        // A hole needs a block directly above it and another on at least one side.
        return isBlock(r, c) && r < rows - 1 && isBlock(r + 1, c) && (isBlock(r, c - 1) || isBlock(r, c + 1));
    };
    constexpr int MAX_HOLES = 5;
    int holes = 0;
    int firstCol = -1;
    for (int r = 0; r < rows && holes < MAX_HOLES; ++r) {
        for (int c = 0; c < cols && holes < MAX_HOLES; ++c) {
            if (!qualifies(r, c)) continue;
            if (firstCol < 0) {
                firstCol = c;
                request(Kind::EFFECT_HOLE, r, c, 0.03 + 0.2 * holes);
                ++holes;
                break;  // the rest of the first hole's row is skipped
            }
            // Later holes keep clear of the first one's column and its neighbours. If the first is
            // in column 4, columns 3 to 5 are out in every row above.
            if (std::abs(c - firstCol) > 1) {
                request(Kind::EFFECT_HOLE, r, c, 0.03 + 0.2 * holes);
                ++holes;
            }
        }
    }
    // Five holes give 1.03 seconds, and none gives 0.03.
    return static_cast<float>(0.03 + 0.2 * holes);
}

// Drops one block on the stack in each of several columns chosen at random. The grid is changed at
// once, while the requests only time what is shown.
float Board::effectMushroom(int row, int col) {
    request(Kind::EFFECT_ITEM_USED, row, col, 0);
    cell(row, col).clear();
    onClear(row, col);
    auto topOf = [&](int c) {
        for (int r = rows - 1; r >= 0; --r)
            if (!isEmpty(r, c)) return r;
        return -1;
    };
    // Gives 4 to 7 drops, fewer if not enough columns qualify.
    const int drops = static_cast<int>(glimmora::rand31() % 4) + 4;
    std::vector<int> candidates;
    int highest = 0;
    for (int c = 1; c <= cols - 2; ++c) {
        const int top = topOf(c);
        // The outermost columns are never used, and a column must have at least two empty rows at
        // its top. With 20 rows, the highest stack accepted ends in row 17.
        if (top < rows - 2) {
            candidates.push_back(c);
            highest = std::max(highest, top);
        }
    }
    const int cloudRow = highest + 6;
    // Surplus columns are removed at random. The rest keep their order, so the drops run from left
    // to right.
    while (static_cast<int>(candidates.size()) > drops) {
        const long at = glimmora::rand31() % static_cast<long>(candidates.size());
        candidates.erase(candidates.begin() + at);
    }
    playBoardSound(BoardSound::MUSH_ROOM);
    request(Kind::EFFECT_MUSHROOM_CLOUD, cloudRow, -1, 0, cloudRow, cols);
    for (int k : candidates) {
        int top = topOf(k);
        if (top < 0 || top >= rows - 2) continue;
        // Keeps the new block out of the item's own row: with the item in row 5 and a stack ending
        // in row 4, the block goes to row 6.
        if (top == row - 1) top = row;
        cell(top + 1, k).type = MapPoint::BLOCK;
        request(Kind::EFFECT_MUSHROOM_DROP, cloudRow, k, 0.35 + 0.2 * (k + 1), top + 1, k);
    }
    // Ten columns give 3.5 seconds, well after the last drop starts at 2.15 in column 8.
    return static_cast<float>(0.25 * (cols + 1) + 0.75);
}

// Asks for blocks in the gaps of the two rows below the item. An item in row 1 reaches only row 0.
float Board::effectChocolate(int row, int col) {
    cell(row, col).clear();
    request(Kind::EFFECT_ITEM_USED, row, col, 0);
    onClear(row, col);
    for (int r : {row - 2, row - 1}) {
        if (r < 0 || r >= rows) continue;
        // Rows listed in clearedRows get no new blocks.
        if (std::find(clearedRows.begin(), clearedRows.end(), r) != clearedRows.end()) continue;
        for (int c = 0; c < cols; ++c) {
            if (isEmpty(r, c)) request(Kind::EFFECT_CHOCOLATE, row, col, 0, r, c);
        }
    }
    return 1.0f;
}

// Lowers the whole board by five rows. The rows pushed out at the bottom are first saved as rising
// rows, so they come back later.
float Board::effectDown5(int row, int col) {
    cell(row, col).clear();
    request(Kind::EFFECT_ITEM_USED, row, col, 0);
    onClear(row, col);
    // Kept rows go to the front one by one, so the bag ends up with row 4 first
    // and they rise again in their old order.
    for (int r = 0; r <= 4 && r < rows; ++r) {
        // The item's own row is not saved, nor is an empty one.
        if (r == row) continue;
        bool any = false;
        for (int c = 0; c < cols && !any; ++c) any = !isEmpty(r, c);
        // Must run before the passes below, which overwrite the cells it reads. The bag owns the
        // new row.
        if (any) addBagBegin(new RowUp(r, cellData, cols));
    }
    playBoardSound(BoardSound::ITEM_DOWN5);
    // Each pass lowers everything by one row and starts 0.35 seconds after the one before, so row
    // 7 ends in row 2. Five passes make up the 1.75 seconds returned.
    for (int pass = 0; pass < 5; ++pass) {
        const double d = pass * 0.35;
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < cols; ++c) {
                if (r == 0) {
                    if (isEmpty(0, c)) continue;
                    const auto named =
                        std::find_if(chainEffects.begin(), chainEffects.end(),
                                     [&](const CheckPoint& p) { return p.row == 0 && p.col == c; });
                    // The cell is leaving the board. A queued effect left behind would fire on
                    // whatever comes down into this place.
                    if (named != chainEffects.end()) chainEffects.erase(named);
                    request(Kind::EFFECT_DOWN5, 0, c, d);
                    request(Kind::EFFECT_LAND, 0, c, d);
                    cell(0, c).clear();
                    onClear(0, c);
                    continue;
                }
                repoint(r, c, r - 1, c);
                request(Kind::EFFECT_DOWN5, r, c, d);
                onDrop(r, c, r - 1, c, DROP_PUSH, static_cast<float>(d));
                // Nothing needs testing here, since the row below was vacated just before. Bricks
                // and empty cells move down as well.
                moveRecord(r, c, r - 1, c);
            }
        }
    }
    // The next rising row may have changed, so its preview is out of date.
    if (disableRowCloneCallback) disableRowCloneCallback();
    return 1.75f;
}

// The current piece is part of the grid, so items it carries are counted too. ITEM_UP and
// ITEM_SNARE count neither here nor in countBadItem.
int Board::countGoodItem() const {
    int count = 0;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            switch (cellData[r][c].type) {
                case MapPoint::ITEM_BOMB:
                case MapPoint::ITEM_LEFT:
                case MapPoint::ITEM_RIGHT:
                case MapPoint::ITEM_DOWN:
                case MapPoint::ITEM_SPEED:
                case MapPoint::ITEM_CHOCOLATE:
                case MapPoint::ITEM_LAZER_ROW:
                case MapPoint::ITEM_DOWN5:
                case MapPoint::ITEM_GHOST:
                    ++count;
                    break;
                default:
                    break;
            }
        }
    }
    return count;
}

// ITEM_LAZER counts as bad although ITEM_LAZER_ROW counts as good.
int Board::countBadItem() const {
    int count = 0;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            const MapPoint::Type t = cellData[r][c].type;
            if (t == MapPoint::ITEM_RANDOM_HOLE || t == MapPoint::ITEM_LAZER || t == MapPoint::ITEM_MUSHROOM)
                ++count;
        }
    }
    return count;
}

int Board::countLazer() const {
    int count = 0;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            if (cellData[r][c].type == MapPoint::ITEM_LAZER) ++count;
    return count;
}

// Only asks for bricks; the cells change when the owner carries the requests out. Other content in
// the border is replaced too, while existing bricks are skipped.
void Board::fillBlockBorder() {
    const int width = std::min(borderWidth, cols);
    for (int c = 0; c < width; ++c)
        for (int r = 0; r < rows; ++r)
            if (cell(r, c).type != MapPoint::BRICK) request(Kind::EFFECT_BRICK_BUILD, r, c, 0.1);
    for (int c = cols - 1; c >= cols - width; --c)
        for (int r = 0; r < rows; ++r)
            if (cell(r, c).type != MapPoint::BRICK) request(Kind::EFFECT_BRICK_BUILD, r, c, 0.1);
}

// Breaks one brick column on each side per cleared row, up to the full border width.
void Board::exploreBrickBorder(int count) {
    if (count <= 0 || borderWidth <= 0) return;
    const int removed = std::min(count, borderWidth);
    for (int i = 0; i < removed; ++i) {
        for (int r = 0; r < rows; ++r) {
            // Starts with the inner columns: with 12 columns and a border of 2, first 1 and 10,
            // then 0 and 11. Kind 0 fires whatever the cell holds, and the returned waits are
            // ignored, so the columns go together.
            onEffect(r, borderWidth - i - 1, 0);
            onEffect(r, cols - borderWidth + i, 0);
        }
    }
    // Lowered only after the loop, because the column numbers are worked out from the old width.
    borderWidth -= removed;
}
