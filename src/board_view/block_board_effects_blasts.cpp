// Item effect visuals that blast cells: the bomb, the two lasers, the
// random-hole projectiles, the thrown chocolate, and the debris they scatter.
#include <cmath>

#include "audio/audio_manager.h"
#include "base/random.h"
#include "board_view/block_board.h"
#include "board_view/item_effects.h"
#include "engine/actions/actions.h"
#include "engine/particle/particle_system.h"
#include "engine/render/scale9_sprite.h"
#include "engine/render/sprite.h"
#include "model/game_config.h"

using namespace engine;
using Kind = Board::EffectData::Kind;

namespace ItemEffects {

namespace {
constexpr float CELL = float(GameConfig::BLOCK_WIDTH);
constexpr int BEAM_Z = 2;  // over the cells and the cloud, under the falling piece

void callEffectCallback(BlockBoard& board) { board.effectFired(); }

// The laser picture (an empty sprite if it is missing) with a non-zero size to scale by.
Sprite* beamSprite(Size& size) {
    Sprite* beam = Sprite::create("textures/lazer.png");
    if (!beam) beam = Sprite::create();
    size = beam->getContentSize();
    if (size.width <= 0) size.width = 1;
    if (size.height <= 0) size.height = 1;
    return beam;
}

// Six debris requests scattered around (row, col), in the order the draws are made.
void scatterDebris(BlockBoard& board, int row, int col, int colSpread, bool rowFromZero) {
    for (int i = 0; i < 6; ++i) {
        Board::EffectData land;
        land.kind = Kind::EFFECT_LAND;
        land.row = int(glimmora::rand31() % 4) + (rowFromZero ? 0 : row);
        land.col = col + glimmora::randInt(-colSpread, colSpread);
        land.delay = float(glimmora::rand31() % 5) * 0.1f;
        board.createEffect(land);
    }
}
}  // namespace

void bomb(BlockBoard& board, const Board::EffectData& e) {
    callEffectCallback(board);
    if (!board.check(e.row, e.col) || !board.cellSprite(e.row, e.col)) return;
    Sprite* source = board.cellSprite(e.row, e.col);
    Node* layer = board.effectParent();

    Sprite* copy = copyOf(source);
    copy->setPosition(source->getPosition());
    layer->addChild(copy, 1);
    copy->runAction(Sequence::create(
        ScaleTo::create(0.1f, 3.0f), ScaleTo::create(0.05f, 2.7f), ScaleTo::create(0.05f, 3.0f),
        Spawn::create(FadeOut::create(0.1f), ScaleBy::create(0.1f, 0.5f)), RemoveSelf::create()));

    const Vec2 blastAt = copy->getPosition();
    const int row = e.row, col = e.col;
    BlockBoard* self = &board;
    board.runAction(Sequence::create(
        DelayTime::create(0.15f), CallFunc::create([self, blastAt, row, col] {
            const int ox = glimmora::randInt(-50, 50);
            const int oy = glimmora::randInt(-50, 50);
            const float showAfter = float(glimmora::randReal(0, 1)) * 0.2f;
            ParticleSystem* fire = ParticleSystem::create("particle/particle_bomb.plist");
            fire->setPosition(blastAt + Vec2(float(ox), float(oy)));
            fire->setVisible(false);
            self->effectParent()->addChild(fire);
            fire->runAction(Sequence::create(DelayTime::create(showAfter), CallFunc::create([fire] {
                                                 showBurst(fire);
                                                 AudioManager::getInstance()->playSound(SoundName::BOMB,
                                                                                        false);
                                             }),
                                             DelayTime::create(2.0f), RemoveSelf::create()));

            if (Scale9Sprite* frame = self->frame()) {
                auto tint = [frame](Color3B c) {
                    return CallFunc::create([frame, c] { frame->setColor(c); });
                };
                frame->runAction(
                    Repeat::create(Sequence::create(tint(Color3B::BLACK), DelayTime::create(0.05f),
                                                    tint(Color3B::WHITE), DelayTime::create(0.05f)),
                                   3));
            }

            // Shock wave: the cells outside the 3 × 3 square jolt away and back.
            // Integer divisions; the row distance pushes sideways, the column distance up or down.
            for (int i = 0; i < self->rows; ++i) {
                for (int j = 0; j < self->cols; ++j) {
                    Sprite* s = self->cellSprite(i, j);
                    if (!s || (std::abs(i - row) <= 1 && std::abs(j - col) <= 1)) continue;
                    const int dx = i != row ? 20 / (i - row) : 0;
                    const int dy = j != col ? 20 / (j - col) : 0;
                    const Vec2 jolt{float(dx), float(dy)};
                    s->runAction(Sequence::create(MoveBy::create(0.1f, jolt), MoveBy::create(0.1f, -jolt)));
                }
            }
        })));
}

void land(BlockBoard& board, const Board::EffectData& e) {
    // Debris asked for around a beam may name cells beside the grid.
    if (!board.check(e.row, e.col)) return;
    const Vec2 at = BlockBoard::centre(e.row, e.col);
    for (int i = 0; i < 4; ++i) {
        flashBackground(board.frame());
        debris(board.effectParent(), at, Debris{e.delay, 0.5f, 0.25f, 0.1f});
    }
}

void lazer(BlockBoard& board, const Board::EffectData& e) {
    callEffectCallback(board);
    flashBackground(board.frame());
    AudioManager::getInstance()->playSound(SoundName::LAZER, false);

    Size size;
    Sprite* beam = beamSprite(size);
    beam->setPosition(float(e.col + 0.5) * CELL, float(board.rows) * CELL / 2);
    const float sy = 20 * CELL / size.height;
    beam->setScale(0.1f, sy);
    board.addChild(beam, BEAM_Z);
    const float wide = 3 * CELL / size.width;
    beam->runAction(Sequence::create(ScaleTo::create(0.1f, wide - 0.2f, sy),
                                     ScaleTo::create(0.1f, wide - 0.5f, sy), ScaleTo::create(0.1f, wide, sy),
                                     FadeOut::create(0.5f), RemoveSelf::create()));

    scatterDebris(board, 0, e.col, 1, true);

    ParticleSystem* sparks = ParticleSystem::create("particle/particle_lazer.plist");
    sparks->setPosition(float(e.col + 1) * CELL, (float(board.rows) + 0.5f) * CELL);
    sparks->setVisible(false);
    board.effectParent()->addChild(sparks);
    sparks->runAction(
        Sequence::create(DelayTime::create(e.delay), CallFunc::create([sparks] { showBurst(sparks); }),
                         MoveBy::create(1.0f, Vec2(0, -float(board.rows) * CELL)), RemoveSelf::create()));
}

void lazerRow(BlockBoard& board, const Board::EffectData& e) {
    callEffectCallback(board);
    flashBackground(board.frame());
    AudioManager::getInstance()->playSound(SoundName::LAZER_ROW, false);

    Size size;
    Sprite* beam = beamSprite(size);
    beam->setPosition(float(board.cols / 2) * CELL, float(e.row + 0.5) * CELL);
    // The beam picture stands upright; turned by 90 degrees its core lies
    // along the row. Its length spans the board; its thickness grows as a
    // height scale s of the upright picture would (s × its height in points).
    beam->setRotation(90);
    const float length = float(board.cols) * CELL / size.height;
    auto across = [size](float s) { return s * size.height / size.width; };
    beam->setScale(across(0.1f), length);
    board.addChild(beam, BEAM_Z);
    const float thick = 5 * CELL / size.height;
    beam->runAction(Sequence::create(ScaleTo::create(0.1f, across(thick - 0.2f), length),
                                     ScaleTo::create(0.1f, across(thick - 0.5f), length),
                                     ScaleTo::create(0.1f, across(thick), length), FadeOut::create(0.5f),
                                     RemoveSelf::create()));

    scatterDebris(board, e.row, e.col, board.cols / 2, false);

    // The sparks sweep along the row inside a holder turned by 90 degrees.
    Node* holder = Node::create();
    holder->setRotation(90);
    holder->setPosition(float(e.col / 2 + 0.5) * CELL, float(e.row + 0.5) * CELL);
    board.addChild(holder, BEAM_Z);
    ParticleSystem* sparks = ParticleSystem::create("particle/particle_lazer.plist");
    sparks->setPosition(sparks->getContentSize().width / 2, sparks->getContentSize().height / 2);
    sparks->setVisible(false);
    holder->addChild(sparks);
    sparks->runAction(Sequence::create(DelayTime::create(e.delay), CallFunc::create([sparks] {
                                           sparks->setAngle(90);
                                           showBurst(sparks);
                                       }),
                                       MoveBy::create(1.0f, Vec2(0, -float(board.rows) * CELL)),
                                       // The holder goes with its sparks.
                                       CallFunc::create([holder] { holder->removeFromParent(); })));
}

void hole(BlockBoard& board, const Board::EffectData& e) {
    callEffectCallback(board);
    if (!board.check(e.row, e.col) || !board.cellSprite(e.row, e.col)) return;
    const Size boardSize = board.getContentSize();
    const Vec2 target = BlockBoard::centre(e.row, e.col);
    const float y0 = float(glimmora::randReal(0.5, boardSize.height * 0.25));
    const Vec2 offset(boardSize.width, y0);
    const float flight = std::sqrt(offset.x * offset.x + offset.y * offset.y) * 0.1f / 500;

    Sprite* shot = blockSprite();
    shot->setPosition(target + offset);
    board.addChild(shot);

    BlockBoard* self = &board;
    const int row = e.row, col = e.col;
    auto startParticle = [self, boardSize] {
        ParticleSystem* p = burst(self->effectParent(), "particle/particle_randomhole.plist",
                                  Vec2(boardSize.width / 2, boardSize.height / 2),
                                  float(glimmora::randReal(0, 1)) * 0.2f, 2.0f);
        p->setScale(0.7f);
    };
    auto punch = [self, row, col, target] {
        self->cellData[row][col].clear();
        self->onClear(row, col);
        for (int i = 0; i < 15; ++i) debris(self->effectParent(), target, Debris{0, 0.2f, 0.2f, 0.08f});
    };
    shot->runAction(Sequence::create(
        DelayTime::create(e.delay), CallFunc::create(startParticle),
        Spawn::create(EaseIn::create(MoveTo::create(flight, target), 2), RotateBy::create(0.005f, 20)),
        CallFunc::create(punch), RemoveSelf::create()));
}

void chocolate(BlockBoard& board, const Board::EffectData& e) {
    if (!board.check(e.toRow, e.toCol)) return;
    const Vec2 from = BlockBoard::centre(e.row, e.col);
    const Vec2 to = BlockBoard::centre(e.toRow, e.toCol);
    const Vec2 apex((from.x + to.x) * 0.5f, float((e.row + e.toRow + 8) / 2) * CELL);

    Sprite* piece = Sprite::create("textures/item_socola.png");
    if (!piece) piece = Sprite::create();
    piece->setScale(0.65f);
    piece->setPosition(from);
    board.effectParent()->addChild(piece);
    AudioManager::getInstance()->playSound(SoundName::CHOCOLATE, false);

    // The cell is filled as the piece lands, while the model still waits for
    // the effect; the last swell is only decoration. A cell taken meanwhile
    // (something fell or was put there) keeps what it holds. The fill runs on
    // the board, so it goes with the board if the effect layer outlives it.
    constexpr float FLIGHT = 0.8f;
    piece->runAction(Sequence::create(MoveTo::create(FLIGHT / 2, apex), MoveTo::create(FLIGHT / 2, to),
                                      ScaleTo::create(0.2f, 1.0f), RemoveSelf::create()));
    BlockBoard* self = &board;
    const int row = e.toRow, col = e.toCol;
    board.runAction(Sequence::create(DelayTime::create(FLIGHT), CallFunc::create([self, row, col] {
                                         if (self->cellData[row][col].type != MapPoint::NONE) return;
                                         self->fill(row, col, MapPoint::BLOCK, "textures/item_socola.png",
                                                    true, FORM_COLOR::FORM_1);
                                     })));
}

}  // namespace ItemEffects
