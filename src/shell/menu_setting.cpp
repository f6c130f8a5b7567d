/*
 * Slides a settings panel up from below the screen and lets its buttons switch music and sound or
 * add further panels as children over it. Building and placing are separate steps: the first
 * show() makes the nodes, and each show() or resize lays them out again from the content size. The
 * flag shown decides where the panel rests and where its dismiss button sits, so it has to be set
 * before placeDismissButton() runs. The switch pictures follow what the audio manager returns or
 * the GameConfig flags.
 */
#include "shell/menu_setting.h"

#include <algorithm>

#include "audio/audio_manager.h"
#include "engine/actions/actions.h"
#include "engine/core/director.h"
#include "engine/menu/menu.h"
#include "engine/render/sprite.h"
#include "model/game_config.h"
#include "shell/controls_panel.h"
#include "shell/menu_help.h"
#include "shell/options_panel.h"
#include "shell/sound_view_panel.h"
#include "widgets/game_custom_button.h"
#include "widgets/my_button.h"

namespace {

constexpr const char* kBoard = "textures/new ui/board_button.png";
constexpr const char* kMusicOn = "textures/new ui/music.png";
constexpr const char* kMusicOff = "textures/new ui/music off.png";
constexpr const char* kSoundOn = "textures/new ui/sound.png";
constexpr const char* kSoundOff = "textures/new ui/sound off.png";
constexpr const char* kHelp = "textures/new ui/guide.png";
constexpr const char* kOptions = "textures/new ui/options.png";
constexpr const char* kSoundView = "textures/new ui/sound_view.png";
constexpr float kBoardBelowEdge = 200;    // units of the board kept below the screen
constexpr float kMinDismissHeight = 500;  // units above the board that always close the panel
constexpr float kSwitchY = 350;
constexpr float kSwitchGap = 200;
constexpr float kOptionsY = 180;   // under the switches, on the board's shown part
constexpr float kPairGap = 180;    // options and controls side by side: each this far from the middle
constexpr float kSoundViewY = 60;  // its own row, under the options and controls

// Falls back to an empty sprite when the file gives none, so callers can hand the result to a
// button without a null check.
engine::Node* picture(const char* file) {
    engine::Sprite* s = engine::Sprite::create(file);
    return s ? static_cast<engine::Node*>(s) : engine::Sprite::create();
}

// Both images of a two-state switch show the same picture.
void showPicture(MyButton* button, const char* file) {
    button->setNormalImage(picture(file));
    button->setSelectedImage(picture(file));
}

}  // namespace

MenuSetting* MenuSetting::create() {
    auto* panel = new MenuSetting();
    if (!panel->init()) {
        delete panel;
        return nullptr;
    }
    // Up to here the object belongs to this function, which is why a failed init() deletes it
    // directly.
    panel->autorelease();
    return panel;
}

bool MenuSetting::init() {
    if (!Layout::init()) return false;
    // The size has to be set before hide(): the distance down is the content height, and with a
    // height of 0 the panel would rest on screen at y = 0.
    setContentSize(engine::Director::getInstance()->getVisibleSize());
    setTouchEnabled(true);
    // Hidden from the start without a slide: a panel on its way down would
    // cover the lower screen and its dismiss area would take the first taps.
    hide(false);
    return true;
}

void MenuSetting::buildContent() {
    // Without this guard a second call would add another board and menu over the first.
    if (built) return;
    built = true;
    board = engine::Sprite::create(kBoard);
    if (board) addChild(board);

    dismissButton = MyButton::create(
        engine::Sprite::create(), engine::Sprite::create(), [this](engine::Ref*) { hide(); }, nullptr,
        nullptr, 1.0f, false);
    musicButton = MyButton::create(
        picture(kMusicOn), picture(kMusicOff), [this](engine::Ref*) { toggleMusic(); }, nullptr, nullptr,
        1.0f, true);
    // The button was made with the on picture, so the normal image is set again to match the
    // current flag.
    musicButton->setNormalImage(picture(GameConfig::IS_MUSIC ? kMusicOn : kMusicOff));
    soundButton = MyButton::create(
        picture(kSoundOn), picture(kSoundOff), [this](engine::Ref*) { toggleSound(); }, nullptr, nullptr,
        1.0f, true);
    soundButton->setNormalImage(picture(GameConfig::IS_SOUND ? kSoundOn : kSoundOff));
    helpButton = GameCustomButton::create(
        picture(kHelp), picture(kHelp), [this](engine::Ref*) { openHelp(); }, nullptr, nullptr, 1.0f, true);

    optionsButton = GameCustomButton::create(
        picture(kOptions), picture(kOptions), [this](engine::Ref*) { openOptions(); }, nullptr, nullptr, 1.0f,
        true);
    controlsButton = ControlsPanel::openerButton([this] { openControls(); });
    soundViewButton = GameCustomButton::create(
        picture(kSoundView), picture(kSoundView), [this](engine::Ref*) { openSoundView(); }, nullptr, nullptr,
        1.0f, false);

    engine::Menu* menu = engine::Menu::create(dismissButton, musicButton, soundButton, helpButton,
                                              optionsButton, controlsButton, soundViewButton);
    menu->setPosition(0, 0);
    addChild(menu);
    // Everything needs a place at once, as openSoundView() can build the content without going
    // through show().
    placeContent();
}

void MenuSetting::placeContent() {
    // A resize can come before the first show(), when there are no buttons to place yet.
    if (!built) return;
    const float W = getContentSize().width, H = getContentSize().height;
    float boardShown = 0;  // height of the board's part on screen
    if (board) {
        const engine::Size t = board->getContentSize();
        // As wide as the screen, but never so tall that nothing is left
        // above it to close the panel with (a wide window).
        float s = t.width > 0 ? W / t.width : 1;
        // With W = 2000, H = 1000 and a 1000 x 800 picture, the width asks for scale 2, but the
        // limit is (1000 - 500 + 200) / 800 = 0.875. The board is then 700 high with 500 showing,
        // which leaves exactly 500 above it.
        if (t.height > 0) s = std::min(s, (H - kMinDismissHeight + kBoardBelowEdge) / t.height);
        board->setScale(s);
        // Puts the lower edge at y = -200: in the example above the centre is at 350 - 200 = 150
        // and the top edge at 500.
        board->setPosition(W / 2, t.height * s / 2 - kBoardBelowEdge);
        boardShown = t.height * s - kBoardBelowEdge;
    }
    // The dismiss button takes all the height the board leaves free. Its size must be set before
    // placeDismissButton(), which works from it.
    dismissButton->setContentSize(W, H - boardShown);
    soundButton->setPosition(W / 2, kSwitchY);
    musicButton->setPosition(W / 2 - kSwitchGap, kSwitchY);
    helpButton->setPosition(W / 2 + kSwitchGap, kSwitchY);
    // The controls button alone in the middle, or right of the options button.
    const float pair = OptionsPanel::hasOptions() ? kPairGap : 0;
    // With options and W = 1080 the two stand at 360 and 720. Without options both land on 540,
    // where show() has hidden the options button.
    optionsButton->setPosition(W / 2 - pair, kOptionsY);
    controlsButton->setPosition(W / 2 + pair, kOptionsY);
    soundViewButton->setPosition(W / 2, kSoundViewY);
    placeDismissButton();
}

// The new size goes in first because both the layout and the hidden position are taken from it. A
// slide under way was aimed using the old height, so it is stopped and the panel jumps to its end
// position.
void MenuSetting::onVisibleSizeChanged(const engine::Size& oldSize, const engine::Size& newSize) {
    setContentSize(newSize);
    placeContent();
    stopAllActions();
    setPosition(0, shown ? 0 : -newSize.height);
    Layout::onVisibleSizeChanged(oldSize, newSize);
}

void MenuSetting::placeDismissButton() {
    // init() calls hide() before any button exists.
    if (!dismissButton) return;
    const engine::Size d = dismissButton->getContentSize();
    const float H = getContentSize().height;
    // Shown, the button's top edge meets the panel's top: with H = 1000 and a height of 500 its
    // centre is at 750. Hidden, the centre drops to 500, which is -500 on screen once the panel
    // rests at -1000.
    dismissButton->setPosition(d.width / 2, shown ? H - d.height / 2 : H - d.height);
}

void MenuSetting::show() {
    buildContent();
    // Only where the platform offers options (the desktop window).
    optionsButton->setVisible(OptionsPanel::hasOptions());
    optionsButton->setEnabled(OptionsPanel::hasOptions());
    // Laid out on each show, since the options on offer may have changed and with them the spacing
    // of the button pair.
    placeContent();
    shown = true;
    // Ends a hide slide still running, so that two moves do not pull the panel both ways. The new
    // slide starts from wherever the panel is.
    stopAllActions();
    runAction(engine::MoveTo::create(SLIDE_TIME, {getPositionX(), 0}));
    // Needed although placeContent() has just placed the button: that call still saw the old value
    // of shown.
    placeDismissButton();
}

void MenuSetting::hide(bool animated) {
    // isShown() turns false as the slide begins, not when it ends.
    shown = false;
    stopAllActions();
    const engine::Vec2 away(0, -getContentSize().height);
    if (animated)
        runAction(engine::MoveTo::create(SLIDE_TIME, away));
    else
        setPosition(away);
    placeDismissButton();
}

void MenuSetting::toggleMusic() {
    AudioManager* audio = AudioManager::getInstance();
    // The value returned is taken as the new state, so the track and the picture both follow it.
    if (audio->switchMusic()) {
        audio->playMusic(MusicName::MUSIC_MENU, true);
        showPicture(musicButton, kMusicOn);
    } else {
        audio->stopMusic();
        showPicture(musicButton, kMusicOff);
    }
}

void MenuSetting::toggleSound() {
    showPicture(soundButton, AudioManager::getInstance()->switchSound() ? kSoundOn : kSoundOff);
}

void MenuSetting::openControls() {
    if (ControlsPanel* controls = ControlsPanel::create()) addChild(controls);
}

// Needs both buttons to exist, so buildContent() must have run before this is called.
void MenuSetting::showSwitches() {
    showPicture(musicButton, GameConfig::IS_MUSIC ? kMusicOn : kMusicOff);
    showPicture(soundButton, GameConfig::IS_SOUND ? kSoundOn : kSoundOff);
}

void MenuSetting::openSoundView() {
    // The callback below repaints the music and sound buttons, so they must exist even if this is
    // called before the first show().
    buildContent();
    if (SoundViewPanel* panel = SoundViewPanel::create([this] { showSwitches(); })) addChild(panel);
}

void MenuSetting::openHelp() {
    if (MenuHelp* help = MenuHelp::create()) addChild(help);
}

void MenuSetting::openOptions() {
    // Asked again at the tap, as the options may have been withdrawn since show() made the button
    // visible.
    if (!OptionsPanel::hasOptions()) return;
    if (OptionsPanel* options = OptionsPanel::create()) addChild(options);
}
