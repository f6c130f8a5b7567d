// The main menu through its real buttons and keys: Play, the lives and the
// countdown, the no-life pop-up, the back key and the lives counted across
// a restart.

#include "engine/input/key_code.h"
#include "engine/render/texture_cache.h"
#include "play/invite_friends_node.h"
#include "play/popup_nolife.h"
#include "shell/menu_help.h"
#include "shell/menu_setting.h"
#include "shell/mode_screen.h"
#include "shell/shell_fixture.h"
#include "widgets/effect_button.h"
#include "widgets/game_custom_button.h"
#include "widgets/my_button.h"

namespace {

// Drives the main menu as a player would, through taps and keys, and checks the scene on show, the
// labels and the stored values against each other. A test usually seeds the store as an earlier
// run, launches, then lets time pass or presses something. Tests that go through several seeded
// cases shut the program down at the top of each pass, because the values must be in the store
// before the launch reads them. Pop-ups and invite panels are found by their type among a node's
// direct children, once a press has had at least a frame to take effect.
class MainMenuTest : public ShellFixture {
protected:
    // An earlier run left these values, the stamp taken now.
    void earlierRun(int lives, int timeLeft, int plays = 3) {
        openStoreBefore();
        storeBefore(Name::LIFE, lives);
        storeBefore(Name::TIME_LEFT, timeLeft);
        storeBefore(Name::GLIMMORA_PLAYS, plays);
        // A stamp of the present moment means that no time away is credited, so a launch right
        // after starts from exactly these lives and seconds.
        storeBefore(Name::LAST_TIME, stampNow());
    }
    // Counts direct children only and goes through menu(), so it may be called only while the menu
    // is on show.
    int popUps() const {
        int n = 0;
        for (engine::Node* child : menu()->getChildren()) n += dynamic_cast<PopUpNolife*>(child) != nullptr;
        return n;
    }
};

TEST_F(MainMenuTest, TwoFastTapsOnPlayStartOneGame) {
    earlierRun(5, 900, 2);
    launch();
    // Both taps land before the step, so the second meets a menu that is already on its way out.
    // The count of games goes from 2 to 3; a second start would make it 4.
    const engine::Vec2 at = centreOf(menu()->getPlayButton());
    tap(at);
    tap(at);
    step();
    ASSERT_NE(play(), nullptr);
    EXPECT_EQ(play()->getMode(), PlayScreen::SHOWER);
    EXPECT_EQ(stored(Name::GLIMMORA_PLAYS), 3) << "one game counted";
    EXPECT_EQ(stored(Name::LAST_TIME), stampNow()) << "the switch saved the clock stamp";
}

TEST_F(MainMenuTest, PlayWithNoLifeOpensThePopUpEveryTimeAndSpendsNothing) {
    earlierRun(0, 125, 7);
    launch();
    ASSERT_EQ(menu()->getLifeLabel()->getString(), "0");
    EXPECT_EQ(menu()->getTimeLabel()->getString(), "02:05");

    tap(menu()->getPlayButton());
    step();
    ASSERT_NE(menu(), nullptr) << "no game starts";
    EXPECT_EQ(popUps(), 1);
    tap(menu()->getPlayButton());  // under the pop-up: it takes the touch
    step();
    EXPECT_EQ(popUps(), 1);

    PopUpNolife* popUp = nullptr;
    for (engine::Node* child : menu()->getChildren())
        if (auto* p = dynamic_cast<PopUpNolife*>(child)) popUp = p;
    run(0.3f);  // the card has slid in
    tap(popUp->getCloseButton());
    // The pop-up takes touches while it is there, so its closing has to be over before Play can be
    // pressed again.
    run(0.5f);
    EXPECT_EQ(popUps(), 0);

    tap(menu()->getPlayButton());
    step();
    EXPECT_EQ(popUps(), 1) << "every press opens it again";
    EXPECT_EQ(GameConfig::CURRENT_LIFE, 0);
    EXPECT_EQ(stored(Name::LIFE), 0);
    EXPECT_EQ(stored(Name::GLIMMORA_PLAYS), 7) << "nothing was spent or counted";
}

TEST_F(MainMenuTest, ANegativeLifeCountIsStoredAsZeroByPlay) {
    earlierRun(-3, 500);
    launch();
    tap(menu()->getPlayButton());
    step();
    EXPECT_EQ(stored(Name::LIFE), 0);
    EXPECT_EQ(popUps(), 1);
}

TEST_F(MainMenuTest, TheCountdownRunsAndALifeComesBackOnTheMenu) {
    earlierRun(4, 3);
    launch();
    EXPECT_EQ(menu()->getLifeLabel()->getString(), "4");
    EXPECT_EQ(menu()->getTimeLabel()->getString(), "00:03");
    // The odd 0.05 s carries the clock past the whole second, so the label has changed. After 3.15
    // s in all the 3 s wait is over, and the fifth life is the maximum, which turns the countdown
    // into FULL.
    live(1.05f);
    EXPECT_EQ(menu()->getTimeLabel()->getString(), "00:02");
    live(2.1f);
    EXPECT_EQ(menu()->getLifeLabel()->getString(), "5");
    EXPECT_EQ(menu()->getTimeLabel()->getString(), "FULL");
    EXPECT_EQ(stored(Name::LIFE), 5);
}

TEST_F(MainMenuTest, TheBackKeyOnTheBareMenuEndsTheProgramWithTheClockWritten) {
    for (engine::KeyCode k : {engine::KeyCode::KEY_ESCAPE, engine::KeyCode::KEY_BACKSPACE}) {
        SCOPED_TRACE(int(k));
        shutDown();
        earlierRun(3, 600);
        launch();
        live(100);
        // Cleared so that the stamp found after the key can only come from the way out. The 100 s
        // lived bring the countdown from 600 to 500.
        storeBefore(Name::LAST_TIME, 0);
        key(k);
        EXPECT_TRUE(director()->isEnded());
        EXPECT_EQ(stored(Name::LAST_TIME), stampNow());
        EXPECT_EQ(stored(Name::TIME_LEFT), 500);
        EXPECT_EQ(stored(Name::LIFE), 3);
    }
}

// Modes leads to the mode scene and each way back (its home button, Escape,
// backspace) to a new main menu; the countdown runs on through both scenes,
// the stamp is stored on each switch, and nothing is counted or credited twice.
TEST_F(MainMenuTest, ModesOpensTheModeSceneAndEachWayBackReturnsToTheMenuWithTheClockRunning) {
    enum class Back { HOME_BUTTON, ESCAPE, BACKSPACE };
    for (Back back : {Back::HOME_BUTTON, Back::ESCAPE, Back::BACKSPACE}) {
        SCOPED_TRACE(int(back));
        shutDown();
        earlierRun(3, 100, 4);
        launch();
        live(10);
        const engine::Vec2 modes = centreOf(menu()->getModesButton());
        const engine::Vec2 playAt = centreOf(menu()->getPlayButton());
        // All three taps come before the step, so only the first may act; a count of games still
        // at 4 shows that the press on Play was dropped.
        tap(modes);
        tap(playAt);  // a second press in the same frame starts nothing
        tap(modes);
        step();
        ModeScreen* modeScene = ModeScreen::findRunning();
        ASSERT_NE(modeScene, nullptr);
        EXPECT_EQ(stored(Name::LAST_TIME), stampNow()) << "the menu stored its stamp as it went";
        EXPECT_EQ(stored(Name::GLIMMORA_PLAYS), 4) << "no game counted";
        // The 10 s on the menu and these 30 s come off the 100 s, so the new menu has to go on
        // from 60 s.
        live(30);

        switch (back) {
            case Back::HOME_BUTTON:
                tap(modeScene->getHomeButton());
                break;
            case Back::ESCAPE:
                key(engine::KeyCode::KEY_ESCAPE);
                break;
            case Back::BACKSPACE:
                key(engine::KeyCode::KEY_BACKSPACE);
                break;
        }
        step();
        ASSERT_NE(menu(), nullptr);
        EXPECT_FALSE(director()->isEnded()) << "the back key leaves the mode scene, not the program";
        EXPECT_EQ(stored(Name::LAST_TIME), stampNow());
        EXPECT_EQ(menu()->getTimeLabel()->getString(), "01:00") << "100 s less the 40 s spent";
        EXPECT_EQ(GameConfig::CURRENT_LIFE, 3);

        live(61);  // the countdown ends on the menu: one life, once
        EXPECT_EQ(GameConfig::CURRENT_LIFE, 4);
        tap(menu()->getModesButton());
        step();
        ModeScreen* again = ModeScreen::findRunning();
        ASSERT_NE(again, nullptr);
        tap(again->getClassicButton());
        step();
        ASSERT_NE(play(), nullptr);
        EXPECT_EQ(play()->getMode(), PlayScreen::CLASSIC);
    }
}

// What is open over the menu, from the bottom up, and how a player opened it.
enum class Open { SETTINGS, HELP, INVITE, NO_LIFE, INVITE_ON_NO_LIFE };
// The opened list gives the panels in the order they are opened, which is also bottom to top.
// Cases with the no-life pop-up set lives to 0, since Play would start a game otherwise.
struct PanelCase {
    const char* name;
    std::vector<Open> opened;
    int lives = 5;
};

TEST_F(MainMenuTest, TheBackKeyClosesTheTopmostPanelFirstAndEndsOnlyOnTheBareMenu) {
    const PanelCase cases[] = {
        {"settings", {Open::SETTINGS}},
        {"help over settings", {Open::SETTINGS, Open::HELP}},
        {"invite panel", {Open::INVITE}},
        {"no-life pop-up", {Open::NO_LIFE}, 0},
        {"invite panel over the no-life pop-up", {Open::NO_LIFE, Open::INVITE_ON_NO_LIFE}, 0},
    };
    // The second argument is a null pointer that only carries the type to look for. Direct
    // children alone are searched, so an invite panel on the menu and one on the pop-up are told
    // apart by the parent passed in. Both returns give the same pointer type, as the deduced
    // return type requires.
    auto find = [](engine::Node* parent, auto* typed) {
        for (engine::Node* child : parent->getChildren())
            if (auto* p = dynamic_cast<decltype(typed)>(child)) return p;
        return decltype(typed)(nullptr);
    };
    for (const PanelCase& c : cases) {
        SCOPED_TRACE(c.name);
        shutDown();
        earlierRun(c.lives, 600);
        launch();
        // The order counts: the help button is on the settings panel and the second invite button
        // on the pop-up. Each wait lets a panel come in before the next tap.
        for (Open o : c.opened) {
            switch (o) {
                case Open::SETTINGS:
                    tap(menu()->getSettingButton());
                    run(MenuSetting::SLIDE_TIME + 0.1f);
                    break;
                case Open::HELP:
                    tap(menu()->getSettingPanel()->getHelpButton());
                    run(0.4f);
                    break;
                case Open::INVITE:
                    tap(menu()->getInviteButton());
                    step();
                    break;
                case Open::NO_LIFE:
                    tap(menu()->getPlayButton());
                    run(0.4f);
                    break;
                case Open::INVITE_ON_NO_LIFE:
                    tap(find(menu(), (PopUpNolife*)nullptr)->getInviteButton());
                    step();
                    break;
            }
        }
        // Which of them are still there, from the bottom up.
        auto stillOpen = [&] {
            std::vector<Open> open;
            MenuSetting* settings = menu()->getSettingPanel();
            PopUpNolife* popUp = find(menu(), (PopUpNolife*)nullptr);
            // A closed settings panel still belongs to the menu, so it is asked whether it is
            // shown; the others are gone once closed, so finding them is enough. The checks run
            // from bottom to top, so the result can be compared directly with the opened list.
            if (settings->isShown()) open.push_back(Open::SETTINGS);
            if (find(settings, (MenuHelp*)nullptr)) open.push_back(Open::HELP);
            if (find(menu(), (InviteFriendsNode*)nullptr)) open.push_back(Open::INVITE);
            if (popUp) open.push_back(Open::NO_LIFE);
            if (popUp && find(popUp, (InviteFriendsNode*)nullptr)) open.push_back(Open::INVITE_ON_NO_LIFE);
            return open;
        };
        ASSERT_EQ(stillOpen(), c.opened);
        std::vector<Open> expected = c.opened;
        // Each Escape must take away the last entry and nothing else: SETTINGS with HELP becomes
        // SETTINGS alone, then empty. Only the press after that may end the program.
        while (!expected.empty()) {
            key(engine::KeyCode::KEY_ESCAPE);
            run(1);  // every closing fade or slide is over
            expected.pop_back();
            ASSERT_FALSE(director()->isEnded()) << expected.size() << " left open";
            ASSERT_NE(menu(), nullptr);
            EXPECT_EQ(stillOpen(), expected);
        }
        EXPECT_FALSE(menu()->hasOpenPanel());
        key(engine::KeyCode::KEY_ESCAPE);
        EXPECT_TRUE(director()->isEnded()) << "the bare menu ends the program";
    }
}

TEST_F(MainMenuTest, TwoFastBackKeysCloseTwoPanelsNotOneTwice) {
    earlierRun(5, 600);
    launch();
    tap(menu()->getSettingButton());
    run(MenuSetting::SLIDE_TIME + 0.1f);
    tap(menu()->getSettingPanel()->getHelpButton());
    run(0.4f);
    // No frame runs between the two keys. If the second went to the fading help again, the
    // settings would stay shown; if it passed both panels by, the program would end.
    key(engine::KeyCode::KEY_ESCAPE);  // the help pages start fading
    key(engine::KeyCode::KEY_ESCAPE);  // the settings, not the fading help again
    EXPECT_FALSE(director()->isEnded());
    run(1);
    EXPECT_FALSE(menu()->getSettingPanel()->isShown());
    EXPECT_FALSE(menu()->hasOpenPanel());
}

// A case never expects both a game and a pop-up; with both flags false the key must do nothing.
struct PlayKeyCase {
    engine::KeyCode key;
    int lives;
    bool settingsOpen;
    bool startsGame;
    bool opensPopUp;
};

TEST_F(MainMenuTest, EnterOrSpaceOnTheBareMenuPressPlay) {
    const PlayKeyCase cases[] = {
        {engine::KeyCode::KEY_ENTER, 5, false, true, false},
        {engine::KeyCode::KEY_SPACE, 5, false, true, false},
        {engine::KeyCode::KEY_ENTER, 0, false, false, true},  // as the button: the pop-up, no game
        {engine::KeyCode::KEY_SPACE, 5, true, false, false},  // a panel covers the menu
    };
    for (const PlayKeyCase& c : cases) {
        // Packs the case into one number: the last digit is settingsOpen and the one before it the
        // lives, so 5 lives with the settings open end in 51.
        SCOPED_TRACE(int(c.key) * 100 + c.lives * 10 + c.settingsOpen);
        shutDown();
        earlierRun(c.lives, 600, 4);
        launch();
        if (c.settingsOpen) {
            tap(menu()->getSettingButton());
            run(MenuSetting::SLIDE_TIME + 0.1f);
        }
        key(c.key);
        step();
        EXPECT_EQ(play() != nullptr, c.startsGame);
        EXPECT_EQ(stored(Name::GLIMMORA_PLAYS), c.startsGame ? 5 : 4);
        // The pop-ups are counted on the menu, which has given way to the play scene when a game
        // started.
        if (!c.startsGame) {
            EXPECT_EQ(popUps(), c.opensPopUp ? 1 : 0);
        }
        EXPECT_FALSE(director()->isEnded());
    }
}

TEST_F(MainMenuTest, OtherKeysDoNothing) {
    launch();
    for (engine::KeyCode k :
         {engine::KeyCode::KEY_TAB, engine::KeyCode::KEY_P, engine::KeyCode::KEY_LEFT_ARROW}) {
        key(k);
        step();
        EXPECT_FALSE(director()->isEnded());
        EXPECT_NE(menu(), nullptr);
        EXPECT_FALSE(menu()->hasOpenPanel());
    }
}

// The first three fields describe the run that ended and the seconds away; the last two are what
// the next menu has to show.
struct GapCase {
    int lives, timeLeft, secondsAway;
    int livesAfter;
    const char* countdown;
};

TEST_F(MainMenuTest, ARestartAfterAGapCreditsTheLivesEarnedMeanwhile) {
    // Time away first uses up timeLeft, then whole periods of 900 s. From 3 lives with 600 s left,
    // 2000 s away bring life 4 after 600 s and life 5 after 1500; the other 500 s are dropped at
    // the maximum. From 1 life with 900 s left, 1800 s end two periods exactly, so life 3 starts a
    // full 15:00.
    const GapCase cases[] = {
        {3, 600, 100, 3, "08:20"},   // less than the wait: the countdown goes on
        {3, 600, 600, 4, "15:00"},   // exactly the wait: one life, a whole period
        {3, 600, 2000, 5, "FULL"},   // past the maximum
        {1, 900, 1800, 3, "15:00"},  // two whole periods
        {0, 125, 0, 0, "02:05"},
    };
    for (const GapCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.lives) + " lives, away " + std::to_string(c.secondsAway));
        shutDown();
        earlierRun(c.lives, c.timeLeft);
        launch();
        key(engine::KeyCode::KEY_ESCAPE);  // the stamp of this moment is the one kept
        ASSERT_TRUE(director()->isEnded());
        restart(c.secondsAway);
        EXPECT_EQ(menu()->getLifeLabel()->getString(), std::to_string(c.livesAfter));
        EXPECT_EQ(menu()->getTimeLabel()->getString(), c.countdown);
        EXPECT_EQ(stored(Name::LIFE), c.livesAfter) << "the menu writes the count it worked out";
    }
}

TEST_F(MainMenuTest, TheSettingsButtonWorksFromTheFirstFrame) {
    launch();
    // The panel waits below the screen from the start: nothing of it covers the menu.
    EXPECT_FLOAT_EQ(menu()->getSettingPanel()->getPositionY(),
                    -menu()->getSettingPanel()->getContentSize().height);
    tap(menu()->getSettingButton());
    // The extra 0.1 s lets the slide finish, so the panel's position can be compared with its
    // resting place at 0.
    run(MenuSetting::SLIDE_TIME + 0.1f);
    EXPECT_TRUE(menu()->getSettingPanel()->isShown());
    EXPECT_FLOAT_EQ(menu()->getSettingPanel()->getPositionY(), 0);
}

TEST_F(MainMenuTest, TheInviteButtonOpensTheInvitePanelOverTheMenu) {
    launch();
    tap(menu()->getInviteButton());
    step();
    InviteFriendsNode* panel = nullptr;
    for (engine::Node* child : menu()->getChildren())
        if (auto* p = dynamic_cast<InviteFriendsNode*>(child)) panel = p;
    ASSERT_NE(panel, nullptr);
    EXPECT_NE(menu(), nullptr) << "a panel, not a new scene";
    // Closing takes time, so the menu is searched again only after a second. The pointer is not
    // used past this call, because the panel is expected to be gone by then.
    panel->close();
    run(1);
    for (engine::Node* child : menu()->getChildren())
        EXPECT_EQ(dynamic_cast<InviteFriendsNode*>(child), nullptr);
}

}  // namespace
