// Bot play on the real board view: every frame of thousands, over several
// seeds and with every item kind dealt, the cell sprites mirror the model;
// and the sprite pool stops making sprites once it has warmed up.
#include "board_view/board_demo.h"

#include <set>

#include "board_fixture.h"
#include "engine/core/node.h"

using boardtest::BoardFixture;
using boardtest::kDt;
using boardtest::textureOf;
using engine::Sprite;

namespace {

class BoardDemoTest : public BoardFixture {};

// The picture a cell of this type may show on the board.
bool showsType(const Sprite* sprite, MapPoint::Type type) {
    const std::string texture = textureOf(sprite);
    if (type == MapPoint::BLOCK)  // any colour of a scheme, pink risen rows, a landed chocolate
        return texture.rfind("textures/block_", 0) == 0 || texture == "textures/item_socola.png";
    Sprite* expected = Sprite::create();
    BlockElement::make(expected, Element::Dot, type, true, "", FORM_COLOR::FORM_1);
    if (texture != textureOf(expected) || sprite->isFlippedX() != expected->isFlippedX()) return false;
    return type != MapPoint::BRICK || sprite->getColor() == engine::Color3B::BLACK;
}

// First difference between the grid sprites and the model, or "".
std::string mirrorFault(DemoBoard* b, BlockElement* piece) {
    const bool pieceIn = b->state == Board::FALLING || b->state == Board::HELD;
    std::set<std::pair<int, int>> own;
    if (pieceIn)
        for (const MapPoint& p : piece->points) own.insert({piece->cellRow(p), piece->cellCol(p)});
    for (int r = 0; r < b->rows; ++r) {
        for (int c = 0; c < b->cols; ++c) {
            if (own.count({r, c})) continue;
            const MapPoint::Type type = b->cellData[r][c].type;
            Sprite* s = b->cellSprite(r, c);
            const std::string at = " at " + std::to_string(r) + "," + std::to_string(c);
            if (type == MapPoint::NONE && s) return "a sprite in an empty cell" + at;
            if (type != MapPoint::NONE && !s) return "no sprite for type " + std::to_string(type) + at;
            if (s && s->getParent() != b) return "a grid sprite off the board" + at;
            if (s && !showsType(s, type))
                return "cell of type " + std::to_string(type) + " shows " + textureOf(s) + at;
        }
    }
    return "";
}

TEST_F(BoardDemoTest, SpritesMirrorTheModelEveryFrameOfBotPlay) {
    director()->setRenderer(nullptr);
    long itemsDealt[MapPoint::TYPE_COUNT] = {};
    long effects[18] = {};
    long frames = 0, locks = 0;
    for (std::uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        glimmora::sharedRandom().setSeed(seed * 101);
        BoardDemo* demo = BoardDemo::create(seed, 45);
        demo->restartPause = 0.5f;
        demo->setPosition(500, 900);
        scene->addChild(demo);
        // Counters of finished boards are added when a new board replaces them.
        auto collect = [&](DemoBoard* b) {
            for (int t = 0; t < MapPoint::TYPE_COUNT; ++t) itemsDealt[t] += b->itemsDealt[t];
            for (int k = 0; k < 18; ++k) effects[k] += b->effects[k];
            locks += b->locks;
        };
        DemoBoard* current = demo->getBoard();
        current->retain();
        for (int f = 0; f < 20000; ++f) {
            director()->step(kDt);
            ++frames;
            if (demo->getBoard() != current) {
                collect(current);
                current->release();
                current = demo->getBoard();
                current->retain();
            }
            const std::string fault = mirrorFault(current, demo->getPiece());
            ASSERT_EQ(fault, "") << "seed " << seed << " frame " << f << " state " << current->state;
        }
        collect(current);
        current->release();
        demo->removeFromParent();
    }
    EXPECT_GT(locks, 200);
    for (int t = MapPoint::ITEM_BOMB; t < MapPoint::TYPE_COUNT; ++t) {
        if (t == MapPoint::BRICK) continue;
        EXPECT_GT(itemsDealt[t], 0) << "item " << t << " never landed in " << frames << " frames";
    }
    for (int k : {0, 1, 2, 5, 6, 7, 11, 12, 13, 14, 15, 16, 17})
        EXPECT_GT(effects[k], 0) << "effect kind " << k << " never ran";
}

// The same seeds replay the same games: no hidden clock or random source.
TEST_F(BoardDemoTest, ASeedReplaysTheSameGame) {
    director()->setRenderer(nullptr);
    auto play = [&] {
        glimmora::sharedRandom().setSeed(77);
        BoardDemo* demo = BoardDemo::create(9, 45);
        demo->restartGames = false;
        scene->addChild(demo);
        for (int f = 0; f < 6000; ++f) director()->step(kDt);
        std::string grid;
        const DemoBoard* b = demo->getBoard();
        for (int r = 0; r < b->rows; ++r)
            for (int c = 0; c < b->cols; ++c) grid += char('a' + b->cellData[r][c].type);
        grid += " score " + std::to_string(b->getScore()) + " locks " + std::to_string(b->locks) +
                " pieces " + std::to_string(b->piecesDealt);
        demo->removeFromParent();
        return grid;
    };
    const std::string first = play();
    EXPECT_EQ(play(), first);
}

// Locks and clears on one board: a row of nine, a Dot into the gap, again
// and again. After the first rounds every sprite comes from the pool.
TEST_F(BoardDemoTest, AThousandLocksAndClearsMakeNoNewSpritesAfterWarmUp) {
    director()->setRenderer(nullptr);  // nothing to look at: frames without drawing
    makeBoard();
    auto round = [&] {
        fillRows(0, 0, 9);
        dropAt(Element::Dot, 9);
        run(0.6f);  // the fades and flying copies come home
    };
    for (int i = 0; i < 10; ++i) round();
    const int created = board->spritesCreated();
    step();
    const auto nodes = engine::Node::liveNodes();
    for (int i = 0; i < 1000; ++i) {
        round();
        if (HasFatalFailure()) return;
    }
    EXPECT_EQ(board->spritesCreated(), created);
    EXPECT_EQ(engine::Node::liveNodes(), nodes);
    EXPECT_EQ(board->gridSpriteCount(), 0);
    EXPECT_GE(board->getScore(), 1000);
}

}  // namespace
