// The first game ever is guided: pre-filled rows, a T, gravity off, the
// controls switched on one step at a time, two hard drops, then everything.

#include <cmath>

#include "play_fixture.h"

namespace playtest {
namespace {

class PlayGuide : public PlayFixture {
public:
    void SetUp() override {
        PlayFixture::SetUp();
        makeFirstGame();
        start(PlayScreen::SHOWER);  // the guided first game is a shower game
    }
    BlockElement* piece() const { return static_cast<BlockElement*>(board()->currentElement); }
    std::string shape() const {
        std::string s;
        for (const MapPoint& p : piece()->points)
            s += std::to_string(int(p.x)) + "," + std::to_string(int(p.y)) + " ";
        return s;
    }
    // Taps every control but the allowed ones; none of them may change the piece.
    void expectOthersDead(std::initializer_list<const engine::Node*> allowed) {
        for (int a = 0; a < PlayControls::BUTTONS; ++a) {
            MyButton* b = play->getControls()->button(PlayControls::Action(a));
            if (std::find(allowed.begin(), allowed.end(), b) != allowed.end()) continue;
            const int x = piece()->x, y = piece()->y;
            const std::string s = shape();
            tap(b);
            EXPECT_EQ(piece()->x, x);
            EXPECT_EQ(piece()->y, y);
            EXPECT_EQ(shape(), s);
        }
        for (engine::KeyCode key : {engine::KeyCode::KEY_LEFT_ARROW, engine::KeyCode::KEY_RIGHT_ARROW,
                                    engine::KeyCode::KEY_DOWN_ARROW}) {
            const int x = piece()->x, y = piece()->y;
            keyTap(key);
            EXPECT_EQ(piece()->x, x);
            EXPECT_EQ(piece()->y, y);
        }
    }
};

TEST_F(PlayGuide, StartsWithTwoAlmostFullRowsATAndNoGravity) {
    EXPECT_TRUE(GameConfig::IS_FIRST);
    EXPECT_EQ(piece()->type, Element::T);
    const char* rows[] = {"X.XXXXX.XX", "XXXXX.XXXX"};
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 10; ++c) {
            EXPECT_EQ(board()->cellData[r][c].type != MapPoint::NONE, rows[r][c] == 'X') << r << "," << c;
        }
    }
    const int y = piece()->y;
    run(5);
    EXPECT_EQ(piece()->y, y);  // gravity off
}

TEST_F(PlayGuide, StepsAdvanceOnlyOnTheRightActionAndEndWithEveryControlOn) {
    // Before the last cell has faded in, even rotate does nothing.
    step(10);
    expectOthersDead({});
    EXPECT_EQ(board()->guideState, Board::GUIDE_START);
    run(1.5f);
    EXPECT_TRUE(play->getGuide()->hand()->isVisible());
    expectOthersDead({play->getControls()->button(PlayControls::ROTATE)});
    EXPECT_EQ(board()->guideState, Board::GUIDE_START);

    std::string before = shape();
    tap(play->getControls()->button(PlayControls::ROTATE));
    EXPECT_EQ(board()->guideState, Board::GUIDE_STEP1);
    EXPECT_NE(shape(), before);
    expectOthersDead({play->getControls()->button(PlayControls::DROP)});  // rotation is off again
    EXPECT_EQ(board()->guideState, Board::GUIDE_STEP1);

    const int y = piece()->y;
    tap(play->getControls()->button(PlayControls::DROP));  // first drop: one step only
    EXPECT_LT(piece()->y, y);
    EXPECT_EQ(board()->guideState, Board::GUIDE_STEP2);
    EXPECT_TRUE(play->getGuide()->hand()->isVisible());

    // The reminder toast comes while the guide waits for the second drop.
    bool toastSeen = false;
    for (int i = 0; i < 60 * 10 && board()->state != Board::FALLING; ++i) {
        step();
        toastSeen = toastSeen || Toast::getInstance()->isShowing();
    }
    ASSERT_EQ(board()->state, Board::FALLING);  // the next piece is in
    step(5);
    EXPECT_TRUE(toastSeen || Toast::getInstance()->isShowing());
    expectOthersDead({play->getControls()->button(PlayControls::DROP)});

    tap(play->getControls()->button(PlayControls::DROP));  // second drop ends the guide
    EXPECT_EQ(board()->guideState, Board::GUIDE_DONE);
    EXPECT_FALSE(play->getGuide()->hand()->isVisible());
    for (int a = 0; a < PlayControls::BUTTONS; ++a)
        EXPECT_TRUE(play->getControls()->isActionEnabled(PlayControls::Action(a)));
}

// Each new bob replaces the running one, so the hand swings 20 units at most.
TEST_F(PlayGuide, TheHandsSwingNeverGrows) {
    run(1.5f);
    tap(play->getControls()->button(PlayControls::ROTATE));
    tap(play->getControls()->button(PlayControls::DROP));
    ASSERT_EQ(board()->guideState, Board::GUIDE_STEP2);
    const engine::Vec2 home = play->getGuide()->hand()->getPosition();
    float widest = 0;
    for (int i = 0; i < 120; ++i) {
        step();
        const engine::Vec2 at = play->getGuide()->hand()->getPosition();
        widest = std::max(widest, std::max(std::fabs(at.x - home.x), std::fabs(at.y - home.y)));
    }
    EXPECT_LE(widest, 20.5f);
}

// The guided game deals plain pieces even in shower mode (the menu's mode).
TEST_F(PlayGuide, ShowerDealsNoItemsWhileTheGuideRuns) {
    director()->reset();
    store().setIntegerForKey(Name::GLIMMORA_PLAYS, 0);
    start(PlayScreen::SHOWER);
    ASSERT_TRUE(GameConfig::IS_FIRST);
    for (int i = 0; i < 300; ++i) {
        board()->createNextElement();
        step();
        for (const MapPoint& p : board()->nextPiece()->points) ASSERT_EQ(p.type, MapPoint::BLOCK);
    }
}

TEST_F(PlayGuide, ALaterGameHasNoGuide) {
    director()->reset();  // the guided game is left; the count says one game was played
    start(PlayScreen::SHOWER);
    EXPECT_FALSE(GameConfig::IS_FIRST);
    EXPECT_TRUE(board()->checkMapClear());
    EXPECT_TRUE(play->getControls()->isActionEnabled(PlayControls::ROTATE));
    EXPECT_FALSE(play->getGuide()->hand()->isVisible());
}

}  // namespace
}  // namespace playtest
