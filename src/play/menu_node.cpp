#include "play/menu_node.h"

#include <algorithm>
#include <string>

#include "audio/audio_manager.h"
#include "engine/actions/actions.h"
#include "engine/core/director.h"
#include "engine/core/scene.h"
#include "engine/menu/menu.h"
#include "engine/render/scale9_sprite.h"
#include "engine/render/sprite.h"
#include "engine/text/label.h"
#include "model/game_config.h"
#include "play/play_nodes.h"
#include "play/play_screen.h"
#include "widgets/my_button.h"

namespace {

const char* const MUSIC_ON = "textures/new ui/music.png";
const char* const MUSIC_OFF = "textures/new ui/music off.png";
const char* const SOUND_ON = "textures/new ui/sound.png";
const char* const SOUND_OFF = "textures/new ui/sound off.png";

MyButton* button(const std::string& normal, const std::string& selected,
                 const std::function<void()>& onActivate) {
    return MyButton::create(
        play::sprite(normal), play::sprite(selected), [onActivate](engine::Ref*) { onActivate(); }, nullptr,
        nullptr, 1.0f, true);
}

// Both images of a switch show file.
void showImage(MyButton* b, const std::string& file) {
    for (engine::Node* image : {b->getNormalImage(), b->getSelectedImage()}) {
        if (auto* s = dynamic_cast<engine::Sprite*>(image)) s->setTexture(file);
    }
}

// A box of the game's look with a word on it.
engine::Node* wordBox(const std::string& word, bool pressed) {
    engine::Scale9Sprite* back =
        engine::Scale9Sprite::create("textures/new ui/board1.png", engine::Rect(32, 32, 64, 64));
    engine::Node* box = back ? static_cast<engine::Node*>(back) : engine::Node::create();
    box->setContentSize(engine::Size(280, 76));
    if (pressed && back) back->setColor({255, 220, 120});
    engine::Label* l = play::label(word, play::FONT_ROUND, 34, engine::Color4B::WHITE, {89, 20, 20, 255}, 3);
    l->setPosition(140, 38);
    box->addChild(l);
    return box;
}

}  // namespace

std::function<engine::Node*()> MenuNode::controlsPanel;

MenuNode* MenuNode::create() {
    auto* node = new MenuNode();
    node->init();
    node->autorelease();
    return node;
}

bool MenuNode::init() {
    if (!engine::Node::init()) return false;
    background = play::sprite("textures/new ui/board_button.png");
    setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    addChild(background);

    resumeButton = button("textures/new ui/button_replay.png", "textures/new ui/button_replay.png",
                          [this] { resume(); });
    newGameButton = button("textures/new ui/button_play.png", "textures/new ui/button_play.png", [] {
        if (PlayScreen* play = PlayScreen::findRunning()) play->newGameFromPause();
    });
    menuButton = button("textures/new ui/button_menu.png", "textures/new ui/button_menu.png", [] {
        if (PlayScreen* play = PlayScreen::findRunning()) play->mainMenuFromPause();
    });
    musicButton = button(GameConfig::IS_MUSIC ? MUSIC_ON : MUSIC_OFF, MUSIC_OFF, [this] { switchMusic(); });
    soundButton = button(GameConfig::IS_SOUND ? SOUND_ON : SOUND_OFF, SOUND_OFF, [this] { switchSound(); });

    menu = engine::Menu::create(resumeButton, newGameButton, menuButton, musicButton, soundButton);
    if (controlsPanel) {
        controlsButton = MyButton::create(
            wordBox("Controls", false), wordBox("Controls", true), [this](engine::Ref*) { openControls(); },
            nullptr, nullptr, 1.0f, false);
        menu->addChild(controlsButton);
    }
    menu->setPosition(0, 0);
    addChild(menu);
    layOut(screenWidth());
    return true;
}

// The play layer's width (the visible width before the panel is added).
float MenuNode::screenWidth() const {
    if (getParent()) return getParent()->getContentSize().width;
    return engine::Director::getInstance()->getVisibleSize().width;
}

// The screen's bottom edge in the play layer (below the layer's own bottom
// when the layer is drawn smaller than the screen).
float MenuNode::screenBottom() const {
    return getParent() ? getParent()->convertToNodeSpace(engine::Vec2::ZERO).y : 0;
}

// The board as wide as the screen (on a wide window no taller than
// MAX_HEIGHT of it: it would hide the game and run off the top), the buttons on it.
void MenuNode::layOut(float W) {
    const engine::Size natural = background->getContentSize();
    const float H = getParent() ? getParent()->getContentSize().height
                                : engine::Director::getInstance()->getVisibleSize().height;
    float scale = natural.width > 0 ? W / natural.width : 1.0f;
    if (natural.height > 0) scale = std::min(scale, MAX_HEIGHT * H / natural.height);
    background->setScale(scale);
    setContentSize(natural * scale);
    const float w = getContentSize().width, h = getContentSize().height;
    background->setPosition(w / 2, h / 2);

    const engine::Vec2 resumeAt(w / 2, h / 2 + 80);
    resumeButton->setPosition(resumeAt);
    newGameButton->setPosition(w / 2 + 1.25f * newGameButton->getContentSize().width, resumeAt.y);
    menuButton->setPosition(w / 2 - 1.25f * menuButton->getContentSize().width, resumeAt.y);
    musicButton->setPosition((resumeAt + newGameButton->getPosition()) / 2 - engine::Vec2(0, 300));
    soundButton->setPosition((menuButton->getPosition() + resumeAt) / 2 - engine::Vec2(0, 300));
    // Between the row of big buttons and the switches, clear of both at any panel size.
    if (controlsButton) controlsButton->setPosition(w / 2, resumeAt.y - 160);
}

void MenuNode::openControls() {
    if (!controlsPanel || !isShown()) return;
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) return;
    if (engine::Node* panel = controlsPanel()) scene->addChild(panel, 200);
}

// A slide under way ends where it was going.
void MenuNode::onVisibleSizeChanged(const engine::Size& oldSize, const engine::Size& newSize) {
    stopAllActions();
    const float W = screenWidth();
    layOut(W);
    const float h = getContentSize().height;
    setPosition(W / 2, screenBottom() + (shown ? h / 2 : -h / 2));
    engine::Node::onVisibleSizeChanged(oldSize, newSize);
}

void MenuNode::show() {
    shown = true;
    stopAllActions();
    runAction(engine::MoveTo::create(
        SLIDE_TIME, engine::Vec2(getPositionX(), screenBottom() + getContentSize().height / 2)));
}

void MenuNode::hide() {
    shown = false;
    stopAllActions();
    runAction(engine::MoveTo::create(
        SLIDE_TIME, engine::Vec2(screenWidth() / 2, screenBottom() - getContentSize().height / 2)));
}

void MenuNode::resume() {
    if (onResume) onResume();
    hide();
}

// The button swaps its images after this handler; both are set here, so the
// swap exchanges two equal pictures.
void MenuNode::switchMusic() {
    AudioManager* audio = AudioManager::getInstance();
    audio->switchMusic();
    if (GameConfig::IS_MUSIC) {
        audio->playMusic(MusicName::MUSIC_PLAY, true);
        showImage(musicButton, MUSIC_ON);
    } else {
        audio->stopMusic();
        showImage(musicButton, MUSIC_OFF);
    }
}

void MenuNode::switchSound() {
    AudioManager::getInstance()->switchSound();
    showImage(soundButton, GameConfig::IS_SOUND ? SOUND_ON : SOUND_OFF);
}
