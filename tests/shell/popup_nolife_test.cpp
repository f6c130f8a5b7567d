// The no-life pop-up: what it shows, that it follows the clock run by the
// scene below, that it is modal, and its closing fade.

#include "play/popup_nolife.h"

#include "engine/core/layer_color.h"
#include "progress/lives_clock.h"
#include "shell/menu_setting.h"
#include "shell/shell_fixture.h"
#include "widgets/effect_button.h"
#include "widgets/my_button.h"

namespace {

class PopUpNolifeTest : public ShellFixture {
protected:
    // The main menu with no life left and `timeLeft` seconds to wait, the
    // pop-up opened by Play.
    PopUpNolife* openWithNoLife(int timeLeft) {
        openStoreBefore();
        storeBefore(Name::LIFE, 0);
        storeBefore(Name::TIME_LEFT, timeLeft);
        storeBefore(Name::GLIMMORA_PLAYS, 9);
        storeBefore(Name::LAST_TIME, stampNow());
        launch();
        tap(menu()->getPlayButton());
        step();
        return find();
    }
    PopUpNolife* find() const {
        for (engine::Node* child : menu()->getChildren())
            if (auto* p = dynamic_cast<PopUpNolife*>(child)) return p;
        return nullptr;
    }
};

TEST_F(PopUpNolifeTest, ShowsTheCountdownAndTheLives) {
    PopUpNolife* popUp = openWithNoLife(125);
    ASSERT_NE(popUp, nullptr);
    EXPECT_EQ(popUp->getTimeLabel()->getString(), "02:05");
    EXPECT_EQ(popUp->getLivesLabel()->getString(), "0");
    // The card slides in from the right and the screen dims.
    run(PopUpNolife::FADE_TIME + 0.05f);
    const engine::Size size = popUp->getContentSize();
    EXPECT_NEAR(popUp->getCard()->getPositionX(), size.width / 2, 0.5f);
    EXPECT_EQ(popUp->getDimmer()->getOpacity(), PopUpNolife::DIM_OPACITY);
}

TEST_F(PopUpNolifeTest, ALifeComingBackWhileOpenShowsOnTheNextFrame) {
    PopUpNolife* popUp = openWithNoLife(2);
    ASSERT_NE(popUp, nullptr);
    EXPECT_EQ(popUp->getTimeLabel()->getString(), "00:02");
    live(2.1f);  // the menu's clock below adds the life
    EXPECT_EQ(GameConfig::CURRENT_LIFE, 1);
    EXPECT_EQ(popUp->getLivesLabel()->getString(), "1");
    step();
    EXPECT_EQ(popUp->getTimeLabel()->getString(), "15:00");
    EXPECT_EQ(stored(Name::LIFE), 1);
}

TEST_F(PopUpNolifeTest, ItTakesEveryTouchBelowIt) {
    PopUpNolife* popUp = openWithNoLife(300);
    ASSERT_NE(popUp, nullptr);
    run(0.3f);
    for (EffectButton* under : {menu()->getSettingButton(), menu()->getPlayButton()}) {
        tap(under);
        run(0.6f);
    }
    EXPECT_FALSE(menu()->getSettingPanel()->isShown());
    EXPECT_EQ(find(), popUp) << "still the one pop-up";
}

TEST_F(PopUpNolifeTest, ClosingFadesEverythingIncludingTheDimmingAndRemovesIt) {
    PopUpNolife* popUp = openWithNoLife(300);
    ASSERT_NE(popUp, nullptr);
    run(0.4f);
    popUp->retain();
    tap(popUp->getCloseButton());
    tap(popUp->getCloseButton());  // a second tap starts no second fade
    run(PopUpNolife::FADE_TIME / 2);
    EXPECT_GT(popUp->getDimmer()->getDisplayedOpacity(), 0);
    EXPECT_LT(popUp->getDimmer()->getDisplayedOpacity(), PopUpNolife::DIM_OPACITY);
    run(PopUpNolife::FADE_TIME / 2 + 0.05f);
    EXPECT_EQ(popUp->getParent(), nullptr);
    EXPECT_EQ(find(), nullptr);
    EXPECT_NE(menu(), nullptr) << "closing starts no game";
    popUp->release();
}

TEST_F(PopUpNolifeTest, TheInviteButtonOpensTheInvitePanelOnThePopUp) {
    PopUpNolife* popUp = openWithNoLife(300);
    run(0.3f);
    const std::size_t before = popUp->getCard()->getChildrenCount() + popUp->getChildrenCount();
    tap(popUp->getInviteButton());
    step();
    EXPECT_EQ(popUp->getCard()->getChildrenCount() + popUp->getChildrenCount(), before + 1);
}

}  // namespace
