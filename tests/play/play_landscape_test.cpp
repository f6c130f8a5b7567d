// A wide window played with keys: the on-screen controls fade out and the
// board with its HUD grows to fill the height, whole and unstretched; the
// first touch or click brings the controls and the usual layout back. Tall
// windows and touch play keep the usual layout. Each case is drawn and
// saved as a PNG (in $GLIMMORA_SHOT_DIR when set) to be looked at.

#include <cstdlib>
#include <string>

#include "board_view/target_board.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/text/label.h"
#include "model/element.h"
#include "play/menu_node.h"
#include "play/play_controls.h"
#include "play_fixture.h"
#include "widgets/my_button.h"

namespace playtest {
namespace {

class PlayLandscape : public PlayFixture {
protected:
    void save(const std::string& name, Screen s) {
        const char* d = std::getenv("GLIMMORA_SHOT_DIR");
        const std::string dir = d ? d : dataDir.string();
        const std::string path =
            dir + "/" + name + "_" + std::to_string(s.w) + "x" + std::to_string(s.h) + ".png";
        EXPECT_TRUE(director()->saveScreenshot(path)) << path;
    }
    float boardShare() const { return worldBox(board()).size.height / director()->getVisibleSize().height; }
    // The board's four corners land on pixels of the window, and it is drawn
    // as wide for its height as its columns make it.
    void expectBoardWholeAndUnstretched() const {
        engine::Renderer* r = director()->getRenderer();
        const engine::Rect b = worldBox(board());
        for (const engine::Vec2 corner :
             {b.origin, b.origin + engine::Vec2(b.size.width, 0), b.origin + engine::Vec2(0, b.size.height),
              b.origin + engine::Vec2(b.size.width, b.size.height)}) {
            const engine::Vec2 p = r->toPixels(corner);
            EXPECT_GE(p.x, -0.5f);
            EXPECT_GE(p.y, -0.5f);
            EXPECT_LE(p.x, r->getOutputWidth() + 0.5f);
            EXPECT_LE(p.y, r->getOutputHeight() + 0.5f);
        }
        const engine::Size cs = board()->getContentSize();
        EXPECT_NEAR(b.size.width / b.size.height, cs.width / cs.height, 0.01f);
    }
    // The HUD around the board is on screen.
    void expectHudOnScreen() const {
        for (const auto& [name, node] :
             {std::pair<const char*, const engine::Node*>{"score board", play->hud()->scoreBoard()},
              {"goals", play->getTargetBoard()},
              {"next frame", play->hud()->nextFrame()},
              {"heart", play->hud()->heart()},
              {"lives", play->hud()->livesLabel()},
              {"countdown", play->hud()->lifeTimerLabel()},
              {"stop sign", play->hud()->stopSign()}})
            expectOnScreen(node, name);
        if (play->hud()->timeLabel()) expectOnScreen(play->hud()->timeLabel(), "time");
    }
    // Each control is drawn fully, or not at all.
    static bool drawn(const engine::Node* n, bool fully) {
        for (const engine::Node* p = n; p; p = p->getParent())
            if (!p->isVisible()) return false;
        return fully ? n->getDisplayedOpacity() == 255 : n->getDisplayedOpacity() > 0;
    }
    bool controlsShown() const {
        for (int a = 0; a < PlayControls::BUTTONS; ++a)
            if (!drawn(play->getControls()->button(PlayControls::Action(a)), true)) return false;
        return drawn(play->getMenuButton(), true);
    }
    bool controlsGone() const {
        for (int a = 0; a < PlayControls::BUTTONS; ++a)
            if (drawn(play->getControls()->button(PlayControls::Action(a)), false)) return false;
        return !drawn(play->getMenuButton(), false);
    }
};

TEST_F(PlayLandscape, KeysOnAWideWindowFillTheHeightAndATouchBringsTheControlsBack) {
    for (Screen s : {Screen{1280, 720}, Screen{2520, 1080}}) {
        for (PlayScreen::Mode mode : {PlayScreen::CLASSIC, PlayScreen::TIME}) {
            SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h) + " mode " +
                         std::to_string(int(mode)));
            startAt(s, mode);
            run(0.5f);
            const float touchShare = boardShare();
            EXPECT_LT(touchShare, 0.65f);
            EXPECT_TRUE(controlsShown());
            save("landscape_touch", s);

            keyTap(engine::KeyCode::KEY_LEFT_ARROW);
            run(0.5f);
            EXPECT_TRUE(controlsGone());
            EXPECT_GT(boardShare(), 0.8f) << "the board and its HUD fill the height";
            expectBoardWholeAndUnstretched();
            expectHudOnScreen();
            save("landscape_keys", s);
            // Keys go on playing in that layout.
            const int col = board()->currentElement->x;
            keyTap(engine::KeyCode::KEY_RIGHT_ARROW);
            EXPECT_EQ(board()->currentElement->x, col + 1);

            // A touch anywhere: the controls are back at once, and take that touch.
            const int id = input()->nextFreeTouchId();
            input()->touchBegan(id, {10, director()->getVisibleSize().height / 2});
            input()->touchEnded(id, {10, director()->getVisibleSize().height / 2});
            run(0.5f);
            EXPECT_TRUE(controlsShown());
            EXPECT_NEAR(boardShare(), touchShare, 0.01f);
            expectBoardWholeAndUnstretched();
            tap(play->getControls()->button(PlayControls::RIGHT));
            EXPECT_EQ(board()->currentElement->x, col + 2) << "the buttons play again";
        }
    }
}

// Pausing leaves the filled layout so the pause panel shows whole; resuming
// with keys goes back to it. A tall window never changes its layout for keys.
TEST_F(PlayLandscape, ThePausePanelAndTallWindowsKeepTheUsualLayout) {
    startAt({1280, 720}, PlayScreen::SHOWER);
    run(0.5f);
    const float touchShare = boardShare();
    keyTap(engine::KeyCode::KEY_LEFT_ARROW);
    run(0.5f);
    ASSERT_GT(boardShare(), 0.8f);
    keyTap(engine::KeyCode::KEY_P);
    run(1.0f);
    ASSERT_TRUE(play->getMenuNode()->isShown());
    EXPECT_NEAR(boardShare(), touchShare, 0.01f);
    expectOnScreen(play->getMenuNode(), "pause panel");
    save("landscape_paused", {1280, 720});
    keyTap(engine::KeyCode::KEY_P);
    run(1.0f);
    EXPECT_FALSE(play->isHalted());
    EXPECT_GT(boardShare(), 0.8f);

    for (Screen s : {Screen{720, 1280}, Screen{480, 640}}) {
        SCOPED_TRACE(s.w);
        startAt(s, PlayScreen::CLASSIC);
        run(0.5f);
        const float share = boardShare();
        keyTap(engine::KeyCode::KEY_LEFT_ARROW);
        run(0.5f);
        EXPECT_TRUE(controlsShown());
        EXPECT_NEAR(boardShare(), share, 0.001f);
    }
}

// The game-over panel is laid out for the usual layout: a game that ends in
// the layout for keys goes back to it, and keys on the panel keep it.
TEST_F(PlayLandscape, AGameOverBringsTheUsualLayoutBack) {
    startAt({1280, 720}, PlayScreen::CLASSIC);
    run(0.5f);
    const float touchShare = boardShare();
    keyTap(engine::KeyCode::KEY_LEFT_ARROW);
    run(0.5f);
    ASSERT_TRUE(play->hud()->isFillingHeight());
    board()->gameOver = true;
    run(2.0f);
    ASSERT_TRUE(play->isGameOverShown());
    EXPECT_FALSE(play->hud()->isFillingHeight());
    EXPECT_NEAR(boardShare(), touchShare, 0.01f);
    expectOnScreen(play->gameOver()->board(), "game-over panel");
    keyTap(engine::KeyCode::KEY_RIGHT_ARROW);
    run(0.5f);
    EXPECT_FALSE(play->hud()->isFillingHeight()) << "keys after the end";
    EXPECT_NEAR(boardShare(), touchShare, 0.01f);
}

// Resized while the layout for keys is on: a tall window brings the controls
// and the usual layout back, a wide one again takes the layout for keys, as
// long as the last input was a key.
TEST_F(PlayLandscape, AResizeKeepsTheLayoutForKeysToWideWindows) {
    startAt({720, 1280}, PlayScreen::TIME);
    run(0.5f);
    const float tallShare = boardShare();
    startAt({1280, 720}, PlayScreen::TIME);
    run(0.5f);
    const float wideShare = boardShare();
    keyTap(engine::KeyCode::KEY_LEFT_ARROW);
    run(0.5f);
    ASSERT_TRUE(controlsGone());
    const float filledShare = boardShare();

    director()->setFrameSize(720, 1280);
    run(0.5f);
    EXPECT_FALSE(play->hud()->isFillingHeight());
    EXPECT_TRUE(controlsShown());
    EXPECT_NEAR(boardShare(), tallShare, 0.01f);
    expectHudOnScreen();

    director()->setFrameSize(1280, 720);
    run(0.5f);
    EXPECT_TRUE(play->hud()->isFillingHeight());
    EXPECT_TRUE(controlsGone());
    EXPECT_NEAR(boardShare(), filledShare, 0.01f);
    expectBoardWholeAndUnstretched();
    expectHudOnScreen();

    const int id = input()->nextFreeTouchId();
    input()->touchBegan(id, {10, director()->getVisibleSize().height / 2});
    input()->touchEnded(id, {10, director()->getVisibleSize().height / 2});
    run(0.5f);
    EXPECT_TRUE(controlsShown());
    EXPECT_NEAR(boardShare(), wideShare, 0.01f);
}

}  // namespace
}  // namespace playtest
