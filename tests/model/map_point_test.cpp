/*
 * Checks how fractional offsets become whole cells and what the point and cell records hold once
 * built or cleared. Rounding is tried first on literal values, then on offsets produced by a real
 * rotation, which shows why tiny negative residues matter.
 */
#include "model/map_point.h"

#include <gtest/gtest.h>

#include "model/element.h"

TEST(RoundOffset, HalfAwayFromZero) {
    struct Case {
        float value;
        int expected;
    };
    // Truncating would turn 0.5 into 0 and flooring would turn -4.4e-8 into -1, so values on both
    // sides of zero tell the rounding rules apart.
    const Case cases[] = {{0.49f, 0},   {0.5f, 1},   {-0.5f, -1}, {-1.0000001f, -1}, {-4.4e-8f, 0},
                          {1.4999f, 1}, {-1.5f, -2}, {2.0f, 2},   {-0.49f, 0}};
    for (const Case& c : cases) EXPECT_EQ(roundOffset(c.value), c.expected) << c.value;
}

TEST(RoundOffset, QuarterTurnResiduesVanish) {
    // cos(90°) in float is about -4.4e-8; the rotated cells must still land on whole cells.
    const auto turned = Element::rotatedPoints({MapPoint(1, 0), MapPoint(0, 1), MapPoint(-2, 0)}, 90);
    EXPECT_NE(turned[0].x, 0.0f);  // the residue is really there
    EXPECT_EQ(roundOffset(turned[0].x), 0);
    // The turn is counterclockwise with y up: (1, 0) lands on (0, 1), and (0, 1) moves to x = -1.
    EXPECT_EQ(roundOffset(turned[0].y), 1);
    EXPECT_EQ(roundOffset(turned[1].x), -1);
    EXPECT_EQ(roundOffset(turned[2].y), -2);
}

TEST(MapPoint, ConstructorsStoreFloatsAndType) {
    const MapPoint plain(-2, 3);
    EXPECT_EQ(plain.x, -2.0f);
    EXPECT_EQ(plain.y, 3.0f);
    EXPECT_EQ(plain.type, MapPoint::BLOCK);
    EXPECT_EQ(MapPoint(0, 0, MapPoint::ITEM_GHOST).type, MapPoint::ITEM_GHOST);
}

TEST(MapPointData, ClearKeepsCoveredType) {
    MapPointData d;
    d.type = MapPoint::ITEM_BOMB;
    // Differs from NONE, so a clear that also reset this field would fail below.
    d.coveredType = MapPoint::BLOCK;
    d.transformCountdown = 3;
    d.transformType = MapPoint::ITEM_LAZER;
    d.settled = false;
    d.fuseLit = true;
    d.fuse = 2;
    d.clear();
    EXPECT_EQ(d.type, MapPoint::NONE);
    EXPECT_EQ(d.coveredType, MapPoint::BLOCK);
    EXPECT_EQ(d.transformCountdown, 0);
    EXPECT_EQ(d.transformType, MapPoint::NONE);
    EXPECT_TRUE(d.settled);
    EXPECT_FALSE(d.fuseLit);
    EXPECT_EQ(d.fuse, 0);
}

TEST(DataPoint, StartsEmpty) {
    const DataPoint p;
    EXPECT_EQ(p.data, nullptr);
    EXPECT_EQ(p.col, 0);
}
