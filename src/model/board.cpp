/*
 * Builds the grid and applies the rules that move, turn, match and collapse its contents. A move
 * or turn lifts the piece out of the grid, tests the target cells and writes the piece back, so
 * its own cells never block it. checkMatch finds full rows and queues their cells as effects
 * without emptying them itself; finalDrop later closes the rows left without movable content. Both
 * refill clearedRows, so its contents depend on which of them ran last.
 */
#include "model/board.h"

#include <algorithm>

#include "model/board_sounds.h"
#include "model/game_config.h"
#include "model/level_unlock_item.h"
#include "model/row_up.h"

Board::Board(int rows, int cols)
    : riseCountdown(GameConfig::IS_FIRST ? 1 : 3),
      rows(std::max(rows, 0)),
      cols(std::max(cols, 0)),
      unlockThreshold(LevelUnlockItem::LV0.threshold),
      unlockLevel(LevelUnlockItem::LV0.level),
      rowUpBag(new std::vector<RowUp*>()) {
    // The members are named through this because the parameters hide them and may be negative.
    // Storage is one block in row order: with 10 columns, row 3 starts at index 30. Resizing it
    // later would leave the row pointers dangling.
    cellStorage_.resize(static_cast<size_t>(this->rows) * this->cols);
    rowPointers_.resize(this->rows);
    for (int r = 0; r < this->rows; ++r)
        rowPointers_[r] = cellStorage_.data() + static_cast<size_t>(r) * this->cols;
    cellData = rowPointers_.data();
}

Board::~Board() {
    for (RowUp* row : *rowUpBag) delete row;
    delete rowUpBag;
}

void Board::fill(int row, int col, MapPoint::Type type, const std::string& texture, bool colored,
                 FORM_COLOR scheme) {
    if (!check(row, col)) return;
    cell(row, col).clear();
    cell(row, col).type = type;
}

bool Board::checkMapClear() {
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            if (!isEmpty(r, c)) return false;
    return true;
}

// Searches from the top down. A result of 0 can mean a BLOCK in row 0 as well as none at all.
int Board::countMaxRow() const {
    for (int r = rows - 1; r >= 0; --r)
        for (int c = 0; c < cols; ++c)
            if (cellData[r][c].type == MapPoint::BLOCK) return r;
    return 0;
}

bool Board::isMovable(int row, int col) const {
    const MapPoint::Type t = cellData[row][col].type;
    return t != MapPoint::NONE && t != MapPoint::BRICK;
}

// Cells above the top have no place in the grid and are skipped here and in putBackElement.
void Board::liftElement(const Element& element) {
    for (const MapPoint& p : element.points) {
        const int r = element.cellRow(p), c = element.cellCol(p);
        if (check(r, c)) cell(r, c).clear();
    }
}

void Board::putBackElement(const Element& element) {
    for (const MapPoint& p : element.points) {
        const int r = element.cellRow(p), c = element.cellCol(p);
        if (check(r, c)) cell(r, c).type = p.type;
    }
}

// Whether `element` fits after moving by (dx, dy), with its cells lifted.
// Above the top is allowed within the columns; a Dot passes through blocks
// as long as its column has an empty cell at or below its target row.
bool Board::canPlace(const Element& element, int dx, int dy) const {
    if (element.type == Element::Dot) {
        for (const MapPoint& p : element.points) {
            const int r = element.cellRow(p) + dy, c = element.cellCol(p) + dx;
            if (c < 0 || c >= cols) return false;
            bool room = false;
            // The cap at rows - 1 covers targets above the top. A negative target row gives no
            // pass through the loop, so a Dot cannot leave through the floor.
            for (int s = 0; s <= std::min(r, rows - 1) && !room; ++s) room = isEmpty(s, c);
            if (!room) return false;
        }
        return true;
    }
    for (const MapPoint& p : element.points) {
        const int r = element.cellRow(p) + dy, c = element.cellCol(p) + dx;
        if (r < 0 || c < 0 || c >= cols) return false;
        if (r < rows && !isEmpty(r, c)) return false;
    }
    return true;
}

// Returns false with the piece where it was when the board is not FALLING, there is no piece, or
// the target is blocked.
bool Board::moveCurrentElement(int dx, int dy) {
    if (state != FALLING || !currentElement) return false;
    Element& e = *currentElement;
    liftElement(e);
    const bool possible = canPlace(e, dx, dy);
    putBackElement(e);
    if (!possible) return false;

    liftElement(e);
    e.x += dx;
    e.y += dy;
    for (const MapPoint& p : e.points) {
        const int r = e.cellRow(p), c = e.cellCol(p);
        if (check(r, c)) {
            MapPointData& target = cell(r, c);
            // Only a Dot gets past canPlace onto an occupied cell, so this remembers the content
            // it is about to hide.
            if (target.type != MapPoint::NONE) target.coveredType = target.type;
            target.type = p.type;
        }
        // The cell left behind gets back whatever a passing Dot covered.
        const int pr = r - dy, pc = c - dx;
        if (check(pr, pc)) {
            MapPointData& previous = cell(pr, pc);
            // The test for NONE keeps a cell that the piece itself has just written.
            if (previous.coveredType != 0 && previous.type == MapPoint::NONE) {
                previous.type = static_cast<MapPoint::Type>(previous.coveredType);
                previous.coveredType = 0;
            }
        }
    }
    return true;
}

// The element's cells must already be written in the grid, because putBackElement writes its types
// there after the test.
bool Board::moveGhost(Element* element, int dx, int dy) {
    if (!element) return false;
    liftElement(*element);
    const bool possible = canPlace(*element, dx, dy);
    putBackElement(*element);
    return possible;
}

void Board::rotateCurrentElement() { rotateTrying({90, 180, 270}); }

// A blocked quarter turn clockwise falls back to a half turn, then to a
// quarter turn counter-clockwise.
void Board::rotateCurrentElementClockwise() { rotateTrying({270, 180, 90}); }

// For each angle, the first pass rejects overlaps and measures how far the turned piece sticks
// out; the second pass tests the piece shifted back inside. The piece stays lifted throughout, and
// if no angle fits it is put back unchanged.
void Board::rotateTrying(std::initializer_list<int> angles) {
    if (!currentElement || !currentElement->rotatable || state != FALLING) return;
    Element& e = *currentElement;
    liftElement(e);
    for (int degrees : angles) {
        const std::vector<MapPoint> turned = Element::rotatedPoints(e.points, degrees);
        bool blocked = false;
        int down = 0, side = 0, leftMost = 0, rightMost = 0;
        for (const MapPoint& p : turned) {
            const int r = e.cellRow(p), c = e.cellCol(p);
            // A cell below the floor rules the angle out, since the piece is never shifted
            // upwards.
            if (r < 0 || (check(r, c) && !isEmpty(r, c))) {
                blocked = true;
                break;
            }
            // With 20 rows, a cell at row 21 gives down = 2 and ends at row 19.
            if (r >= rows) down = std::max(down, r - rows + 1);
            if (c < 0) leftMost = std::min(leftMost, c);
            if (c >= cols) rightMost = std::max(rightMost, c - cols + 1);
        }
        if (blocked) continue;
        // A cell at column -1 gives side = -1, and subtracting it moves the piece one column
        // right. If both sides stick out, the left one is used and the second pass rejects the
        // angle.
        side = leftMost < 0 ? leftMost : rightMost;
        if (side != 0 || down != 0) {
            bool fits = true;
            // The shift brings the piece onto cells the first pass did not test, and here every
            // cell must lie inside the board.
            for (const MapPoint& p : turned) {
                const int r = e.cellRow(p) - down, c = e.cellCol(p) - side;
                if (!check(r, c) || !isEmpty(r, c)) {
                    fits = false;
                    break;
                }
            }
            if (!fits) continue;
        }
        e.setPoints(turned);
        e.x -= side;
        e.y -= down;
        putBackElement(e);
        e.onRotate();
        return;
    }
    putBackElement(e);
}

// With force, the clear count and removeRow are reported even when no row is full. Returns whether
// any row was full.
bool Board::checkMatch(bool force) {
    clearedRows.clear();
    timedEffects.clear();
    int count = 0, rowSum = 0;
    for (int r = 0; r < rows; ++r) {
        // A board without columns has no full rows.
        bool full = cols > 0;
        for (int c = 0; c < cols && full; ++c) full = !isEmpty(r, c);
        if (!full) continue;
        clearedRows.push_back(r);
        for (int c = 0; c < cols; ++c) {
            const MapPoint::Type t = cell(r, c).type;
            // Bricks help to fill a row but enter neither queue. Blocks get a value rising with
            // the column, 0.3 in column 3.
            if (t == MapPoint::BLOCK) {
                timedEffects.push_back({r, c, static_cast<float>(c * 0.1), 0});
            } else if (t != MapPoint::BRICK) {
                chainEffects.push_back({r, c, 0, 0});
            }
        }
        ++count;
        rowSum += r;
    }
    if (force || count > 0) {
        lastClearCount = count;
        if (count > 0) {
            addRowDelay(count, rowSum);
            playBoardSound(count == 1 ? BoardSound::EAT_SCORE : BoardSound::EAT_MULTI);
            // Each cleared row puts the next rising row off by one more lock.
            riseCountdown += count;
            riseWarning = false;
            if (lockCloseCallback) lockCloseCallback();
            // scoring in removeRow reads the window, so it is updated first
            if (comboTime <= 0) {
                comboCount = 0;
                comboTime = 10;
            } else {
                ++comboCount;
                // The first clear opens a 10 second window with a count of 0. Clears inside it
                // give 10 seconds at count 1, 5 at count 2 and about 3.3 at count 3.
                comboTime = 10.0f / comboCount;
            }
        }
        removeRow(count, static_cast<float>(rowSum));
        exploreBrickBorder(count);
    }
    return !clearedRows.empty();
}

void Board::finalDrop() {
    clearedRows.clear();
    for (int r = 0; r < rows; ++r) {
        bool empty = true;
        // A row holding nothing but bricks also counts as empty here.
        for (int c = 0; c < cols && empty; ++c) empty = !isMovable(r, c);
        if (empty) clearedRows.push_back(r);
    }
    const int bands = static_cast<int>(clearedRows.size());
    for (int k = 0; k < bands; ++k) {
        const int bottom = clearedRows[k];
        const int top = k + 1 < bands ? clearedRows[k + 1] : rows;
        for (int c = 0; c < cols; ++c) {
            for (int s = bottom + 1; s < top; ++s) {
                // Rows above the k-th gap fall by k + 1. With rows 1 and 3 empty, row 2 falls to 1
                // and row 4 to 2. Walking upwards vacates each target before the next row needs
                // it, and a brick in the target keeps the cell where it is.
                const int to = s - (k + 1);
                if (isMovable(s, c) && to >= 0 && isEmpty(to, c)) {
                    moveRecord(s, c, to, c);
                    onDrop(s, c, to, c, DROP_COLLAPSE, 0);
                }
            }
        }
    }
}

// Overwrites the target without testing it. The two positions must differ, or the cell would end
// up empty.
void Board::moveRecord(int fromRow, int fromCol, int toRow, int toCol) {
    cell(toRow, toCol) = cell(fromRow, fromCol);
    cell(fromRow, fromCol).clear();
}
