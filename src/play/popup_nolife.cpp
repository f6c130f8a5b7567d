/*
 * Builds a full-screen modal panel whose card slides in from the right, showing the lives and the
 * time to the next one. The two labels refresh themselves through callbacks scheduled on them,
 * which take their text from LivesText. The buttons lead to invite(), which hands over to
 * SceneFlow, and to close(), which fades the panel out and removes it from its parent. The
 * contents are laid out around the screen's centre, so a resize only has to shift them.
 */
#include "play/popup_nolife.h"

#include "engine/actions/actions.h"
#include "engine/core/layer_color.h"
#include "engine/menu/menu.h"
#include "engine/render/sprite.h"
#include "engine/text/label.h"
#include "progress/lives_text.h"
#include "widgets/my_button.h"
#include "widgets/scene_flow.h"

namespace {

const engine::Color4B kGreen{0, 171, 64, 255};

// Gives an empty sprite when the file cannot be loaded, so init() can place the result and add
// children to it without a null check.
engine::Node* picture(const char* file) {
    engine::Sprite* s = engine::Sprite::create(file);
    return s ? static_cast<engine::Node*>(s) : engine::Sprite::create();
}

}  // namespace

// Returns null when init() fails. Otherwise the panel is autoreleased, so the caller must add it
// to a parent to keep it.
PopUpNolife* PopUpNolife::create() {
    auto* p = new PopUpNolife();
    if (!p->init()) {
        delete p;
        return nullptr;
    }
    p->autorelease();
    return p;
}

bool PopUpNolife::init() {
    if (!Layout::init()) return false;
    coverScreen();  // every touch on the screen is the pop-up's
    setAnchorPoint({0, 0});
    const engine::Size size = getContentSize();

    card = CustomOneTouchLayout::create();
    card->setCascadeOpacityEnabled(true);
    card->setContentSize(size);
    card->setAnchorPoint({0.5f, 0.5f});
    addChild(card);

    const engine::Vec2 B(size.width / 2, size.height / 2);
    engine::Size S;
    if (engine::Sprite* background = engine::Sprite::create("textures/Buy lives/background.png")) {
        background->setScale(1.75f);
        background->setPosition(B);
        card->addChild(background);
        // The bounding box includes the 1.75 scale: a picture 400 wide gives 700. The close button
        // is placed from this size.
        S = background->getBoundingBox().size;
    }

    const engine::Vec2 L = B + engine::Vec2(0, 250);
    engine::Node* heart = picture("textures/Buy lives/life_nomore.png");
    heart->setPosition(L);
    card->addChild(heart);
    livesLabel = engine::Label::createWithTTF("0", "fonts/COOKIES.TTF", 80);
    livesLabel->setTextColor({255, 255, 255, 255});
    livesLabel->enableOutline(kGreen, 10);
    const engine::Size h = heart->getContentSize();
    livesLabel->setPosition(h.width / 2, h.height / 2 - 20);
    heart->addChild(livesLabel);
    // Called once by hand so the label does not show its initial text until the first scheduled
    // run. The schedule sits on the label, which is inside this panel, so the captured this
    // outlives it.
    auto refreshLives = [this](float) { livesLabel->setString(LivesText::lives()); };
    refreshLives(0);
    livesLabel->schedule(refreshLives, LIVES_KEY);

    engine::Label* caption = engine::Label::createWithTTF("TIME TO NEXT LIFE", "fonts/GROBOLD.TTF", 30);
    caption->setTextColor(kGreen);
    caption->setPosition(L - engine::Vec2(0, 190));
    card->addChild(caption);

    engine::Node* timeBoard = picture("textures/Buy lives/board_time.png");
    timeBoard->setPosition(L - engine::Vec2(0, 280));
    card->addChild(timeBoard);
    timeLabel = engine::Label::createWithTTF("0:00", "fonts/GROBOLD.TTF", 60);
    timeLabel->setTextColor(kGreen);
    timeLabel->setPosition(timeBoard->getPosition());
    card->addChild(timeLabel);
    // Passes the label's present text along with the place that asks for the countdown.
    auto refreshTime = [this](float) {
        timeLabel->setString(LivesText::countdown(CountdownPlace::NoLifePopUp, timeLabel->getString()));
    };
    refreshTime(0);
    timeLabel->schedule(refreshTime, TIME_KEY);

    const char* inviteFile = "textures/Buy lives/invite.png";
    inviteButton = MyButton::create(
        picture(inviteFile), picture(inviteFile), [this](engine::Ref*) { invite(); }, nullptr, nullptr, 1.0f,
        false);
    inviteButton->setPosition(L - engine::Vec2(0, 500));
    const char* closeFile = "textures/guide/close.png";
    closeButton = MyButton::create(
        picture(closeFile), picture(closeFile), [this](engine::Ref*) { close(); }, nullptr, nullptr, 1.0f,
        false);
    // Starts from the background's upper right corner and comes 100 in from the right edge.
    closeButton->setPosition(B + engine::Vec2(S.width / 2, S.height / 2) - engine::Vec2(100, 0));
    engine::Menu* menu = engine::Menu::create(inviteButton, closeButton);
    menu->setPosition(0, 0);
    card->addChild(menu);

    // The card comes in from just off the right edge.
    card->setPosition(size.width + card->getContentSize().width / 2, getContentSize().height / 2);
    // The card is as wide as the screen and centred on its position, so starting at 1.5 widths
    // puts its left edge exactly on the screen's right edge.
    card->runAction(engine::MoveTo::create(SLIDE_TIME, B));
    return true;
}

void PopUpNolife::onVisibleSizeChanged(const engine::Size& oldSize, const engine::Size& newSize) {
    // The card keeps to the centre of the new screen; the dimming fills it.
    const engine::Vec2 shift((newSize.width - oldSize.width) / 2, (newSize.height - oldSize.height) / 2);
    setContentSize(newSize);
    dimmer->setContentSize(newSize);
    // A slide still under way would carry the card on to the old centre.
    card->stopAllActions();
    card->setContentSize(newSize);
    // Children were placed around the old centre, so each moves by half the growth: from 1000 to
    // 1200 wide, 100 to the right. The menu moves too and takes both buttons with it.
    for (engine::Node* child : card->getChildren()) child->setPosition(child->getPosition() + shift);
    card->setPosition(newSize.width / 2, newSize.height / 2);
    Layout::onVisibleSizeChanged(oldSize, newSize);
}

void PopUpNolife::close() {
    if (!beginClose()) return;  // one fade, however many taps or keys
    // The button takes no more presses during the fade.
    if (closeButton) closeButton->setEnabled(false);
    runAction(engine::Sequence::create(engine::FadeOut::create(FADE_TIME), engine::RemoveSelf::create()));
}

void PopUpNolife::invite() { SceneFlow::openInvitePanel(this); }
