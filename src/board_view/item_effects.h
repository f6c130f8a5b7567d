#pragma once
// The pieces the item effect visuals are made of (copies of cell sprites,
// flying debris, particle bursts, the frame flash) and one drawing function
// per effect kind. BlockBoard::createEffect picks the function; each returns
// at once and leaves the rest to engine actions. Every node made here
// removes itself when its actions end.
//
// Coordinates are board coordinates: the effect layer lies exactly over the
// board, so a cell centre means the same point on both.

#include <string>

#include "engine/core/geometry.h"
#include "model/board.h"

class BlockBoard;

namespace engine {
class Node;
class ParticleSystem;
class Scale9Sprite;
class Sprite;
}  // namespace engine

namespace ItemEffects {

// ---- building blocks (item_effects.cpp)

// A jelly block of a random colour of the first scheme, one cell large.
engine::Sprite* blockSprite();
// A new sprite showing the same picture as source, at its scale, rotation and flips.
engine::Sprite* copyOf(const engine::Sprite* source);

// How one debris piece flies.
struct Debris {
    float wait = 0;           // seconds before it fades in
    float moveTime = 0.5f;    // seconds of flight
    float shrinkTo = 0.25f;   // final scale
    float shrinkBase = 0.1f;  // seconds of shrinking: (k % 3) / 10 + shrinkBase
};
// A block that fades in at `at` in layer, flies off in a direction and
// distance drawn from rand31 (the lrand48-like draw), shrinks and goes.
void debris(engine::Node* layer, engine::Vec2 at, const Debris& how);

// A particle effect hidden at creation; after showAfter seconds it restarts,
// shows and, removeAfter seconds later, removes itself. Returns it so the
// caller may add more to its start (never null; empty if the file is bad).
engine::ParticleSystem* burst(engine::Node* parent, const std::string& file, engine::Vec2 at, float showAfter,
                              float removeAfter);
// Shows a hidden particle effect at once, restarting its emitter.
void showBurst(engine::ParticleSystem* particle);

// The frame goes black at once and white again 0.5 s later (then 0.5 s of rest).
void flashBackground(engine::Scale9Sprite* background);

// ---- the effect kinds (block_board_effects*.cpp)

void bomb(BlockBoard& board, const Board::EffectData& e);
void itemUsed(BlockBoard& board, const Board::EffectData& e);
void land(BlockBoard& board, const Board::EffectData& e);
void rise(BlockBoard& board, const Board::EffectData& e);
void lazer(BlockBoard& board, const Board::EffectData& e);
void pushRow(BlockBoard& board, const Board::EffectData& e);
void hole(BlockBoard& board, const Board::EffectData& e);
void brickBreak(BlockBoard& board, const Board::EffectData& e);
void brickBuild(BlockBoard& board, const Board::EffectData& e);
void mushroomCloud(BlockBoard& board, const Board::EffectData& e);
void lazerRow(BlockBoard& board, const Board::EffectData& e);
void chocolate(BlockBoard& board, const Board::EffectData& e);
void down5(BlockBoard& board, const Board::EffectData& e);
void ghost(BlockBoard& board, const Board::EffectData& e);
void snare(BlockBoard& board, const Board::EffectData& e);
void mushroomDrop(BlockBoard& board, const Board::EffectData& e);

}  // namespace ItemEffects
