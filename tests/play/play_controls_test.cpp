// The play controls through the real scene: hold-to-repeat ladders for a
// finger and for a key, the hard drop and its bonus, pause, the back key.

#include <algorithm>
#include <string>

#include "engine/core/application.h"
#include "play_fixture.h"

namespace playtest {
namespace {

class PlayControls : public PlayFixture {
public:
    // A one-cell piece at column 5, row 19, before the first frame.
    BlockElement* dotAtTop() {
        auto* piece = static_cast<BlockElement*>(board()->currentElement);
        piece->setType(Element::Dot, MapPoint::BLOCK);
        piece->x = 5;
        piece->y = board()->rows - piece->height;
        return piece;
    }
    int quickBonuses() const { return playedSounds(SoundName::BONUS_QUICKDOWN); }
};

struct Hold {
    int frames;  // frames the button or key stays down after the press
    int moves;
};

// Left or right: at the press, then after 0.3, 0.2 and 0.1 s, then every frame.
const Hold kSideLadder[] = {{0, 1}, {17, 1}, {18, 2}, {29, 2}, {30, 3}, {35, 3}, {36, 4}, {37, 5}};
// Down: at the press, then after 0.1 and 0.05 s, then every frame.
const Hold kDownLadder[] = {{0, 1}, {5, 1}, {6, 2}, {8, 2}, {9, 3}, {10, 4}, {20, 14}};

TEST_F(PlayControls, HoldingAButtonRepeatsOnItsLadder) {
    for (const Hold& h : kSideLadder) {
        SCOPED_TRACE(h.frames);
        director()->reset();
        start(PlayScreen::CLASSIC);
        BlockElement* piece = dotAtTop();
        const int id = fingerDown(play->getControls()->button(::PlayControls::LEFT));
        step(h.frames);
        fingerUp(id, play->getControls()->button(::PlayControls::LEFT));
        step(3);  // released: no more moves
        EXPECT_EQ(5 - piece->x, h.moves);
    }
    for (const Hold& h : kDownLadder) {
        SCOPED_TRACE(h.frames);
        director()->reset();
        start(PlayScreen::CLASSIC);
        BlockElement* piece = dotAtTop();
        const int id = fingerDown(play->getControls()->button(::PlayControls::DOWN));
        step(h.frames);
        fingerUp(id, play->getControls()->button(::PlayControls::DOWN));
        step(3);
        EXPECT_EQ(19 - piece->y, h.moves);
    }
}

TEST_F(PlayControls, HoldingAKeyRepeatsOnTheSameLadderWithThePressedLook) {
    for (const Hold& h : kSideLadder) {
        SCOPED_TRACE(h.frames);
        director()->reset();
        start(PlayScreen::CLASSIC);
        BlockElement* piece = dotAtTop();
        input()->keyPressed(engine::KeyCode::KEY_LEFT_ARROW);
        EXPECT_EQ(piece->x, 4);  // moved at key-down, before the next frame
        EXPECT_TRUE(play->getControls()->button(::PlayControls::LEFT)->isSelected());
        EXPECT_TRUE(play->isUserControlling());
        step(h.frames);
        input()->keyReleased(engine::KeyCode::KEY_LEFT_ARROW);
        EXPECT_FALSE(play->getControls()->button(::PlayControls::LEFT)->isSelected());
        EXPECT_FALSE(play->isUserControlling());
        step(3);
        EXPECT_EQ(5 - piece->x, h.moves);
    }
    for (const Hold& h : kDownLadder) {
        SCOPED_TRACE(h.frames);
        director()->reset();
        start(PlayScreen::CLASSIC);
        BlockElement* piece = dotAtTop();
        input()->keyPressed(engine::KeyCode::KEY_DOWN_ARROW);
        step(h.frames);
        input()->keyReleased(engine::KeyCode::KEY_DOWN_ARROW);
        step(3);
        EXPECT_EQ(19 - piece->y, h.moves);
    }
}

// A finger and a key on the same control are one control held: one press,
// one ladder, never a move for each.
TEST_F(PlayControls, AFingerAndAKeyOnOneControlMoveThePieceOnce) {
    for (const Hold& h : kSideLadder) {
        SCOPED_TRACE(h.frames);
        director()->reset();
        start(PlayScreen::CLASSIC);
        BlockElement* piece = dotAtTop();
        MyButton* left = play->getControls()->button(::PlayControls::LEFT);
        const int id = fingerDown(left);
        input()->keyPressed(engine::KeyCode::KEY_LEFT_ARROW);
        EXPECT_EQ(piece->x, 4);
        step(h.frames);
        input()->keyReleased(engine::KeyCode::KEY_LEFT_ARROW);
        fingerUp(id, left);
        step(3);
        EXPECT_EQ(5 - piece->x, h.moves);
    }
}

// The piece's sprite stands on the model's cell at the end of every frame,
// through falls and key repeats, whether the piece's own update runs before
// the board's step or after everything else.
TEST_F(PlayControls, ThePieceIsDrawnOnItsModelCellInEveryFrameWhateverTheUpdateOrder) {
    for (int priority : {-1, 2}) {
        SCOPED_TRACE(priority);
        director()->reset();
        start(PlayScreen::CLASSIC);
        BlockElement* piece = dotAtTop();
        piece->scheduleUpdateWithPriority(priority);
        auto onItsCell = [piece] {
            return piece->getPosition() == engine::Vec2(float(piece->x * GameConfig::BLOCK_WIDTH),
                                                        float(piece->y * GameConfig::BLOCK_HEIGHT));
        };
        input()->keyPressed(engine::KeyCode::KEY_LEFT_ARROW);
        step();
        EXPECT_EQ(piece->x, 4);
        EXPECT_TRUE(onItsCell());
        for (int frame = 1; frame < 40; ++frame) {
            step();
            ASSERT_TRUE(onItsCell()) << "frame " << frame;
        }
        input()->keyReleased(engine::KeyCode::KEY_LEFT_ARROW);
        EXPECT_EQ(piece->x, 0);  // the ladder ran to the wall
        for (int frame = 0; frame < 120; ++frame) {
            step();
            ASSERT_TRUE(onItsCell()) << "fall frame " << frame;
        }
        EXPECT_LT(piece->y, 19);  // it fell meanwhile
    }
}

TEST_F(PlayControls, UpRotatesAndRightMovesFromTheKeyboard) {
    start(PlayScreen::CLASSIC);
    auto* piece = static_cast<BlockElement*>(board()->currentElement);
    piece->setType(Element::T, MapPoint::BLOCK);
    piece->y = board()->rows - piece->height;
    auto shape = [piece] {
        std::string s;
        for (const MapPoint& p : piece->points)
            s += std::to_string(int(p.x)) + "," + std::to_string(int(p.y)) + " ";
        return s;
    };
    const std::string before = shape();
    keyTap(engine::KeyCode::KEY_UP_ARROW);
    EXPECT_NE(shape(), before);
    const int x = piece->x;
    keyTap(engine::KeyCode::KEY_RIGHT_ARROW);
    EXPECT_EQ(piece->x, x + 1);
}

// The bonus point of a hard drop is earned once per piece; a drop that
// cannot move does nothing at all.
TEST_F(PlayControls, HardDropBonusOncePerPieceAndNothingWithoutAFall) {
    start(PlayScreen::CLASSIC);
    BlockElement* piece = dotAtTop();
    for (int row = 0; row < 10; ++row) board()->fill(row, 5, MapPoint::BLOCK, "", true, FORM_COLOR::FORM_1);
    tap(play->getControls()->button(::PlayControls::DROP));
    EXPECT_EQ(piece->y, 10);
    EXPECT_EQ(quickBonuses(), 1);
    EXPECT_TRUE(board()->quickDownUsed);
    tap(play->getControls()->button(::PlayControls::RIGHT));  // off the ledge
    tap(play->getControls()->button(::PlayControls::DROP));
    EXPECT_EQ(piece->y, 0);
    EXPECT_EQ(quickBonuses(), 1);  // the same piece: no second bonus
    run(0.5f);                     // the shake has ended
    const engine::Vec2 layerAt = play->getPosition();
    input()->keyPressed(engine::KeyCode::KEY_SPACE);  // cannot fall: no score, no shake
    step(5);
    input()->keyReleased(engine::KeyCode::KEY_SPACE);
    EXPECT_EQ(play->getPosition(), layerAt);
    EXPECT_EQ(quickBonuses(), 1);
    run(1.0f);
    EXPECT_EQ(board()->getScore(), 1);
}

// Pause stops the model (no fall step, no timer) and the controls; resume goes on.
// Keys held or tapped for 30 s never stop the dealing: a held control
// lengthens a resting piece's wait only up to its bound, and Space is a
// whole drop at key-down, as a finger's tap on the drop button is at its
// release, so a Space still down holds nothing back.
TEST_F(PlayControls, KeysHeldOrTappedKeepThePiecesComing) {
    struct Keys {
        const char* what;
        engine::KeyCode key;
        int every;      // frames from one press to the next; 0: held throughout
        int minPieces;  // dealt in the 30 s (the fast ones top out after 7 or 8)
    };
    const Keys cases[] = {
        {"space every 0.1 s", engine::KeyCode::KEY_SPACE, 6, 5},
        {"down held", engine::KeyCode::KEY_DOWN_ARROW, 0, 5},
        {"left held", engine::KeyCode::KEY_LEFT_ARROW, 0, 1},
        {"up every other frame", engine::KeyCode::KEY_UP_ARROW, 2, 1},
    };
    for (const Keys& k : cases) {
        SCOPED_TRACE(k.what);
        director()->reset();
        start(PlayScreen::CLASSIC);
        if (k.every == 0) input()->keyPressed(k.key);
        float longestRest = 0;  // seconds a piece rested on the stack
        for (int f = 0; f < 30 * 60; ++f) {
            if (k.every > 0 && f % k.every == 0) input()->keyPressed(k.key);
            if (k.every > 0 && f % k.every == k.every / 2) input()->keyReleased(k.key);
            step();
            longestRest = std::max(longestRest, board()->restTime);
        }
        EXPECT_GE(board()->piecesDealt, k.minPieces);
        EXPECT_LE(longestRest, 2.0f + kDt);
        input()->keyReleased(k.key);
    }
}

TEST_F(PlayControls, PauseFreezesTheModelAndResumeContinuesIt) {
    start(PlayScreen::TIME);
    BlockElement* piece = dotAtTop();
    run(2.0f);
    const int fallen = 19 - piece->y;
    EXPECT_GE(fallen, 1);
    tap(play->getMenuButton());
    EXPECT_TRUE(play->isHalted());
    EXPECT_TRUE(play->getMenuNode()->isShown());
    const int y = piece->y, ms = play->getTimeLeftMs();
    const float stepTime = board()->stepTime;
    run(5.0f);
    tap(play->getControls()->button(::PlayControls::LEFT));
    input()->keyPressed(engine::KeyCode::KEY_RIGHT_ARROW);
    input()->keyReleased(engine::KeyCode::KEY_RIGHT_ARROW);
    EXPECT_EQ(piece->y, y);
    EXPECT_EQ(piece->x, 5);
    EXPECT_EQ(board()->stepTime, stepTime);
    EXPECT_EQ(play->getTimeLeftMs(), ms);
    keyTap(engine::KeyCode::KEY_P);  // P resumes as the resume button does
    EXPECT_FALSE(play->isHalted());
    EXPECT_FALSE(play->getMenuNode()->isShown());
    run(2.0f);
    EXPECT_LT(piece->y, y);
    EXPECT_LT(play->getTimeLeftMs(), ms);
    keyTap(engine::KeyCode::KEY_P);  // and pauses
    EXPECT_TRUE(play->isHalted());
    run(1.0f);
    tap(play->getMenuNode()->getResumeButton());
    EXPECT_FALSE(play->isHalted());
}

TEST_F(PlayControls, BackKeyDoesNothingAndTheMenuButtonNothingAfterGameOver) {
    start(PlayScreen::CLASSIC);
    step(10);
    keyTap(engine::KeyCode::KEY_BACK);
    EXPECT_FALSE(play->isHalted());
    EXPECT_EQ(PlayScreen::findRunning(), play);
    board()->gameOver = true;
    step();
    ASSERT_TRUE(play->isGameOverShown());
    tap(play->getMenuButton());
    keyTap(engine::KeyCode::KEY_P);
    EXPECT_FALSE(play->getMenuNode()->isShown());
}

// The window losing focus (the phone's background event) pauses a running
// game, through the application's lifecycle; a paused game stays paused on return.
TEST_F(PlayControls, BackgroundEventPausesARunningGame) {
    struct App : engine::Application {
        bool applicationDidFinishLaunching() override { return true; }
        void applicationDidEnterBackground() override {}
        void applicationWillEnterForeground() override {}
    } app;
    app.launch();
    start(PlayScreen::CLASSIC);
    step(10);
    app.enterBackground();
    EXPECT_TRUE(play->isHalted());
    EXPECT_TRUE(play->getMenuNode()->isShown());
    app.enterForeground();
    step(10);
    EXPECT_TRUE(play->isHalted());
    director()->reset();  // the layer leaves the application's listeners
    app.enterBackground();
}

}  // namespace
}  // namespace playtest
