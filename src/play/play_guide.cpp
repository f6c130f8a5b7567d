// The first-game guide: two almost full rows, a T, gravity off, and the
// pointing hand leading through rotate and two hard drops before every
// control comes on.

#include "board_view/block_board.h"
#include "engine/actions/actions.h"
#include "engine/render/sprite.h"
#include "model/form_color.h"
#include "play/play_controls.h"
#include "play/play_screen.h"
#include "widgets/my_button.h"
#include "widgets/toast.h"

using engine::Vec2;

namespace {

// Pre-filled cells of the guided game, row 0 first.
const int GUIDE_ROW0[] = {0, 2, 3, 4, 5, 6, 8, 9};
const int GUIDE_ROW1[] = {0, 1, 2, 3, 4, 6, 7, 8, 9};
constexpr int LAST_ROW = 1, LAST_COL = 9;  // the cell that appears last

}  // namespace

void PlayScreen::setUpGuide() {
    auto fillRow = [this](int row, const int* cols, int count) {
        for (int i = 0; i < count; ++i) {
            const int col = cols[i];
            board->fill(row, col, MapPoint::BLOCK, "", true, FORM_COLOR::FORM_1);
            engine::Sprite* cell = board->cellSprite(row, col);
            if (!cell) continue;
            cell->setCascadeOpacityEnabled(true);
            cell->setOpacity(0);
            cell->runAction(engine::Sequence::create(
                engine::DelayTime::create(col * 0.1f), engine::FadeIn::create(0.3f),
                engine::CallFunc::create([this, row, col] { guideCellShown(row, col); })));
        }
    };
    fillRow(0, GUIDE_ROW0, int(std::size(GUIDE_ROW0)));
    fillRow(1, GUIDE_ROW1, int(std::size(GUIDE_ROW1)));
    for (int a = 0; a < PlayControls::BUTTONS; ++a)
        controls->setActionEnabled(PlayControls::Action(a), false);
}

void PlayScreen::guideCellShown(int row, int col) {
    if (row != LAST_ROW || col != LAST_COL || board->guideState != Board::GUIDE_START) return;
    MyButton* rotateButton = controls->button(PlayControls::ROTATE);
    controls->setActionEnabled(PlayControls::ROTATE, true);
    hand->setVisible(true);
    bobHand(Vec2(rotateButton->getPositionX() - rotateButton->getContentSize().width / 2,
                 rotateButton->getPositionY() - hand->getContentSize().height / 2));
    pulseButton(rotateButton);
}

// A new bob replaces the one running, so the swing never grows.
void PlayScreen::bobHand(const Vec2& at) {
    hand->stopAllActions();
    handHome = at;
    hand->setPosition(at);
    hand->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::MoveBy::create(0.2f, Vec2(20, 20)), engine::MoveBy::create(0.2f, Vec2(-20, -20)))));
}

void PlayScreen::pulseButton(engine::Node* button) {
    button->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::ScaleTo::create(0.5f, 1.3f), engine::ScaleTo::create(0.5f, 1))));
}

void PlayScreen::changeStateGuide(Board::GuideState state) {
    board->guideState = state;
    switch (state) {
        case Board::GUIDE_STEP1: {
            MyButton* rotateButton = controls->button(PlayControls::ROTATE);
            MyButton* quickDownButton = controls->button(PlayControls::DROP);
            Toast::getInstance()->disable();
            rotateButton->stopAllActions();
            controls->setActionEnabled(PlayControls::ROTATE, false);
            controls->setActionEnabled(PlayControls::DROP, true);
            hand->setVisible(true);
            bobHand(Vec2(quickDownButton->getPositionX() - quickDownButton->getContentSize().width / 2,
                         quickDownButton->getPositionY() - hand->getContentSize().height / 2));
            pulseButton(quickDownButton);
            break;
        }
        case Board::GUIDE_STEP2:
            Toast::getInstance()->disable();
            bobHand(handHome);
            pulseButton(controls->button(PlayControls::DROP));
            break;
        case Board::GUIDE_DONE:
            hand->stopAllActions();
            hand->setVisible(false);
            for (int a = 0; a < PlayControls::BUTTONS; ++a)
                controls->setActionEnabled(PlayControls::Action(a), true);
            Toast::getInstance()->disable();
            break;
        default:
            break;
    }
}
