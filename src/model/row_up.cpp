/*
 * Builds a rising row as a list of heap-allocated cells, from listed columns or from the filled
 * cells of one grid row, and frees the cells together with their records.
 */
#include "model/row_up.h"

#include "model/form_up.h"

RowUp::RowUp(const RowFormUp* row) {
    if (!row) return;
    for (int col : row->columns) add(col, MapPoint::BLOCK);
}

RowUp::RowUp(const std::vector<int>& columns) {
    for (int col : columns) add(col, MapPoint::BLOCK);
}

RowUp::RowUp(int row, MapPointData** grid, int cols) {
    if (!grid) return;
    for (int col = 0; col < cols; ++col) {
        if (grid[row][col].type != MapPoint::NONE) add(col, grid[row][col].type);
    }
}

RowUp::~RowUp() {
    for (DataPoint* cell : cells) {
        // The record goes first, since it is reached through the cell.
        delete cell->data;
        delete cell;
    }
}

void RowUp::add(int col, MapPoint::Type type) {
    auto* cell = new DataPoint();
    cell->data = new MapPointData();
    cell->data->type = type;
    cell->col = col;
    cells.push_back(cell);
}
