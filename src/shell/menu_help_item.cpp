/*
 * Plays a looping demonstration on a small board made of sprites, with each outcome scripted.
 * initPage() builds the board and calls start(), whose action sequence drops the item and then
 * calls clearRow() and demonstrate(); the chosen demo schedules restartAfter(), which leads
 * through restart() and reset() back to start(). Each demo must schedule that restart, or the loop
 * ends there. The blocks stay in their cells' sprite pointers throughout: demos only move, fade or
 * hide them, and reset() puts them back by cell. Delays are fixed numbers, so a longer animation
 * needs a later restart.
 */
#include "shell/menu_help_item.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "base/random.h"
#include "board_view/block_element.h"
#include "board_view/target_item.h"
#include "engine/actions/actions.h"
#include "engine/particle/particle_system.h"
#include "engine/render/scale9_sprite.h"
#include "engine/render/sprite.h"
#include "engine/text/label.h"
#include "model/form_color.h"
#include "model/game_config.h"

using engine::Vec2;

namespace {

constexpr float W = GameConfig::BLOCK_WIDTH;
constexpr float H = GameConfig::BLOCK_HEIGHT;
constexpr float kFrameInset = 25;  // the grid starts this far inside the board frame
constexpr float kFadeTime = 0.3f;

// Filled columns of each row on pages 1 to 7 and on the earth-quake pages.
std::vector<int> filledColumns(int row, bool quakePage) {
    // Column 5 is filled in rows 0 to 2 and open from row 3 up, so the item can fall down it and
    // rest in row 3, whose other nine cells are filled.
    switch (row) {
        case 0:
        case 1:
        case 2:
            return {3, 4, 5, 6, 7};
        case 3:
            return {0, 1, 2, 3, 4, 6, 7, 8, 9};
        case 4:
            return quakePage ? std::vector<int>{2, 3, 4, 6, 7, 8} : std::vector<int>{3, 4, 6, 7};
        case 5:
            return quakePage ? std::vector<int>{1, 2, 8} : std::vector<int>{};
        default:
            return {};
    }
}

engine::FiniteTimeAction* dropRows(int rows, float time) {
    return engine::EaseBackOut::create(engine::MoveBy::create(time, Vec2(0, -rows * H)));
}

// Scales both axes by the width ratio, so the picture keeps its proportions. An empty sprite has
// width 0 and gets scale 1 rather than a division by zero.
void scaleToCellWidth(engine::Sprite* s) {
    const float w = s->getContentSize().width;
    s->setScale(w > 0 ? W / w : 1.0f);
}

}  // namespace

MenuHelpItem::Cell* MenuHelpItem::Cell::create() {
    auto* cell = new Cell();
    cell->init();
    return cell;
}

// Takes row before column, as ints; the float overload inherited from Node takes x and y and would
// move the cell node, leaving its sprite where it is.
void MenuHelpItem::Cell::setPosition(int row, int col) {
    if (sprite) sprite->setPosition(cellCentre(float(row), float(col)));
}

Vec2 MenuHelpItem::cellCentre(float row, float col) { return Vec2((col + 0.5f) * W, (row + 0.5f) * H); }

MenuHelpItem* MenuHelpItem::create(int index) {
    auto* page = new MenuHelpItem(index);
    if (!page->initPage()) {
        delete page;
        return nullptr;
    }
    page->autorelease();
    return page;
}

// Cells are still null when initPage() failed before fillGrid(), so each is checked.
MenuHelpItem::~MenuHelpItem() {
    for (auto& row : cells)
        for (Cell* c : row)
            if (c) c->release();
}

bool MenuHelpItem::initPage() {
    if (!Node::init()) return false;
    const auto& goals = TargetItem::bagTarget;
    if (index < 1 || index >= int(goals.size())) return false;
    const TargetItem* goal = goals[index];

    const float side = COLS * W + 2 * kFrameInset;
    boardSprite = engine::Scale9Sprite::create("textures/board_guide.png", engine::Rect(35, 35, 30, 30));
    if (!boardSprite) boardSprite = engine::Scale9Sprite::create();
    boardSprite->setContentSize(side, side);
    boardSprite->setCascadeOpacityEnabled(true);
    setContentSize(boardSprite->getContentSize());
    setCascadeOpacityEnabled(true);
    setAnchorPoint({0.5f, 0.5f});
    boardSprite->setAnchorPoint({0.5f, 0.5f});
    boardSprite->setPosition(side / 2, side / 2);
    addChild(boardSprite);

    content = engine::Node::create();
    content->setCascadeOpacityEnabled(true);
    content->setAnchorPoint({0.5f, 0.5f});
    content->setContentSize(side, side);
    // With a centred anchor and a size of side, this puts the content's lower left corner at
    // (kFrameInset, kFrameInset) in the frame, so cellCentre() needs no offset.
    content->setPosition(side / 2 + kFrameInset, side / 2 + kFrameInset);
    boardSprite->addChild(content);

    fillGrid();

    itemSprite = engine::Sprite::create("textures/" + goal->itemImage);
    if (!itemSprite) itemSprite = engine::Sprite::create();
    itemSprite->setPosition(cellCentre(START_ROW, GAP_COL));
    content->addChild(itemSprite);

    title = engine::Label::createWithTTF(goal->title, "fonts/COOKIES.TTF", 60);
    title->setTextColor({255, 102, 0, 255});
    title->setPosition(content->getContentSize().width / 2, -100);
    content->addChild(title);

    start();
    return true;
}

engine::Sprite* MenuHelpItem::newBlockSprite(int type) {
    const std::string file =
        BlockElement::blockTexture(static_cast<Element::Type>(type), true, FORM_COLOR::FORM_1);
    engine::Sprite* s = engine::Sprite::create(file);
    if (!s) s = engine::Sprite::create();
    scaleToCellWidth(s);
    return s;
}

// The sprite is not recorded in cells, so reset() does not touch it; the caller must end its
// animation with RemoveSelf.
engine::Sprite* MenuHelpItem::newCellSprite(const char* file, float row, float col) {
    engine::Sprite* s = engine::Sprite::create(file);
    if (!s) s = engine::Sprite::create();
    scaleToCellWidth(s);
    s->setPosition(cellCentre(row, col));
    content->addChild(s);
    return s;
}

void MenuHelpItem::fillGrid() {
    const bool quake = index >= 8;
    for (int r = 0; r < ROWS; ++r) {
        // Empty squares get a Cell too, so forBlocks() and reset() test only the sprite. Block
        // types are drawn once here, so each replay shows the same blocks.
        for (int k = 0; k < COLS; ++k) cells[r][k] = Cell::create();
        for (int k : filledColumns(r, quake)) {
            Cell* c = cells[r][k];
            c->sprite = newBlockSprite(glimmora::randInt(0, 7));
            content->addChild(c->sprite);
            c->setPosition(r, k);
        }
    }
}

// Bounds are inclusive and refer to the cell a block started in, not to where it is now; blocks
// already hidden or flown away are still visited. Empty cells are skipped.
template <typename Fn>
void MenuHelpItem::forBlocks(int rowLow, int rowHigh, int colLow, int colHigh, Fn fn) {
    for (int r = rowLow; r <= rowHigh; ++r)
        for (int k = colLow; k <= colHigh; ++k)
            if (engine::Sprite* s = cells[r][k]->sprite) fn(s, r, k);
}

// Six jumps take the item from row 9 to row 3: one after 1.5 s and five more 0.3 s apart, landing
// at 3.0 s. After 0.45 s of pulsing clearRow() runs, and 0.9 s later demonstrate().
void MenuHelpItem::start() {
    ++loopsStarted;
    std::vector<engine::FiniteTimeAction*> steps;
    auto oneRowDown = [] {
        return engine::CallFuncN::create([](engine::Node* n) { n->setPositionY(n->getPositionY() - H); });
    };
    steps.push_back(engine::DelayTime::create(1.5f));
    steps.push_back(oneRowDown());
    for (int i = 0; i < 5; ++i) {
        steps.push_back(engine::DelayTime::create(0.3f));
        steps.push_back(oneRowDown());
    }
    steps.push_back(engine::ScaleTo::create(0.15f, 1.25f));
    steps.push_back(engine::ScaleTo::create(0.15f, 1.0f));
    steps.push_back(engine::ScaleTo::create(0.15f, 1.25f));
    steps.push_back(engine::CallFunc::create([this] { clearRow(); }));
    steps.push_back(engine::DelayTime::create(0.9f));
    steps.push_back(engine::CallFunc::create([this] { demonstrate(); }));
    itemSprite->runAction(engine::Sequence::createWithArray(steps));
}

// Blocks blink, then fly off to the upper left in turn: column k leaves at 0.2 + k * 0.05 s, so
// column 9 leaves at 0.65 s and is gone at 1.15 s. The demonstration, due after 0.9 s, has begun
// by then.
void MenuHelpItem::clearRow() {
    forBlocks(GAP_ROW, GAP_ROW, 0, COLS - 1, [](engine::Sprite* s, int, int k) {
        s->runAction(engine::Sequence::create(
            engine::FadeOut::create(0.1f), engine::FadeIn::create(0.1f), engine::DelayTime::create(k * 0.05f),
            engine::Spawn::create(engine::MoveTo::create(0.5f, Vec2(-2 * W, 11 * H)),
                                  engine::FadeOut::create(0.5f))));
    });
    // The demos of pages 1 and 2 do not move the rows above, so the gap is closed here;
    // demoGhost() counts on row 4 having dropped to row 3. The other pages keep the item in view
    // until demonstrate().
    if (index <= 2) {
        itemSprite->setVisible(false);
        forBlocks(4, 5, 0, COLS - 1, [](engine::Sprite* s, int, int) { s->runAction(dropRows(1, 0.2f)); });
    }
}

void MenuHelpItem::demonstrate() {
    itemSprite->setVisible(false);
    switch (index) {
        case 1:
            demoMagicGround();
            break;
        case 2:
            demoGhost();
            break;
        case 3:
            demoLeftRight();
            break;
        case 4:
            demoBoom();
            break;
        case 5:
            demoLaser();
            break;
        case 6:
            demoChoco();
            break;
        case 7:
            demoFall();
            break;
        default:
            demoEarthQuake();
            break;
    }
}

void MenuHelpItem::restartAfter(float seconds) {
    runAction(engine::Sequence::create(engine::DelayTime::create(seconds),
                                       engine::CallFunc::create([this] { restart(); })));
}

void MenuHelpItem::restart() {
    // The board is put back while it is faded out, so the reset never shows.
    content->runAction(engine::Sequence::create(
        engine::FadeOut::create(kFadeTime), engine::CallFunc::create([this] { reset(); }),
        engine::FadeIn::create(kFadeTime), engine::CallFunc::create([this] { start(); })));
}

// Stops a block's actions first, or one still running could move or fade it after the reset. The
// position comes from the block's place in cells, which the demos leave unchanged.
void MenuHelpItem::reset() {
    for (int r = 0; r < ROWS; ++r) {
        for (int k = 0; k < COLS; ++k) {
            engine::Sprite* s = cells[r][k]->sprite;
            if (!s) continue;
            s->stopAllActions();
            scaleToCellWidth(s);
            cells[r][k]->setPosition(r, k);
            s->setOpacity(255);
            s->setVisible(true);
        }
    }
    itemSprite->stopAllActions();
    itemSprite->setOpacity(255);
    itemSprite->setVisible(true);
    itemSprite->setPosition(cellCentre(START_ROW, GAP_COL));
}

void MenuHelpItem::demoMagicGround() {
    for (int r = 0; r < ROWS; ++r) {
        for (int k = 0; k < COLS; ++k) {
            engine::Sprite* s = newCellSprite("textures/brick_snare.png", float(r), float(k));
            s->setOpacity(0);
            s->runAction(engine::Sequence::create(
                engine::Repeat::create(
                    engine::Sequence::create(engine::FadeIn::create(0.5f), engine::FadeOut::create(0.5f)), 3),
                engine::RemoveSelf::create()));
        }
    }
    restartAfter(5);
}

// The ghost rests on the surface, whose top is row 3 in columns 3, 4, 6 and 7 once row 4 has
// dropped, and row 2 in column 5. For the steps from column 3 to column 7, ghostDrops therefore
// gives 0, one down, one up, 0.
void MenuHelpItem::demoGhost() {
    // The piece steps right along the top; its ghost follows the surface.
    const int ghostDrops[4] = {0, -1, 1, 0};
    auto walk = [&](engine::Sprite* s, bool ghost) {
        std::vector<engine::FiniteTimeAction*> steps;
        for (int i = 0; i < 4; ++i) {
            steps.push_back(engine::DelayTime::create(0.5f));
            steps.push_back(engine::MoveBy::create(0, Vec2(W, ghost ? ghostDrops[i] * H : 0)));
        }
        steps.push_back(engine::RemoveSelf::create());
        s->runAction(engine::Sequence::createWithArray(steps));
    };
    walk(newCellSprite("textures/block_yellow.png", 9, 3), false);
    walk(newCellSprite("textures/block_yellow.png", 8, 3), false);
    walk(newCellSprite("textures/snare.png", 4, 3), true);
    walk(newCellSprite("textures/snare.png", 5, 3), true);
    restartAfter(5);
}

// Rows start 0.2 s apart from the bottom. In rows 0 to 2, blocks 3 to 7 go to columns 0 to 4; in
// row 4, blocks 3 and 4 go to 0 and 1, and 6 and 7 go to 5 and 6.
void MenuHelpItem::demoLeftRight() {
    forBlocks(0, 4, 0, COLS - 1, [this](engine::Sprite* s, int r, int k) {
        if (r == GAP_ROW) return;  // the cleared row has gone
        const int cellsLeft = (r == 4 && k >= 6) ? 1 : 3;
        // Read before the move starts, so the debris bursts from the place the block left.
        const Vec2 from = s->getPosition();
        s->runAction(engine::Sequence::create(
            engine::DelayTime::create(r * 0.2f),
            engine::EaseBackOut::create(engine::MoveBy::create(0.25f, Vec2(-cellsLeft * W, 0))),
            engine::CallFunc::create([this, from] {
                engine::Sprite* debris = newBlockSprite(glimmora::randInt(0, 8));
                debris->setScale(debris->getScale() * 0.5f);
                debris->setPosition(from);
                content->addChild(debris);
                const float angle = float(glimmora::randInt(0, 119) * 3) * 3.14159265f / 180;
                const float dist = float(glimmora::randInt(30, 59));
                debris->runAction(engine::Sequence::create(
                    engine::Spawn::create(
                        engine::MoveBy::create(0.3f, Vec2(std::cos(angle) * dist, std::sin(angle) * dist)),
                        engine::ScaleTo::create(0.3f, 0.0f)),
                    engine::RemoveSelf::create()));
            })));
    });
    // Row 4 stops sliding at 0.8 + 0.25 = 1.05 s and its debris is gone at 1.35 s; only then does
    // it drop into the cleared row 3.
    runAction(engine::Sequence::create(engine::DelayTime::create(1.5f), engine::CallFunc::create([this] {
                                           forBlocks(4, 4, 0, COLS - 1, [](engine::Sprite* s, int, int) {
                                               s->runAction(dropRows(1, 0.2f));
                                           });
                                           restartAfter(0.5f);
                                       })));
}

void MenuHelpItem::demoBoom() {
    for (int i = 0; i < 2; ++i) {
        engine::ParticleSystem* bomb = engine::ParticleSystem::create("particle/particle_bomb.plist");
        if (!bomb) continue;
        bomb->setVisible(false);
        bomb->setPosition(cellCentre(3, 5));
        content->addChild(bomb);
        bomb->resetSystem();
        bomb->setVisible(true);
        bomb->runAction(
            engine::Sequence::create(engine::DelayTime::create(1.5f), engine::RemoveSelf::create()));
    }
    // Hides the blocks within two cells of the landing cell (3, 5); row 0 stays, and row 5 is
    // empty on this page. This happens even when the particles could not be loaded.
    forBlocks(1, 4, 3, 7, [](engine::Sprite* s, int, int) { s->setVisible(false); });
    restartAfter(1.5f);
}

void MenuHelpItem::demoLaser() {
    const Vec2 at(COLS * W / 2, 3.5f * H);
    if (engine::Sprite* beam = engine::Sprite::create("textures/lazer.png")) {
        // The picture is an upright beam: turned, its height lies along the
        // row and its width gives the beam's thickness.
        const engine::Size t = beam->getContentSize();
        const bool upright = t.height > t.width;
        if (upright) beam->setRotation(90);
        const float along = upright ? t.height : t.width;
        const float across = upright ? t.width : t.height;
        // Scale factors that make the beam as long as the row and, at its widest, five rows thick.
        // With 50-unit cells and a picture 40 by 1000, length is 500 / 1000 = 0.5 and f is 250 /
        // 40 = 6.25.
        const float length = along > 0 ? COLS * W / along : 1;
        const float f = across > 0 ? 5 * H / across : 1;
        // An upright picture is turned by 90 degrees, so its own x axis is the thickness;
        // otherwise y is. With f = 6.25 the beam swells to 3.45, narrows to 2.65 and then opens to
        // 6.25.
        auto thickness = [upright, length](float duration, float factor) {
            return upright ? engine::ScaleTo::create(duration, factor, length)
                           : engine::ScaleTo::create(duration, length, factor);
        };
        if (upright)
            beam->setScale(0.1f, length);
        else
            beam->setScale(length, 0.1f);
        beam->setPosition(at);
        content->addChild(beam);
        beam->runAction(engine::Sequence::create(
            thickness(0.2f, f - 2.8f), thickness(0.2f, f - 3.6f), thickness(0.2f, f),
            engine::FadeOut::create(0.2f), engine::CallFunc::create([this] {
                forBlocks(1, 4, 3, 7, [](engine::Sprite* s, int, int) { s->setVisible(false); });
            }),
            engine::DelayTime::create(0.3f), engine::RemoveSelf::create()));
    }
    if (engine::ParticleSystem* sparks = engine::ParticleSystem::create("particle/particle_lazer.plist")) {
        engine::Node* holder = engine::Node::create();
        holder->setRotation(90);
        holder->setPosition(Vec2(0, at.y));
        content->addChild(holder);
        holder->addChild(sparks);
        sparks->resetSystem();
        // Crosses the row in 0.8 s, the time the beam takes to swell and fade, so the sparks reach
        // the right side as the blocks vanish. Removing the holder takes the sparks with it.
        holder->runAction(engine::Sequence::create(engine::MoveBy::create(0.8f, Vec2(COLS * W, 0)),
                                                   engine::RemoveSelf::create()));
    }
    restartAfter(1.5f);
}

// The 15 pieces fill columns 0, 1, 2, 8 and 9 of rows 0 to 2, the gaps beside blocks 3 to 7, so
// three rows become full. They slow on the way up, speed up on the way down, and are removed at
// 2.0 s.
void MenuHelpItem::demoChoco() {
    const Vec2 from = cellCentre(3, 5);
    const int targetCols[5] = {0, 1, 2, 8, 9};
    for (int r = 0; r <= 2; ++r) {
        for (int k : targetCols) {
            engine::Sprite* piece = newCellSprite("textures/item_socola.png", 3, 5);
            const float cellScale = piece->getScale();
            piece->setScale(cellScale * 0.6f);
            const Vec2 to = cellCentre(float(r), float(k));
            const Vec2 top((from.x + to.x) / 2, from.y + 2.5f * H);  // the top of the arc
            piece->runAction(
                engine::Sequence::create(engine::DelayTime::create(0.5f),
                                         engine::EaseOut::create(engine::MoveTo::create(0.4f, top), 2),
                                         engine::EaseIn::create(engine::MoveTo::create(0.4f, to), 2),
                                         engine::ScaleTo::create(0.2f, cellScale),
                                         engine::DelayTime::create(0.5f), engine::RemoveSelf::create()));
        }
    }
    // Starts as the pieces go at 2.0 s. Row 4 then drops four rows to the floor: the three rows
    // just completed and row 3, cleared earlier.
    runAction(engine::Sequence::create(engine::DelayTime::create(2.0f), engine::CallFunc::create([this] {
                                           forBlocks(0, 3, 0, COLS - 1, [](engine::Sprite* s, int, int) {
                                               s->runAction(engine::FadeOut::create(0.1f));
                                           });
                                       }),
                                       engine::DelayTime::create(0.2f), engine::CallFunc::create([this] {
                                           forBlocks(4, 4, 0, COLS - 1, [](engine::Sprite* s, int, int) {
                                               s->runAction(dropRows(4, 0.2f));
                                           });
                                       })));
    restartAfter(3);
}

void MenuHelpItem::demoFall() {
    // Each step takes the lowest row still standing; everything above drops one row.
    struct Standing {
        engine::Sprite* sprite;
        int row;
    };
    // Shared by the five callbacks, which run after this method has returned.
    auto standing = std::make_shared<std::vector<Standing>>();
    forBlocks(0, ROWS - 1, 0, COLS - 1, [&](engine::Sprite* s, int r, int) {
        if (r != GAP_ROW) standing->push_back({s, r});
    });
    std::vector<engine::FiniteTimeAction*> steps{engine::DelayTime::create(1.0f)};
    for (int i = 0; i < 5; ++i) {
        if (i > 0) steps.push_back(engine::DelayTime::create(0.3f));
        steps.push_back(engine::CallFunc::create([standing] {
            // Starting with rows 0, 1, 2 and 4, the first step hides row 0 and leaves 0, 1 and 3;
            // later steps hide 0, then 0, then the last blocks at row 1. ROWS is above any real
            // row, so an empty list changes nothing.
            int lowest = ROWS;
            for (const Standing& b : *standing) lowest = std::min(lowest, b.row);
            std::vector<Standing> rest;
            for (Standing& b : *standing) {
                if (b.row == lowest) {
                    b.sprite->setVisible(false);
                } else {
                    b.sprite->runAction(dropRows(1, 0.2f));
                    rest.push_back({b.sprite, b.row - 1});
                }
            }
            *standing = rest;
        }));
    }
    runAction(engine::Sequence::createWithArray(steps));
    restartAfter(3.5f);
}

// Columns settle from left to right, column k after k * 0.2 s. Columns 3, 4, 6 and 7 drop one row,
// into the cleared row 3; columns 2 and 8 have nothing below and drop from rows 4 and 5 to 0 and
// 1; the block in column 1 drops from 5 to 0.
void MenuHelpItem::demoEarthQuake() {
    auto fall = [this](int r, int k, int rows, float delay) {
        engine::Sprite* s = cells[r][k]->sprite;
        if (!s) return;
        s->runAction(engine::Sequence::create(engine::DelayTime::create(delay),
                                              engine::MoveBy::create(0.2f, Vec2(0, -rows * H))));
    };
    for (int k : {3, 4, 6, 7}) fall(4, k, 1, k * 0.2f);
    for (int k : {2, 8}) {
        fall(4, k, 4, k * 0.2f);
        fall(5, k, 4, k * 0.2f);
    }
    fall(5, 1, 5, 0.2f);
    restartAfter(2.5f);
}
