// The piece view: how each cell sprite looks, the shape rebuilds, the ghost
// style, and the next-piece tray with its rising moulds and candies.
#include <cmath>

#include "board_fixture.h"
#include "engine/actions/actions.h"
#include "engine/core/node.h"
#include "model/form_color.h"

using boardtest::BoardFixture;
using boardtest::textureOf;
using engine::Sprite;

namespace {

class BlockElementTest : public BoardFixture {};

// One call to BlockElement::make and its result: the first five fields are the arguments, the last
// four the look that must follow. An empty name leaves the choice of picture to the type, shape
// and scheme.
struct Look {
    Element::Type shape;
    MapPoint::Type type;
    bool colored;
    const char* name;
    const FORM_COLOR* scheme;
    const char* texture;
    bool flipped;
    float rotation;
    bool black;
};

TEST_F(BlockElementTest, MakeGivesEachCellItsPicture) {
    const FORM_COLOR& f1 = FORM_COLOR::FORM_1;
    const FORM_COLOR& f2 = FORM_COLOR::FORM_2;
    const FORM_COLOR& f3 = FORM_COLOR::FORM_3;
    // Block rows vary the shape and the scheme, since both pick the colour: O is orange in FORM_1
    // but pink in FORM_2. Some items share a picture and differ by transform: ITEM_RIGHT is
    // ITEM_LEFT flipped, ITEM_UP is it turned by 90, and BRICK is the ITEM_DOWN picture tinted
    // black.
    const Look table[] = {
        {Element::O, MapPoint::BLOCK, true, "", &f1, "textures/block_orange.png", false, 0, false},
        {Element::Z0, MapPoint::BLOCK, true, "", &f1, "textures/block_cyan.png", false, 0, false},
        {Element::Z1, MapPoint::BLOCK, true, "", &f1, "textures/block_orange.png", false, 0,
         false},  // index 2
        {Element::L1, MapPoint::BLOCK, true, "", &f1, "textures/block_cyan.png", false, 0, false},
        {Element::T, MapPoint::BLOCK, true, "", &f1, "textures/block_yellow.png", false, 0, false},
        {Element::O, MapPoint::BLOCK, true, "", &f2, "textures/block_pink.png", false, 0, false},
        {Element::T, MapPoint::BLOCK, true, "", &f3, "textures/block_purple.png", false, 0, false},
        {Element::I, MapPoint::BLOCK, false, "", &f3, "textures/block_pink.png", false, 0, false},
        {Element::Dot, MapPoint::ITEM_BOMB, true, "", &f1, "textures/item_bomb.png", false, 0, false},
        {Element::Dot, MapPoint::ITEM_LEFT, true, "", &f1, "textures/item_left.png", false, 0, false},
        {Element::Dot, MapPoint::ITEM_RIGHT, true, "", &f1, "textures/item_left.png", true, 0, false},
        {Element::Dot, MapPoint::ITEM_UP, true, "", &f1, "textures/item_left.png", false, 90, false},
        {Element::Dot, MapPoint::ITEM_SPEED, true, "", &f1, "textures/item_speed.png", false, 90, false},
        {Element::Dot, MapPoint::ITEM_DOWN, true, "", &f1, "textures/item_down.png", false, 0, false},
        {Element::Dot, MapPoint::ITEM_RANDOM_HOLE, true, "", &f1, "textures/item_thung.png", false, 0, false},
        {Element::Dot, MapPoint::ITEM_LAZER, true, "", &f1, "textures/item_laze.png", false, 0, false},
        {Element::Dot, MapPoint::BRICK, true, "", &f1, "textures/item_down.png", false, 0, true},
        {Element::Dot, MapPoint::ITEM_MUSHROOM, true, "", &f1, "textures/item_mushroom.png", false, 0, false},
        {Element::Dot, MapPoint::ITEM_CHOCOLATE, true, "", &f1, "textures/item_socola.png", false, 0, false},
        {Element::Dot, MapPoint::ITEM_LAZER_ROW, true, "", &f1, "textures/item_lazengang.png", false, 0,
         false},
        {Element::Dot, MapPoint::ITEM_DOWN5, true, "", &f1, "textures/item_down5.png", false, 0, false},
        {Element::Dot, MapPoint::ITEM_GHOST, true, "", &f1, "textures/item_ghost.png", false, 0, false},
        {Element::Dot, MapPoint::ITEM_SNARE, true, "", &f1, "textures/item_snare.png", false, 0, false},
        // A texture name wins over every rule, the flip of ITEM_RIGHT included.
        {Element::Dot, MapPoint::ITEM_RIGHT, true, "textures/snare.png", &f1, "textures/snare.png", false, 0,
         false},
    };
    for (const Look& look : table) {
        Sprite* sprite = Sprite::create();
        // A recycled sprite: flipped, turned and tinted by an earlier use.
        BlockElement::make(sprite, Element::Dot, MapPoint::ITEM_RIGHT, true, "", f1);
        // Together with the flip left by ITEM_RIGHT, this gives the sprite a wrong value for each
        // property checked below. make has to set flip, rotation and colour each time, or a pooled
        // sprite would show traces of its last use.
        sprite->setRotation(90);
        sprite->setColor(engine::Color3B::BLACK);
        BlockElement::make(sprite, look.shape, look.type, look.colored, look.name, *look.scheme);
        SCOPED_TRACE(std::string("type ") + std::to_string(look.type) + " shape " +
                     std::to_string(look.shape));
        EXPECT_EQ(textureOf(sprite), look.texture);
        EXPECT_EQ(sprite->isFlippedX(), look.flipped);
        EXPECT_FLOAT_EQ(sprite->getRotation(), look.rotation);
        // Comparing two bools tests both directions: the brick must be black, and the other
        // entries must have lost the black set above.
        EXPECT_EQ(sprite->getColor() == engine::Color3B::BLACK, look.black);
    }
}

TEST_F(BlockElementTest, SchemeWithFewNamesUsesItsLastName) {
    // A scheme copy with one name only; an unknown id falls back to FORM_3.
    FORM_COLOR unknown = FORM_COLOR::FORM_1;
    // The copy still holds the names of FORM_1, where O is orange. Getting green shows that the id
    // decides which scheme is used, not the names in the object passed in.
    unknown.id = 999;
    EXPECT_EQ(BlockElement::blockTexture(Element::O, true, unknown), "textures/block_green.png");
    EXPECT_EQ(BlockElement::blockTexture(Element::T, true, unknown), "textures/block_purple.png");

    // The schemes are shared objects that other tests read, so the names are saved here and put
    // back at the end. EXPECT does not leave the function on failure, but an ASSERT added in
    // between could skip the restore.
    const std::vector<std::string> saved = FORM_COLOR::FORM_2.names;
    // O is normally pink in this scheme. With a single name left, the lookup has to settle on that
    // one instead of reading past the end; with no names at all it falls back to the green block.
    FORM_COLOR::FORM_2.names = {"block_cyan.png"};
    EXPECT_EQ(BlockElement::blockTexture(Element::O, true, FORM_COLOR::FORM_2), "textures/block_cyan.png");
    FORM_COLOR::FORM_2.names.clear();
    EXPECT_EQ(BlockElement::blockTexture(Element::O, true, FORM_COLOR::FORM_2), "textures/block_green.png");
    FORM_COLOR::FORM_2.names = saved;
}

TEST_F(BlockElementTest, GameSchemeFollowsThePlayCount) {
    Sprite* sprite = Sprite::create();
    // Three schemes take turns: 0 plays gives FORM_1, 1 gives FORM_2, 2 gives FORM_3, and 3 starts
    // over with FORM_1. O is used because its colour differs in all three.
    const char* expected[] = {"textures/block_orange.png", "textures/block_pink.png",
                              "textures/block_green.png", "textures/block_orange.png"};
    for (int plays = 0; plays < 4; ++plays) {
        GameConfig::PLAYS = plays;
        BlockElement::make(sprite, Element::O, MapPoint::BLOCK, true, "", BlockElement::gameScheme());
        EXPECT_EQ(textureOf(sprite), expected[plays]) << "plays " << plays;
    }
}

// With the colour-blind palette every block colour, in every scheme and in
// the uncoloured and empty-scheme fallbacks, shows its marked picture (loaded
// from the content, so a missing file shows here), while items keep theirs.
TEST_F(BlockElementTest, ColourBlindPaletteMarksEveryBlockButNoItem) {
    const Element::Type shapes[] = {Element::O, Element::Z0, Element::Z1,  Element::L0, Element::L1,
                                    Element::I, Element::T,  Element::Dot, Element::DB};
    // A combination of arguments together with the picture it gives while the palette is off.
    struct Pick {
        Element::Type shape;
        bool colored;
        const FORM_COLOR* scheme;
        std::string plain;
    };
    // The plain names have to be collected before the palette is switched on, because blockTexture
    // reads the setting at each call. Nine shapes, three schemes and both colour flags give 54
    // picks.
    std::vector<Pick> picks;
    for (const FORM_COLOR* scheme : {&FORM_COLOR::FORM_1, &FORM_COLOR::FORM_2, &FORM_COLOR::FORM_3})
        for (Element::Type shape : shapes)
            for (bool colored : {true, false})
                picks.push_back(
                    {shape, colored, scheme, BlockElement::blockTexture(shape, colored, *scheme)});

    GameConfig::COLOUR_BLIND = true;
    Sprite* sprite = Sprite::create();
    for (const Pick& p : picks) {
        SCOPED_TRACE(p.plain + " shape " + std::to_string(p.shape));
        // Cuts the four characters of ".png" and adds the marked ending: "textures/block_pink.png"
        // becomes "textures/block_pink_marked.png".
        const std::string marked = p.plain.substr(0, p.plain.size() - 4) + "_marked.png";
        EXPECT_EQ(BlockElement::blockTexture(p.shape, p.colored, *p.scheme), marked);
        // blockTexture only returns a name; make also has to load the picture and put it on the
        // sprite.
        BlockElement::make(sprite, p.shape, MapPoint::BLOCK, p.colored, "", *p.scheme);
        EXPECT_EQ(textureOf(sprite), marked);
    }
    BlockElement::make(sprite, Element::Dot, MapPoint::ITEM_BOMB, true, "", FORM_COLOR::FORM_1);
    EXPECT_EQ(textureOf(sprite), "textures/item_bomb.png");
    // A named picture (chocolate filling, ghost cells) is never swapped.
    BlockElement::make(sprite, Element::O, MapPoint::BLOCK, true, "textures/item_socola.png",
                       FORM_COLOR::FORM_1);
    EXPECT_EQ(textureOf(sprite), "textures/item_socola.png");
    // A name without the file ending has no place for the mark and comes back unchanged.
    EXPECT_EQ(BlockElement::markedPicture("textures/block"), "textures/block");

    // Turned off, the plain pictures come back.
    GameConfig::COLOUR_BLIND = false;
    for (const Pick& p : picks) EXPECT_EQ(BlockElement::blockTexture(p.shape, p.colored, *p.scheme), p.plain);
}

// A piece that lands with the palette on leaves marked cells on the board.
TEST_F(BlockElementTest, LandedCellsKeepTheMarkedPalette) {
    GameConfig::COLOUR_BLIND = true;
    makeBoard();
    dropAt(Element::O, 4);
    // The expected name is read while the palette is still on. The setting is then switched off
    // before the cells are checked, so they must show the picture they got on landing, not one
    // looked up now.
    const std::string expected = BlockElement::blockTexture(Element::O, true, BlockElement::gameScheme());
    GameConfig::COLOUR_BLIND = false;
    // Without this check the loop could pass with plain pictures on both sides.
    ASSERT_NE(expected.find("_marked.png"), std::string::npos);
    int cells = 0;
    for (int r = 0; r < 20; ++r)
        for (int c = 0; c < 10; ++c)
            if (Sprite* cell = board->cellSprite(r, c)) {
                ++cells;
                EXPECT_EQ(textureOf(cell), expected);
            }
    EXPECT_EQ(cells, 4);
}

TEST_F(BlockElementTest, ShapeSpritesSitOnTheirCellsAndRebuildOnRotation) {
    BlockElement* piece = BlockElement::create(this);
    scene->addChild(piece);
    piece->setType(Element::L0, MapPoint::ITEM_BOMB);
    // Sprite i belongs to point i, and the loops below rely on that order. The ASSERT keeps them
    // from indexing past the shorter list.
    ASSERT_EQ(piece->cellSprites().size(), piece->points.size());
    EXPECT_TRUE(piece->shapeChanged);
    int bombs = 0;
    for (std::size_t i = 0; i < piece->points.size(); ++i) {
        const MapPoint& p = piece->points[i];
        Sprite* s = piece->cellSprites()[i];
        EXPECT_FLOAT_EQ(s->getPositionX(), (p.x + 0.5f) * 52);
        EXPECT_FLOAT_EQ(s->getPositionY(), (p.y + 0.5f) * 52);
        // Pictures may differ in pixel size, so the scaled size is checked: whatever the texture,
        // the sprite must fill one cell of 52 units.
        EXPECT_FLOAT_EQ(s->getContentSize().width * s->getScaleX(), 52);
        EXPECT_FLOAT_EQ(s->getContentSize().height * s->getScaleY(), 52);
        bombs += textureOf(s) == "textures/item_bomb.png";
    }
    EXPECT_EQ(bombs, 1);

    // Cleared by hand so that the check after onRotate proves that the rotation sets it again.
    piece->shapeChanged = false;
    piece->x = 3;
    piece->y = 7;
    // Changing x and y alone does not move the node; the frame update turns cells into units, here
    // 3 * 52 = 156 and 7 * 52 = 364.
    step();
    EXPECT_FLOAT_EQ(piece->getPositionX(), 3 * 52);
    EXPECT_FLOAT_EQ(piece->getPositionY(), 7 * 52);

    // The board rotates the cells and calls onRotate: every sprite follows.
    piece->points = Element::rotatedPoints(piece->points, 90);
    piece->onRotate();
    EXPECT_TRUE(piece->shapeChanged);
    for (std::size_t i = 0; i < piece->points.size(); ++i) {
        EXPECT_NEAR(piece->cellSprites()[i]->getPositionX(), (piece->points[i].x + 0.5f) * 52, 1e-3);
        EXPECT_NEAR(piece->cellSprites()[i]->getPositionY(), (piece->points[i].y + 0.5f) * 52, 1e-3);
    }
    // The rebuild must not leave sprites of the earlier shape behind, so the children still match
    // the cells one to one.
    EXPECT_EQ(piece->getChildrenCount(), piece->points.size());
}

TEST_F(BlockElementTest, CopyTakesTheShapeNotThePosition) {
    BlockElement* source = BlockElement::create(this);
    source->setType(Element::I, MapPoint::ITEM_GHOST);
    source->x = 2;
    source->y = 9;
    BlockElement* copy = BlockElement::create(this);
    // The copy gets a place of its own, different from the source in both axes, so that an
    // overwritten x or y would show below.
    copy->x = 5;
    copy->y = 1;
    copy->copy(source);
    EXPECT_EQ(copy->type, Element::I);
    EXPECT_EQ(copy->height, source->height);
    EXPECT_EQ(copy->x, 5);
    EXPECT_EQ(copy->y, 1);
    ASSERT_EQ(copy->points.size(), source->points.size());
    // Comparing the types point by point also shows that the item stays in the same cell of the
    // shape.
    for (std::size_t i = 0; i < copy->points.size(); ++i)
        EXPECT_EQ(copy->points[i].type, source->points[i].type);
}

TEST_F(BlockElementTest, GhostShowsSnareInEveryCellAndReusesItsSprites) {
    BlockElement* source = BlockElement::create(this);
    source->setType(Element::T, MapPoint::ITEM_BOMB);
    BlockElement* ghost = BlockElement::create(this);
    scene->addChild(ghost);
    ghost->ghostCopy(source);
    ASSERT_EQ(ghost->cellSprites().size(), 4u);
    for (Sprite* s : ghost->cellSprites()) EXPECT_EQ(textureOf(s), "textures/snare.png");
    // setType raises this flag on a piece, but the ghost's repeated copies must not, or the ghost
    // would report a new shape each time.
    EXPECT_FALSE(ghost->shapeChanged);
    // The ghost is rebuilt every frame: after its first shape it makes no nodes.
    scene->addChild(source);
    step();
    const auto before = engine::Node::liveNodes();
    // A rebuild that made even one node per call and kept it would raise the count by 100. A step
    // comes before each of the two counts, so both are taken at the same point of a frame.
    for (int i = 0; i < 100; ++i) ghost->ghostCopy(source);
    step();
    EXPECT_EQ(engine::Node::liveNodes(), before);
}

TEST_F(BlockElementTest, TrayRisesThenFillsWithCandies) {
    BlockElement* next = BlockElement::create(this);
    next->setType(Element::L0, MapPoint::ITEM_SNARE);
    // next never gets a parent here, so the test holds its own reference to keep it alive across
    // the frames run below. The release at the end of the test is its counterpart.
    next->retain();
    BlockElement* tray = BlockElement::create(this);
    // The tray's own update is stopped so that the test alone drives candyIndex and fillCandy,
    // while the actions that raise the moulds still run.
    tray->unscheduleUpdate();
    scene->addChild(tray);
    tray->makeCandy(next, false);
    ASSERT_EQ(tray->traySprites.size(), next->points.size());
    EXPECT_FALSE(tray->trayReady);
    for (std::size_t i = 0; i < tray->points.size(); ++i) {
        EXPECT_EQ(textureOf(tray->traySprites[i]), "textures/tray_jelly.png");
        // The moulds start 250 units below their cells. They are still on the way after 0.1 s and
        // in place by 0.22 s, and trayReady must not turn true before that.
        EXPECT_NEAR(tray->traySprites[i]->getPositionY(), (tray->points[i].y + 0.5f) * 52 - 250, 1e-3);
    }
    run(0.1f);
    EXPECT_FALSE(tray->trayReady);
    run(0.12f);
    EXPECT_TRUE(tray->trayReady);
    for (std::size_t i = 0; i < tray->points.size(); ++i)
        EXPECT_NEAR(tray->traySprites[i]->getPositionY(), (tray->points[i].y + 0.5f) * 52, 1e-3);

    int snares = 0;
    // The tray's own candyIndex serves as the loop counter because fillCandy reads it to choose
    // the cell. Each call adds one candy at the back of candySprites.
    for (tray->candyIndex = 0; tray->candyIndex < int(tray->points.size()); ++tray->candyIndex) {
        tray->fillCandy();
        Sprite* candy = tray->candySprites.back();
        const MapPoint& p = tray->points[std::size_t(tray->candyIndex)];
        EXPECT_NEAR(candy->getPositionX(), (p.x + 0.5f) * 52, 1e-3);
        EXPECT_NEAR(candy->getPositionY(), (p.y + 0.5f) * 52 + 5, 1e-3);
        EXPECT_FLOAT_EQ(candy->getScale(), 0.7f);
        snares += textureOf(candy) == "textures/item_snare.png";
    }
    EXPECT_EQ(snares, 1);  // the item shows in the tray
    EXPECT_EQ(tray->candySprites.size(), tray->points.size());

    // A new shape empties the tray and lets it rise again.
    next->setType(Element::Dot, MapPoint::BLOCK);
    tray->makeCandy(next, false);
    EXPECT_TRUE(tray->candySprites.empty());
    EXPECT_EQ(tray->traySprites.size(), 1u);
    // One child means that the old moulds and candies have left the node too, not just the lists.
    EXPECT_EQ(tray->getChildrenCount(), 1u);
    // Out-of-range candies are refused, not drawn.
    tray->candyIndex = 5;
    // The dot has a single point, so index 0 is its last valid candy and 5 must be turned down.
    tray->fillCandy();
    EXPECT_TRUE(tray->candySprites.empty());
    next->release();
}

TEST_F(BlockElementTest, QuickDownEndStopsOnlyTheBlink) {
    BlockElement* piece = BlockElement::create(this);
    scene->addChild(piece);
    piece->setType(Element::O, MapPoint::BLOCK);
    // Fades from 255 to 100 in one second and back in the next, so after 0.5 s the opacity is
    // about 178, clearly below full.
    auto* blink = engine::RepeatForever::create(
        engine::Sequence::create(engine::FadeTo::create(1, 100), engine::FadeTo::create(1, 255)));
    // The tag is how onQuickDownEnd can pick out the blink among the running actions; an untagged
    // blink would go on.
    blink->setTag(BlockElement::blinkTag());
    piece->runAction(blink);
    // A second action that lasts 5 s, far longer than the test runs, so it must still be there
    // after the blink is stopped.
    piece->runAction(engine::MoveBy::create(5, engine::Vec2(10, 0)));
    run(0.5f);
    EXPECT_LT(piece->getOpacity(), 255);
    piece->onQuickDownEnd();
    // Stopping a fade leaves the opacity wherever it was, so it has to be set back to 255 as well.
    EXPECT_EQ(piece->getOpacity(), 255);
    EXPECT_EQ(piece->getNumberOfRunningActions(), 1u);
}

}  // namespace
