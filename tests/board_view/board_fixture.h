#pragma once
// The real board view in a running scene on the headless renderer, with the
// generated content, fixed frame steps, a seeded shared random source and the
// sounds recorded. The fixture is the board's PointMaker and ControlTracking.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/audio_manager.h"
#include "audio/recording_playback.h"
#include "base/random.h"
#include "board_view/block_board.h"
#include "board_view/block_element.h"
#include "engine/core/director.h"
#include "engine/core/scene.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/render/texture_cache.h"
#include "model/control_tracking.h"
#include "model/game_config.h"
#include "model/point_maker.h"
#include "widgets/widget_fixture.h"

namespace boardtest {

constexpr float kDt = 1.0f / 60;

// Texture file name (as loaded) of a sprite, or "" when it shows none.
inline std::string textureOf(const engine::Sprite* sprite) {
    if (!sprite || !sprite->getTexture()) return "";
    return engine::TextureCache::getInstance()->getKeyForTexture(sprite->getTexture());
}

// The widget fixture's running scene and recorded sounds, on 480 × 864 pixels.
class BoardFixture : public WidgetFixture, public PointMaker, public ControlTracking {
protected:
    BoardFixture() : WidgetFixture(480, 864) {}

    void SetUp() override {
        WidgetFixture::SetUp();
        glimmora::sharedRandom().setSeed(7);
        GameConfig::IS_FIRST = false;
        GameConfig::PLAYS = 0;
    }

    // A 20 × 10 board at the middle of the scene with an effect layer over
    // it and a current piece (not yet spawned: the board is at rest).
    BlockBoard* makeBoard() {
        board = BlockBoard::create(20, 10, this);
        board->setPosition(500, 900);
        board->setControlTracking(this);
        scene->addChild(board);
        effects = board->addEffectLayer(scene, 5);
        piece = BlockElement::create(this);
        piece->setType(Element::O, MapPoint::BLOCK);
        board->setCurrentElement(piece);
        board->addChild(piece, BlockBoard::SPAWN_Z);
        board->state = Board::IDLE;
        return board;
    }

    // Frames until the predicate holds (at most `limit` frames); true when it did.
    template <typename Pred>
    bool runUntil(Pred pred, int limit = 6000) {
        for (int i = 0; i < limit; ++i) {
            if (pred()) return true;
            director()->step(kDt);
        }
        return pred();
    }

    // Puts the current piece at (col, top row) as `shape` and lets it fall
    // straight down and lock, spawns held; returns once the board rests.
    void dropAt(Element::Type shape, int col, MapPoint::Type item = MapPoint::BLOCK) {
        board->holdSpawns(true);
        piece->setType(shape, item);
        piece->x = col;
        piece->y = board->rows - piece->height;
        piece->setVisible(true);
        board->state = Board::FALLING;
        while (board->moveCurrentElement(0, -1)) {
        }
        ASSERT_TRUE(runUntil([&] { return board->state == Board::IDLE; })) << "the board never came to rest";
    }

    // Fills whole rows but one column, through the board view's own fill.
    void fillRows(int fromRow, int toRow, int gapCol) {
        for (int r = fromRow; r <= toRow; ++r)
            for (int c = 0; c < board->cols; ++c)
                if (c != gapCol) board->fill(r, c, MapPoint::BLOCK, "", true, FORM_COLOR::FORM_1);
    }

    int occupiedCells() const {
        int n = 0;
        for (int r = 0; r < board->rows; ++r)
            for (int c = 0; c < board->cols; ++c) n += board->cellData[r][c].type != MapPoint::NONE;
        return n;
    }

    MapPoint::Type randomType() override { return MapPoint::BLOCK; }
    bool isUserControlling() override { return controlling; }

    BlockBoard* board = nullptr;
    engine::Node* effects = nullptr;
    BlockElement* piece = nullptr;
    bool controlling = false;
};

}  // namespace boardtest
