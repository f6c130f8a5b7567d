#include "model/element.h"

#include <cmath>

#include "base/random.h"
#include "model/element_shapes.h"

const Element::Type O = Element::O;
const Element::Type Z0 = Element::Z0;
const Element::Type Z1 = Element::Z1;
const Element::Type L0 = Element::L0;
const Element::Type L1 = Element::L1;
const Element::Type I = Element::I;
const Element::Type T = Element::T;
const Element::Type Dot = Element::Dot;
const Element::Type DB = Element::DB;

namespace {

struct Shape {
    int cells[4][2];  // (x, y) in append order
    int count;
    bool rotatable;
    int height;
    int width;
    int left;
};

const Shape SHAPES[Element::TYPE_COUNT] = {
    {{{0, 0}, {0, 1}, {1, 1}, {1, 0}}, 4, true, 2, 2, 0},     // O
    {{{0, 0}, {0, 1}, {1, 1}, {-1, 0}}, 4, true, 2, 3, -1},   // Z0
    {{{0, 0}, {0, 1}, {-1, 1}, {1, 0}}, 4, true, 2, 3, -1},   // Z1
    {{{-1, 0}, {0, 0}, {1, 0}, {1, 1}}, 4, true, 2, 3, -1},   // L0
    {{{-1, 1}, {-1, 0}, {0, 0}, {1, 0}}, 4, true, 2, 3, -1},  // L1
    {{{-2, 0}, {-1, 0}, {0, 0}, {1, 0}}, 4, true, 1, 4, -2},  // I
    {{{0, 0}, {-1, 0}, {1, 0}, {0, 1}}, 4, true, 2, 3, -1},   // T
    {{{0, 0}}, 1, false, 1, 1, 0},                            // Dot
    {{{0, 0}, {0, 1}}, 2, true, 2, 1, 0},                     // DB
};

}  // namespace

Element::~Element() { points.clear(); }

void Element::setType(Element::Type newType, MapPoint::Type item) {
    points.clear();
    // Values outside the table fall back to the square rather than reading past it.
    const int index = (newType >= 0 && newType < TYPE_COUNT) ? newType : O;
    type = static_cast<Element::Type>(index);
    const Shape& shape = SHAPES[index];
    for (int i = 0; i < shape.count; ++i) points.emplace_back(shape.cells[i][0], shape.cells[i][1]);
    rotatable = shape.rotatable;
    height = shape.height;
    width = shape.width;
    left = shape.left;
    if (item != MapPoint::BLOCK) {
        const int pick = glimmora::randInt(0, static_cast<int>(points.size()) - 1);
        points[pick].type = item;
    }
}

void Element::setPoints(const std::vector<MapPoint>& newPoints) { points = newPoints; }

void Element::setRotatable(const bool& value) { rotatable = value; }

std::vector<MapPoint> Element::rotatedPoints(const std::vector<MapPoint>& source, int degrees) {
    // The angle is converted in double, then used in float: a quarter turn
    // leaves residues like -4.4e-8 that the rounding rule removes.
    const float angle = static_cast<float>(degrees * 3.14159265358979323846 / 180.0);
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    std::vector<MapPoint> out = source;
    for (MapPoint& p : out) {
        const float px = p.x;
        const float py = p.y;
        p.x = px * c - py * s;
        p.y = px * s + py * c;
    }
    return out;
}
