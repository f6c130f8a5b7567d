// The first-game guide: two almost full rows, a T, gravity off, and the
// pointing hand leading through rotate and two hard drops before every
// control comes on.

#include "play/play_guide.h"

#include <algorithm>

#include "board_view/block_board.h"
#include "engine/actions/actions.h"
#include "engine/render/sprite.h"
#include "model/form_color.h"
#include "model/game_config.h"
#include "play/play_controls.h"
#include "play/play_nodes.h"
#include "widgets/my_button.h"
#include "widgets/toast.h"

using engine::Vec2;

namespace {

// Pre-filled cells of the guided game, row 0 first.
const int GUIDE_ROW0[] = {0, 2, 3, 4, 5, 6, 8, 9};
// Row 0 leaves columns 1 and 7 open, and this row leaves only column 5 open.
const int GUIDE_ROW1[] = {0, 1, 2, 3, 4, 6, 7, 8, 9};
// This pair has to stay among the cells filled from GUIDE_ROW1, since its fade is what turns the
// rotation on.
constexpr int LAST_ROW = 1, LAST_COL = 9;  // the cell that appears last

// One cycle takes a second, and the pulse runs until the button's actions are stopped.
void pulseButton(engine::Node* button) {
    button->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::ScaleTo::create(0.5f, 1.3f), engine::ScaleTo::create(0.5f, 1))));
}

}  // namespace

PlayGuide::PlayGuide(engine::Node* layer) {
    hand_ = play::sprite("textures/hand.png");
    hand_->setScale(0.8f);
    hand_->setVisible(false);
    layer->addChild(hand_, 30);
}

void PlayGuide::attach(BlockBoard* board, PlayControls* controls) {
    board_ = board;
    controls_ = controls;
}

// One guide step per drop, so the guide really asks for two.
void PlayGuide::beforeAction(int action) {
    // Outside the first game the guide state is neither read nor changed.
    if (!GameConfig::IS_FIRST) return;
    if (action == PlayControls::ROTATE) {
        if (board_->guideState == Board::GUIDE_START) changeState(Board::GUIDE_STEP1);
    } else if (action == PlayControls::DROP) {
        // The else-if matters: changeState stores the new state at once, so two separate tests
        // would let a single drop run from GUIDE_STEP1 through to GUIDE_DONE.
        if (board_->guideState == Board::GUIDE_STEP1) {
            changeState(Board::GUIDE_STEP2);
        } else if (board_->guideState == Board::GUIDE_STEP2) {
            changeState(Board::GUIDE_DONE);
        }
    }
}

void PlayGuide::prompt(const engine::Node* layer) {
    // The isShowing test lets this be called every frame without stacking toasts; once one has
    // gone, the next call puts it up again while the step lasts.
    if (!GameConfig::IS_FIRST || board_->guideState != Board::GUIDE_STEP2 ||
        Toast::getInstance()->isShowing())
        return;
    const MyButton* quickDownButton = controls_->button(PlayControls::DROP);
    const Vec2 at = quickDownButton->getPosition();
    // Half this width also caps x: with a layer 1000 wide and the button at x 900, x is min(850,
    // 1000 - 300 - 10) = 690.
    const engine::Size toastSize(600, 200);
    // Beside the drop button, kept whole on narrow screens.
    const float x = std::min(at.x - 50, layer->getContentSize().width - toastSize.width / 2 - 10);
    Toast::getInstance()->toast(
        "   Press Quick Early !",
        layer->convertToWorldSpace(Vec2(x, at.y + 2 * quickDownButton->getContentSize().height / 3)),
        toastSize);
}

void PlayGuide::follow(const Vec2& by) {
    hand_->setPosition(hand_->getPosition() + by);
    // The second step restarts the bob from home_, so without this the hand would jump back to
    // where the button stood before the resize.
    home_ = home_ + by;
}

// Needs attach first, as both the board and the controls are used here.
void PlayGuide::start() {
    auto fillRow = [this](int row, const int* cols, int count) {
        for (int i = 0; i < count; ++i) {
            const int col = cols[i];
            board_->fill(row, col, MapPoint::BLOCK, "", true, FORM_COLOR::FORM_1);
            engine::Sprite* cell = board_->cellSprite(row, col);
            if (!cell) continue;
            cell->setCascadeOpacityEnabled(true);
            cell->setOpacity(0);
            // The delay grows with the column, so both rows appear from left to right: column 9
            // starts at 0.9 s and is fully shown at 1.2 s. The callback holds this, so the guide
            // must outlive the fades.
            cell->runAction(engine::Sequence::create(
                engine::DelayTime::create(col * 0.1f), engine::FadeIn::create(0.3f),
                engine::CallFunc::create([this, row, col] { cellShown(row, col); })));
        }
    };
    fillRow(0, GUIDE_ROW0, int(std::size(GUIDE_ROW0)));
    fillRow(1, GUIDE_ROW1, int(std::size(GUIDE_ROW1)));
    // No fade has finished yet, so this cannot undo the rotation that cellShown turns on later.
    for (int a = 0; a < PlayControls::BUTTONS; ++a)
        controls_->setActionEnabled(PlayControls::Action(a), false);
}

void PlayGuide::cellShown(int row, int col) {
    // Column 9 of both rows finishes at the same time; the row test lets one of the two through.
    // The state test ignores a fade that ends after the guide has moved on.
    if (row != LAST_ROW || col != LAST_COL || board_->guideState != Board::GUIDE_START) return;
    MyButton* rotateButton = controls_->button(PlayControls::ROTATE);
    controls_->setActionEnabled(PlayControls::ROTATE, true);
    hand_->setVisible(true);
    bob(Vec2(rotateButton->getPositionX() - rotateButton->getContentSize().width / 2,
             rotateButton->getPositionY() - hand_->getContentSize().height / 2));
    pulseButton(rotateButton);
}

// A new bob replaces the one running, so the swing never grows.
void PlayGuide::bob(const Vec2& at) {
    hand_->stopAllActions();
    home_ = at;
    hand_->setPosition(at);
    // The two moves cancel out, so each 0.4 s swing ends back at home_.
    hand_->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::MoveBy::create(0.2f, Vec2(20, 20)), engine::MoveBy::create(0.2f, Vec2(-20, -20)))));
}

void PlayGuide::changeState(Board::GuideState state) {
    // The order of the steps is not checked here; beforeAction keeps it.
    board_->guideState = state;
    switch (state) {
        case Board::GUIDE_STEP1: {
            MyButton* rotateButton = controls_->button(PlayControls::ROTATE);
            MyButton* quickDownButton = controls_->button(PlayControls::DROP);
            Toast::getInstance()->disable();
            // The pulse repeats forever, so it has to be stopped before attention moves to the
            // drop button.
            rotateButton->stopAllActions();
            controls_->setActionEnabled(PlayControls::ROTATE, false);
            controls_->setActionEnabled(PlayControls::DROP, true);
            hand_->setVisible(true);
            bob(Vec2(quickDownButton->getPositionX() - quickDownButton->getContentSize().width / 2,
                     quickDownButton->getPositionY() - hand_->getContentSize().height / 2));
            pulseButton(quickDownButton);
            break;
        }
        case Board::GUIDE_STEP2:
            Toast::getInstance()->disable();
            // The target is still the drop button, so the swing restarts from its stored base, not
            // from wherever the hand is in mid-swing.
            bob(home_);
            pulseButton(controls_->button(PlayControls::DROP));
            break;
        case Board::GUIDE_DONE:
            hand_->stopAllActions();
            hand_->setVisible(false);
            // This also brings back the rotation, which the first step turned off.
            for (int a = 0; a < PlayControls::BUTTONS; ++a)
                controls_->setActionEnabled(PlayControls::Action(a), true);
            Toast::getInstance()->disable();
            break;
        default:
            break;
    }
}
