#pragma once
// Cell vocabulary of the playfield: what a cell holds, the record each grid
// cell keeps, and the small records the Board queues and hands to its owner.
// Grid cells are addressed (row, col); row 0 is the bottom row.

// Turns a (possibly rotated) float offset into a grid step: half away from
// zero, computed in double so that -4.4e-8 becomes 0 and 0.5 becomes 1.
int roundOffset(float value);

// One cell of a piece: an offset from the piece origin and its content.
class MapPoint {
public:
    enum Type : int {
        NONE = 0,
        BLOCK = 1,
        ITEM_BOMB = 2,
        ITEM_LEFT = 3,
        ITEM_RIGHT = 4,
        ITEM_UP = 5,  // also the kind of the timed rising row
        ITEM_DOWN = 6,
        ITEM_SPEED = 7,
        ITEM_RANDOM_HOLE = 8,
        ITEM_LAZER = 9,
        BRICK = 10,  // border cell: never moves, never a hole, does not stop a row from being full
        ITEM_MUSHROOM = 11,
        ITEM_CHOCOLATE = 12,
        ITEM_LAZER_ROW = 13,
        ITEM_DOWN5 = 14,
        ITEM_GHOST = 15,
        ITEM_SNARE = 16,
    };
    static constexpr int TYPE_COUNT = 17;  // valid values are 0 .. TYPE_COUNT - 1

    MapPoint(int x, int y) : MapPoint(x, y, BLOCK) {}
    MapPoint(int x, int y, Type type) : x(static_cast<float>(x)), y(static_cast<float>(y)), type(type) {}
    MapPoint(const MapPoint&) = default;
    MapPoint& operator=(const MapPoint&) = default;
    virtual ~MapPoint() = default;

    float x;    // column offset from the origin
    float y;    // row offset from the origin (1 = the row above)
    Type type;  // content of the cell
};

// The record held by each grid cell. The countdown fields are only ever armed
// by an owner; the Board itself leaves them at their defaults.
struct MapPointData {
    MapPoint::Type type = MapPoint::NONE;
    int coveredType = 0;         // type hidden under a passing Dot piece; survives clear()
    int transformCountdown = 0;  // row checks left before the cell transforms
    MapPoint::Type transformType = MapPoint::NONE;
    bool settled = true;  // false while waiting to transform
    bool fuseLit = false;
    int fuse = 0;  // row checks left before a lit cell fires its own effect

    // Empties the cell; coveredType is kept so a passing Dot can restore it.
    void clear();
};

// One cell of a pending rising row. The RowUp holding it owns it and `data`.
struct DataPoint {
    MapPointData* data = nullptr;  // only `type` is meaningful
    int col = 0;
};

// A queued per-cell effect.
struct CheckPoint {
    int row = 0;
    int col = 0;
    float delay = 0;  // seconds left (timed queue only)
    int kind = 0;     // forced MapPoint::Type; 0 = whatever the cell holds when it fires
};
