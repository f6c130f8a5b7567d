#pragma once
#include "model/map_point.h"

// Source of random cell contents, implemented by the play screen. Pieces keep
// a non-owning pointer to it; the rules model never calls it.
class PointMaker {
public:
    virtual ~PointMaker() = default;
    virtual MapPoint::Type randomType() = 0;
};
