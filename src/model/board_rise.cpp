// The rising-row bag: refills with random rows or picture patterns.

#include <vector>

#include "base/random.h"
#include "model/board.h"
#include "model/form_up.h"
#include "model/level_unlock_item.h"
#include "model/row_up.h"

namespace {
constexpr int PATTERN_SCORE = 100;  // above this score patterns join the random rows
// Counts refills, not calls: rowFormCountdown climbs from 0 to 11 over eleven random rows, and the
// refill after that switches to a pattern.
constexpr int RANDOM_ROWS_PER_PATTERN = 11;
}  // namespace

// Queues a whole pattern at once in listed order, so getRowUp then serves it row by row. With no
// patterns registered the bag stays empty.
void Board::addRowFromForm() {
    if (FormUp::bagFormUp.empty()) return;
    rowFormIndex = glimmora::randInt(0, static_cast<int>(FormUp::bagFormUp.size()) - 1);
    for (const RowFormUp* row : FormUp::bagFormUp[rowFormIndex]->rows) addBagEnd(new RowUp(row));
}

// Peeks at the front row, refilling an empty bag first; repeated calls return the same row until
// removeRowUpBegin. The reference belongs to that RowUp and dies with it.
const std::vector<DataPoint*>& Board::getRowUp() {
    if (rowUpBag->empty()) {
        if (!rowFormActive && score > PATTERN_SCORE) {
            if (rowFormCountdown < RANDOM_ROWS_PER_PATTERN) {
                ++rowFormCountdown;
            } else {
                rowFormCountdown = 0;
                rowFormActive = true;
            }
        }
        if (rowFormActive) {
            addRowFromForm();
        } else {
            int lo = 7, hi = 10;
            if (maxRow <= 5) {
                lo = 6;
                hi = 8;
            } else if (maxRow <= 17) {
                lo = 6;
                hi = 9;
            }
            int blocks = glimmora::randInt(lo, hi);
            // Below 50 points the draw is overridden: on a ten-column board each random row has
            // exactly one hole.
            if (score < LevelUnlockItem::LV3.threshold) blocks = 9;
            std::vector<int> columns;
            for (int c = 0; c < cols; ++c) columns.push_back(c);
            // Removes random columns until only the blocks remain. With ten columns and 7 blocks,
            // three go; if blocks reaches cols, the row has no hole.
            for (int holes = cols - blocks; holes > 0 && !columns.empty(); --holes) {
                const long at = glimmora::rand31() % static_cast<long>(columns.size());
                columns.erase(columns.begin() + at);
            }
            addBagEnd(new RowUp(columns));
        }
    }
    // Leaves pattern mode while the last row is still waiting; otherwise the next refill would
    // load another pattern instead of a random row.
    if (rowUpBag->size() == 1 && rowFormActive) rowFormActive = false;
    static const std::vector<DataPoint*> none;
    return rowUpBag->empty() ? none : rowUpBag->front()->cells;
}

void Board::generateRowUp() {
    // Copy the columns first: the callback may do anything, including touching the bag.
    std::vector<int> columns;
    for (const DataPoint* cell : getRowUp()) columns.push_back(cell->col);
    if (!enableRowCloneCallback) return;
    for (int col : columns) enableRowCloneCallback(col);
}

void Board::addBagEnd(RowUp* row) {
    if (row) rowUpBag->push_back(row);
}

void Board::addBagBegin(RowUp* row) {
    if (row) rowUpBag->insert(rowUpBag->begin(), row);
}

void Board::removeRowUpBegin() {
    if (rowUpBag->empty()) return;
    // The bag owns its rows through raw pointers, so the row is freed before its slot is erased.
    delete rowUpBag->front();
    rowUpBag->erase(rowUpBag->begin());
}
