/*
 * Builds a card with two level rows and two switches whose values live in AudioManager and
 * ViewSettings, not in the panel. init() makes the nodes, placeContent() scales and places them,
 * and refresh() copies the current values into labels and pictures. A button action changes the
 * value first and then calls refresh(), so the display follows what was really set. Level changes
 * also reach the owner through the callback.
 */
#include "shell/sound_view_panel.h"

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "audio/audio_manager.h"
#include "engine/actions/actions.h"
#include "engine/menu/menu.h"
#include "engine/render/scale9_sprite.h"
#include "engine/render/sprite.h"
#include "engine/text/label.h"
#include "model/game_config.h"
#include "progress/view_settings.h"
#include "widgets/game_custom_button.h"
#include "widgets/my_button.h"

using engine::Vec2;

namespace {

constexpr const char* kCard = "textures/toast.png";  // the game's rounded candy card, nine-slice
constexpr const char* kMinus = "textures/new ui/level_minus.png";
constexpr const char* kPlus = "textures/new ui/level_plus.png";
constexpr const char* kStepOn = "textures/new ui/level_step_on.png";
constexpr const char* kStepOff = "textures/new ui/level_step_off.png";
constexpr const char* kSwitchOn = "textures/new ui/switch_on.png";
constexpr const char* kSwitchOff = "textures/new ui/switch_off.png";
constexpr const char* kClose = "textures/guide/close.png";
constexpr const char* kFont = "fonts/GROBOLD.TTF";
const engine::Color4B kInk{85, 38, 74, 255};
const engine::Color4B kPinkOutline{214, 60, 130, 255};

// Sizes and offsets here are for a card at its full width; placeContent() multiplies them by its
// scale factor.
constexpr float kCardWidth = 900, kCardHeight = 840;
constexpr float kStepGap = 34;                     // between step centres
constexpr float kMinusX = -75, kFirstStepX = -10;  // from the card's centre
// Row heights from the card's centre, top to bottom.
constexpr float kTitleY = 320, kMusicY = 170, kSoundY = 40, kColourBlindY = -120, kReducedMotionY = -250;

// A picture that cannot be loaded becomes an empty sprite, because callers pass the result on
// without a null check.
engine::Sprite* picture(const char* file) {
    engine::Sprite* s = engine::Sprite::create(file);
    return s ? s : engine::Sprite::create();
}

GameCustomButton* button(const char* file, const std::function<void()>& fn) {
    return MyButton::create(
        picture(file), picture(file), [fn](engine::Ref*) { fn(); }, nullptr, nullptr, 1.0f, false);
}

// Changes both states, so that pressing a switch does not flash the picture of its previous
// setting.
void showPicture(GameCustomButton* button, const char* file) {
    button->setNormalImage(picture(file));
    button->setSelectedImage(picture(file));
}

engine::Label* label(const std::string& text, float size) {
    engine::Label* l = engine::Label::createWithTTF(text, kFont, size);
    l->setTextColor(kInk);
    return l;
}

}  // namespace

// The callback is in place before init() runs. A panel that fails init() has not been autoreleased
// yet, so it is deleted directly.
SoundViewPanel* SoundViewPanel::create(std::function<void()> onSoundChanged) {
    auto* panel = new SoundViewPanel();
    panel->onSoundChanged = std::move(onSoundChanged);
    if (!panel->init()) {
        delete panel;
        return nullptr;
    }
    panel->autorelease();
    return panel;
}

bool SoundViewPanel::init() {
    if (!Layout::init()) return false;
    coverScreen(170, false);  // the settings below take no touches
    card = engine::Scale9Sprite::create(kCard, engine::Rect(40, 40, 40, 40));
    // The card may be missing: here and in placeContent() it is checked, and the controls work
    // without their background.
    if (card) addChild(card);

    title = engine::Label::createWithTTF("SOUND & VIEW", "fonts/COOKIES.TTF", 70);
    title->setTextColor({255, 255, 255, 255});
    title->enableOutline(kPinkOutline, 8);
    addChild(title);

    std::vector<engine::MenuItem*> items;
    // An invisible button with an empty action, later stretched over the whole panel to take
    // touches that miss the real buttons. It goes into the list first, so the others come after
    // it.
    swallower = MyButton::create(
        engine::Sprite::create(), engine::Sprite::create(), [](engine::Ref*) {}, nullptr, nullptr, 1.0f,
        false);
    items.push_back(swallower);
    buildLevelRow(MUSIC, "Music");
    buildLevelRow(SOUND, "Sounds");
    // buildLevelRow() adds only the label and step pictures to the panel. The row's buttons get
    // their parent through the menu, so they have to be listed here.
    for (const LevelRow& row : levels) {
        items.push_back(row.minus);
        items.push_back(row.plus);
    }
    colourBlindLabel = label("Colour-blind blocks", 46);
    reducedMotionLabel = label("Reduced motion", 46);
    addChild(colourBlindLabel);
    addChild(reducedMotionLabel);
    colourBlindSwitch = button(kSwitchOff, [this] { toggleColourBlind(); });
    reducedMotionSwitch = button(kSwitchOff, [this] { toggleReducedMotion(); });
    closeButton = button(kClose, [this] { close(); });
    items.push_back(colourBlindSwitch);
    items.push_back(reducedMotionSwitch);
    items.push_back(closeButton);
    engine::Menu* menu = engine::Menu::createWithArray(items);
    // With the menu at the origin, button positions use the same coordinates as the labels and the
    // card.
    menu->setPosition(0, 0);
    addChild(menu);

    // These two come last because they use the labels, buttons and steps made above without
    // checking them for null.
    placeContent();
    refresh();
    return true;
}

void SoundViewPanel::buildLevelRow(Row row, const char* name) {
    LevelRow& r = levels[row];
    r.label = label(name, 46);
    r.label->setAnchorPoint({0, 0.5f});
    addChild(r.label);
    // The row is captured by value, since the action runs long after this call has returned.
    r.minus =
        button(kMinus, [this, row] { row == MUSIC ? changeMusic(-LEVEL_STEP) : changeSound(-LEVEL_STEP); });
    r.plus = button(kPlus, [this, row] { row == MUSIC ? changeMusic(LEVEL_STEP) : changeSound(LEVEL_STEP); });
    // Taken by reference to the pointer, so that the new sprite is stored in the row's array. The
    // steps start unlit until refresh() sets them.
    for (engine::Sprite*& step : r.steps) {
        step = picture(kStepOff);
        addChild(step);
    }
}

void SoundViewPanel::placeContent() {
    const engine::Size size = getContentSize();
    const Vec2 c(size.width / 2, size.height / 2);
    // As wide as the card may be, never wider than the screen.
    const float w = std::min(kCardWidth, size.width - 40);
    // On a panel 640 wide, w is 600 and k is 2/3, so the card becomes 600 by 560.
    const float k = w / kCardWidth;  // the rows shrink with a narrow card
    if (card) {
        card->setContentSize({w, kCardHeight * k});
        card->setPosition(c);
    }
    swallower->setContentSize(size);
    swallower->setPosition(c);
    title->setScale(k);
    title->setPosition(c + Vec2(0, kTitleY * k));
    const float left = c.x - w / 2 + 60 * k;
    const float rowY[] = {kMusicY, kSoundY};
    for (int i = 0; i < 2; ++i) {
        LevelRow& r = levels[std::size_t(i)];
        const float y = c.y + rowY[i] * k;
        r.label->setScale(k);
        r.label->setPosition(left, y);
        r.minus->setScale(k);
        r.minus->baseScale = k;
        r.minus->setPosition(c.x + kMinusX * k, y);
        // At full scale the ten steps run from -10 to 296 (-10 + 9 * 34) from the centre, and the
        // plus button stands 70 further on, at 366.
        for (int s = 0; s < STEPS; ++s) {
            r.steps[std::size_t(s)]->setScale(0.75f * k);
            r.steps[std::size_t(s)]->setPosition(c.x + (kFirstStepX + s * kStepGap) * k, y);
        }
        r.plus->setScale(k);
        r.plus->baseScale = k;
        r.plus->setPosition(c.x + (kFirstStepX + (STEPS - 1) * kStepGap + 70) * k, y);
    }
    for (auto [l, sw, rowYk] : {std::tuple{colourBlindLabel, colourBlindSwitch, kColourBlindY},
                                std::tuple{reducedMotionLabel, reducedMotionSwitch, kReducedMotionY}}) {
        const float y = c.y + rowYk * k;
        l->setAnchorPoint({0, 0.5f});
        l->setScale(k);
        l->setPosition(left, y);
        sw->setScale(k);
        sw->baseScale = k;
        sw->setPosition(c.x + w / 2 - 130 * k, y);
    }
    closeButton->setPosition(c + Vec2(w / 2 - 50 * k, kCardHeight * k / 2 - 50 * k));
}

// Rounding up keeps a quiet but audible level from looking like off: level 0 lights none, 1 and 10
// light one, 11 lights two.
int SoundViewPanel::litSteps(Row row) const {
    const AudioManager* audio = AudioManager::getInstance();
    const int level = row == MUSIC ? audio->getMusicLevel() : audio->getSoundLevel();
    return (level + LEVEL_STEP - 1) / LEVEL_STEP;
}

// Redraws both rows and both switches whichever one changed. The two arrays must stay in the order
// of the Row enum, because the index is cast to a Row for litSteps().
void SoundViewPanel::refresh() {
    const AudioManager* audio = AudioManager::getInstance();
    const int values[] = {audio->getMusicLevel(), audio->getSoundLevel()};
    const char* names[] = {"Music", "Sounds"};
    for (int i = 0; i < 2; ++i) {
        LevelRow& r = levels[std::size_t(i)];
        r.label->setString(std::string(names[i]) + "  " + (values[i] ? std::to_string(values[i]) : "off"));
        const int lit = litSteps(Row(i));
        for (int s = 0; s < STEPS; ++s) r.steps[std::size_t(s)]->setTexture(s < lit ? kStepOn : kStepOff);
    }
    showPicture(colourBlindSwitch, ViewSettings::colourBlind() ? kSwitchOn : kSwitchOff);
    showPicture(reducedMotionSwitch, ViewSettings::reducedMotion() ? kSwitchOn : kSwitchOff);
}

// The old state is read before the level is set, so that the two flags describe the two sides of
// the change. Music starts or stops only when they differ: going from 50 to 60 leaves the tune
// playing without a restart, while 10 to 0 stops it.
void SoundViewPanel::changeMusic(int delta) {
    AudioManager* audio = AudioManager::getInstance();
    const bool wasOn = GameConfig::IS_MUSIC;
    const bool on = audio->setMusicLevel(audio->getMusicLevel() + delta);
    if (on && !wasOn) audio->playMusic(MusicName::MUSIC_MENU, true);
    if (!on && wasOn) audio->stopMusic();
    refresh();
    if (onSoundChanged) onSoundChanged();
}

// The result of setSoundLevel() is not needed, as there is no running tune to start or stop here.
void SoundViewPanel::changeSound(int delta) {
    AudioManager* audio = AudioManager::getInstance();
    audio->setSoundLevel(audio->getSoundLevel() + delta);
    refresh();
    if (onSoundChanged) onSoundChanged();
}

// The view switches do not call the callback, which reports level changes only.
void SoundViewPanel::toggleColourBlind() {
    ViewSettings::setColourBlind(!ViewSettings::colourBlind());
    refresh();
}

void SoundViewPanel::toggleReducedMotion() {
    ViewSettings::setReducedMotion(!ViewSettings::reducedMotion());
    refresh();
}

void SoundViewPanel::close() { beginClose(false); }
