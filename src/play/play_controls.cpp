// The play controls: the buttons and their menus, the keys, the repeat
// ladders and the hard drop.

#include "play/play_controls.h"

#include <algorithm>

#include "audio/audio_manager.h"
#include "board_view/block_board.h"
#include "engine/platform/user_store.h"
#include "engine/render/sprite.h"
#include "model/game_config.h"
#include "play/play_nodes.h"
#include "widgets/my_button.h"
#include "widgets/tracking_menu.h"

using engine::Vec2;

namespace {

constexpr float DROP_FIRST_INTERVAL = 0.1f;  // seconds before the first repeat of down
constexpr double DROP_INTERVAL_STEP = 0.05;
// Frame times summed in float fall a hair short of the interval they add up
// to; this much slack lets the ladder land on whole frames.
constexpr float TIMER_SLACK = 0.0005f;

// Enlarges the touch area by extra while the picture stays where the anchor puts it.
void growTouchArea(MyButton* b, float extraW, float extraH) {
    b->setContentSize(b->getContentSize() + engine::Size(extraW, extraH));
    b->resetInnerFollowAnchor();
}

}  // namespace

PlayControls::PlayControls(BlockBoard* board, Hooks hooks)
    : board_(board),
      hooks_(std::move(hooks)),
      bindings_(ControlBindings::load(engine::UserStore::getInstance())) {}

PlayControls* PlayControls::create(engine::Node* parent, int z, BlockBoard* board, Hooks hooks) {
    auto* controls = new PlayControls(board, std::move(hooks));
    controls->init();
    controls->autorelease();
    controls->build(parent, z);
    return controls;
}

void PlayControls::build(engine::Node* parent, int z) {
    // A finger's press and its release (the drop) come in here; holds are
    // run by this node's update.
    auto button = [this](const std::string& file, Action action) {
        const bool onRelease = action == DROP;
        auto enter = [this, action](engine::Ref*) { input(action); };
        MyButton* b =
            MyButton::create(play::sprite(file), play::sprite(file),
                             onRelease ? GameCustomButton::ActivateCallback(enter) : nullptr, nullptr,
                             onRelease ? nullptr : GameCustomButton::PressCallback(enter), 1.0f, false);
        buttons_[action] = b;
        return b;
    };
    button("textures/new ui/button_left.png", LEFT)->setAnchorPoint(Vec2(1, 0.5f));
    button("textures/new ui/button_right.png", RIGHT)->setAnchorPoint(Vec2(0, 0.5f));
    button("textures/new ui/button_down.png", DOWN)->setAnchorPoint(Vec2(0.5f, 1));
    button("textures/new ui/button_quickdown.png", DROP);
    button("textures/new ui/button_rotate.png", ROTATE);
    // In the scheduler right after the buttons, where their holds used to run.
    scheduleUpdate();
    parent->addChild(this);
    place(parent->getContentSize(), board_->getPositionX());

    growTouchArea(buttons_[ROTATE], 100, 100);
    growTouchArea(buttons_[DROP], 150, 150);
    growTouchArea(buttons_[RIGHT], 100, 0);
    growTouchArea(buttons_[LEFT], 50, 0);
    growTouchArea(buttons_[DOWN], 100, 200);

    moveMenu_ = TrackingMenu::create(buttons_[LEFT], buttons_[RIGHT], buttons_[DOWN]);
    moveMenu_->setPosition(0, 0);
    parent->addChild(moveMenu_, z);
    actionMenu_ = TrackingMenu::create(buttons_[DROP], buttons_[ROTATE]);
    actionMenu_->setPosition(0, 0);
    parent->addChild(actionMenu_, z);
}

// The sizes are the pictures' (the touch areas grow after the first placing);
// the enlarged areas keep their pictures where the anchors put them.
void PlayControls::place(const engine::Size& size, float bx) {
    const float W = size.width, H = size.height;
    MyButton* left = buttons_[LEFT];
    const engine::Size ls = left->getNormalImage()->getContentSize();
    const float rw = buttons_[ROTATE]->getNormalImage()->getContentSize().width;
    const float qh = buttons_[DROP]->getNormalImage()->getContentSize().height;

    left->setPosition(std::max(bx / 2 - ls.width / 6, 7 * ls.width / 6), H / 5 + 100);
    buttons_[RIGHT]->setPosition(left->getPositionX() + ls.width / 3, left->getPositionY());
    buttons_[DOWN]->setPosition(left->getPositionX() + ls.width / 6,
                                left->getPositionY() - 1.3f * ls.height / 2);
    buttons_[ROTATE]->setPosition(std::min(1.6f * bx, W - rw / 2), left->getPositionY());
    buttons_[DROP]->setPosition(buttons_[ROTATE]->getPositionX(), buttons_[DOWN]->getPositionY() - qh / 2);
}

MyButton* PlayControls::button(Action action) const {
    return action >= 0 && action < BUTTONS ? buttons_[action] : nullptr;
}

// ---------------------------------------------------------------- actions

void PlayControls::input(Action action) {
    if (isActionEnabled(action)) act(action);
}

void PlayControls::act(Action action) {
    switch (action) {
        case LEFT:
            return move(-1);
        case RIGHT:
            return move(1);
        case DOWN:
            return moveDown();
        case ROTATE:
            return rotate(false);
        case ROTATE_CLOCKWISE:
            return rotate(true);
        case DROP:
            return drop();
        case PAUSE:
            if (hooks_.pauseKey) hooks_.pauseKey();
            return;
    }
}

void PlayControls::hold(Action action, float dt) {
    switch (action) {
        case LEFT:
            return repeatMove(-1, dt);
        case RIGHT:
            return repeatMove(1, dt);
        case DOWN:
            return repeatDown(dt);
        default:
            return;
    }
}

void PlayControls::update(float dt) {
    engine::Node::update(dt);
    // A button is selected while a finger or a key holds it.
    for (Action action : {LEFT, RIGHT, DOWN}) {
        if (buttons_[action]->isSelected() && isActionEnabled(action)) hold(action, dt);
    }
}

void PlayControls::move(int d) {
    if (halted()) return;
    moveRepeat_.press();
    board_->movePiece(d, 0);
}

void PlayControls::repeatMove(int d, float dt) {
    if (halted()) return;
    for (int n = moveRepeat_.hold(dt); n > 0; --n)
        if (!board_->movePiece(d, 0)) break;
}

void PlayControls::moveDown() {
    if (halted()) return;
    board_->movePiece(0, -1);
    dropTimer_ = 0;
    dropInterval_ = DROP_FIRST_INTERVAL;
}

void PlayControls::repeatDown(float dt) {
    if (halted()) return;
    dropTimer_ += dt;
    if (dropTimer_ + TIMER_SLACK < dropInterval_) return;
    dropTimer_ = 0;
    board_->movePiece(0, -1);
    const double next = double(dropInterval_) - DROP_INTERVAL_STEP;
    dropInterval_ = static_cast<float>(next > 0 ? next : 0);
}

void PlayControls::rotate(bool clockwise) {
    if (halted()) return;
    if (hooks_.beforeAction) hooks_.beforeAction(ROTATE);
    if (clockwise) {
        board_->rotatePieceClockwise();
    } else {
        board_->rotatePiece();
    }
}

void PlayControls::drop() {
    if (halted() || !isActionEnabled(DROP)) return;
    if (hooks_.beforeAction) hooks_.beforeAction(DROP);
    int n = 0;
    while (board_->movePiece(0, -1)) ++n;
    if (n == 0) return;
    Element* piece = board_->currentElement;
    const int rf = piece->y;
    const int x = piece->x;
    // The bonus is earned once per piece.
    if (board_->quickDownBonus && !board_->quickDownUsed) {
        board_->quickDownUsed = true;
        AudioManager::getInstance()->playSound(SoundName::BONUS_QUICKDOWN, false);
        const float bw = board_->getContentSize().width, bh = board_->getContentSize().height;
        const Vec2 at(board_->getPositionX() - bw / 2 + x * GameConfig::BLOCK_WIDTH,
                      board_->getPositionY() - bh / 2 + (rf + 3) * GameConfig::BLOCK_HEIGHT);
        board_->addScore(1, at, SCORE_QUICK);
        if (hooks_.dropBonus) hooks_.dropBonus(x, rf);
    }
    if (hooks_.dropped) hooks_.dropped();
}

// ---------------------------------------------------------------- state

void PlayControls::setEnabled(bool on) {
    if (moveMenu_) moveMenu_->setEnabled(on);
    if (actionMenu_) actionMenu_->setEnabled(on);
    if (!on) releaseKeys();
}

bool PlayControls::isEnabled() const { return moveMenu_ && moveMenu_->isEnabled(); }

void PlayControls::setActionEnabled(Action action, bool on) {
    if (action >= 0 && action < BUTTONS) enabled_[action] = on;
}

bool PlayControls::isActionEnabled(Action action) const {
    if (action == ROTATE_CLOCKWISE) action = ROTATE;  // the guide's switch covers both turns
    return action >= 0 && action < BUTTONS ? enabled_[action] : true;
}

bool PlayControls::isUserControlling() const {
    if ((moveMenu_ && moveMenu_->isTrackingTouch()) || (actionMenu_ && actionMenu_->isTrackingTouch()))
        return true;
    // The drop key acts at key-down, where a finger drops at its release: a
    // drop key still down is a finished drop, not a control held over the piece.
    return std::any_of(heldKeys_.begin(), heldKeys_.end(), [this](engine::KeyCode key) {
        Action action = PAUSE;
        return actionForKey(key, action) && action != DROP;
    });
}

// ---------------------------------------------------------------- keys

bool PlayControls::actionForKey(engine::KeyCode key, Action& action) const {
    PlayAction bound;
    if (!bindings_.actionFor(key, bound)) return false;
    switch (bound) {
        case PlayAction::LEFT:
            action = LEFT;
            break;
        case PlayAction::RIGHT:
            action = RIGHT;
            break;
        case PlayAction::SOFT_DROP:
            action = DOWN;
            break;
        case PlayAction::HARD_DROP:
            action = DROP;
            break;
        case PlayAction::ROTATE:
            action = ROTATE;
            break;
        case PlayAction::ROTATE_CLOCKWISE:
            action = ROTATE_CLOCKWISE;
            break;
        case PlayAction::PAUSE:
            action = PAUSE;
            break;
    }
    return true;
}

void PlayControls::setBindings(const ControlBindings& bindings) {
    releaseKeys();  // a held key is let go by the table it was pressed under
    bindings_ = bindings;
}

MyButton* PlayControls::buttonShown(Action action) const {
    return button(action == ROTATE_CLOCKWISE ? ROTATE : action);
}

// A key acts as a finger would: the click and the pressed look, the action
// now and its repeats every frame until key-up. The hard drop acts at
// key-down instead of at release. The pause key works while halted.
void PlayControls::keyDown(engine::KeyCode key) {
    Action action = PAUSE;
    if (!actionForKey(key, action)) return;
    if (action == PAUSE) return act(PAUSE);
    MyButton* b = buttonShown(action);
    if (halted() || !isEnabled()) return;
    if (std::find(heldKeys_.begin(), heldKeys_.end(), key) != heldKeys_.end()) return;
    heldKeys_.push_back(key);
    // A button a finger already holds has had its press.
    const bool fresh = !b->isSelected();
    if (fresh) b->showPressed();
    // A turn clockwise has no button a finger could have pressed.
    if (action == DROP || action == ROTATE_CLOCKWISE || fresh) input(action);
}

void PlayControls::keyUp(engine::KeyCode key) {
    auto it = std::find(heldKeys_.begin(), heldKeys_.end(), key);
    if (it == heldKeys_.end()) return;
    heldKeys_.erase(it);
    Action action = PAUSE;
    if (actionForKey(key, action) && buttonShown(action) && buttonShown(action)->isSelected())
        buttonShown(action)->unselected();
}

void PlayControls::releaseKeys() {
    std::vector<engine::KeyCode> keys;
    keys.swap(heldKeys_);
    for (engine::KeyCode key : keys) {
        Action action = PAUSE;
        if (actionForKey(key, action) && buttonShown(action) && buttonShown(action)->isSelected())
            buttonShown(action)->unselected();
    }
}
