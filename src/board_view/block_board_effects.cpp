// Item effect visuals of the board view: the dispatch, the smoke under the
// board and the effects that mark, move or switch single cells. The blasts
// (bomb, lasers, holes, chocolate, debris) are in block_board_effects_blasts.cpp.
#include <algorithm>
#include <iterator>

#include "base/random.h"
#include "board_view/block_board.h"
#include "board_view/block_element.h"
#include "board_view/item_effects.h"
#include "engine/actions/actions.h"
#include "engine/particle/particle_system.h"
#include "engine/render/sprite.h"
#include "engine/skeleton/skeleton_animation.h"
#include "model/game_config.h"

using namespace engine;
using Kind = Board::EffectData::Kind;

namespace {
constexpr float CELL = float(GameConfig::BLOCK_WIDTH);
}  // namespace

// Looks the handler up by using e.kind as the index into the table, so a row's position matters
// and a new kind must be added at the index equal to its value. The null rows are kinds that draw
// nothing here.
void BlockBoard::createEffect(const Board::EffectData& e) {
    using Draw = void (*)(BlockBoard&, const Board::EffectData&);
    // Indexed by kind.
    static constexpr Draw DRAW[] = {
        ItemEffects::bomb,           // 0 EFFECT_BOMB
        ItemEffects::itemUsed,       // 1 EFFECT_ITEM_USED
        ItemEffects::land,           // 2 EFFECT_LAND
        ItemEffects::rise,           // 3 EFFECT_RISE
        nullptr,                     // 4 EFFECT_PUSH_START
        ItemEffects::lazer,          // 5 EFFECT_LAZER
        ItemEffects::pushRow,        // 6 EFFECT_PUSH_ROW
        ItemEffects::hole,           // 7 EFFECT_HOLE
        ItemEffects::brickBreak,     // 8 EFFECT_BRICK_BREAK
        ItemEffects::brickBuild,     // 9 EFFECT_BRICK_BUILD
        nullptr,                     // 10 (never issued)
        ItemEffects::mushroomCloud,  // 11 EFFECT_MUSHROOM_CLOUD
        ItemEffects::lazerRow,       // 12 EFFECT_LAZER_ROW
        ItemEffects::chocolate,      // 13 EFFECT_CHOCOLATE
        ItemEffects::down5,          // 14 EFFECT_DOWN5
        ItemEffects::ghost,          // 15 EFFECT_GHOST
        ItemEffects::snare,          // 16 EFFECT_SNARE
        ItemEffects::mushroomDrop,   // 17 EFFECT_MUSHROOM_DROP
    };
    // Ties the table's length to the last kind: 18 rows for kinds 0 to 17. It checks the count
    // only, so two swapped rows would still compile.
    static_assert(std::size(DRAW) == Kind::EFFECT_MUSHROOM_DROP + 1);
    // The range test must come before the lookup, since e.kind is a plain index; kinds outside the
    // table and the null rows 4 and 10 are ignored.
    if (e.kind < 0 || e.kind >= int(std::size(DRAW)) || !DRAW[e.kind]) return;
    DRAW[e.kind](*this, e);
}

void BlockBoard::effSmoke() {
    // The y of -100 lies below the board's bottom edge, where the board itself would clip a child;
    // an effect layer is what lets the smoke show there.
    ParticleSystem* smoke = ItemEffects::burst(effectParent(), "particle/particle_texture.plist",
                                               Vec2(getContentSize().width * 0.5f, -100), 0, 1.0f);
    smoke->setScale(0.7f);
}

namespace ItemEffects {

namespace {
// The sprite of a cell inside the grid, or null.
Sprite* cellSprite(BlockBoard& board, int row, int col) { return board.cellSprite(row, col); }
}  // namespace

// Animates a copy, so the cell's own sprite stays free to be cleared or recycled meanwhile. The
// whole show lasts 0.6 s, and the final ScaleBy halves the 2.75 reached before it to 1.375 as the
// copy fades.
void itemUsed(BlockBoard& board, const Board::EffectData& e) {
    Sprite* source = cellSprite(board, e.row, e.col);
    if (!source) return;
    Sprite* copy = copyOf(source);
    copy->setPosition(BlockBoard::centre(e.row, e.col));
    board.effectParent()->addChild(copy);
    copy->runAction(Sequence::create(ScaleTo::create(0.1f, 2.75f), ScaleTo::create(0.05f, 2.5f),
                                     ScaleTo::create(0.05f, 2.75f), DelayTime::create(0.3f),
                                     Spawn::create(FadeOut::create(0.1f), ScaleBy::create(0.1f, 0.5f)),
                                     RemoveSelf::create()));
}

void rise(BlockBoard& board, const Board::EffectData& e) {
    Sprite* sprite = cellSprite(board, e.row, e.col);
    if (!sprite) return;
    // Drawn one cell lower at once, it springs up into its cell.
    const Vec2 home = BlockBoard::centre(e.row, e.col);
    sprite->setPosition(home - Vec2(0, sprite->getContentSize().height));
    // Here e.delay is the length of the rise, not a wait before it.
    sprite->runAction(EaseBackOut::create(MoveTo::create(e.delay, home)));
}

void pushRow(BlockBoard& board, const Board::EffectData& e) {
    // The burst sits on the cell's upper right corner, not its centre: row 0, col 2 gives (156,
    // 52), while that cell's centre is (130, 26).
    burst(board.effectParent(), "particle/particle_comet.plist",
          Vec2(float(e.col + 1) * CELL, float(e.row + 1) * CELL), e.delay, 2.0f);
}

void brickBreak(BlockBoard& board, const Board::EffectData& e) {
    // cellData is indexed directly below, so a cell outside the grid has to be turned away first.
    if (!board.check(e.row, e.col)) return;
    const Vec2 at = BlockBoard::centre(e.row, e.col);
    Sprite* piece = Sprite::create();
    BlockElement::make(piece, Element::Dot, board.cellData[e.row][e.col].type, true, "", FORM_COLOR::FORM_1);
    BlockElement::scaleToCell(piece);
    piece->setPosition(at);
    board.effectParent()->addChild(piece);
    const int dx = glimmora::randInt(10, 50);
    const int dy = glimmora::randInt(10, 50);
    // The fragment flies up and to the right at once and removes itself after 0.2 s; only the
    // burst is given e.delay.
    piece->runAction(
        Sequence::create(MoveBy::create(0.2f, Vec2(float(dx), float(dy))), RemoveSelf::create()));
    burst(board.effectParent(), "particle/particle_ex.plist", at, e.delay, 1.5f);
}

// The brick appears when the delay has run (the border is built cell by cell).
void brickBuild(BlockBoard& board, const Board::EffectData& e) {
    if (!board.check(e.row, e.col)) return;
    const int row = e.row, col = e.col;
    BlockBoard* owner = &board;  // the action runs on the board, so it dies with it
    // Row and column are captured by value because e is only a reference and the lambda may run
    // long after this call. fill goes through Board::fill too, so the model's cell waits for the
    // delay along with the sprite.
    auto build = [owner, row, col] { owner->fill(row, col, MapPoint::BRICK, "", true, FORM_COLOR::FORM_1); };
    // Without a delay the brick is in the grid before this call returns, instead of waiting for
    // the action to be stepped.
    if (e.delay <= 0) {
        build();
        return;
    }
    board.runAction(Sequence::create(DelayTime::create(e.delay), CallFunc::create(build)));
}

void mushroomCloud(BlockBoard& board, const Board::EffectData& e) {
    SkeletonAnimation* cloud = board.smokeCloud();
    if (!cloud) return;
    const float width = cloud->getSkeletonData() ? cloud->getSkeletonData()->width : 0;
    // Ends a crossing still under way; otherwise two moves would pull the one shared cloud in
    // different directions.
    cloud->stopAllActions();
    cloud->setPosition(-width / 2, float(e.row + 0.5) * CELL);
    // A quarter second per column plus half a second: columns 0 to 9 take 2.75 s. The columns set
    // only the time, as the path always spans the full board width. An end column far enough left
    // of the start makes this negative, hence the clamp to 0 below.
    const float travel = float(e.toCol - e.col) * 0.25f + 0.5f;
    cloud->runAction(Sequence::create(
        DelayTime::create(e.delay),
        MoveTo::create(std::max(travel, 0.0f),
                       Vec2(float(board.cols) * CELL + width / 2, float(e.toRow + 0.5) * CELL))));
}

void down5(BlockBoard& board, const Board::EffectData& e) {
    Sprite* source = cellSprite(board, e.row, e.col);
    if (!source) return;
    const Vec2 at = BlockBoard::centre(e.row, e.col);
    Sprite* copy = source->getTexture() ? Sprite::createWithTexture(source->getTexture()) : Sprite::create();
    copy->setScale(source->getScaleX(), source->getScaleY());
    // Transparent until the delay has run; the zero-length FadeTo then shows the copy in one step,
    // and it drops one cell (52) while the grid's own sprite stays put.
    copy->setOpacity(0);
    copy->setPosition(at);
    board.addChild(copy);
    copy->runAction(Sequence::create(DelayTime::create(e.delay), FadeTo::create(0, 255), Place::create(at),
                                     EaseBackIn::create(MoveTo::create(0.25f, at - Vec2(0, CELL))),
                                     DelayTime::create(0.1f), RemoveSelf::create()));
}

void ghost(BlockBoard& board, const Board::EffectData&) { board.startGhostPreview(); }

void snare(BlockBoard& board, const Board::EffectData&) {
    // Restarts the display's clock from 0, so using the item again while it is on begins a full
    // new period.
    board.startMagicGround();
    for (Sprite* overlay : board.magicGroundOverlays()) {
        overlay->stopAllActions();  // a fade-out still running would hide it again
        overlay->setVisible(true);
        overlay->setOpacity(0);
        overlay->runAction(FadeIn::create(0.1f));
    }
}

void mushroomDrop(BlockBoard& board, const Board::EffectData& e) {
    if (!board.check(e.toRow, e.toCol)) return;
    // If the picture cannot be loaded, an empty sprite stands in, so the target cell still gets a
    // sprite.
    Sprite* drop = Sprite::create(BlockElement::colourPicture("textures/block_cyan.png"));
    if (!drop) drop = Sprite::create();
    // The grid holds the drop under its target cell from here on, although it is drawn at the
    // start cell until it falls. It is therefore a child of the board and has no RemoveSelf: it
    // stays as the cell's sprite.
    board.replaceCellSprite(e.toRow, e.toCol, drop);
    const Size size = drop->getContentSize();
    // An empty sprite has size 0, so the scale falls back to 1 instead of dividing by zero.
    const float sx = size.width > 0 ? CELL / size.width : 1;
    const float sy = size.height > 0 ? CELL / size.height : 1;
    // Falls with its proportions kept and is stretched to the cell only on landing: a 104 by 52
    // picture falls at scale 0.5 both ways, then ends at 0.5 by 1.
    drop->setScale(sx);
    drop->setVisible(false);
    drop->setPosition(BlockBoard::centre(e.row, e.col));
    board.addChild(drop);
    // 0.08 s per row, so row 10 to row 2 takes 0.64 s; a target above the start would give a
    // negative time and is clamped to 0.
    const float fall = std::max(float(e.row - e.toRow) * 0.08f, 0.0f);
    drop->runAction(Sequence::create(DelayTime::create(e.delay), Show::create(),
                                     MoveTo::create(fall, BlockBoard::centre(e.toRow, e.toCol)),
                                     ScaleTo::create(0, sx, sy)));
}

}  // namespace ItemEffects
