// The play layer's side of its controls: building them with the layer's
// answers, the entry points of each action, the keys and the pause.

#include <algorithm>

#include "board_view/block_board.h"
#include "engine/actions/actions.h"
#include "engine/platform/user_store.h"
#include "model/game_config.h"
#include "play/menu_node.h"
#include "play/play_controls.h"
#include "play/play_guide.h"
#include "play/play_hud.h"
#include "play/play_screen.h"
#include "play/play_tray.h"
#include "progress/control_bindings.h"
#include "progress/desktop_settings.h"
#include "progress/hold_repeat.h"
#include "widgets/my_button.h"

using engine::Vec2;

// Builds the controls once board, guide, menuNode and menuButton exist. The hooks capture this and
// read halted and ended at the time of the call, so later changes are seen. The order at the end
// matters: the guide, the placing and the settings all go through the controls made just before
// them.
void PlayScreen::buildControls() {
    PlayControls::Hooks hooks;
    hooks.halted = [this] { return halted; };
    hooks.beforeAction = [this](PlayControls::Action action) { guide->beforeAction(action); };
    hooks.dropBonus = [this](int col, int row) { effQuickDown(col, row); };
    hooks.dropped = [this] {
        if (GameConfig::REDUCED_MOTION) return;  // the layer keeps still
        // Down 10 in 0.15 s and back up 10 in 0.15 s: the two moves cancel out, so the layer ends
        // where it began.
        engine::Action* shake =
            engine::Sequence::create(engine::EaseBackOut::create(engine::MoveBy::create(0.15f, Vec2(0, -10))),
                                     engine::EaseBackOut::create(engine::MoveBy::create(0.15f, Vec2(0, 10))));
        shake->setTag(SHAKE_TAG);
        runAction(shake);
    };
    // One key both opens and closes the menu. An open menu resumes the game unless the game has
    // ended; with no menu up, a halted game ignores the key.
    hooks.pauseKey = [this] {
        if (menuNode->isShown()) {
            if (!ended) menuNode->resume();
        } else if (!halted) {
            openMenu();
        }
    };
    controls = PlayControls::create(this, 15, board, std::move(hooks));
    guide->attach(board, controls);
    placeControls();
    applyDesktopSettings();
}

// Needs the controls, so it runs after they are created. It can be called again to load changed
// settings; without its own repeat setting the controls get a default HoldRepeat.
void PlayScreen::applyDesktopSettings() {
    engine::UserStore& store = engine::UserStore::getInstance();
    const DesktopSettings settings = DesktopSettings::load(store);
    controls->setBindings(ControlBindings::load(store));
    controls->setMoveRepeat(settings.ownRepeat ? HoldRepeat(settings.repeatDelayMs, settings.repeatRateMs)
                                               : HoldRepeat());
    // A game may have no tray.
    if (tray) tray->setFastPace(settings.fastPace);
}

void PlayScreen::placeControls() {
    const float bx = board->getPositionX();
    controls->place(getContentSize(), bx);
    menuButton->setPosition(bx, menuButton->getNormalImage()->getContentSize().height / 2);
}

void PlayScreen::changeStateGuide(Board::GuideState state) { guide->changeState(state); }

// False until buildControls() has made the controls; the press and hold entry points below have no
// such check and need them made.
bool PlayScreen::isUserControlling() { return controls && controls->isUserControlling(); }

void PlayScreen::pressLeft() { controls->act(PlayControls::LEFT); }
void PlayScreen::pressRight() { controls->act(PlayControls::RIGHT); }
void PlayScreen::holdLeft(float dt) { controls->hold(PlayControls::LEFT, dt); }
void PlayScreen::holdRight(float dt) { controls->hold(PlayControls::RIGHT, dt); }
void PlayScreen::pressDown() { controls->act(PlayControls::DOWN); }
void PlayScreen::holdDown(float dt) { controls->hold(PlayControls::DOWN, dt); }
void PlayScreen::pressRotate() { controls->act(PlayControls::ROTATE); }
void PlayScreen::quickDown() { controls->act(PlayControls::DROP); }

void PlayScreen::openMenu() {
    // A finished game opens no menu, so the layout is left alone too.
    if (board->gameOver || ended) return;
    // The usual layout first, so the panel slides in where it is laid out.
    hud_->useUsualLayout();
    menuNode->show();
    pauseGame();
}

void PlayScreen::onKeyPressed(engine::KeyCode key, engine::Event*) {
    // A game controller unplugged mid-game pauses it, as the phone's background does.
    if (key == engine::KeyCode::KEY_PAD_DETACHED) return onBackground();
    hud_->noteInput(true);  // keys or a gamepad
    controls->keyDown(key);
}
void PlayScreen::onKeyReleased(engine::KeyCode key, engine::Event*) { controls->keyUp(key); }
