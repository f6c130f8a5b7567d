// The board view's cell sprites: the pool and the model hooks that land,
// fill, move, mark and clear cells.
#include <cstdint>

#include "audio/audio_manager.h"
#include "base/random.h"
#include "board_view/block_board.h"
#include "board_view/block_element.h"
#include "engine/actions/actions.h"
#include "engine/render/sprite.h"
#include "model/game_config.h"

using engine::Sprite;
using engine::Vec2;

namespace {
constexpr float CLEAR_FADE = 0.15f;  // seconds a cleared cell fades
constexpr float FLY_TIME = 0.5f;     // seconds a cleared cell's copy flies to the score
constexpr float PULSE_TIME = 0.3f;   // each half of an unsettled cell's pulse
constexpr float BLINK_TIME = 0.5f;   // each half of a lit cell's red blink
}  // namespace

// The pool works as a stack, so the sprite recycled last goes out first. Only anchor, scale,
// opacity and visibility are reset here. Rotation, flip and texture stay as the last user left
// them, so a caller that depends on them must set them itself, as onClear does.
Sprite* BlockBoard::takePooledSprite() {
    Sprite* sprite;
    if (spritePool.empty()) {
        sprite = Sprite::create();
        ++spritesCreated_;
    } else {
        sprite = spritePool.back();
        spritePool.pop_back();
        sprite->autorelease();  // the pool's reference; the caller's parent takes over
    }
    sprite->setAnchorPoint(Vec2(0.5f, 0.5f));
    sprite->setScale(1);
    sprite->setOpacity(255);
    sprite->setVisible(true);
    return sprite;
}

// The grid is not touched: the caller must clear or overwrite the slot, or one sprite would be
// shown by a cell and lent out again. There is no check for duplicates, so a sprite already in the
// pool must not be passed in.
void BlockBoard::recycleSprite(Sprite* sprite) {
    if (!sprite) return;
    // Must come before removeFromParent, which may drop the last other reference. It also keeps
    // the sprite alive when the call comes from the sprite's own action, as at the end of the fade
    // in onClear. The pool then keeps this reference.
    sprite->retain();
    sprite->stopAllActions();
    sprite->removeAllChildren();
    sprite->removeFromParent();
    sprite->setOpacity(255);
    sprite->setColor(engine::Color3B::WHITE);
    spritePool.push_back(sprite);
}

// The slot must be empty. Its pointer is overwritten without recycling, so a sprite already there
// would remain a child of the board with no grid entry leading to it.
Sprite* BlockBoard::placeCellSprite(int row, int col) {
    Sprite* sprite = takePooledSprite();
    grid[row][col] = sprite;
    addChild(sprite);
    sprite->setPosition(centre(row, col));
    return sprite;
}

void BlockBoard::fill(int row, int col, MapPoint::Type type, const std::string& texture, bool colored,
                      FORM_COLOR scheme) {
    if (!check(row, col)) return;
    // Updates the model's cell first; the qualified name is needed because a plain fill call would
    // come back to this override.
    Board::fill(row, col, type, "", true, FORM_COLOR::FORM_1);
    Sprite* sprite = grid[row][col];
    if (type == MapPoint::NONE) {
        // An emptied cell shows nothing.
        if (sprite) recycleSprite(sprite);
        grid[row][col] = nullptr;
        return;
    }
    const auto shape = static_cast<Element::Type>(glimmora::randInt(0, 8));
    // A cell that already has a sprite keeps it and is only redrawn, so refilling takes nothing
    // from the pool.
    if (!sprite) sprite = placeCellSprite(row, col);
    BlockElement::make(sprite, shape, type, colored, texture, scheme);
    BlockElement::scaleToCell(sprite);
    // Bricks keep their black tint: a white one would look like a down item.
    if (!(type == MapPoint::BRICK && texture.empty())) sprite->setColor(engine::Color3B::WHITE);
}

// Turns the landed piece into grid sprites, one per point, and then hides the piece's own view so
// that the cells are not drawn twice.
void BlockBoard::onMoveEnd() {
    if (ghostElement) ghostElement->setVisible(false);
    BlockElement* piece = currentPiece();
    if (!currentElement) return;
    const FORM_COLOR scheme = BlockElement::gameScheme();
    for (const MapPoint& p : currentElement->points) {
        const int row = currentElement->cellRow(p), col = currentElement->cellCol(p);
        // A point outside the grid or on an occupied cell ends the game. If the third of four
        // points collides, the first two sprites stay in the grid and the fourth is never tried.
        if (!check(row, col) || grid[row][col]) {
            gameOver = true;
            break;
        }
        AudioManager::getInstance()->playSound(SoundName::MOVE, false);
        Sprite* sprite = placeCellSprite(row, col);
        BlockElement::make(sprite, currentElement->type, p.type, true, "",
                           p.type == MapPoint::BLOCK ? scheme : FORM_COLOR::FORM_1);
        BlockElement::scaleToCell(sprite);
    }
    if (piece) {
        piece->setVisible(false);
        piece->stopAllActions();
        piece->setOpacity(255);
    }
}

// Runs until the sprite's actions are stopped, which can happen halfway to red; whoever stops it
// has to restore the tint.
void BlockBoard::startRedBlink(Sprite* sprite) {
    sprite->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::TintTo::create(BLINK_TIME, 255, 0, 0), engine::TintTo::create(BLINK_TIME, 255, 255, 255))));
}

void BlockBoard::markCell(Sprite* sprite, int row, int col) {
    const MapPointData& data = cellData[row][col];
    if (!data.settled && !GameConfig::REDUCED_MOTION) {  // reduced motion: the cell keeps still
        const float sx = sprite->getScaleX(), sy = sprite->getScaleY();
        sprite->runAction(engine::RepeatForever::create(
            engine::Sequence::create(engine::ScaleTo::create(PULSE_TIME, sx + 0.3f, sy + 0.3f),
                                     engine::ScaleTo::create(PULSE_TIME, sx, sy))));
    }
    if (data.fuseLit) startRedBlink(sprite);
}

void BlockBoard::onDrop(int fromRow, int fromCol, int toRow, int toCol, Board::DropType type, float t) {
    if (!check(fromRow, fromCol) || !check(toRow, toCol)) return;
    Sprite* sprite = grid[fromRow][fromCol];
    if (!sprite) return;  // nothing to move: the target keeps what it shows
    grid[fromRow][fromCol] = nullptr;
    if (Sprite* old = grid[toRow][toCol]; old && old != sprite) recycleSprite(old);
    grid[toRow][toCol] = sprite;

    sprite->stopAllActions();
    // A pulse or blink cut short must not leave the sprite swollen or red.
    BlockElement::scaleToCell(sprite);
    if (cellData[toRow][toCol].type != MapPoint::BRICK) sprite->setColor(engine::Color3B::WHITE);
    markCell(sprite, toRow, toCol);

    const Vec2 target = centre(toRow, toCol);
    // Reduced motion: pushed and risen cells glide straight to their place,
    // in the same time, without the overshoot.
    const bool still = GameConfig::REDUCED_MOTION;
    switch (type) {
        case DROP_COLLAPSE:
            sprite->runAction(
                engine::Sequence::create(engine::DelayTime::create(t),
                                         engine::EaseIn::create(engine::MoveTo::create(0.1f, target), 2)));
            break;
        case DROP_PUSH:
            sprite->runAction(engine::Sequence::create(
                engine::DelayTime::create(t),
                still ? static_cast<engine::ActionInterval*>(engine::MoveTo::create(0.25f, target))
                      : engine::EaseBackIn::create(engine::MoveTo::create(0.25f, target))));
            break;
        case DROP_RISE:
            if (still)
                sprite->runAction(engine::MoveTo::create(t, target));
            else
                sprite->runAction(engine::EaseBackOut::create(engine::MoveTo::create(t, target)));
            break;
        default:
            break;
    }
}

void BlockBoard::onTransform(int row, int col) {
    if (!check(row, col) || !grid[row][col]) return;
    startRedBlink(grid[row][col]);
}

void BlockBoard::onClear(int row, int col) {
    if (!check(row, col)) return;
    Sprite* sprite = grid[row][col];
    // The slot is freed before the fade, so a new sprite can enter this cell while the old one is
    // still fading out as a child of the board.
    grid[row][col] = nullptr;
    if (!sprite) return;

    // A copy flies toward the score; it comes from and returns to the pool.
    engine::Node* layer = effectParent();
    Sprite* flying = takePooledSprite();
    flying->setRotation(0);
    flying->setFlippedX(false);
    flying->setColor(engine::Color3B::WHITE);
    if (sprite->getTexture()) flying->setTexture(sprite->getTexture());
    flying->setAnchorPoint(Vec2(0.5f, 0));
    flying->setPosition(sprite->getPosition());
    layer->addChild(flying);
    const float h = getContentSize().height;
    // The end point is in board coordinates, 150 left of the board and 250 below its top: with 20
    // rows of 52 the height is 1040 and the copy ends at (-150, 790).
    flying->runAction(
        engine::Sequence::create(engine::MoveTo::create(FLY_TIME, Vec2(-150, h - 250)),
                                 engine::CallFunc::create([this, flying] { recycleSprite(flying); })));

    // A pulse or blink left running would go on changing the sprite during the fade.
    sprite->stopAllActions();
    sprite->removeAllChildren();
    sprite->runAction(
        engine::Sequence::create(engine::FadeOut::create(CLEAR_FADE),
                                 engine::CallFunc::create([this, sprite] { recycleSprite(sprite); })));
}
