#pragma once
// One pending rising row. It owns its cells and their records; the Board owns
// the row while it sits in the rising-row bag.

#include <vector>

#include "model/map_point.h"

class RowFormUp;

class RowUp {
public:
    // One BLOCK cell per listed column, in listed order.
    explicit RowUp(const RowFormUp* row);
    explicit RowUp(const std::vector<int>& columns);
    // Copy of grid row `row`: one cell per non-empty column, carrying its type.
    RowUp(int row, MapPointData** grid, int cols = 10);
    ~RowUp();
    RowUp(const RowUp&) = delete;
    RowUp& operator=(const RowUp&) = delete;

    std::vector<DataPoint*> cells;  // ordered by column; holes have no entry

private:
    void add(int col, MapPoint::Type type);
};
