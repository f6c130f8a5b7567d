// The play controls: five on-screen buttons in two tracking menus, the pause
// button, their hold-to-repeat ladders, the hard drop, and the desktop keys
// that press the same buttons.

#include <algorithm>

#include "audio/audio_manager.h"
#include "board_view/block_board.h"
#include "board_view/block_element.h"
#include "engine/actions/actions.h"
#include "engine/menu/menu.h"
#include "engine/render/sprite.h"
#include "model/game_config.h"
#include "play/menu_node.h"
#include "play/play_nodes.h"
#include "play/play_screen.h"
#include "widgets/my_button.h"
#include "widgets/tracking_menu.h"

using engine::Vec2;

namespace {

constexpr float MOVE_FIRST_INTERVAL = 0.3f;  // seconds before the first repeat of left/right
constexpr double MOVE_INTERVAL_STEP = 0.1;
constexpr double MOVE_INTERVAL_MIN = 0.01;
constexpr float DROP_FIRST_INTERVAL = 0.1f;  // seconds before the first repeat of down
constexpr double DROP_INTERVAL_STEP = 0.05;
// Frame times summed in float fall a hair short of the interval they add up
// to; this much slack lets the ladder land on whole frames.
constexpr float TIMER_SLACK = 0.0005f;

MyButton* controlButton(const std::string& file, const GameCustomButton::ActivateCallback& onActivate,
                        const GameCustomButton::HoldCallback& onHold,
                        const GameCustomButton::PressCallback& onPress) {
    return MyButton::create(play::sprite(file), play::sprite(file), onActivate, onHold, onPress, 1.0f, false);
}

// Enlarges the touch area by extra while the picture stays where the anchor puts it.
void growTouchArea(MyButton* b, float extraW, float extraH) {
    b->setContentSize(b->getContentSize() + engine::Size(extraW, extraH));
    b->resetInnerFollowAnchor();
}

}  // namespace

void PlayScreen::buildControls() {
    leftButton = controlButton(
        "textures/new ui/button_left.png", nullptr, [this](engine::Ref*, float dt) { holdLeft(dt); },
        [this](engine::Ref*) { pressLeft(); });
    rightButton = controlButton(
        "textures/new ui/button_right.png", nullptr, [this](engine::Ref*, float dt) { holdRight(dt); },
        [this](engine::Ref*) { pressRight(); });
    downButton = controlButton(
        "textures/new ui/button_down.png", nullptr, [this](engine::Ref*, float dt) { holdDown(dt); },
        [this](engine::Ref*) { pressDown(); });
    quickDownButton = controlButton(
        "textures/new ui/button_quickdown.png", [this](engine::Ref*) { quickDown(); }, nullptr, nullptr);
    rotateButton = controlButton("textures/new ui/button_rotate.png", nullptr, nullptr,
                                 [this](engine::Ref*) { pressRotate(); });

    leftButton->setAnchorPoint(Vec2(1, 0.5f));
    rightButton->setAnchorPoint(Vec2(0, 0.5f));
    downButton->setAnchorPoint(Vec2(0.5f, 1));
    placeControls();

    growTouchArea(rotateButton, 100, 100);
    growTouchArea(quickDownButton, 150, 150);
    growTouchArea(rightButton, 100, 0);
    growTouchArea(leftButton, 50, 0);
    growTouchArea(downButton, 100, 200);

    moveMenu = TrackingMenu::create(leftButton, rightButton, downButton);
    moveMenu->setPosition(0, 0);
    addChild(moveMenu, 15);
    actionMenu = TrackingMenu::create(quickDownButton, rotateButton);
    actionMenu->setPosition(0, 0);
    addChild(actionMenu, 15);
}

// The sizes are the pictures' (the touch areas grow after the first placing);
// the enlarged areas keep their pictures where the anchors put them.
void PlayScreen::placeControls() {
    const engine::Size size = getContentSize();
    const float W = size.width, H = size.height;
    const float bx = board->getPositionX();
    const engine::Size ls = leftButton->getNormalImage()->getContentSize();
    const float rw = rotateButton->getNormalImage()->getContentSize().width;
    const float qh = quickDownButton->getNormalImage()->getContentSize().height;
    const float mh = menuButton->getNormalImage()->getContentSize().height;

    leftButton->setPosition(std::max(bx / 2 - ls.width / 6, 7 * ls.width / 6), H / 5 + 100);
    rightButton->setPosition(leftButton->getPositionX() + ls.width / 3, leftButton->getPositionY());
    downButton->setPosition(leftButton->getPositionX() + ls.width / 6,
                            leftButton->getPositionY() - 1.3f * ls.height / 2);
    rotateButton->setPosition(std::min(1.6f * bx, W - rw / 2), leftButton->getPositionY());
    quickDownButton->setPosition(rotateButton->getPositionX(), downButton->getPositionY() - qh / 2);
    menuButton->setPosition(bx, mh / 2);
}

bool PlayScreen::isUserControlling() {
    if ((moveMenu && moveMenu->isTrackingTouch()) || (actionMenu && actionMenu->isTrackingTouch()))
        return true;
    // Space drops at key-down, where a finger drops at its release: a Space
    // still down is a finished drop, not a control held over the piece.
    return std::any_of(heldKeys.begin(), heldKeys.end(),
                       [](engine::KeyCode key) { return key != engine::KeyCode::KEY_SPACE; });
}

// ---------------------------------------------------------------- moves

void PlayScreen::pressLeft() {
    if (halted) return;
    moveInterval = MOVE_FIRST_INTERVAL;
    moveTimer = 0;
    board->moveCurrentElement(-1, 0);
}

void PlayScreen::pressRight() {
    if (halted) return;
    moveInterval = MOVE_FIRST_INTERVAL;
    moveTimer = 0;
    board->moveCurrentElement(1, 0);
}

void PlayScreen::holdLeft(float dt) { repeatMove(-1, dt); }
void PlayScreen::holdRight(float dt) { repeatMove(1, dt); }

void PlayScreen::repeatMove(int d, float dt) {
    if (halted) return;
    moveTimer += dt;
    if (moveTimer + TIMER_SLACK < moveInterval) return;
    moveTimer = 0;
    board->moveCurrentElement(d, 0);
    const double next = double(moveInterval) - MOVE_INTERVAL_STEP;
    moveInterval = static_cast<float>(next > MOVE_INTERVAL_MIN ? next : MOVE_INTERVAL_MIN);
}

void PlayScreen::pressDown() {
    if (halted) return;
    board->moveCurrentElement(0, -1);
    dropTimer = 0;
    dropInterval = DROP_FIRST_INTERVAL;
}

void PlayScreen::holdDown(float dt) {
    if (halted) return;
    dropTimer += dt;
    if (dropTimer + TIMER_SLACK < dropInterval) return;
    dropTimer = 0;
    board->moveCurrentElement(0, -1);
    const double next = double(dropInterval) - DROP_INTERVAL_STEP;
    dropInterval = static_cast<float>(next > 0 ? next : 0);
}

void PlayScreen::pressRotate() {
    if (halted) return;
    if (GameConfig::IS_FIRST && board->guideState == Board::GUIDE_START) changeStateGuide(Board::GUIDE_STEP1);
    board->rotateCurrentElement();
}

void PlayScreen::quickDown() {
    if (halted || !quickDownButton->callbacksEnabled) return;
    // One guide step per drop, so the guide really asks for two.
    if (GameConfig::IS_FIRST) {
        if (board->guideState == Board::GUIDE_STEP1) {
            changeStateGuide(Board::GUIDE_STEP2);
        } else if (board->guideState == Board::GUIDE_STEP2) {
            changeStateGuide(Board::GUIDE_DONE);
        }
    }
    int n = 0;
    while (board->moveCurrentElement(0, -1)) ++n;
    if (n == 0) return;
    Element* piece = board->currentElement;
    const int rf = piece->y;
    const int x = piece->x;
    // The bonus is earned once per piece.
    if (board->quickDownBonus && !board->quickDownUsed) {
        board->quickDownUsed = true;
        AudioManager::getInstance()->playSound(SoundName::BONUS_QUICKDOWN, false);
        const float bw = board->getContentSize().width, bh = board->getContentSize().height;
        const Vec2 at(board->getPositionX() - bw / 2 + x * GameConfig::BLOCK_WIDTH,
                      board->getPositionY() - bh / 2 + (rf + 3) * GameConfig::BLOCK_HEIGHT);
        board->addScore(1, at, SCORE_QUICK);
        effQuickDown(x, rf);
    }
    engine::Action* shake =
        engine::Sequence::create(engine::EaseBackOut::create(engine::MoveBy::create(0.15f, Vec2(0, -10))),
                                 engine::EaseBackOut::create(engine::MoveBy::create(0.15f, Vec2(0, 10))));
    shake->setTag(SHAKE_TAG);
    runAction(shake);
}

void PlayScreen::openMenu() {
    if (board->gameOver || ended) return;
    menuNode->show();
    pauseGame();
}

// ---------------------------------------------------------------- keyboard

MyButton* PlayScreen::buttonForKey(engine::KeyCode key) const {
    switch (key) {
        case engine::KeyCode::KEY_LEFT_ARROW:
            return leftButton;
        case engine::KeyCode::KEY_RIGHT_ARROW:
            return rightButton;
        case engine::KeyCode::KEY_DOWN_ARROW:
            return downButton;
        case engine::KeyCode::KEY_UP_ARROW:
            return rotateButton;
        case engine::KeyCode::KEY_SPACE:
            return quickDownButton;
        default:
            return nullptr;
    }
}

// A key presses its button as a finger would: the click, the pressed look,
// the press callback now and the hold callback every frame until key-up.
// The hard drop acts at key-down instead of at release.
void PlayScreen::onKeyPressed(engine::KeyCode key, engine::Event*) {
    if (key == engine::KeyCode::KEY_P) {
        if (menuNode->isShown()) {
            if (!ended) menuNode->resume();
        } else if (!halted) {
            openMenu();
        }
        return;
    }
    MyButton* button = buttonForKey(key);
    if (!button || halted || !moveMenu->isEnabled()) return;
    if (std::find(heldKeys.begin(), heldKeys.end(), key) != heldKeys.end()) return;
    heldKeys.push_back(key);
    if (!button->isSelected()) button->selected();
    if (button == quickDownButton) quickDown();
}

void PlayScreen::onKeyReleased(engine::KeyCode key, engine::Event*) {
    auto it = std::find(heldKeys.begin(), heldKeys.end(), key);
    if (it == heldKeys.end()) return;
    heldKeys.erase(it);
    MyButton* button = buttonForKey(key);
    if (button && button->isSelected()) button->unselected();
}

void PlayScreen::releaseKeys() {
    std::vector<engine::KeyCode> keys;
    keys.swap(heldKeys);
    for (engine::KeyCode key : keys) {
        MyButton* button = buttonForKey(key);
        if (button && button->isSelected()) button->unselected();
    }
}
