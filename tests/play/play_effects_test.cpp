// Play effects and the panels' edges: the lock doors, the board-cleared
// life, the wobble, the score waiting for its delay at the end, and a new
// game from the pause panel with one life left.

#include "engine/core/scene.h"
#include "engine/render/sprite.h"
#include "engine/render/texture_cache.h"
#include "engine/text/label.h"
#include "engine/ui/text.h"
#include "play_fixture.h"
#include "widgets/scene_flow.h"

namespace playtest {
namespace {

class PlayEffects : public PlayFixture {};

TEST_F(PlayEffects, DoorsOpenOnceAndACloseDuringTheOpeningRunsWhenItEnds) {
    start(PlayScreen::CLASSIC);
    step();
    board()->lockOpenCallback();
    board()->lockOpenCallback();  // ignored: opening already
    run(0.5f);
    EXPECT_TRUE(play->effects()->isDoorsOpen());
    board()->lockOpenCallback();  // ignored: open
    board()->lockCloseCallback();
    run(0.5f);
    EXPECT_FALSE(play->effects()->isDoorsOpen());
    EXPECT_FALSE(play->effects()->isDoorsMoving());

    board()->lockOpenCallback();
    step(3);                       // still opening
    board()->lockCloseCallback();  // rows cleared meanwhile
    run(1.0f);
    EXPECT_FALSE(play->effects()->isDoorsOpen());
    EXPECT_FALSE(play->effects()->isDoorsMoving());
    EXPECT_FLOAT_EQ(board()->springCallback(), 0.7f);
}

// In the first game the first opening shows the hint: the padlock wiggles,
// the counter pulses, then the doors open and "Jelly UP !" is shown.
TEST_F(PlayEffects, FirstGameFirstOpeningShowsTheLockHint) {
    makeFirstGame();
    start(PlayScreen::SHOWER);
    step();
    board()->lockOpenCallback();
    run(2.0f);
    EXPECT_FALSE(play->effects()->isDoorsOpen());  // still wiggling
    run(0.6f);
    EXPECT_TRUE(play->effects()->isDoorsOpen());
    EXPECT_TRUE(Toast::getInstance()->isShowing());
    EXPECT_EQ(Toast::getInstance()->getText()->getString(), "Jelly UP !");
    board()->lockCloseCallback();
    run(0.5f);
    board()->lockOpenCallback();  // later openings are plain
    run(0.5f);
    EXPECT_TRUE(play->effects()->isDoorsOpen());
}

// Clearing the whole board gives a life at once; leaving during the
// animation does not lose it.
TEST_F(PlayEffects, BoardClearedLifeIsGrantedWhenItsAnimationStarts) {
    start(PlayScreen::CLASSIC);
    auto* piece = static_cast<BlockElement*>(board()->currentElement);
    piece->setType(Element::Dot, MapPoint::BLOCK);
    piece->x = 9;
    piece->y = board()->rows - 1;
    for (int col = 0; col < 9; ++col) board()->fill(0, col, MapPoint::BLOCK, "", true, FORM_COLOR::FORM_1);
    tap(play->getControls()->button(PlayControls::DROP));
    int lifeAt = -1;
    for (int i = 0; i < 60 * 8 && lifeAt < 0; ++i) {
        step();
        if (GameConfig::CURRENT_LIFE == 6) lifeAt = i;
    }
    ASSERT_GE(lifeAt, 0) << "the board was never cleared";
    EXPECT_EQ(store().getIntegerForKey(Name::LIFE, -1), 6);
    step(10);             // the animation is under way
    director()->reset();  // left mid-animation: the abandoned game costs one
    EXPECT_EQ(GameConfig::CURRENT_LIFE, 5);
}

// Points still on their 0.5 s way to the score when the game ends count on
// the panel, in the best score and on the leaderboard alike.
TEST_F(PlayEffects, PointsWaitingAtTheEndCountEverywhere) {
    start(PlayScreen::CLASSIC);
    step(5);
    board()->addScore(5, engine::Vec2(500, 900), SCORE_NORMAL);
    board()->addScore(3, engine::Vec2(500, 900), SCORE_COMBO);
    board()->gameOver = true;
    step();
    ASSERT_TRUE(play->isGameOverShown());
    EXPECT_EQ(board()->getScore(), 8);
    EXPECT_EQ(play->hud()->shownScore(), 8);
    EXPECT_EQ(store().getIntegerForKey(Name::BEST, 0), 8);
    const auto top = services->leaderboard().store().topScores(0, 5);
    ASSERT_EQ(top.size(), 1u);
    EXPECT_EQ(top[0].score, 8);
    run(2);
    EXPECT_EQ(board()->getScore(), 8);  // nothing added twice
}

// A new game from the pause panel needs a life after the abandoned game has
// paid its own: with one life the no-life pop-up opens and the game stays.
TEST_F(PlayEffects, NewGameFromPauseWithOneLifeOpensTheNoLifePopUp) {
    int popUps = 0;
    PlayScreen::noLifePopUp = [&popUps] {
        ++popUps;
        engine::Node* n = engine::Node::create();
        n->setName("nolife");
        return n;
    };
    for (int lives : {0, 1, 2}) {
        SCOPED_TRACE(lives);
        director()->reset();
        popUps = 0;
        start(PlayScreen::CLASSIC);
        GameConfig::CURRENT_LIFE = lives;  // after the start's catch-up
        tap(play->getMenuButton());
        run(0.6f);
        tap(play->getMenuNode()->getNewGameButton());
        step(2);
        if (lives <= 1) {
            EXPECT_EQ(popUps, 1);
            EXPECT_EQ(PlayScreen::findRunning(), play);  // the paused game goes on
            EXPECT_NE(play->getMenuNode()->getChildByName("nolife"), nullptr);
            EXPECT_EQ(GameConfig::CURRENT_LIFE, lives);
        } else {
            EXPECT_EQ(popUps, 0);
            EXPECT_NE(PlayScreen::findRunning(), play);
            EXPECT_EQ(GameConfig::CURRENT_LIFE, 1);
        }
    }
    PlayScreen::noLifePopUp = nullptr;
}

TEST_F(PlayEffects, PausePanelSwitchesMusicAndSound) {
    start(PlayScreen::CLASSIC);
    tap(play->getMenuButton());
    run(0.6f);
    MenuNode* panel = play->getMenuNode();
    auto image = [](MyButton* b) {
        auto* s = static_cast<engine::Sprite*>(b->getNormalImage());
        return engine::TextureCache::getInstance()->getKeyForTexture(s->getTexture());
    };
    tap(panel->getMusicButton());
    EXPECT_FALSE(GameConfig::IS_MUSIC);
    EXPECT_FALSE(store().getBoolForKey(Name::MUSIC, true));
    EXPECT_FALSE(sounds.isBackgroundMusicPlaying());
    EXPECT_EQ(image(panel->getMusicButton()), "textures/new ui/music off.png");
    tap(panel->getMusicButton());
    EXPECT_TRUE(GameConfig::IS_MUSIC);
    EXPECT_EQ(sounds.playing, MusicName::MUSIC_PLAY.getPath());
    EXPECT_EQ(image(panel->getMusicButton()), "textures/new ui/music.png");
    tap(panel->getSoundButton());
    EXPECT_FALSE(GameConfig::IS_SOUND);
    EXPECT_EQ(image(panel->getSoundButton()), "textures/new ui/sound off.png");
    tap(panel->getSoundButton());
    EXPECT_TRUE(GameConfig::IS_SOUND);
    EXPECT_EQ(image(panel->getSoundButton()), "textures/new ui/sound.png");
    EXPECT_TRUE(play->isHalted());  // the switches do not resume the game
}

// The game-over panel's menu and invite buttons take the ways the shell installs.
TEST_F(PlayEffects, GameOverMenuAndInviteButtons) {
    std::vector<engine::Node*> inviteParents;
    SceneFlow::setInvitePanelOpener([&](engine::Node* parent) { inviteParents.push_back(parent); });
    SceneFlow::setMainMenuFactory([] { return engine::Scene::create(); });
    start(PlayScreen::CLASSIC);
    step(5);
    board()->gameOver = true;
    run(1.0f);
    ASSERT_TRUE(play->isGameOverShown());
    EXPECT_TRUE(services->ads().bannerVisible());
    tap(play->gameOver()->inviteButton());
    ASSERT_EQ(inviteParents.size(), 1u);
    EXPECT_EQ(inviteParents[0], play);
    EXPECT_FALSE(services->ads().bannerVisible());
    tap(play->gameOver()->menuButton());
    step(2);
    EXPECT_EQ(PlayScreen::findRunning(), nullptr);
    EXPECT_EQ(GameConfig::CURRENT_LIFE, 4);  // paid once, at the game over
    SceneFlow::setInvitePanelOpener(nullptr);
    SceneFlow::setMainMenuFactory(nullptr);
}

// The wobble after a hard drop pushes nearby cells away from the landing cell.
TEST_F(PlayEffects, WobbleMovesNearCellsAwayFromTheLanding) {
    start(PlayScreen::CLASSIC);
    board()->fill(0, 6, MapPoint::BLOCK, "", true, FORM_COLOR::FORM_1);  // two columns right
    board()->fill(3, 4, MapPoint::BLOCK, "", true, FORM_COLOR::FORM_1);  // three rows up
    board()->fill(0, 0, MapPoint::BLOCK, "", true, FORM_COLOR::FORM_1);  // far left: 4 columns
    board()->fill(1, 4, MapPoint::BLOCK, "", true, FORM_COLOR::FORM_1);
    struct Cell {
        int row, col;
        engine::Vec2 first;
    };
    const Cell cells[] = {{0, 6, {3, 0}}, {3, 4, {0, 5}}, {0, 0, {-1, 0}}, {1, 4, {0, 15}}};
    std::vector<engine::Vec2> home;
    for (const Cell& c : cells) home.push_back(board()->cellSprite(c.row, c.col)->getPosition());
    play->effQuickDown(4, 0);
    run(0.1f);
    for (std::size_t i = 0; i < std::size(cells); ++i) {
        const engine::Vec2 at = board()->cellSprite(cells[i].row, cells[i].col)->getPosition();
        EXPECT_NEAR(at.x - home[i].x, cells[i].first.x, 0.5f) << i;
        EXPECT_NEAR(at.y - home[i].y, cells[i].first.y, 0.5f) << i;
    }
    run(0.4f);
    for (std::size_t i = 0; i < std::size(cells); ++i) {
        EXPECT_EQ(board()->cellSprite(cells[i].row, cells[i].col)->getPosition(), home[i]);
    }
}

// Reduced motion: a hard drop neither shakes the layer nor wobbles the cells.
TEST_F(PlayEffects, ReducedMotionKeepsTheLayerAndCellsStillAtAHardDrop) {
    GameConfig::REDUCED_MOTION = true;
    start(PlayScreen::CLASSIC);
    board()->fill(0, 6, MapPoint::BLOCK, "", true, FORM_COLOR::FORM_1);
    const engine::Vec2 cellAt = board()->cellSprite(0, 6)->getPosition();
    const engine::Vec2 layerAt = play->getPosition();
    play->effQuickDown(4, 0);
    tap(play->getControls()->button(::PlayControls::DROP));
    for (int f = 0; f < 20; ++f) {
        step();
        EXPECT_EQ(board()->cellSprite(0, 6)->getPosition(), cellAt) << f;
        EXPECT_EQ(play->getPosition(), layerAt) << f;
    }
    GameConfig::REDUCED_MOTION = false;
}

// Reduced motion: the first game's lock hint keeps the padlock still but
// opens the doors at the same moment as with motion.
TEST_F(PlayEffects, ReducedMotionLockHintOpensTheDoorsOnTime) {
    GameConfig::REDUCED_MOTION = true;
    makeFirstGame();
    start(PlayScreen::SHOWER);
    step();
    board()->lockOpenCallback();
    run(2.0f);
    EXPECT_FALSE(play->effects()->isDoorsOpen());
    run(0.6f);
    EXPECT_TRUE(play->effects()->isDoorsOpen());
    GameConfig::REDUCED_MOTION = false;
}

}  // namespace
}  // namespace playtest
