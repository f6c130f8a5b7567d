/*
 * Lays out a modal card of tappable boxes and turns taps and key presses into changes of two
 * objects, bindings and settings, which init() loads from the store. An accepted change alters the
 * object, saves it and redraws the boxes from it through showBindings() or showSettings().
 * Rebinding takes two steps: chooseKey() marks a slot as waiting, and keyPressed() hands the next
 * key to ControlBindings::bind(), whose result decides whether the wait ends. Closing by key is
 * split as well, between the press that sets closeOnRelease and the release that calls close().
 */
#include "shell/controls_panel.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/core/director.h"
#include "engine/core/layer_color.h"
#include "engine/input/event_dispatcher.h"
#include "engine/input/event_listener.h"
#include "engine/menu/menu.h"
#include "engine/platform/user_store.h"
#include "engine/render/scale9_sprite.h"
#include "engine/render/sprite.h"
#include "engine/text/label.h"
#include "widgets/game_custom_button.h"

using engine::Color4B;
using engine::KeyCode;
using engine::Vec2;

namespace {

constexpr const char* kCard = "textures/popup.png";
constexpr const char* kBox = "textures/new ui/board1.png";
constexpr const char* kClose = "textures/guide/close.png";
constexpr const char* kFontTitle = "fonts/COOKIES.TTF";
constexpr const char* kFont = "fonts/GROBOLD.TTF";
const Color4B kInk{89, 20, 20, 255};    // the game's dark outline colour
const Color4B kWarn{200, 30, 60, 255};  // a refused key
constexpr float kCardW = 940, kCardH = 1620;
constexpr float kRow = 96;  // units between rows
constexpr float kBoxH = 76;
constexpr float kKeyBoxW = 210;

engine::UserStore& store() { return engine::UserStore::getInstance(); }

engine::Label* text(const std::string& s, const char* font, float size, const Color4B& color) {
    engine::Label* l = engine::Label::createWithTTF(s, font, size);
    l->setTextColor(color);
    return l;
}

std::string ms(int value) { return std::to_string(value) + " ms"; }

}  // namespace

ControlsPanel* ControlsPanel::create() {
    auto* panel = new ControlsPanel();
    if (!panel->init()) {
        delete panel;
        return nullptr;
    }
    panel->autorelease();
    return panel;
}

GameCustomButton* ControlsPanel::openerButton(const std::function<void()>& onTap) {
    return makeBox(300, "Controls", onTap).button;
}

// Builds the same box twice, because the button takes one node for its normal and one for its
// selected state. Each has its own label, and both are kept in the Box so that setBoxText() can
// change them together; otherwise the text would differ while the box is held down.
ControlsPanel::Box ControlsPanel::makeBox(float width, const std::string& label,
                                          const std::function<void()>& onTap) {
    Box box;
    engine::Node* images[2];
    for (int i = 0; i < 2; ++i) {
        engine::Scale9Sprite* back = engine::Scale9Sprite::create(kBox, engine::Rect(32, 32, 64, 64));
        // If the texture is missing, a plain node of the same size carries the label, so the
        // button can still be built and read.
        engine::Node* image = back ? static_cast<engine::Node*>(back) : engine::Node::create();
        image->setContentSize(engine::Size(width, kBoxH));
        if (i == 1 && back) back->setColor({255, 220, 120});
        engine::Label* l = text(label, kFont, 34, Color4B::WHITE);
        l->enableOutline(kInk, 3);
        l->setPosition(width / 2, kBoxH / 2);
        image->addChild(l);
        box.labels[i] = l;
        images[i] = image;
    }
    // onTap is captured by value: the reference passed in may be gone by the time the button is
    // tapped.
    box.button = GameCustomButton::create(
        images[0], images[1], [onTap](engine::Ref*) { onTap(); }, nullptr, nullptr, 1.0f, false);
    return box;
}

void ControlsPanel::setBoxText(const Box& box, const std::string& s) {
    for (engine::Label* l : box.labels)
        if (l) l->setString(s);
}

bool ControlsPanel::init() {
    if (!Layout::init()) return false;
    coverScreen(DIM_OPACITY, false);
    const engine::Size size = getContentSize();
    const float W = size.width, H = size.height;
    bindings = ControlBindings::load(store());
    settings = DesktopSettings::load(store());

    const Vec2 c(W / 2, H / 2);
    // The card shrinks on a low screen to leave 30 units above and below: with H = 1600 it is 1540
    // high, with H = 1800 it keeps its full 1620.
    const float cardH = std::min(kCardH, H - 60);
    if (engine::Scale9Sprite* card = engine::Scale9Sprite::create(kCard, engine::Rect(70, 70, 460, 280))) {
        card->setContentSize(engine::Size(kCardW, cardH));
        card->setPosition(c);
        addChild(card);
    }
    // The left and right edges of the content, 70 units inside the card. For W = 1000 they are 100
    // and 900.
    const float left = c.x - kCardW / 2 + 70, right = c.x + kCardW / 2 - 70;
    // y is the running cursor for the rows below: each block places its nodes at y and then lowers
    // it, so the order of the blocks is the order on the card.
    float y = c.y + cardH / 2 - 110;

    engine::Label* title = text("CONTROLS", kFontTitle, 70, Color4B::WHITE);
    title->enableOutline(kInk, 5);
    title->setPosition(c.x, y);
    addChild(title);
    y -= 120;

    std::vector<engine::MenuItem*> items;
    // A swallower under the buttons keeps taps on the card from reaching below.
    swallower = GameCustomButton::create(engine::Sprite::create(), engine::Sprite::create(), nullptr, nullptr,
                                         nullptr, 1.0f, false);
    swallower->setContentSize(size);
    swallower->setPosition(c);
    // Has to be the first item, since the buttons added after it must lie above it to get their
    // taps.
    items.push_back(swallower);

    for (int a = 0; a < PLAY_ACTION_COUNT; ++a) {
        const PlayAction action = PlayAction(a);
        engine::Label* name = text(ControlBindings::actionName(action), kFont, 36, kInk);
        name->setAnchorPoint(Vec2(0, 0.5f));
        name->setPosition(left, y);
        addChild(name);
        for (int s = 0; s < ControlBindings::SLOTS; ++s) {
            // The box starts without text; showBindings() fills it at the end of init(). action
            // and s are copied into the callback because the loop variables change and end.
            Box box = makeBox(kKeyBoxW, "", [this, action, s] { chooseKey(action, s); });
            // Counts from the right, so the last slot touches the right edge. With two slots and
            // right = 900, slot 0 is centred at 565 and slot 1 at 795.
            box.button->setPosition(
                right - kKeyBoxW / 2 - float(ControlBindings::SLOTS - 1 - s) * (kKeyBoxW + 20), y);
            items.push_back(box.button);
            keyBoxes[std::size_t(a)][std::size_t(s)] = box;
        }
        y -= kRow;
    }

    message = text("", kFont, 30, kWarn);
    message->setPosition(c.x, y + 16);
    addChild(message);
    y -= kRow * 0.7f;

    Box reset = makeBox(300, "Reset keys", [this] { resetKeys(); });
    reset.button->setPosition(c.x, y);
    items.push_back(reset.button);
    y -= kRow * 1.3f;

    // Captures y by reference, so each call puts its caption on the row the cursor is at then.
    auto titled = [&](const char* caption) {
        engine::Label* l = text(caption, kFont, 36, kInk);
        l->setAnchorPoint(Vec2(0, 0.5f));
        l->setPosition(left, y);
        addChild(l);
        return l;
    };
    titled("Hold repeat");
    // 440 wide, which is two key boxes and the gap between them; centred 220 left of the edge, it
    // lines up with the key columns above.
    repeatBox = makeBox(kKeyBoxW * 2 + 20, "", [this] { toggleOwnRepeat(); });
    repeatBox.button->setPosition(right - kKeyBoxW - 10, y);
    items.push_back(repeatBox.button);
    y -= kRow;

    // Value in the middle, a minus box on its left and a plus box on its right.
    auto stepper = [&](Box& value, const std::function<void(int)>& change) {
        // change is copied into both callbacks, as the function object passed to stepper is gone
        // once the call returns.
        Box minus = makeBox(90, "-", [change] { change(-1); });
        Box plus = makeBox(90, "+", [change] { change(1); });
        // Tapping the value itself does nothing; it is a box only for the look and for
        // setBoxText(). value refers to the delayBox or rateBox member, which showSettings()
        // writes to later.
        value = makeBox(kKeyBoxW, "", [] {});
        const float mid = right - kKeyBoxW - 10;
        // The 90 wide minus and plus boxes sit 165 units either side of the middle, which leaves
        // 15 units between them and the value.
        minus.button->setPosition(mid - kKeyBoxW / 2 - 60, y);
        value.button->setPosition(mid, y);
        plus.button->setPosition(mid + kKeyBoxW / 2 + 60, y);
        items.push_back(minus.button);
        items.push_back(value.button);
        items.push_back(plus.button);
    };
    delayTitle = titled("Delay");
    stepper(delayBox, [this](int n) { changeDelay(n); });
    y -= kRow;
    rateTitle = titled("Rate");
    stepper(rateBox, [this](int n) { changeRate(n); });
    y -= kRow;
    titled("Pace");
    paceBox = makeBox(kKeyBoxW * 2 + 20, "", [this] { toggleFastPace(); });
    paceBox.button->setPosition(right - kKeyBoxW - 10, y);
    items.push_back(paceBox.button);

    engine::Sprite* closeNormal = engine::Sprite::create(kClose);
    engine::Sprite* closeSelected = engine::Sprite::create(kClose);
    closeButton = GameCustomButton::create(
        closeNormal ? closeNormal : engine::Sprite::create(),
        closeSelected ? closeSelected : engine::Sprite::create(), [this](engine::Ref*) { close(); }, nullptr,
        nullptr, 1.0f, false);
    closeButton->setPosition(c.x + kCardW / 2 - 40, c.y + cardH / 2 - 40);
    items.push_back(closeButton);

    menu = engine::Menu::createWithArray(items);
    // With the menu at the origin, the items' positions are also positions in the panel, which the
    // layout above relies on.
    menu->setPosition(0, 0);
    addChild(menu);

    // Every key is the panel's while it is open.
    auto* keys = engine::EventListenerKeyboard::create();
    keys->onKeyPressed = [this](KeyCode key, engine::Event* e) {
        e->stopPropagation();
        keyPressed(key);
    };
    // The menu ends the program when the back key is let go: the panel
    // closes then, taking that release with it.
    keys->onKeyReleased = [this](KeyCode key, engine::Event* e) {
        e->stopPropagation();
        if ((key == KeyCode::KEY_ESCAPE || key == KeyCode::KEY_BACKSPACE) && closeOnRelease) close();
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);

    // Both need every box and title made above, so they come last.
    showBindings();
    showSettings();
    return true;
}

void ControlsPanel::onVisibleSizeChanged(const engine::Size& oldSize, const engine::Size& newSize) {
    // Half the growth on each axis keeps the middle in the middle: from 1000 to 1200 wide,
    // everything moves 100 to the right.
    const Vec2 shift((newSize.width - oldSize.width) / 2, (newSize.height - oldSize.height) / 2);
    setContentSize(newSize);
    for (engine::Node* child : getChildren())
        if (child != dimmer) child->setPosition(child->getPosition() + shift);
    dimmer->setContentSize(newSize);
    // The swallower is in the shifted menu: it keeps covering the screen.
    swallower->setContentSize(newSize);
    // The menu has just been shifted, and the swallower's position is relative to it, so the shift
    // is taken off again. In the same example the menu is at x = 100 and the swallower goes to 600
    // - 100 = 500.
    swallower->setPosition(Vec2(newSize.width / 2, newSize.height / 2) - menu->getPosition());
    Layout::onVisibleSizeChanged(oldSize, newSize);
}

void ControlsPanel::close() {
    // Makes a second call harmless, such as one from inside the callback, so the callback runs at
    // most once.
    if (closed) return;
    closed = true;
    retain();  // the callback may drop the parent's hold
    if (closedCallback) closedCallback();
    removeFromParent();
    // Must stay the last statement: it may free the panel.
    release();
}

void ControlsPanel::chooseKey(PlayAction action, int slot) {
    // Puts the key's name back in the box that was waiting, before its slot is forgotten.
    if (choosing) showBindings();  // a second box tapped: it replaces the first
    choosing = true;
    choosingAction = action;
    choosingSlot = slot;
    setBoxText(keyBoxes[std::size_t(action)][std::size_t(slot)], "press a key");
    // Backspace is offered only beyond slot 0, since an action has to keep its first key.
    say(slot > 0 ? "Escape: keep the key; Backspace: none" : "Escape: keep the key");
}

void ControlsPanel::keyPressed(KeyCode key) {
    if (!choosing) {
        // Only notes the press; the release does the closing. An Escape that cancels a choice
        // takes the branch below and does not set the flag, so letting it go does not by itself
        // close the panel.
        if (key == KeyCode::KEY_ESCAPE || key == KeyCode::KEY_BACKSPACE) closeOnRelease = true;
        return;
    }
    // Handled before bind(), so while a choice is pending Escape always means cancel and cannot be
    // bound here.
    if (key == KeyCode::KEY_ESCAPE) {
        choosing = false;
        showBindings();
        say("");
        return;
    }
    // Backspace stands for an empty slot and is therefore never passed on as a key to bind.
    const KeyCode wanted = key == KeyCode::KEY_BACKSPACE ? KeyCode::KEY_NONE : key;
    const ControlBindings::Outcome out = bindings.bind(choosingAction, choosingSlot, wanted);
    // The three refusals return with choosing still true, so the player can press another key at
    // once. BOUND and UNCHANGED end the wait, and only BOUND has something to save.
    switch (out.result) {
        case ControlBindings::BindResult::TAKEN:
            // Refused: the box keeps waiting for another key.
            say(ControlBindings::keyName(key) + " is already " + ControlBindings::actionName(out.holder) +
                "'s key");
            return;
        case ControlBindings::BindResult::RESERVED:
            say(ControlBindings::keyName(key) == "?" ? "That key cannot be used"
                                                     : ControlBindings::keyName(key) + " cannot be used");
            return;
        case ControlBindings::BindResult::EMPTY:
            say("Every action keeps a first key");
            return;
        case ControlBindings::BindResult::BOUND:
            bindings.save(store());
            [[fallthrough]];
        case ControlBindings::BindResult::UNCHANGED:
            choosing = false;
            showBindings();
            say("");
            return;
    }
}

void ControlsPanel::resetKeys() {
    // Drops a pending choice; otherwise the next key pressed would still be bound to the waiting
    // slot.
    choosing = false;
    bindings = ControlBindings::defaults();
    bindings.save(store());
    showBindings();
    say("");
}

void ControlsPanel::toggleOwnRepeat() {
    // The delay and rate are left as they are, so switching back to the own timing brings the same
    // values back.
    settings.ownRepeat = !settings.ownRepeat;
    settings.save(store());
    showSettings();
}

void ControlsPanel::changeDelay(int steps) {
    // At a limit the value stays put: minus at DELAY_MIN gives DELAY_MIN again. Such a tap still
    // turns the own timing on and saves.
    settings.repeatDelayMs = std::clamp(settings.repeatDelayMs + steps * DesktopSettings::STEP_MS,
                                        DesktopSettings::DELAY_MIN, DesktopSettings::DELAY_MAX);
    settings.ownRepeat = true;  // changing a value chooses the own timing
    settings.save(store());
    showSettings();
}

void ControlsPanel::changeRate(int steps) {
    settings.repeatRateMs = std::clamp(settings.repeatRateMs + steps * DesktopSettings::STEP_MS,
                                       DesktopSettings::RATE_MIN, DesktopSettings::RATE_MAX);
    settings.ownRepeat = true;
    settings.save(store());
    showSettings();
}

void ControlsPanel::toggleFastPace() {
    settings.fastPace = !settings.fastPace;
    settings.save(store());
    showSettings();
}

// Rewrites every box from bindings, which is also what clears a "press a key" prompt.
void ControlsPanel::showBindings() {
    for (int a = 0; a < PLAY_ACTION_COUNT; ++a)
        for (int s = 0; s < ControlBindings::SLOTS; ++s) {
            const std::string name = ControlBindings::keyName(bindings.key(PlayAction(a), s));
            setBoxText(keyBoxes[std::size_t(a)][std::size_t(s)], name.empty() ? "-" : name);
        }
}

void ControlsPanel::showSettings() {
    setBoxText(repeatBox, settings.ownRepeat ? "Delay and rate" : "Phone ladder");
    setBoxText(delayBox, getDelayText());
    setBoxText(rateBox, getRateText());
    setBoxText(paceBox, settings.fastPace ? "Fast" : "Phone");
    // The values only count with the own timing: shown faded otherwise.
    const std::uint8_t shown = settings.ownRepeat ? 255 : 110;
    // The minus and plus boxes are left unfaded because they still work: a tap on one switches the
    // own timing on.
    for (engine::Node* n :
         {static_cast<engine::Node*>(delayTitle), static_cast<engine::Node*>(rateTitle),
          static_cast<engine::Node*>(delayBox.button), static_cast<engine::Node*>(rateBox.button)})
        if (n) n->setOpacity(shown);
}

void ControlsPanel::say(const std::string& s) { message->setString(s); }

std::string ControlsPanel::keyText(PlayAction action, int slot) const {
    // The label on the normal image is enough, as setBoxText() gives both the same text.
    const Box& box = keyBoxes[std::size_t(action)][std::size_t(slot)];
    return box.labels[0] ? box.labels[0]->getString() : "";
}

std::string ControlsPanel::getMessage() const { return message->getString(); }
std::string ControlsPanel::getDelayText() const { return ms(settings.repeatDelayMs); }
std::string ControlsPanel::getRateText() const { return ms(settings.repeatRateMs); }

GameCustomButton* ControlsPanel::getKeyButton(PlayAction action, int slot) const {
    return keyBoxes[std::size_t(action)][std::size_t(slot)].button;
}
