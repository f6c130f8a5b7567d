// The controls panel as a player meets it: opened from the settings panel,
// keys chosen by pressing them, conflicts refused, values shown as they
// change, everything kept across a restart; and a picture of it.

#include "shell/controls_panel.h"

#include <cstdlib>
#include <set>

#include "board_view/block_board.h"
#include "engine/render/renderer.h"
#include "play/menu_node.h"
#include "progress/control_bindings.h"
#include "progress/desktop_settings.h"
#include "shell/shell_fixture.h"
#include "widgets/my_button.h"

namespace {

using engine::KeyCode;

// Drives the controls panel with taps and key presses in a launched game, then checks its texts,
// the stored values and the falling piece. open() walks from the menu through the settings panel,
// and find() looks the panel up again among that panel's children. While a key box is waiting, a
// key press goes to that box and Escape only cancels the choice; otherwise Escape closes the
// panel. A panel pointer belongs to one launch, so tests fetch it anew after restart().
class ControlsPanelTest : public ShellFixture {
protected:
    ControlsPanel* open() {
        tap(menu()->getSettingButton());
        // The settings panel slides in; the extra 0.1 s lets it come to rest before its button is
        // tapped at its final place.
        run(MenuSetting::SLIDE_TIME + 0.1f);
        tap(menu()->getSettingPanel()->getControlsButton());
        step();
        return find();
    }
    // Matches by type and returns null when no controls panel is there, which is how the tests see
    // that it has closed.
    static ControlsPanel* find() {
        for (engine::Node* child : menu()->getSettingPanel()->getChildren())
            if (auto* p = dynamic_cast<ControlsPanel*>(child)) return p;
        return nullptr;
    }
};

TEST_F(ControlsPanelTest, PressedKeyIsBoundStoredAndShown) {
    launch();
    ControlsPanel* panel = open();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->keyText(PlayAction::LEFT, 0), "Left");
    EXPECT_EQ(panel->keyText(PlayAction::ROTATE, 1), "Z");
    EXPECT_EQ(panel->keyText(PlayAction::ROTATE_CLOCKWISE, 0), "X");

    tap(panel->getKeyButton(PlayAction::LEFT, 0));
    EXPECT_TRUE(panel->isChoosing());
    EXPECT_EQ(panel->keyText(PlayAction::LEFT, 0), "press a key");
    key(KeyCode::KEY_A);
    EXPECT_FALSE(panel->isChoosing());
    EXPECT_EQ(panel->keyText(PlayAction::LEFT, 0), "A");
    EXPECT_EQ(stored("bind_left"), int(KeyCode::KEY_A));

    restart();
    panel = open();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->keyText(PlayAction::LEFT, 0), "A");
    // Read straight from the store, so the binding is checked apart from the panel's own copy.
    EXPECT_EQ(ControlBindings::load(store()).key(PlayAction::LEFT, 0), KeyCode::KEY_A);
}

TEST_F(ControlsPanelTest, ConflictIsShownAtOnceAndRefused) {
    launch();
    ControlsPanel* panel = open();
    ASSERT_NE(panel, nullptr);
    tap(panel->getKeyButton(PlayAction::HARD_DROP, 0));
    key(KeyCode::KEY_X);
    EXPECT_EQ(panel->getMessage(), "X is already Rotate right's key");
    EXPECT_TRUE(panel->isChoosing()) << "the box waits for another key";
    EXPECT_EQ(stored("bind_hard_drop"), -12345) << "nothing stored";
    key(KeyCode::KEY_ESCAPE);  // keeps the old key
    EXPECT_FALSE(panel->isChoosing());
    EXPECT_EQ(panel->keyText(PlayAction::HARD_DROP, 0), "Space");
    EXPECT_EQ(panel->getMessage(), "");
    EXPECT_TRUE(panel->getBindings() == ControlBindings::defaults());
}

TEST_F(ControlsPanelTest, SecondKeyClearsWithBackspaceAndResetBringsTheDefaultsBack) {
    launch();
    ControlsPanel* panel = open();
    ASSERT_NE(panel, nullptr);
    tap(panel->getKeyButton(PlayAction::ROTATE, 1));
    key(KeyCode::KEY_BACKSPACE);
    EXPECT_EQ(panel->keyText(PlayAction::ROTATE, 1), "-");
    // A cleared second key is written as 0, not removed: a missing entry would read as the
    // fallback instead.
    EXPECT_EQ(stored("bind_rotate_2"), 0);
    tap(panel->getKeyButton(PlayAction::PAUSE, 0));
    key(KeyCode::KEY_BACKSPACE);  // the first key stays
    EXPECT_EQ(panel->getMessage(), "Every action keeps a first key");
    // The refused Backspace left the box waiting, so this Escape ends the choice and the panel
    // stays open for resetKeys().
    key(KeyCode::KEY_ESCAPE);
    panel->resetKeys();
    EXPECT_EQ(panel->keyText(PlayAction::ROTATE, 1), "Z");
    EXPECT_EQ(stored("bind_rotate_2"), int(KeyCode::KEY_Z));
}

TEST_F(ControlsPanelTest, RepeatValuesShowAsTheyChangeWithinTheirRange) {
    launch();
    ControlsPanel* panel = open();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->getSettings().ownRepeat);
    EXPECT_EQ(panel->getDelayText(), "170 ms");
    // Changes are counted in steps of 10 ms: 170 + 3 * 10 = 200.
    panel->changeDelay(3);
    EXPECT_EQ(panel->getDelayText(), "200 ms");
    EXPECT_TRUE(panel->getSettings().ownRepeat) << "changing a value chooses the own timing";
    panel->changeRate(-100);
    EXPECT_EQ(panel->getRateText(), "0 ms");
    // A hundred steps down from 200 would be -800 ms; the delay stops at its lower end of 50,
    // while the rate above may go down to 0.
    panel->changeDelay(-100);
    EXPECT_EQ(panel->getDelayText(), "50 ms");
    panel->toggleFastPace();
    restart();
    const DesktopSettings s = DesktopSettings::load(store());
    EXPECT_TRUE(s.ownRepeat);
    EXPECT_EQ(s.repeatDelayMs, 50);
    EXPECT_EQ(s.repeatRateMs, 0);
    EXPECT_TRUE(s.fastPace);
}

TEST_F(ControlsPanelTest, KeysStayWithThePanelAndEscapeClosesIt) {
    launch();
    ControlsPanel* panel = open();
    ASSERT_NE(panel, nullptr);
    key(KeyCode::KEY_ESCAPE);
    step();
    EXPECT_FALSE(director()->isEnded()) << "the menu below did not hear the back key";
    EXPECT_EQ(find(), nullptr);
    EXPECT_TRUE(menu()->getSettingPanel()->isShown());
}

TEST_F(ControlsPanelTest, FromThePausePanelAKeyReboundMidGameDrivesItOnResume) {
    // The play count has to be in the store before launch(), so that the game starts with it.
    openStoreBefore();
    storeBefore(Name::GLIMMORA_PLAYS, 5);  // not the guided first game
    launch();
    tap(menu()->getPlayButton());
    step();
    ASSERT_NE(play(), nullptr);
    run(1);
    key(KeyCode::KEY_P);
    // The pause panel slides in as well, and its controls button is tapped only after it has
    // stopped.
    run(MenuNode::SLIDE_TIME + 0.1f);
    ASSERT_NE(play()->getMenuNode()->getControlsButton(), nullptr);
    tap(play()->getMenuNode()->getControlsButton());
    step();
    ControlsPanel* panel = nullptr;
    // Opened from the pause panel, the controls panel hangs on the running scene and not on the
    // settings panel, so find() would not see it.
    for (engine::Node* child : director()->getRunningScene()->getChildren())
        if (auto* p = dynamic_cast<ControlsPanel*>(child)) panel = p;
    ASSERT_NE(panel, nullptr);
    tap(panel->getKeyButton(PlayAction::LEFT, 0));
    key(KeyCode::KEY_P);  // taken by the panel: P is the pause key's
    EXPECT_TRUE(play()->isHalted()) << "the game did not hear it";
    // The refused P left the box waiting; Q is free, so it is bound and the choice ends. Only then
    // does the next Escape close the panel rather than cancel a choice.
    key(KeyCode::KEY_Q);
    key(KeyCode::KEY_ESCAPE);  // closes the panel, not the pause panel
    step();
    EXPECT_TRUE(play()->getMenuNode()->isShown());
    key(KeyCode::KEY_P);  // resume
    run(0.2f);
    ASSERT_FALSE(play()->isHalted());
    Element* piece = play()->getBoard()->currentElement;
    ASSERT_NE(piece, nullptr);
    // The column is noted just before the key press and no frame runs in between, so a difference
    // of one comes from the key alone.
    const int x = piece->x;
    key(KeyCode::KEY_Q);
    EXPECT_EQ(piece->x, x - 1);
    key(KeyCode::KEY_LEFT_ARROW);
    EXPECT_EQ(piece->x, x - 1) << "the old key no longer moves it";
}

TEST_F(ControlsPanelTest, ResizedWindowKeepsTheCardInTheMiddleAndTheTapsOnIt) {
    launch();
    ControlsPanel* panel = open();
    ASSERT_NE(panel, nullptr);
    director()->setFrameSize(1280, 720);  // landscape: the screen grows wider
    // One frame lets the panel take up the new screen size before it is measured.
    step();
    const engine::Size vis = director()->getVisibleSize();
    EXPECT_FLOAT_EQ(panel->getContentSize().width, vis.width);
    const engine::Vec2 close = centreOf(panel->getCloseButton());
    // The close button sits right of the card's middle, so its distance from the screen's middle
    // shows whether the card followed the resize.
    EXPECT_GT(close.x, vis.width / 2);
    EXPECT_LT(close.x, vis.width / 2 + 600) << "the card moved with the middle";
    tap(panel->getKeyButton(PlayAction::PAUSE, 1));
    EXPECT_TRUE(panel->isChoosing()) << "the boxes are still where they are drawn";
    // Cancels the choice only; the panel has to be open still for the tap beside the card.
    key(KeyCode::KEY_ESCAPE);
    tap(engine::Vec2(20, vis.height / 2));  // beside the card, on the new edge
    EXPECT_EQ(find(), panel) << "taps beside the card stay with the panel";
}

TEST_F(ControlsPanelTest, Picture) {
    launch(480, 640, true);
    ControlsPanel* panel = open();
    ASSERT_NE(panel, nullptr);
    tap(panel->getKeyButton(PlayAction::HARD_DROP, 0));
    key(KeyCode::KEY_X);  // the conflict line shows
    panel->changeDelay(1);
    run(0.3f);
    // The picture goes to the directory named in the environment if one is set, else to the test's
    // own temporary directory.
    const char* d = std::getenv("GLIMMORA_SHOT_DIR");
    const std::string path = std::string(d ? d : dir.path()) + "/controls_480x640.png";
    ASSERT_TRUE(director()->saveScreenshot(path)) << path;
    std::set<std::uint32_t> colours;
    engine::Renderer* r = director()->getRenderer();
    // Every 16th pixel in both directions is enough: a 480x640 output gives 30 * 40 = 1200
    // samples.
    for (int y = 0; y < r->getOutputHeight(); y += 16)
        for (int x = 0; x < r->getOutputWidth(); x += 16) {
            const engine::Color4B c = r->readPixel(x, y);
            // Packs red, green and blue into one number, 0xRRGGBB, so that equal colours count
            // once; alpha is left out.
            colours.insert(std::uint32_t(c.r) << 16 | std::uint32_t(c.g) << 8 | c.b);
        }
    // An empty or single-coloured picture would give one colour; more than 20 means that something
    // was really drawn.
    EXPECT_GT(colours.size(), 20u);
}

}  // namespace
