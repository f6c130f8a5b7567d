/*
 * Snaps piece offsets to whole grid steps and empties cell records.
 */
#include "model/map_point.h"

int roundOffset(float value) {
    const double v = value;
    // The cast truncates toward zero, so -1.5 becomes -2 and -0.4 becomes 0.
    return v >= 0 ? static_cast<int>(v + 0.5) : static_cast<int>(v - 0.5);
}

void MapPointData::clear() {
    type = MapPoint::NONE;
    transformCountdown = 0;
    transformType = MapPoint::NONE;
    fuse = 0;
    settled = true;
    fuseLit = false;
}
