// Keys on a wide window: a player at a keyboard or a gamepad needs no
// on-screen controls, so while a game runs on a window wider than tall and
// the last input was a key, the controls fade out and the board with its HUD
// (from the lowest HUD picture up) is drawn larger to fill the height. The
// first touch or click brings the controls and the usual layout back, and so
// do the pause and game-over panels, which are laid out for the usual one.

#include <algorithm>

#include "engine/actions/actions.h"
#include "engine/core/director.h"
#include "engine/core/node.h"
#include "engine/input/event_dispatcher.h"
#include "engine/input/event_listener.h"
#include "play/play_hud.h"

namespace {

constexpr float FADE_TIME = 0.25f;  // seconds for the controls to fade out or in
constexpr int FADE_TAG = 0x7103;
constexpr int TOUCH_WATCH_PRIORITY = -5;  // before every node's listener: it sees each touch first

}  // namespace

bool PlayHud::wantsFilledHeight(const engine::Size& visible) const {
    return keysInUse_ && visible.width > visible.height && hooks_.playing && hooks_.playing();
}

// As large as the band from hudBottom to the top fits the height, and no
// wider than the screen lets the HUD be.
float PlayHud::filledScale(const engine::Size& visible) const {
    const float band = visible.height - hudBottom_;
    float s = band > 0 ? visible.height / band : 1.0f;
    if (hudWidth_ > 0) s = std::min(s, visible.width / hudWidth_);
    return std::max(1.0f, s);
}

void PlayHud::noteInput(bool keys) {
    if (keys == keysInUse_) return;
    keysInUse_ = keys;
    refreshFill();
}

void PlayHud::refreshFill() {
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    const bool want = wantsFilledHeight(visible);
    if (want == filledHeight_) return;
    filledHeight_ = want;
    layOut(visible, visible);
    fadeControls(!want);
}

void PlayHud::useUsualLayout() {
    if (!filledHeight_) return;
    filledHeight_ = false;
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    layOut(visible, visible);
    fadeControls(true);
}

// The menus holding the buttons fade (a button's own actions are its press
// animation's).
void PlayHud::fadeControls(bool shown) {
    std::vector<engine::Node*> holders;
    if (hooks_.controlHolders) {
        for (engine::Node* n : hooks_.controlHolders())
            if (n && std::find(holders.begin(), holders.end(), n) == holders.end()) holders.push_back(n);
    }
    for (engine::Node* n : holders) {
        n->setCascadeOpacityEnabled(true);
        n->stopActionByTag(FADE_TAG);
        engine::Action* fade = nullptr;
        if (shown) {
            n->setVisible(true);
            fade = engine::FadeTo::create(FADE_TIME, 255);
        } else {
            fade = engine::Sequence::create(engine::FadeTo::create(FADE_TIME, 0), engine::Hide::create());
        }
        fade->setTag(FADE_TAG);
        n->runAction(fade);
    }
}

// A touch anywhere, before any button sees it: the usual layout comes back
// at once, so the touch lands on the controls where they are drawn again.
void PlayHud::watchTouches() {
    auto* watch = engine::EventListenerTouchOneByOne::create();
    watch->onTouchBegan = [this](engine::Touch*, engine::Event*) {
        noteInput(false);
        return false;  // seen, not taken
    };
    touchWatch_ = watch;
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(
        watch, TOUCH_WATCH_PRIORITY);
}

void PlayHud::stopWatchingTouches() {
    if (!touchWatch_) return;
    engine::Director::getInstance()->getEventDispatcher()->removeEventListener(touchWatch_);
    touchWatch_ = nullptr;
}
