// Keys on a wide window: a player at a keyboard or a gamepad needs no
// on-screen controls, so while a game runs on a window wider than tall and
// the last input was a key, the controls fade out and the board with its HUD
// (from the lowest HUD picture up) is drawn larger to fill the height. The
// first touch or click brings the controls and the usual layout back, and so
// do the pause and game-over panels, which are laid out for the usual one.

#include <algorithm>

#include "board_view/block_board.h"
#include "engine/actions/actions.h"
#include "engine/core/director.h"
#include "engine/input/event_dispatcher.h"
#include "engine/input/event_listener.h"
#include "engine/menu/menu.h"
#include "play/menu_node.h"
#include "play/play_controls.h"
#include "play/play_screen.h"
#include "widgets/my_button.h"

namespace {

constexpr float FADE_TIME = 0.25f;  // seconds for the controls to fade out or in
constexpr int FADE_TAG = 0x7103;
constexpr int TOUCH_WATCH_PRIORITY = -5;  // before every node's listener: it sees each touch first

}  // namespace

bool PlayScreen::wantsFilledHeight(const engine::Size& visible) const {
    return keysInUse && visible.width > visible.height && !halted && !ended && !(board && board->gameOver);
}

// As large as the band from hudBottom to the top fits the height, and no
// wider than the screen lets the HUD be.
float PlayScreen::filledScale(const engine::Size& visible) const {
    const float band = visible.height - hudBottom;
    float s = band > 0 ? visible.height / band : 1.0f;
    if (hudWidth > 0) s = std::min(s, visible.width / hudWidth);
    return std::max(1.0f, s);
}

void PlayScreen::noteInput(bool keys) {
    if (keys == keysInUse) return;
    keysInUse = keys;
    refreshFilledHeight();
}

void PlayScreen::refreshFilledHeight() {
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    const bool want = wantsFilledHeight(visible);
    if (want == filledHeight) return;
    filledHeight = want;
    layOutFor(visible, visible);
    fadeControls(!want);
}

// The menus holding the buttons fade (a button's own actions are its press
// animation's).
void PlayScreen::fadeControls(bool shown) {
    std::vector<engine::Node*> holders;
    auto add = [&holders](engine::Node* n) {
        if (n && std::find(holders.begin(), holders.end(), n) == holders.end()) holders.push_back(n);
    };
    if (controls)
        for (int a = 0; a < PlayControls::BUTTONS; ++a)
            if (MyButton* b = controls->button(PlayControls::Action(a))) add(b->getParent());
    add(menuButtonMenu);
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
void PlayScreen::watchTouches() {
    auto* watch = engine::EventListenerTouchOneByOne::create();
    watch->onTouchBegan = [this](engine::Touch*, engine::Event*) {
        noteInput(false);
        return false;  // seen, not taken
    };
    touchWatch = watch;
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(
        watch, TOUCH_WATCH_PRIORITY);
}

void PlayScreen::stopWatchingTouches() {
    if (!touchWatch) return;
    engine::Director::getInstance()->getEventDispatcher()->removeEventListener(touchWatch);
    touchWatch = nullptr;
}
