// The window resized during a game: the HUD is laid out for the new visible
// size as a scene built at that size would be, inside the visible rectangle,
// while the game itself (cells, piece, score) goes on untouched and the
// buttons still play at their new places.

#include <cmath>
#include <map>
#include <string>

#include "board_view/target_board.h"
#include "engine/core/layer_color.h"
#include "engine/text/label.h"
#include "play/play_bot.h"
#include "play_fixture.h"

namespace playtest {
namespace {

class PlayResize : public PlayFixture {
protected:
    void open(Screen s, PlayScreen::Mode mode) { startAt(s, mode); }

    // World centres of the HUD nodes that are laid out from the screen.
    std::map<std::string, engine::Vec2> places() const {
        std::map<std::string, engine::Vec2> at = {
            {"board", centreOf(board())},
            {"score board", centreOf(play->hud()->scoreBoard())},
            {"score", centreOf(play->hud()->scoreLabel())},
            {"goals", centreOf(play->getTargetBoard())},
            {"next frame", centreOf(play->hud()->nextFrame())},
            {"heart", centreOf(play->hud()->heart())},
            {"lives", centreOf(play->hud()->livesLabel())},
            {"countdown", centreOf(play->hud()->lifeTimerLabel())},
            {"stop sign", centreOf(play->hud()->stopSign())},
            {"pause button", placeOf(play->getMenuButton())},
        };
        const std::pair<const char*, MyButton*> controls[] = {
            {"left", play->getControls()->button(PlayControls::LEFT)},
            {"right", play->getControls()->button(PlayControls::RIGHT)},
            {"down", play->getControls()->button(PlayControls::DOWN)},
            {"drop", play->getControls()->button(PlayControls::DROP)},
            {"rotate", play->getControls()->button(PlayControls::ROTATE)},
        };
        // Positions, not boxes: a button the bot holds is drawn pressed (scaled).
        for (const auto& [name, b] : controls) at[name] = placeOf(b);
        if (play->hud()->timeLabel()) at["time"] = centreOf(play->hud()->timeLabel());
        return at;
    }

    static engine::Vec2 placeOf(const engine::Node* node) {
        return node->getParent()->convertToWorldSpace(node->getPosition());
    }

    // The doors are where they rest, open or closed, beside the board.
    void expectDoorsInPlace() const {
        if (play->effects()->isDoorsMoving()) return;
        const float bx = board()->getPositionX(), bw = board()->getContentSize().width;
        const float dw = play->effects()->doorLeft()->getContentSize().width;
        const float want = play->effects()->isDoorsOpen() ? bx - bw / 2 - dw : bx - 2 * dw / 3 - 20;
        EXPECT_NEAR(play->effects()->doorLeft()->getPositionX(), want, 0.5f) << "left door";
    }

    static void expectSamePlaces(const std::map<std::string, engine::Vec2>& got,
                                 const std::map<std::string, engine::Vec2>& want) {
        ASSERT_EQ(got.size(), want.size());
        for (const auto& [name, p] : want) {
            EXPECT_NEAR(got.at(name).x, p.x, 0.5f) << name;
            EXPECT_NEAR(got.at(name).y, p.y, 0.5f) << name;
        }
    }

    // The background covers the whole visible rectangle.
    void expectBackgroundCovers() const {
        const engine::Size vis = director()->getVisibleSize();
        const engine::Rect box = worldBox(play->hud()->background());
        EXPECT_NEAR(box.origin.x, 0, 1);
        EXPECT_NEAR(box.origin.y, 0, 1);
        EXPECT_NEAR(box.size.width, vis.width, 1);
        EXPECT_NEAR(box.size.height, vis.height, 1);
    }
};

// Mid-game, from the phone size to a wide window, a narrower desktop one and
// back: each layout is the one a fresh scene gets at that size.
TEST_F(PlayResize, MidGameLayoutMatchesAFreshSceneAtTheNewSize) {
    // 720 × 1600 is narrower than the HUD: the layer is drawn smaller.
    const Screen sizes[] = {{1280, 720}, {480, 640}, {720, 1600}, {1080, 1920}, {720, 1280}};
    std::map<std::string, std::map<std::string, engine::Vec2>> fresh;
    for (PlayScreen::Mode mode : {PlayScreen::TIME, PlayScreen::SHOWER}) {
        for (Screen s : sizes) {
            open(s, mode);
            run(0.5f);
            fresh[std::to_string(int(mode)) + "@" + std::to_string(s.w) + "x" + std::to_string(s.h)] =
                places();
        }
    }
    for (PlayScreen::Mode mode : {PlayScreen::TIME, PlayScreen::SHOWER}) {
        SCOPED_TRACE(int(mode));
        open({720, 1280}, mode);
        PlayBot bot(play, PlayBot::Input::BUTTONS);
        for (int i = 0; i < 400; ++i) {
            bot.beforeFrame();
            step();
        }
        for (Screen s : sizes) {
            SCOPED_TRACE(s.w);
            const int score = board()->getScore();
            const int dealt = board()->piecesDealt;
            const engine::Vec2 cell =
                board()->currentElement
                    ? engine::Vec2(float(board()->currentElement->x), float(board()->currentElement->y))
                    : engine::Vec2();
            director()->setFrameSize(s.w, s.h);
            // The game is as it was.
            EXPECT_EQ(board()->getScore(), score);
            EXPECT_EQ(board()->piecesDealt, dealt);
            if (board()->currentElement) {
                EXPECT_EQ(float(board()->currentElement->x), cell.x);
                EXPECT_EQ(float(board()->currentElement->y), cell.y);
            }
            EXPECT_GE(play->getContentSize().width, director()->getVisibleSize().width);
            step();
            expectSamePlaces(
                places(),
                fresh[std::to_string(int(mode)) + "@" + std::to_string(s.w) + "x" + std::to_string(s.h)]);
            expectBackgroundCovers();
            expectDoorsInPlace();
            for (engine::Node* n : std::initializer_list<engine::Node*>{
                     board(), play->hud()->scoreBoard(), play->hud()->heart(), play->hud()->nextFrame(),
                     play->hud()->lifeTimerLabel(),
                     play->getControls()->button(PlayControls::LEFT)->getNormalImage(),
                     play->getControls()->button(PlayControls::ROTATE)->getNormalImage(),
                     play->getControls()->button(PlayControls::DROP)->getNormalImage(),
                     play->getControls()->button(PlayControls::DOWN)->getNormalImage()}) {
                expectOnScreen(n, "HUD node");
            }
            if (mode == PlayScreen::TIME) expectOnScreen(play->hud()->timeLabel(), "time");
            // The buttons play at their new places.
            const int before = bot.piecesPlayed();
            for (int i = 0; i < 900 && bot.piecesPlayed() < before + 2 && !play->isGameOverShown(); ++i) {
                bot.beforeFrame();
                step();
            }
            if (!play->isGameOverShown()) {
                EXPECT_GE(bot.piecesPlayed(), before + 2);
            }
        }
    }
}

// Panels follow too: the pause panel stays as wide as the screen with its
// bottom on the screen's bottom (or below the screen once hidden), the
// game-over panel stays centred, and the veil covers the new screen.
TEST_F(PlayResize, PanelsFollowTheNewWidth) {
    open({720, 1280}, PlayScreen::CLASSIC);
    run(0.5f);
    play->openMenu();
    run(0.2f);  // half way up
    director()->setFrameSize(1280, 720);
    run(0.6f);
    MenuNode* pause = play->getMenuNode();
    const engine::Size vis = director()->getVisibleSize();
    // Up: centred on the screen's bottom, as wide as the screen unless that
    // would make it taller than 0.6 of it (a wide window).
    auto expectUp = [&](const engine::Size& screen) {
        const engine::Rect box = worldBox(pause);
        EXPECT_NEAR(box.getMidX(), screen.width / 2, 1);
        EXPECT_NEAR(box.origin.y, 0, 1);
        EXPECT_LE(box.size.width, screen.width + 1);
        EXPECT_LE(box.size.height, MenuNode::MAX_HEIGHT * screen.height + 1);
        EXPECT_TRUE(std::abs(box.size.width - screen.width) < 1 ||
                    std::abs(box.size.height - MenuNode::MAX_HEIGHT * screen.height) < 1);
    };
    expectUp(vis);
    expectOnScreen(pause->getResumeButton(), "resume");
    tap(pause->getResumeButton());
    run(0.6f);
    EXPECT_FALSE(play->isHalted());
    // Hidden, below the screen (also below the bands of a narrow screen).
    for (Screen s : {Screen{480, 640}, Screen{720, 1600}}) {
        director()->setFrameSize(s.w, s.h);
        run(0.1f);
        EXPECT_NEAR(worldBox(pause).getMidX(), director()->getVisibleSize().width / 2, 1);
        EXPECT_LE(worldBox(pause).getMaxY(), 1);
    }
    play->openMenu();
    run(0.6f);
    expectUp(director()->getVisibleSize());
    pause->resume();
    run(0.6f);

    board()->gameOver = true;
    run(0.3f);  // sliding in
    for (Screen s : {Screen{1080, 1920}, Screen{720, 1600}}) {
        SCOPED_TRACE(s.h);
        director()->setFrameSize(s.w, s.h);
        run(2.0f);
        ASSERT_TRUE(play->isGameOverShown());
        const engine::Size screen = director()->getVisibleSize();
        EXPECT_NEAR(centreOf(play->gameOver()->board()).x, screen.width / 2, 1);
        for (engine::Node* b : {play->gameOver()->replayButton(), play->gameOver()->menuButton(),
                                play->gameOver()->leaderboardButton(), play->gameOver()->inviteButton()}) {
            expectOnScreen(b, "game-over button");
        }
        // The veil covers the screen.
        engine::Node* veil = nullptr;
        for (engine::Node* child : play->getChildren()) {
            if (dynamic_cast<engine::LayerColor*>(child)) veil = child;
        }
        ASSERT_NE(veil, nullptr);
        const engine::Rect v = worldBox(veil);
        EXPECT_LE(v.getMinX(), 1);
        EXPECT_LE(v.getMinY(), 1);
        EXPECT_GE(v.getMaxX(), screen.width - 1);
        EXPECT_GE(v.getMaxY(), screen.height - 1);
    }
}

// On a screen narrower than the HUD the no-life pop-up covers the screen,
// not the layer drawn smaller.
TEST_F(PlayResize, NoLifePopUpCoversANarrowScreen) {
    open({720, 1600}, PlayScreen::CLASSIC);
    ASSERT_LT(play->getScaleX(), 1);
    GameConfig::CURRENT_LIFE = 1;  // the game over spends it
    board()->gameOver = true;
    run(2.0f);
    ASSERT_TRUE(play->isGameOverShown());
    tap(play->gameOver()->replayButton());
    step(2);
    EXPECT_EQ(PlayScreen::findRunning(), play);
    engine::Node* popUp = nullptr;
    for (engine::Node* child : play->getParent()->getChildren()) {
        if (child != play && child->getContentSize() == director()->getVisibleSize()) popUp = child;
    }
    ASSERT_NE(popUp, nullptr);
    const engine::Rect box = worldBox(popUp);
    EXPECT_NEAR(box.origin.x, 0, 1);
    EXPECT_NEAR(box.origin.y, 0, 1);
    EXPECT_NEAR(box.size.width, director()->getVisibleSize().width, 1);
}

// A resize during the hard drop's shake leaves the layer where the new
// screen puts it, not off by the part of the shake under way.
TEST_F(PlayResize, ResizeDuringTheDropShake) {
    for (Screen s : {Screen{720, 1600}, Screen{1280, 720}}) {
        SCOPED_TRACE(s.w);
        open({720, 1280}, PlayScreen::CLASSIC);
        run(0.5f);
        const float y = board()->currentElement ? float(board()->currentElement->y) : 0;
        play->quickDown();
        ASSERT_LT(float(board()->currentElement->y), y);
        step(5);
        director()->setFrameSize(s.w, s.h);
        run(0.5f);
        expectBackgroundCovers();
        const engine::Vec2 centre = centreOf(board());
        EXPECT_NEAR(centre.x, director()->getVisibleSize().width / 2, 0.5f);
        EXPECT_NEAR(worldBox(board()).getMaxY(),
                    1800 - 20 * play->getScaleY() - (1800 - 1800 * play->getScaleY()) / 2, 0.5f);
    }
}

// The first game's pointing hand keeps to the button it points at.
TEST_F(PlayResize, GuideHandFollowsItsButton) {
    makeFirstGame();
    open({720, 1280}, PlayScreen::SHOWER);
    run(1.6f);
    ASSERT_TRUE(play->getGuide()->hand()->isVisible());
    auto offset = [this] {
        return play->getGuide()->hand()->getPosition() -
               play->getControls()->button(PlayControls::ROTATE)->getPosition();
    };
    step(6);  // the bob's swing repeats every 24 frames
    const engine::Vec2 before = offset();
    director()->setFrameSize(1280, 720);
    step(24);
    EXPECT_NEAR(offset().x, before.x, 0.5f);
    EXPECT_NEAR(offset().y, before.y, 0.5f);
    tap(play->getControls()->button(PlayControls::ROTATE));
    EXPECT_EQ(board()->guideState, Board::GUIDE_STEP1);
}

// Things in flight land on the HUD node they fly to even when the window
// is resized before they set off.
TEST_F(PlayResize, EffectsInFlightLandOnTheirNodes) {
    open({720, 1280}, PlayScreen::CLASSIC);
    run(0.5f);
    play->effectAddRow(2, engine::Vec2(400, 900));
    play->enableRowClone(9);  // its marker rises after 0.45 s
    run(0.1f);
    director()->setFrameSize(1280, 720);
    // Where the counter was last seen before it went (it moves some 10 units a frame).
    engine::Vec2 last(-1e6f, -1e6f);
    for (int i = 0; i < 90; ++i) {
        step();
        for (engine::Node* child : play->getChildren()) {
            auto* counter = dynamic_cast<engine::Label*>(child);
            if (counter && counter->getString() == "2") last = counter->getPosition();
        }
    }
    EXPECT_LT(last.distance(play->hud()->stopSign()->getPosition()), 20)
        << "the rows counter reaches the stop sign";
    run(0.5f);
    const engine::Sprite* marker = play->hud()->riseMarkers()[9];
    const float bx = board()->getPositionX(), bw = board()->getContentSize().width;
    EXPECT_NEAR(marker->getPositionX(), bx - bw / 2 + 9.5f * GameConfig::BLOCK_WIDTH, 0.5f);
}

}  // namespace
}  // namespace playtest
