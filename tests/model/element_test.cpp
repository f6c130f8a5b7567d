/*
 * Checks that a piece built from a shape type gets the right cells, measurements and item cell,
 * and that turning it moves whole cells onto whole cells. One table of shapes feeds both the build
 * test and the full-turn test. The build test compares offsets exactly and in append order. The
 * turning tests round the float results and compare them as sets, because the order of the points
 * does not matter there.
 */
#include "model/element.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "base/random.h"

namespace {

using Cells = std::set<std::pair<int, int>>;  // (col, row) offsets after rounding

// Two points that round to the same cell merge in the set, so a turn that collapsed cells would
// show up as a smaller set.
Cells cellsOf(const std::vector<MapPoint>& points) {
    Cells out;
    for (const MapPoint& p : points) out.insert({roundOffset(p.x), roundOffset(p.y)});
    return out;
}

struct ShapeCase {
    Element::Type type;
    std::vector<std::pair<int, int>> cells;  // in append order
    bool rotatable;
    int height, width, left;
};

const ShapeCase SHAPES[] = {
    {Element::O, {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, true, 2, 2, 0},
    {Element::Z0, {{0, 0}, {0, 1}, {1, 1}, {-1, 0}}, true, 2, 3, -1},
    {Element::Z1, {{0, 0}, {0, 1}, {-1, 1}, {1, 0}}, true, 2, 3, -1},
    {Element::L0, {{-1, 0}, {0, 0}, {1, 0}, {1, 1}}, true, 2, 3, -1},
    {Element::L1, {{-1, 1}, {-1, 0}, {0, 0}, {1, 0}}, true, 2, 3, -1},
    {Element::I, {{-2, 0}, {-1, 0}, {0, 0}, {1, 0}}, true, 1, 4, -2},
    {Element::T, {{0, 0}, {-1, 0}, {1, 0}, {0, 1}}, true, 2, 3, -1},
    {Element::Dot, {{0, 0}}, false, 1, 1, 0},
    {Element::DB, {{0, 0}, {0, 1}}, true, 2, 1, 0},
};

}  // namespace

TEST(Element, SetTypeBuildsEveryShape) {
    for (const ShapeCase& s : SHAPES) {
        Element e(nullptr);
        e.setType(s.type, MapPoint::BLOCK);
        // Stops the test on a wrong count, since the loop below indexes both lists by the same
        // position.
        ASSERT_EQ(e.points.size(), s.cells.size()) << s.type;
        for (size_t i = 0; i < s.cells.size(); ++i) {
            EXPECT_EQ(e.points[i].x, s.cells[i].first) << s.type << " cell " << i;
            EXPECT_EQ(e.points[i].y, s.cells[i].second) << s.type << " cell " << i;
            EXPECT_EQ(e.points[i].type, MapPoint::BLOCK);
        }
        EXPECT_EQ(e.type, s.type);
        EXPECT_EQ(e.rotatable, s.rotatable) << s.type;
        EXPECT_EQ(e.height, s.height) << s.type;
        EXPECT_EQ(e.width, s.width) << s.type;
        EXPECT_EQ(e.left, s.left) << s.type;
    }
}

TEST(Element, ItemGoesOnExactlyOneCellChosenAtRandom) {
    glimmora::sharedRandom().setSeed(7);
    std::set<int> picked;
    // With four cells and 200 rounds, a cell that can be chosen is all but certain to turn up, and
    // the fixed seed makes the outcome repeatable.
    for (int round = 0; round < 200; ++round) {
        Element e(nullptr);
        e.setType(Element::T, MapPoint::ITEM_BOMB);
        int bombs = 0;
        for (size_t i = 0; i < e.points.size(); ++i) {
            if (e.points[i].type == MapPoint::ITEM_BOMB) {
                ++bombs;
                picked.insert(static_cast<int>(i));
            } else {
                EXPECT_EQ(e.points[i].type, MapPoint::BLOCK);
            }
        }
        EXPECT_EQ(bombs, 1);
    }
    EXPECT_EQ(picked.size(), 4u);  // every cell can carry it

    Element dot(nullptr);
    dot.setType(Element::Dot, MapPoint::ITEM_GHOST);
    ASSERT_EQ(dot.points.size(), 1u);
    EXPECT_EQ(dot.points[0].type, MapPoint::ITEM_GHOST);
    EXPECT_FALSE(dot.rotatable);
}

TEST(Element, SetTypeReplacesThePreviousShape) {
    Element e(nullptr);
    // Starts from a four-cell piece with an item, so leftover points or a leftover item would be
    // noticed after the change to two plain cells.
    e.setType(Element::I, MapPoint::ITEM_LAZER);
    e.x = 4;
    e.y = 9;
    e.setType(Element::DB, MapPoint::BLOCK);
    ASSERT_EQ(e.points.size(), 2u);
    for (const MapPoint& p : e.points) EXPECT_EQ(p.type, MapPoint::BLOCK);
    EXPECT_EQ(e.width, 1);
    EXPECT_EQ(e.x, 4);  // the position is not part of the shape
    EXPECT_EQ(e.y, 9);
}

TEST(Element, FourQuarterTurnsComeBack) {
    for (const ShapeCase& s : SHAPES) {
        Element e(nullptr);
        e.setType(s.type, MapPoint::BLOCK);
        std::vector<MapPoint> points = e.points;
        // Each turn starts from the last result, so float errors add up over the four turns and
        // the rounding has to absorb them.
        for (int i = 0; i < 4; ++i) points = Element::rotatedPoints(points, 90);
        EXPECT_EQ(cellsOf(points), cellsOf(e.points)) << s.type;
    }
}

TEST(Element, TurnsAboutTheOriginCell) {
    Element o(nullptr);
    o.setType(Element::O, MapPoint::BLOCK);
    // A quarter turn takes (x, y) to (-y, x), so (1, 1) becomes (-1, 1). The O therefore shifts
    // one column left, since it turns about its origin cell and not its middle.
    EXPECT_EQ(cellsOf(Element::rotatedPoints(o.points, 90)), (Cells{{0, 0}, {-1, 0}, {-1, 1}, {0, 1}}));
    Element db(nullptr);
    db.setType(Element::DB, MapPoint::BLOCK);
    EXPECT_EQ(cellsOf(Element::rotatedPoints(db.points, 90)), (Cells{{0, 0}, {-1, 0}}));
    EXPECT_EQ(cellsOf(Element::rotatedPoints(db.points, 180)), (Cells{{0, 0}, {0, -1}}));
}

TEST(Element, SetPointsAndRotatableTouchNothingElse) {
    Element e(nullptr);
    e.setType(Element::L0, MapPoint::BLOCK);
    e.setPoints({MapPoint(0, 0, MapPoint::ITEM_BOMB)});
    EXPECT_EQ(e.points.size(), 1u);
    // One cell is left but the height stays 2: setPoints does not measure the new points again.
    EXPECT_EQ(e.height, 2);
    EXPECT_EQ(e.type, Element::L0);
    e.setRotatable(false);
    EXPECT_FALSE(e.rotatable);
}
