// The sound-and-view panel through its real buttons: levels in steps with
// the music and sound switches in step, the view switches, all kept across
// a restart.

#include "shell/sound_view_panel.h"

#include "engine/input/key_code.h"
#include "engine/render/sprite.h"
#include "engine/render/texture_cache.h"
#include "engine/text/label.h"
#include "progress/view_settings.h"
#include "shell/menu_setting.h"
#include "shell/shell_fixture.h"
#include "widgets/my_button.h"

namespace {

// Works the sound-and-view panel by tapping its buttons on a running menu, then compares the
// places a setting shows up: AudioManager's level, the volume the recording playback was given,
// the stored value, the panel's label and lit steps, and the pictures on the switches. Panels are
// found among the settings panel's children, so a pointer to one is good only until it closes or
// the program restarts, and tests open it again after that.
class SoundViewPanelTest : public ShellFixture {
protected:
    // Opened the way a player opens it: the settings slide in, then its button.
    SoundViewPanel* openPanel() {
        tap(menu()->getSettingButton());
        // The extra 0.1 s makes sure the slide has ended before the next button is tapped.
        run(MenuSetting::SLIDE_TIME + 0.1f);
        tap(menu()->getSettingPanel()->getSoundViewButton());
        step();
        return findPanel();
    }
    // Gives null once the panel has left the settings panel, which is how the tests see that it
    // closed.
    static SoundViewPanel* findPanel() {
        for (engine::Node* child : menu()->getSettingPanel()->getChildren())
            if (auto* p = dynamic_cast<SoundViewPanel*>(child)) return p;
        return nullptr;
    }
    // A normal image that isn't a sprite gives an empty string through textureOf(), so the
    // comparison fails instead of the test crashing.
    static std::string pictureOf(engine::MenuItemSprite* button) {
        return textureOf(dynamic_cast<engine::Sprite*>(button->getNormalImage()));
    }
    static std::string textureOf(const engine::Sprite* s) {
        return s && s->getTexture() ? engine::TextureCache::getInstance()->getKeyForTexture(s->getTexture())
                                    : "";
    }
};

TEST_F(SoundViewPanelTest, MusicStepsDownToOffAndBackUp) {
    launch();
    SoundViewPanel* panel = openPanel();
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(audio.playing, MusicName::MUSIC_MENU.getPath());
    // The level starts at 100 and each press moves it by 10, with one lit step per 10: the first
    // press gives 90 and 9 steps. Rows build on each other, so their order matters.
    const struct {
        bool plus;
        int level;  // as shown
        int steps;
        const char* text;
        bool musicPlays;
    } presses[] = {
        {false, 90, 9, "Music  90", true},   {false, 80, 8, "Music  80", true},
        {true, 90, 9, "Music  90", true},    {true, 100, 10, "Music  100", true},
        {true, 100, 10, "Music  100", true},  // stays at the top
    };
    for (const auto& p : presses) {
        tap(p.plus ? panel->getPlusButton(SoundViewPanel::MUSIC)
                   : panel->getMinusButton(SoundViewPanel::MUSIC));
        step();
        SCOPED_TRACE(p.text);
        EXPECT_EQ(AudioManager::getInstance()->getMusicLevel(), p.level);
        EXPECT_EQ(panel->litSteps(SoundViewPanel::MUSIC), p.steps);
        EXPECT_EQ(panel->getLevelLabel(SoundViewPanel::MUSIC)->getString(), p.text);
        // The playback takes a volume from 0 to 1, so level 90 arrives as 0.9.
        EXPECT_FLOAT_EQ(audio.musicVolume, p.level / 100.0f);
    }
    // Down to nothing: the switch goes off, the music stops, and the settings
    // panel's own switch shows it.
    for (int i = 0; i < 10; ++i) tap(panel->getMinusButton(SoundViewPanel::MUSIC));
    step();
    EXPECT_FALSE(GameConfig::IS_MUSIC);
    EXPECT_FALSE(storedBool(Name::MUSIC, true));
    EXPECT_EQ(stored(Name::MUSIC_LEVEL), 10) << "the last level above 0 is kept";
    EXPECT_TRUE(audio.playing.empty());
    EXPECT_EQ(panel->getLevelLabel(SoundViewPanel::MUSIC)->getString(), "Music  off");
    EXPECT_EQ(panel->litSteps(SoundViewPanel::MUSIC), 0);
    EXPECT_EQ(pictureOf(menu()->getSettingPanel()->getMusicButton()), "textures/new ui/music off.png");

    // One step up turns it on again at that step, and the menu music starts.
    tap(panel->getPlusButton(SoundViewPanel::MUSIC));
    step();
    EXPECT_TRUE(GameConfig::IS_MUSIC);
    EXPECT_EQ(AudioManager::getInstance()->getMusicLevel(), 10);
    EXPECT_EQ(audio.playing, MusicName::MUSIC_MENU.getPath());
    EXPECT_EQ(pictureOf(menu()->getSettingPanel()->getMusicButton()), "textures/new ui/music.png");
}

TEST_F(SoundViewPanelTest, TheSettingsSwitchBringsBackTheLastLevel) {
    launch();
    SoundViewPanel* panel = openPanel();
    ASSERT_NE(panel, nullptr);
    // Three steps down from 100 leave 70, the level the switch has to bring back later.
    for (int i = 0; i < 3; ++i) tap(panel->getMinusButton(SoundViewPanel::SOUND));
    panel->close();
    // The frame lets the closing finish before the panel is looked for.
    step();
    EXPECT_EQ(findPanel(), nullptr);
    EXPECT_FLOAT_EQ(audio.effectVolume, 0.7f);

    MyButton* soundSwitch = menu()->getSettingPanel()->getSoundButton();
    tap(soundSwitch);  // off
    step();
    EXPECT_EQ(AudioManager::getInstance()->getSoundLevel(), 0);
    EXPECT_FLOAT_EQ(audio.effectVolume, 0.0f);
    tap(soundSwitch);  // on: at 70, not at full
    step();
    EXPECT_EQ(AudioManager::getInstance()->getSoundLevel(), 70);
    EXPECT_FLOAT_EQ(audio.effectVolume, 0.7f);
    // Opened anew because the earlier panel is gone; its label must show the level the settings
    // switch restored.
    panel = openPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getLevelLabel(SoundViewPanel::SOUND)->getString(), "Sounds  70");
}

TEST_F(SoundViewPanelTest, EverySettingIsKeptAcrossARestart) {
    launch();
    SoundViewPanel* panel = openPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(ViewSettings::colourBlind());
    EXPECT_EQ(pictureOf(panel->getColourBlindSwitch()), "textures/new ui/switch_off.png");
    tap(panel->getColourBlindSwitch());
    tap(panel->getReducedMotionSwitch());
    // Four steps down leave the music at 60 and one leaves the sounds at 90; the two differ, so a
    // mix-up between them would show after the restart.
    for (int i = 0; i < 4; ++i) tap(panel->getMinusButton(SoundViewPanel::MUSIC));
    tap(panel->getMinusButton(SoundViewPanel::SOUND));
    step();
    EXPECT_TRUE(ViewSettings::colourBlind());
    EXPECT_TRUE(ViewSettings::reducedMotion());
    EXPECT_EQ(pictureOf(panel->getColourBlindSwitch()), "textures/new ui/switch_on.png");

    // The restart closes the store and resets the mirrors, so the values checked next have to come
    // back from the store file.
    restart();
    EXPECT_TRUE(ViewSettings::colourBlind());
    EXPECT_TRUE(ViewSettings::reducedMotion());
    EXPECT_EQ(AudioManager::getInstance()->getMusicLevel(), 60);
    EXPECT_EQ(AudioManager::getInstance()->getSoundLevel(), 90);
    EXPECT_FLOAT_EQ(audio.musicVolume, 0.6f);
    EXPECT_FLOAT_EQ(audio.effectVolume, 0.9f);

    panel = openPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(pictureOf(panel->getReducedMotionSwitch()), "textures/new ui/switch_on.png");
    // Turned off again for a second restart: a switch put back to off must replace the stored on,
    // not just leave it.
    tap(panel->getColourBlindSwitch());
    tap(panel->getReducedMotionSwitch());
    restart();
    EXPECT_FALSE(ViewSettings::colourBlind());
    EXPECT_FALSE(ViewSettings::reducedMotion());
}

}  // namespace

namespace {

// Escape closes the panel on top: this one first, then the settings below it.
TEST_F(SoundViewPanelTest, EscapeClosesThePanelBeforeTheSettings) {
    launch();
    ASSERT_NE(openPanel(), nullptr);
    key(engine::KeyCode::KEY_ESCAPE);
    // Only the upper panel may react to the first key; if both did, the settings would be hidden
    // too and the check on isShown() would fail.
    step(2);
    EXPECT_EQ(findPanel(), nullptr);
    EXPECT_TRUE(menu()->getSettingPanel()->isShown());
    key(engine::KeyCode::KEY_ESCAPE);
    step();
    EXPECT_FALSE(menu()->getSettingPanel()->isShown());
    // The menu scene is still the running one, so the second Escape went no further than the
    // settings.
    EXPECT_NE(menu(), nullptr) << "the program goes on";
}

}  // namespace
