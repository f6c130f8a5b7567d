/*
 * Turns the cells of a rules-model piece into child sprites and keeps the two in step. Shape
 * changes update the model first and then rebuild the whole sprite set: old children go to the
 * spare list, and each cell takes a sprite back, is dressed by make(), scaled, and placed in the
 * node's local space. The ghost and the tray follow the same path with a fixed texture in place of
 * the cell's own. The node's position is derived from the board coordinates on each update, so
 * moving a piece means changing x and y.
 */
#include "board_view/block_element.h"

#include <algorithm>

#include "engine/actions/actions.h"
#include "engine/render/sprite.h"
#include "model/game_config.h"

using engine::Sprite;
using engine::Vec2;

namespace {

// Tag of the spawn blink, so the quick-down end can stop it alone.
constexpr int BLINK_TAG = 0x0b11;

// Index into a scheme's names for a BLOCK cell of each shape.
int schemeIndex(Element::Type type) {
    switch (type) {
        case Element::O:
            return 2;
        case Element::Z0:
            return 1;
        case Element::Z1:
            return 2;
        case Element::L1:
            return 1;
        default:
            return 0;
    }
}

// Matches by id alone and returns the shared scheme, so the names come from there and not from the
// caller's copy. An id that is neither the first nor the second lands on FORM_3.
const FORM_COLOR& findScheme(const FORM_COLOR& scheme) {
    if (scheme.id == FORM_COLOR::FORM_1.id) return FORM_COLOR::FORM_1;
    if (scheme.id == FORM_COLOR::FORM_2.id) return FORM_COLOR::FORM_2;
    return FORM_COLOR::FORM_3;
}

}  // namespace

BlockElement::BlockElement(PointMaker* maker) : Element(maker) {}

// Spare sprites have no parent, and the reference taken in clearSprites() is still held here, so
// it has to be given back.
BlockElement::~BlockElement() {
    for (Sprite* s : spare_) s->release();
}

// The new piece is autoreleased: the caller must add it to a parent or retain it before the pool
// drains.
BlockElement* BlockElement::create(PointMaker* maker) {
    auto* piece = new BlockElement(maker);
    piece->init();
    piece->autorelease();
    return piece;
}

// Without the scheduled update the node would not follow x and y. A piece placed by hand, such as
// the demo's tray, unschedules it again.
bool BlockElement::init() {
    const bool ok = Node::init();
    scheduleUpdate();
    return ok;
}

// Overwrites a position set by other code. With 52-point cells, x = 5 and y = 18 put the node at
// (260, 936).
void BlockElement::update(float dt) {
    Node::update(dt);
    setPosition(float(x * GameConfig::BLOCK_WIDTH), float(y * GameConfig::BLOCK_HEIGHT));
}

std::string BlockElement::blockTexture(Element::Type type, bool colored, const FORM_COLOR& scheme) {
    if (!colored) return colourPicture("textures/block_pink.png");
    const FORM_COLOR& global = findScheme(scheme);
    // Must come before the index below: size() - 1 on an empty list would wrap to a huge unsigned
    // value. With two names, shape O asks for index 2 and gets min(2, 1) = 1.
    if (global.names.empty()) return colourPicture("textures/block_green.png");
    // A scheme with fewer names than the index uses its last name.
    const std::size_t index = std::min<std::size_t>(schemeIndex(type), global.names.size() - 1);
    return colourPicture("textures/" + global.names[index]);
}

std::string BlockElement::markedPicture(const std::string& plain) {
    constexpr const char* kPng = ".png";
    // The length test comes first because size() - 4 would wrap around for a shorter name.
    if (plain.size() < 4 || plain.compare(plain.size() - 4, 4, kPng) != 0) return plain;
    return plain.substr(0, plain.size() - 4) + "_marked" + kPng;
}

std::string BlockElement::colourPicture(const std::string& plain) {
    return GameConfig::COLOUR_BLIND ? markedPicture(plain) : plain;
}

FORM_COLOR BlockElement::gameScheme() {
    const int n = int(FORM_COLOR::bagFormColor.size());
    // An empty bag would make the modulo below divide by zero.
    if (n == 0) return FORM_COLOR::FORM_1;
    const int plays = GameConfig::PLAYS;
    // The double modulo keeps the index in range for a negative count: with n = 3, -1 gives -1,
    // then 2, then 2; 7 gives 1.
    return *FORM_COLOR::bagFormColor[((plays % n) + n) % n];
}

void BlockElement::make(Sprite* sprite, Element::Type type, MapPoint::Type pointType, bool colored,
                        const std::string& textureName, FORM_COLOR scheme) {
    if (!sprite) return;
    // Sprites are reused between shapes, so a turn, flip or tint left by an earlier item would
    // otherwise show on the new cell.
    sprite->setRotation(0);
    sprite->setFlippedX(false);
    sprite->setColor(engine::Color3B::WHITE);
    if (!textureName.empty()) {
        sprite->setTexture(textureName);
        return;
    }
    switch (pointType) {
        case MapPoint::BLOCK:
            sprite->setTexture(blockTexture(type, colored, scheme));
            break;
        case MapPoint::ITEM_BOMB:
            sprite->setTexture("textures/item_bomb.png");
            break;
        case MapPoint::ITEM_LEFT:
            sprite->setTexture("textures/item_left.png");
            break;
        case MapPoint::ITEM_RIGHT:
            sprite->setTexture("textures/item_left.png");
            sprite->setFlippedX(true);
            break;
        case MapPoint::ITEM_UP:
            sprite->setTexture("textures/item_left.png");
            sprite->setRotation(90);
            break;
        case MapPoint::ITEM_DOWN:
            sprite->setTexture("textures/item_down.png");
            break;
        case MapPoint::ITEM_SPEED:
            sprite->setTexture("textures/item_speed.png");
            sprite->setRotation(90);
            break;
        case MapPoint::ITEM_RANDOM_HOLE:
            sprite->setTexture("textures/item_thung.png");
            break;
        case MapPoint::ITEM_LAZER:
            sprite->setTexture("textures/item_laze.png");
            break;
        // Shares its picture with ITEM_DOWN; the black tint is what tells them apart.
        case MapPoint::BRICK:
            sprite->setTexture("textures/item_down.png");
            sprite->setColor(engine::Color3B::BLACK);
            break;
        case MapPoint::ITEM_MUSHROOM:
            sprite->setTexture("textures/item_mushroom.png");
            break;
        case MapPoint::ITEM_CHOCOLATE:
            sprite->setTexture("textures/item_socola.png");
            break;
        case MapPoint::ITEM_LAZER_ROW:
            sprite->setTexture("textures/item_lazengang.png");
            break;
        case MapPoint::ITEM_DOWN5:
            sprite->setTexture("textures/item_down5.png");
            break;
        case MapPoint::ITEM_GHOST:
            sprite->setTexture("textures/item_ghost.png");
            break;
        case MapPoint::ITEM_SNARE:
            sprite->setTexture("textures/item_snare.png");
            break;
        default:
            break;
    }
}

void BlockElement::scaleToCell(Sprite* sprite) {
    const engine::Size size = sprite->getContentSize();
    // A sprite without a size keeps a factor of 1 instead of dividing by zero. A picture 104
    // points wide on a 52-point cell gets 0.5.
    const float sx = size.width > 0 ? float(GameConfig::BLOCK_WIDTH) / size.width : 1.0f;
    const float sy = size.height > 0 ? float(GameConfig::BLOCK_HEIGHT) / size.height : 1.0f;
    sprite->setScale(sx, sy);
}

// Adding half a cell gives the centre: cell (0, 0) lies at (26, 26) with 52-point cells, and cell
// (-1, 2) at (-26, 130).
Vec2 BlockElement::cellPosition(const MapPoint& point) {
    const double px = (double(point.x) + 0.5) * GameConfig::BLOCK_WIDTH;
    const double py = (double(point.y) + 0.5) * GameConfig::BLOCK_HEIGHT;
    return Vec2(float(px), float(py));
}

void BlockElement::setType(Element::Type type, MapPoint::Type item) {
    Element::setType(type, item);
    refreshShape();
}

void BlockElement::setPoints(const std::vector<MapPoint>& newPoints) {
    Element::setPoints(newPoints);
    refreshShape();
}

void BlockElement::onRotate() {
    Element::onRotate();
    refreshShape();
}

// The blink may be stopped halfway through a fade, so the opacity is restored by hand. Stopping by
// tag leaves other actions running.
void BlockElement::onQuickDownEnd() {
    stopAllActionsByTag(BLINK_TAG);
    setOpacity(255);
}

int BlockElement::blinkTag() { return BLINK_TAG; }

void BlockElement::clearSprites() {
    // Every child of a piece is one of its sprites; keep them for the next shape.
    std::vector<engine::Node*> children = getChildren();
    // Walks a copy of the child list, because removeChild() changes the real one.
    for (engine::Node* child : children) {
        auto* sprite = dynamic_cast<Sprite*>(child);
        if (sprite) {
            // Retained before removal, since the parent's reference may be the last one. Only
            // cellSprites_ is emptied here; trayAppear() empties the two tray lists itself.
            sprite->retain();
            spare_.push_back(sprite);
        }
        removeChild(child, true);
    }
    cellSprites_.clear();
}

Sprite* BlockElement::takeSprite() {
    Sprite* sprite;
    if (spare_.empty()) {
        sprite = Sprite::create();
    } else {
        sprite = spare_.back();
        spare_.pop_back();
        // Hands the reference taken in clearSprites() to the pool, so a reused sprite is owned
        // like a newly created one and must be added to a parent soon.
        sprite->autorelease();
    }
    // Resets what make() does not: a mould or candy may come back with another scale or opacity.
    sprite->setOpacity(255);
    sprite->setScale(1);
    sprite->setVisible(true);
    sprite->setAnchorPoint(Vec2(0.5f, 0.5f));
    return sprite;
}

// Raises shapeChanged, which the tray code polls on the next piece to learn that it must start
// over. The scheme is read once per rebuild, so a change of game shows at the next one.
void BlockElement::refreshShape() {
    shapeChanged = true;
    clearSprites();
    const FORM_COLOR scheme = gameScheme();
    for (const MapPoint& p : points) {
        Sprite* sprite = takeSprite();
        if (p.type == MapPoint::BLOCK) {
            make(sprite, type, MapPoint::BLOCK, true, "", scheme);
        } else {
            make(sprite, type, p.type, true, "", FORM_COLOR::FORM_1);
        }
        scaleToCell(sprite);
        addChild(sprite);
        sprite->setPosition(cellPosition(p));
        cellSprites_.push_back(sprite);
    }
}

// Assigns the fields directly instead of calling setType() or setPoints(), which would rebuild the
// sprites. Each caller decides how to redraw.
void BlockElement::copyShape(const BlockElement& source) {
    type = source.type;
    points = source.points;
    rotatable = source.rotatable;
    height = source.height;
    width = source.width;
    left = source.left;
}

// Copying a piece onto itself skips the assignment and just redraws; null does nothing.
void BlockElement::copy(BlockElement* source) {
    if (!source) return;
    if (source != this) copyShape(*source);
    refreshShape();
}

void BlockElement::ghostCopy(BlockElement* source) {
    if (!source) return;
    if (source != this) copyShape(*source);
    ghostRefreshShape();
}

// Every cell gets the same picture, because a non-empty texture name overrides the cell type.
// Unlike refreshShape(), it leaves shapeChanged alone.
void BlockElement::ghostRefreshShape() {
    clearSprites();
    for (const MapPoint& p : points) {
        Sprite* sprite = takeSprite();
        make(sprite, type, p.type, true, "textures/snare.png", FORM_COLOR::FORM_1);
        scaleToCell(sprite);
        addChild(sprite);
        sprite->setPosition(cellPosition(p));
        cellSprites_.push_back(sprite);
    }
}

// Builds one mould per entry of points, so the shape must be copied in first. candyIndex is not
// reset here; the demo sets it to 0 after the last candy.
void BlockElement::trayAppear() {
    candySprites.clear();
    trayReady = false;
    clearSprites();
    traySprites.clear();
    for (const MapPoint& p : points) {
        Sprite* mould = takeSprite();
        make(mould, type, p.type, true, "textures/tray_jelly.png", FORM_COLOR::FORM_1);
        scaleToCell(mould);
        addChild(mould);
        traySprites.push_back(mould);
        const Vec2 at = cellPosition(p);
        mould->setPosition(at.x, at.y - TRAY_DROP);
        // Each mould carries its own callback, but all rise for the same time. A shape without
        // cells has no callback, so trayReady stays false.
        mould->runAction(engine::Sequence::create(engine::MoveBy::create(TRAY_RISE_TIME, Vec2(0, TRAY_DROP)),
                                                  engine::CallFunc::create([this] { trayReady = true; })));
    }
}

void BlockElement::trayUpNow() {
    for (std::size_t i = 0; i < traySprites.size() && i < points.size(); ++i) {
        // Stopping the rise also drops its callback, which is why trayReady is set by hand below.
        traySprites[i]->stopAllActions();
        traySprites[i]->setPosition(cellPosition(points[i]));
    }
    trayReady = true;
}

void BlockElement::effMakeCandy() { trayAppear(); }

// With keepTray set, only the shape is taken over and the sprites stay as they are; the demo then
// calls trayAppear() itself. A null source keeps the present shape.
void BlockElement::makeCandy(BlockElement* source, bool keepTray) {
    if (source && source != this) copyShape(*source);
    if (!keepTray) trayAppear();
}

// Does not advance candyIndex: the caller steps it after each candy, and an index past the last
// cell adds nothing.
void BlockElement::fillCandy() {
    // Callers guarantee moulds and a valid index; refuse quietly otherwise.
    if (traySprites.empty() || candyIndex < 0 || candyIndex >= int(points.size())) return;
    Sprite* candy = takeSprite();
    candy->setTexture("textures/block_orange.png");
    candy->setContentSize(traySprites.front()->getContentSize());
    candy->setScale(0.7f);
    candySprites.push_back(candy);
    addChild(candy);
    const Vec2 at = cellPosition(points[candyIndex]);
    candy->setPosition(at.x, at.y + 5);
    // Gives the candy the look of its cell: the game's scheme for a BLOCK, the item's own picture
    // otherwise.
    make(candy, type, points[candyIndex].type, true, "", gameScheme());
}
