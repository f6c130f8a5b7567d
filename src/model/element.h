#pragma once
// A falling piece: cell offsets around an origin cell, the origin's grid
// position and the shape. It knows nothing of the grid; the Board moves and
// rotates it and the presentation subclass draws it.

#include <vector>

#include "model/map_point.h"

class PointMaker;

class Element {
public:
    enum Type : int { O = 0, Z0 = 1, Z1 = 2, L0 = 3, L1 = 4, I = 5, T = 6, Dot = 7, DB = 8 };
    static constexpr int TYPE_COUNT = 9;

    explicit Element(PointMaker* maker) : maker(maker) {}
    Element(const Element&) = default;
    Element& operator=(const Element&) = default;
    virtual ~Element();

    // Replaces the cells with the shape's, all BLOCK; unless `item` is BLOCK,
    // one cell picked at random carries `item`.
    virtual void setType(Element::Type type, MapPoint::Type item);
    virtual void setPoints(const std::vector<MapPoint>& points);
    virtual void setRotatable(const bool& value);
    // Called by the Board after each successful rotation.
    virtual void onRotate() {}
    // Called by the Board when the quick-down bonus window closes, so that the
    // presentation can stop the piece's blink and make it fully opaque.
    virtual void onQuickDownEnd() {}

    // Offsets turned by `degrees` about the origin (counter-clockwise, rows
    // growing upwards), left unrounded.
    static std::vector<MapPoint> rotatedPoints(const std::vector<MapPoint>& points, int degrees);

    // Grid cell of point `p`: row y + round(p.y), column x + round(p.x).
    int cellRow(const MapPoint& p) const { return y + roundOffset(p.y); }
    int cellCol(const MapPoint& p) const { return x + roundOffset(p.x); }

    std::vector<MapPoint> points;  // cells in shape order
    bool rotatable = false;
    int x = 0;  // grid column of the origin
    int y = 0;  // grid row of the origin
    Element::Type type = O;
    int height = 0;               // rows spanned as dealt (not updated by rotation)
    int width = 0;                // columns spanned as dealt
    int left = 0;                 // smallest column offset as dealt
    PointMaker* maker = nullptr;  // not owned, never called by the model
};
