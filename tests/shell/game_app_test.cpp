// Start-up, the background and foreground events and the frame loop.

#include "engine/core/application.h"
#include "engine/core/scheduler.h"
#include "host/game_sharing.h"
#include "play/popup_nolife.h"
#include "progress/lives_clock.h"
#include "shell/menu_help.h"
#include "shell/menu_help_item.h"
#include "shell/menu_setting.h"
#include "shell/mode_screen.h"
#include "shell/played_game.h"
#include "shell/shell_fixture.h"
#include "widgets/effect_button.h"
#include "widgets/game_custom_button.h"
#include "widgets/my_button.h"

namespace {

// Runs the whole program from launch to close and checks what it sets up, what it saves when it
// leaves the screen, and how the mode scene opens games. A typical test seeds the store, launches,
// drives frames or taps, then compares the live counters in GameConfig with the stored values and
// the nodes on screen. Starting values have to be in the store before the launch, because the
// launch loads them. Scene changes are looked at after a frame has run.
class GameAppTest : public ShellFixture {};

// The seeded values differ from those of a first run, so the checks show that they were loaded and
// not defaulted. The stamp is the present moment, so no time away is credited and 600 s show as
// 10:00.
TEST_F(GameAppTest, LaunchSetsTheViewLoadsEveryValueAndRunsTheMainMenu) {
    openStoreBefore();
    storeBefore(Name::LIFE, 3);
    storeBefore(Name::TIME_LEFT, 600);
    storeBefore(Name::GLIMMORA_PLAYS, 4);
    storeBefore(Name::LAST_TIME, stampNow());
    store().setBoolForKey(Name::MUSIC, false);
    // The handler is static and may still be set by an earlier test in the same process; clearing
    // it makes the check below prove that this launch set it.
    GameSharing::errorHandler = nullptr;

    launch(480, 640);

    EXPECT_EQ(director()->getDesignResolutionSize().height, 1800);
    EXPECT_FLOAT_EQ(director()->getVisibleSize().height, 1800);
    EXPECT_FLOAT_EQ(director()->getVisibleSize().width, 1800.0f * 480 / 640);  // fixed height
    EXPECT_DOUBLE_EQ(director()->getAnimationInterval(), 1.0 / 60);
    ASSERT_NE(menu(), nullptr);
    EXPECT_EQ(GameConfig::CURRENT_LIFE, 3);
    EXPECT_EQ(GameConfig::PLAYS, 4);
    EXPECT_FALSE(GameConfig::IS_MUSIC);
    EXPECT_TRUE(audio.only("playMusic").empty()) << "music is off";
    EXPECT_EQ(menu()->getTimeLabel()->getString(), "10:00");
    EXPECT_TRUE(bool(GameSharing::errorHandler)) << "the leaderboard front is initialised";
}

// Nothing is seeded, so this launch has to create the store file itself. Five lives is the full
// count, which is why the label reads FULL and not a time.
TEST_F(GameAppTest, FirstRunCreatesTheStoreInTheWritableDirectoryWithFiveLives) {
    launch();
    EXPECT_TRUE(store().isOpen());
    EXPECT_EQ(store().getPath(), dir.file("glimmora.sqlite"));
    EXPECT_EQ(menu()->getLifeLabel()->getString(), "5");
    EXPECT_EQ(menu()->getTimeLabel()->getString(), "FULL") << "from the first frame";
    EXPECT_EQ(stored(Name::LIFE), 5);
    EXPECT_EQ(audio.only("playMusic").size(), 1u);
}

TEST_F(GameAppTest, AnUnwritableDirectoryRunsOnInMemory) {
    // No directory can be created under /proc, so the store cannot open its file there. The path
    // is set before the launch because the launch opens the store.
    engine::FileUtils::getInstance().setWritablePath("/proc/glimmora-cannot-be-here");
    launch();
    EXPECT_FALSE(store().isOpen());
    ASSERT_NE(menu(), nullptr);
    tap(menu()->getPlayButton());
    step();
    EXPECT_NE(play(), nullptr) << "the game goes on";
}

TEST_F(GameAppTest, ViewsOfUnusualShapesShowTheWholeHeight) {
    for (auto [w, h] : {std::pair{480, 640}, {1080, 1920}, {1920, 1080}, {200, 1600}, {64, 64}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        restart(0, w, h, true);
        EXPECT_FLOAT_EQ(director()->getVisibleSize().height, 1800);
        // The float factor comes first, so w / h is never an integer division, which would turn
        // 480 / 640 into 0. A 200x1600 window gives 225 units, a square one 1800.
        EXPECT_FLOAT_EQ(director()->getVisibleSize().width, 1800.0f * w / h);
        // The invite button keeps to the lower-right corner of what is visible.
        const engine::Rect invite = menu()->getInviteButton()->getBoundingBox();
        EXPECT_FLOAT_EQ(invite.getMaxX(), director()->getVisibleSize().width);
    }
}

TEST_F(GameAppTest, AResizedWindowLaysTheMenuAndItsPanelsOutAgain) {
    launch(480, 640, true);
    MenuHelp* help = openHelp();
    ASSERT_NE(help, nullptr);

    director()->setFrameSize(1920, 1080);  // landscape: 3200 units wide
    step();
    // A layout kept from the 480x640 window would still be based on a width of 1350 units, so
    // every position is compared with the new width.
    const float W = director()->getVisibleSize().width;
    ASSERT_FLOAT_EQ(W, 3200);
    EXPECT_FLOAT_EQ(menu()->getInviteButton()->getBoundingBox().getMaxX(), W);
    EXPECT_FLOAT_EQ(menu()->getPlayButton()->getPositionX(), 0.8f * W);
    EXPECT_FLOAT_EQ(menu()->getSettingPanel()->getContentSize().width, W);
    EXPECT_FLOAT_EQ(menu()->getSettingPanel()->getSoundButton()->getPositionX(), W / 2);
    EXPECT_NEAR(centreOf(help->getCurrentPage()).x, W / 2, 0.5f) << "the page stays in the middle";
    EXPECT_GT(help->getNextButton()->getPositionX(), W - 200) << "the arrows keep to the sides";

    // The panels still work at the new size; the settings board leaves room above it to close it.
    EXPECT_GE(menu()->getSettingPanel()->getDismissButton()->getContentSize().height, 500);
    tap(help->getCloseButton());
    run(0.5f);
    tap(menu()->getSettingPanel()->getDismissButton());
    run(MenuSetting::SLIDE_TIME + 0.1f);
    EXPECT_FALSE(menu()->getSettingPanel()->isShown());
    tap(menu()->getPlayButton());
    step();
    EXPECT_NE(play(), nullptr);
}

TEST_F(GameAppTest, BackgroundWritesWhatAnOrderlyCloseWritesAndStopsTheLoop) {
    openStoreBefore();
    storeBefore(Name::LIFE, 2);
    storeBefore(Name::TIME_LEFT, 300);
    storeBefore(Name::GLIMMORA_PLAYS, 1);
    storeBefore(Name::LAST_TIME, stampNow());
    launch();
    live(10);  // the countdown runs: 290 s left
    EXPECT_EQ(GameConfig::TIME_LEFT, 290);
    // Zeroing the stamp makes sure that the check below sees a value written by the background
    // event and not one left from the launch.
    storeBefore(Name::LAST_TIME, 0);

    app->enterBackground();
    EXPECT_EQ(stored(Name::LAST_TIME), stampNow()) << "a phone may end the process while it is away";
    EXPECT_EQ(stored(Name::LIFE), 2);
    EXPECT_EQ(stored(Name::TIME_LEFT), 290);
    EXPECT_FALSE(director()->isAnimating());
    const unsigned long frames = director()->getTotalFrames();
    step(30);
    EXPECT_EQ(director()->getTotalFrames(), frames) << "no frames while in the background";

    // The process is ended there; the next start counts the time away.
    kill(400);
    // Of the 400 s away, 290 finish the running countdown and bring life 3. The other 110 come off
    // the next 900 s period, leaving 790.
    EXPECT_EQ(GameConfig::CURRENT_LIFE, 3);
    EXPECT_EQ(GameConfig::TIME_SAVE, 900 - 110);
}

TEST_F(GameAppTest, ForegroundRestartsTheLoopWithAFirstFrameOfZeroTime) {
    launch();
    int ticks = 0;
    float elapsed = 0;
    // The probe counts calls as well as time, since a sum of zero would also result if no frame
    // had reached the timers.
    menu()->schedule(
        [&](float dt) {
            ++ticks;
            elapsed += dt;
        },
        "probe");
    app->enterBackground();
    app->enterBackground();  // a second event in the same direction changes nothing
    advanceSeconds(3600);
    app->enterForeground();
    EXPECT_TRUE(director()->isAnimating());
    app->runFrame(3600.0f);  // the loop measured the whole time away
    EXPECT_EQ(ticks, 1);
    EXPECT_FLOAT_EQ(elapsed, 0.0f) << "no timer jumps by the time away";
    // Only the first frame after the return is cut to zero; the second passes its real length on,
    // so the sum becomes exactly kDt.
    app->runFrame(kDt);
    EXPECT_FLOAT_EQ(elapsed, kDt);
}

TEST_F(GameAppTest, LifecycleListenersHearBothEventsAfterTheApplication) {
    launch();
    std::vector<bool> heard;
    // The expectation sits inside the listener because the order matters: by the time it is
    // called, the director must already have stopped for true and started again for false.
    app->addLifecycleListener("probe", [&](bool background) {
        heard.push_back(background);
        EXPECT_EQ(director()->isAnimating(), !background) << "the application's hook ran first";
    });
    app->enterBackground();
    app->enterForeground();
    app->removeLifecycleListener("probe");
    // This event comes after the removal, so it must add nothing; otherwise the list would end in
    // a second true.
    app->enterBackground();
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
}

TEST_F(GameAppTest, BackgroundDuringAGamePausesItAndForegroundRunsTheLoopAgain) {
    launch();
    tap(menu()->getPlayButton());
    step();
    ASSERT_NE(play(), nullptr);
    run(1);
    EXPECT_FALSE(play()->isHalted());
    storeBefore(Name::LAST_TIME, 0);
    app->enterBackground();
    EXPECT_EQ(stored(Name::LAST_TIME), stampNow()) << "the game's clock is saved as on a close";
    EXPECT_EQ(stored(Name::LIFE), GameConfig::CURRENT_LIFE);
    EXPECT_EQ(stored(Name::TIME_LEFT), GameConfig::TIME_LEFT);
    // The loop is stopped here, so these steps run no frames and the pause has to come from the
    // event itself.
    step(5);
    EXPECT_TRUE(play()->isHalted()) << "a running game pauses when the program leaves the screen";
    app->enterForeground();
    // Frames count up again while the game stays halted: the loop and the game's own pause are
    // separate states, and only the loop comes back by itself.
    const unsigned long frames = director()->getTotalFrames();
    step(3);
    EXPECT_EQ(director()->getTotalFrames(), frames + 3);
    EXPECT_TRUE(play()->isHalted()) << "the game waits on its pause panel for the player";
}

TEST_F(GameAppTest, TheModeSceneOpensOnlyWhenAskedAndEachButtonStartsItsMode) {
    for (PlayScreen::Mode mode : {PlayScreen::CLASSIC, PlayScreen::TIME, PlayScreen::SHOWER}) {
        SCOPED_TRACE(int(mode));
        restart();
        ASSERT_NE(menu(), nullptr) << "start-up never leads to the mode scene";
        GameApp::runModeScene();
        step();
        auto* layer =
            dynamic_cast<ModeScreen*>(director()->getRunningScene()->getChildByName(ModeScreen::LAYER_NAME));
        ASSERT_NE(layer, nullptr);
        tap(modeButton(layer, mode));
        step();
        ASSERT_NE(play(), nullptr);
        EXPECT_EQ(play()->getMode(), mode);
    }
}

// The mode scene starts a game as the main menu's Play does: with no life
// left every mode button opens the no-life pop-up instead.
TEST_F(GameAppTest, TheModeSceneNeedsALifeForEveryMode) {
    for (PlayScreen::Mode mode : {PlayScreen::CLASSIC, PlayScreen::TIME, PlayScreen::SHOWER}) {
        SCOPED_TRACE(int(mode));
        // The previous run is shut down before the store is seeded, so that its close cannot write
        // over the new values.
        shutDown();
        openStoreBefore();
        storeBefore(Name::LIFE, 0);
        storeBefore(Name::GLIMMORA_PLAYS, 5);
        storeBefore(Name::LAST_TIME, stampNow());
        launch();
        GameApp::runModeScene();
        step();
        ModeScreen* layer = ModeScreen::findRunning();
        ASSERT_NE(layer, nullptr);
        tap(modeButton(layer, mode));
        step();
        EXPECT_EQ(play(), nullptr) << "no game without a life";
        EXPECT_EQ(ModeScreen::findRunning(), layer);
        int popUps = 0;
        // Each comparison adds 1 for a pop-up and 0 for any other child, so a tap that opened two
        // would fail as well.
        for (engine::Node* child : layer->getChildren())
            popUps += dynamic_cast<PopUpNolife*>(child) != nullptr;
        EXPECT_EQ(popUps, 1);
        EXPECT_EQ(stored(Name::LIFE), 0);
        EXPECT_EQ(stored(Name::GLIMMORA_PLAYS), 5) << "no game counted";
    }
}

// Opened at start-up as --mode-select opens it (before any frame), the mode
// scene carries the lives countdown on: nothing earned while away is
// credited twice, the stamp is stored before the game is built, and the
// game counts on from there.
TEST_F(GameAppTest, TheModeSceneKeepsTheLivesClockAndStoresItsStampBeforeTheGame) {
    openStoreBefore();
    storeBefore(Name::LIFE, 3);
    storeBefore(Name::GLIMMORA_PLAYS, 5);
    storeBefore(Name::TIME_LEFT, 100);
    storeBefore(Name::LAST_TIME, stampNow());
    advanceSeconds(300);  // one life due after 100 s, then 200 s into the next
    director()->setFrameSize(480, 640);
    // The app is built and launched by hand here so that runModeScene follows the launch with no
    // step between them.
    app = std::make_unique<GameApp>();
    ASSERT_TRUE(app->launch());
    GameApp::runModeScene();
    step(2);
    ASSERT_NE(ModeScreen::findRunning(), nullptr);
    // The 300 s away are used once: 100 s bring life 4 and 200 s come off the next 900, leaving
    // 700. A second catch-up would take more.
    EXPECT_EQ(GameConfig::CURRENT_LIFE, 4);
    EXPECT_EQ(stored(Name::LIFE), 4);
    EXPECT_EQ(GameConfig::TIME_LEFT, 700);

    live(30);
    EXPECT_EQ(GameConfig::TIME_LEFT, 670) << "the countdown runs on the mode scene";
    tap(ModeScreen::findRunning()->getTimeButton());
    // No step runs between the tap and these checks, so the stamp has to be stored by the press
    // itself and not when the game's scene comes up.
    EXPECT_EQ(stored(Name::LAST_TIME), stampNow());
    EXPECT_EQ(stored(Name::TIME_LEFT), 670);
    live(10);
    ASSERT_NE(play(), nullptr);
    EXPECT_EQ(play()->getMode(), PlayScreen::TIME);
    EXPECT_NEAR(GameConfig::TIME_LEFT, 660, 1);
    EXPECT_EQ(GameConfig::CURRENT_LIFE, 4);
}

// Closing the program on the mode scene saves the clock as the menu does.
TEST_F(GameAppTest, ClosingOnTheModeSceneSavesTheLivesClock) {
    openStoreBefore();
    storeBefore(Name::LIFE, 3);
    storeBefore(Name::GLIMMORA_PLAYS, 5);
    storeBefore(Name::TIME_LEFT, 600);
    storeBefore(Name::LAST_TIME, stampNow());
    launch();
    GameApp::runModeScene();
    step();
    live(30);
    restart(60);
    ASSERT_NE(menu(), nullptr);
    EXPECT_EQ(menu()->getTimeLabel()->getString(), "08:30");  // 600 - 30 - 60 s
    EXPECT_EQ(GameConfig::CURRENT_LIFE, 3);
}

TEST_F(GameAppTest, TheModeButtonsStandInAColumnAroundTheCentre) {
    launch();
    GameApp::runModeScene();
    step();
    auto* layer =
        dynamic_cast<ModeScreen*>(director()->getRunningScene()->getChildByName(ModeScreen::LAYER_NAME));
    ASSERT_NE(layer, nullptr);
    // The y axis points up, so getMaxY is a button's top edge. The time button's top lies on the
    // middle line, the shower button hangs one gap below it and the classic button stands one gap
    // above.
    const float cy = layer->getContentSize().height / 2;
    const engine::Rect classic = layer->getClassicButton()->getBoundingBox();
    const engine::Rect time = layer->getTimeButton()->getBoundingBox();
    const engine::Rect shower = layer->getShowerButton()->getBoundingBox();
    EXPECT_NEAR(time.getMaxY(), cy, 0.5f);
    EXPECT_NEAR(time.getMinY() - shower.getMaxY(), ModeScreen::BUTTON_GAP, 0.5f);
    EXPECT_NEAR(classic.getMinY() - time.getMaxY(), ModeScreen::BUTTON_GAP, 0.5f);
    EXPECT_NEAR(classic.getMidX(), layer->getContentSize().width / 2, 0.5f);
}

}  // namespace
