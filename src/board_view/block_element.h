#pragma once
// The drawable piece: a scene-graph node and a rules-model Element at once.
// It draws one 52 × 52 sprite per cell. The same class is the falling piece,
// the board's hidden next piece, the landing preview (ghost) and the play
// scene's next-piece tray of jelly moulds filled with candies.
//
// Ownership: the cell, mould and candy sprites are children of the node; the
// sprite lists below do not own them. Sprites dropped by a rebuild are kept
// in a small private cache and reused by the next rebuild, so a piece that
// is rebuilt every frame (the ghost) allocates nothing after its first shape.
// Main thread only.

#include <string>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/core/node.h"
#include "model/element.h"
#include "model/form_color.h"
#include "model/map_point.h"

namespace engine {
class Sprite;
}

class PointMaker;

class BlockElement : public engine::Node, public Element {
public:
    static BlockElement* create(PointMaker* maker);
    ~BlockElement() override;

    // The look of one cell sprite of the game: rotation, flip and tint are
    // reset, then a non-empty texture name wins; otherwise the cell type (and
    // for BLOCK the shape and the scheme) picks the picture.
    static void make(engine::Sprite* sprite, Element::Type type, MapPoint::Type pointType, bool colored,
                     const std::string& textureName, FORM_COLOR scheme);
    // The texture make() would pick for a BLOCK cell of that shape and scheme
    // (with the colour-blind palette on, the block's marked picture).
    static std::string blockTexture(Element::Type type, bool colored, const FORM_COLOR& scheme);
    // "textures/block_cyan.png" -> "textures/block_cyan_marked.png": the same
    // colour with its mark. A name that is not a .png is kept.
    static std::string markedPicture(const std::string& plain);
    // A block colour's picture as the player's palette shows it.
    static std::string colourPicture(const std::string& plain);
    // The scheme of the current game: bagFormColor[PLAYS mod 3].
    static FORM_COLOR gameScheme();
    // Scales a sprite to one cell (separate x and y factors).
    static void scaleToCell(engine::Sprite* sprite);
    // Node-local centre of a piece cell.
    static engine::Vec2 cellPosition(const MapPoint& point);
    // Action tag of the slow blink a freshly spawned piece runs.
    static int blinkTag();

    bool init() override;
    // After the node's own update, follows the board position (x, y).
    void update(float dt) override;

    // Element operations, each followed by refreshShape().
    void setType(Element::Type type, MapPoint::Type item) override;
    void setPoints(const std::vector<MapPoint>& points) override;
    void onRotate() override;
    // Stops the spawn blink and makes the piece fully opaque.
    void onQuickDownEnd() override;

    void refreshShape();
    // Shape (type, cells and shape fields), not the board position.
    void copy(BlockElement* source);
    void ghostCopy(BlockElement* source);
    void ghostRefreshShape();

    // Next-piece tray.
    void trayAppear();
    // The moulds are up at once (their rise cut short) and trayReady is set.
    void trayUpNow();
    void effMakeCandy();
    void makeCandy(BlockElement* source, bool keepTray);
    // Adds a candy into the mould candyIndex; needs moulds and a valid index.
    void fillCandy();

    // The cell sprites of the current shape (normal or ghost style), in cell order.
    const std::vector<engine::Sprite*>& cellSprites() const { return cellSprites_; }

    bool shapeChanged = false;                  // set by refreshShape; cleared by the play scene
    bool trayReady = false;                     // the tray has risen
    int candyIndex = 0;                         // next mould fillCandy fills
    bool candyBusy = false;                     // a candy drop is under way (play scene)
    std::vector<engine::Sprite*> traySprites;   // moulds, in cell order (not owned)
    std::vector<engine::Sprite*> candySprites;  // candies (not owned)

    static constexpr float TRAY_DROP = 250;        // points the moulds rise from
    static constexpr float TRAY_RISE_TIME = 0.2f;  // seconds

protected:
    explicit BlockElement(PointMaker* maker);

private:
    void copyShape(const BlockElement& source);
    // Drops every child sprite into the cache (the node keeps no other children).
    void clearSprites();
    engine::Sprite* takeSprite();

    std::vector<engine::Sprite*> cellSprites_;  // not owned (children)
    std::vector<engine::Sprite*> spare_;        // retained, detached
};
