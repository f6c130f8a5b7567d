#pragma once
// The real board view of 20 × 10 cells in a running headless scene, with an
// effect layer laid exactly over it as the play scene lays it, the shared
// random source seeded, sounds recorded and frames stepped with a fixed dt.
// The board is disabled so the model does not step: only the effects' own
// actions run. CountingBoard counts the grid changes the effects make.

#include <string>
#include <vector>

#include "base/random.h"
#include "board_view/block_board.h"
#include "engine/core/node.h"
#include "model/point_maker.h"
#include "widgets/widget_fixture.h"

class CountingBoard : public BlockBoard {
public:
    static CountingBoard* create(PointMaker* maker) {
        auto* b = new CountingBoard(maker);
        b->init();
        b->autorelease();
        return b;
    }
    void fill(int row, int col, MapPoint::Type type, const std::string& texture, bool colored,
              FORM_COLOR scheme) override {
        fills.push_back({row, col, type, texture});
        BlockBoard::fill(row, col, type, texture, colored, scheme);
    }
    void onClear(int row, int col) override {
        clears.push_back({row, col, MapPoint::NONE, ""});
        BlockBoard::onClear(row, col);
    }
    void createEffect(const Board::EffectData& e) override {
        requests.push_back(e);
        BlockBoard::createEffect(e);
    }

    struct Change {
        int row, col;
        MapPoint::Type type;
        std::string texture;
    };
    std::vector<Change> fills, clears;
    std::vector<Board::EffectData> requests;  // every createEffect, the nested ones too

protected:
    explicit CountingBoard(PointMaker* maker) : BlockBoard(20, 10, maker) {}
};

class PlainBlocks : public PointMaker {
public:
    MapPoint::Type randomType() override { return MapPoint::BLOCK; }
};

class ItemEffectsFixture : public WidgetFixture {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        glimmora::sharedRandom().setSeed(20261224);
        board = CountingBoard::create(&maker);
        board->setPosition(500, 1000);
        board->setEnable(false);
        board->setEffectCallback([this] { ++effectCallbacks; });
        scene->addChild(board);
        layer = board->addEffectLayer(scene, 5);
        fixedChildren = int(board->getChildrenCount());
    }

    // Every cell of rows [from, to] filled with plain blocks.
    void fillRows(int from, int to) {
        for (int r = from; r <= to; ++r)
            for (int c = 0; c < board->cols; ++c)
                board->fill(r, c, MapPoint::BLOCK, "", true, FORM_COLOR::FORM_1);
        board->fills.clear();
    }

    void effect(int kind, int row, int col, float delay = 0, int toRow = 0, int toCol = 0) {
        Board::EffectData e;
        e.kind = kind;
        e.row = row;
        e.col = col;
        e.delay = delay;
        e.toRow = toRow;
        e.toCol = toCol;
        board->createEffect(e);
    }

    // Nodes drawn for effects: everything on the layer, and the board's
    // children beyond its fixed ones and its cell sprites.
    int effectNodes() const {
        return int(layer->getChildrenCount()) + int(board->getChildrenCount()) - board->gridSpriteCount() -
               fixedChildren;
    }
    // Nodes alive that the board does not hold for its cells (grid or pool).
    std::int64_t strayNodes() const {
        return engine::Node::liveNodes() - board->gridSpriteCount() - std::int64_t(board->pooledSprites());
    }
    int played(const SoundName& sound) const {
        int n = 0;
        for (const std::string& p : sounds.effects) n += p == sound.getPath();
        return n;
    }

    PlainBlocks maker;
    CountingBoard* board = nullptr;
    engine::Node* layer = nullptr;
    int effectCallbacks = 0;
    int fixedChildren = 0;  // background, snare overlays, ghost piece, cloud
};
