// The options panel of the settings: shown only where the platform offers
// options, its switches carry them out and show their state, and the back
// key closes it before the settings.

#include "shell/options_panel.h"

#include "engine/input/key_code.h"
#include "shell/menu_setting.h"
#include "shell/shell_fixture.h"
#include "widgets/game_custom_button.h"
#include "widgets/my_button.h"

namespace {

// Hands the panel made-up options, opens it through the settings as a player would, and checks
// what the switches and the back key do. An option is a name, a function that reads its state and
// one that changes it. The list belongs to the class, not to a panel, so it is set before launch()
// and emptied after each test. An open panel is a child of the settings panel, where openPanel
// looks for it.
class OptionsPanelTest : public ShellFixture {
protected:
    void TearDown() override {
        // The options capture a test's local variables by reference, and those are gone by now.
        // They are dropped before the fixture shuts down, so nothing can call them late.
        OptionsPanel::setOptions({});
        ShellFixture::TearDown();
    }
    void key(engine::KeyCode k) {
        input()->keyPressed(k);
        input()->keyReleased(k);
    }
    OptionsPanel* openPanel() const {
        for (engine::Node* n : menu()->getSettingPanel()->getChildren())
            if (auto* p = dynamic_cast<OptionsPanel*>(n)) return p;
        return nullptr;
    }
    void openSettings() {
        tap(menu()->getSettingButton());
        run(MenuSetting::SLIDE_TIME + 0.1f);
    }
};

TEST_F(OptionsPanelTest, NoOptionsNoButton) {
    launch();
    openSettings();
    GameCustomButton* button = menu()->getSettingPanel()->getOptionsButton();
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->isVisible());
    // The hidden button is tapped all the same: being invisible must also keep it from opening the
    // panel.
    tap(button);
    step();
    EXPECT_EQ(openPanel(), nullptr);
}

TEST_F(OptionsPanelTest, ASwitchCarriesItsOptionOutAndTheBackKeyClosesThePanelFirst) {
    bool full = false;
    int toggles = 0;
    OptionsPanel::setOptions({{"Full screen", [&] { return full; },
                               [&] {
                                   full = !full;
                                   ++toggles;
                               }}});
    launch();
    openSettings();
    GameCustomButton* button = menu()->getSettingPanel()->getOptionsButton();
    ASSERT_TRUE(button->isVisible());
    tap(button);
    step();
    OptionsPanel* panel = openPanel();
    ASSERT_NE(panel, nullptr);
    run(0.4f);
    EXPECT_EQ(panel->switchText(0), "Off");
    tap(panel->getSwitch(0));
    step();
    EXPECT_TRUE(full);
    // The text follows what the reading function returns, here true after the switch's action
    // flipped it.
    EXPECT_EQ(panel->switchText(0), "On");
    tap(panel->getSwitch(0));
    step();
    // Two taps, two calls: a tap that ran the action twice would show here.
    EXPECT_EQ(toggles, 2);
    EXPECT_EQ(panel->switchText(0), "Off");
    tap(menu()->getSettingPanel()->getDismissButton());  // under the panel: taken by it
    run(0.6f);
    EXPECT_TRUE(menu()->getSettingPanel()->isShown());

    key(engine::KeyCode::KEY_ESCAPE);
    run(OptionsPanel::FADE_TIME + 0.1f);
    EXPECT_EQ(openPanel(), nullptr);
    EXPECT_TRUE(menu()->getSettingPanel()->isShown()) << "back on the settings";
    // Needs a second full press, as the first closed only the options. Neither may end the game.
    key(engine::KeyCode::KEY_ESCAPE);
    run(MenuSetting::SLIDE_TIME + 0.1f);
    EXPECT_FALSE(menu()->getSettingPanel()->isShown());
    EXPECT_FALSE(director()->isEnded());
    EXPECT_EQ(toggles, 2) << "closing changes no option";
}

}  // namespace
