// The play layer's layout after set-up: the parts laid out to the screen's
// edges (background, controls, the right column's labels), labels kept to
// the room their pictures give them, and a new layout when the window is
// resized during a game.

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "board_view/block_board.h"
#include "board_view/target_board.h"
#include "engine/core/layer_color.h"
#include "engine/render/sprite.h"
#include "engine/skeleton/skeleton_animation.h"
#include "engine/text/label.h"
#include "model/game_config.h"
#include "play/menu_node.h"
#include "play/play_controls.h"
#include "play/play_guide.h"
#include "play/play_nodes.h"
#include "play/play_screen.h"
#include "play/play_tray.h"
#include "progress/lives_text.h"
#include "widgets/my_button.h"

using engine::Vec2;

namespace {

// Parts of the pictures' width that their windows leave for a number.
constexpr float SCORE_ROOM = 0.8f;          // the score board's window
constexpr float RISE_COUNTER_ROOM = 0.45f;  // the stop sign's window, right of the lock
// The countdown hangs under the heart's tip, over it by this much.
constexpr float LIFE_TIMER_OVERLAP = 12;
constexpr float TIME_DISPLAY_GAP = 14;  // between the countdown and the time display
constexpr float COLUMN_MARGIN = 10;     // the right column's labels keep this far from the board and the edge

std::string number(int v) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", v);
    return text;
}

constexpr float EDGE_MARGIN = 10;  // the HUD's outermost pictures keep this far from the screen's sides

// A child that covers the old screen from its origin: it lays itself out for
// the new one (layers and menus do).
bool fillsScreen(const engine::Node* child, const engine::Size& screen) {
    return child->getPosition() == Vec2::ZERO && child->getContentSize() == screen;
}

// How far a node's box reaches from the vertical line x.
float reachFrom(const engine::Node* node, float x) {
    const engine::Rect box = node->getBoundingBox();
    return std::max(std::abs(box.getMinX() - x), std::abs(box.getMaxX() - x));
}

}  // namespace

// Minutes and seconds in two digits ("14:05", "15:00"), "FULL !" with every
// life held, unchanged while the clock is idle.
std::string PlayScreen::lifeCountdownText(const std::string& current) {
    using namespace GameConfig;
    if (CURRENT_LIFE >= MAX_LIFE || TIME_LEFT < 0)
        return LivesText::countdown(CountdownPlace::PlayScene, current);
    char text[32];
    std::snprintf(text, sizeof text, "%d:%02d", TIME_LEFT / 60, TIME_LEFT % 60);
    return text;
}

// The whole screen, also the bands above and below a layer drawn smaller.
void PlayScreen::placeBackground() {
    const engine::Size size = getContentSize();
    const float s = getScaleY() > 0 ? getScaleY() : 1.0f;
    const float h = size.height / s;
    // Drawn larger for keys, the layer shows the band from hudBottom up.
    const float middle = filledHeight ? (hudBottom + size.height) / 2 : size.height / 2;
    background->setPosition(0, middle - h / 2);
    const engine::Size bs = background->getContentSize();
    if (bs.width > 0 && bs.height > 0) background->setScale(size.width / bs.width, h / bs.height);
}

// The HUD is laid out from the board's centre line: its width is twice the
// farthest reach of a column picture from that line, plus the margins.
void PlayScreen::measureHud() {
    const float bx = board->getPositionX();
    float reach = board->getContentSize().width / 2;
    for (const engine::Node* n :
         {static_cast<const engine::Node*>(scoreBoard), static_cast<const engine::Node*>(targetBoard),
          static_cast<const engine::Node*>(nextFrame), static_cast<const engine::Node*>(heart)}) {
        reach = std::max(reach, reachFrom(n, bx));
    }
    // The skeletons are centred on their origins.
    reach =
        std::max(reach, std::abs(jelly->getPositionX() - bx) + 0.7f * play::skeletonSize(jelly).width / 2);
    reach = std::max(
        reach, std::abs(tray->machineHome().x - bx) + 0.7f * play::skeletonSize(tray->machine()).width / 2);
    hudWidth = 2 * (reach + EDGE_MARGIN);

    // The lowest HUD picture above the controls, for the layout that fills
    // the height (the spring below the board is left out).
    float bottom = board->getPositionY() - board->getContentSize().height / 2;
    for (const engine::Node* n :
         {static_cast<const engine::Node*>(scoreBoard), static_cast<const engine::Node*>(targetBoard),
          static_cast<const engine::Node*>(nextFrame), static_cast<const engine::Node*>(heart),
          static_cast<const engine::Node*>(doorLeft), static_cast<const engine::Node*>(doorRight),
          static_cast<const engine::Node*>(stopSign), static_cast<const engine::Node*>(lockIcon)}) {
        bottom = std::min(bottom, n->getBoundingBox().getMinY());
    }
    for (const engine::Node* marker : riseMarkers)
        bottom = std::min(bottom, marker->getBoundingBox().getMinY());
    const float timerBottom = heart->getPositionY() + lifeTimerLabel->getPositionY() -
                              lifeTimerLabel->getContentSize().height * lifeTimerLabel->getScaleY() / 2;
    bottom = std::min(bottom, timerBottom);
    if (timeLabel) bottom = std::min(bottom, timeLabel->getBoundingBox().getMinY());
    hudBottom = std::max(0.0f, bottom - EDGE_MARGIN);
}

// The layer's own size for a visible size: at least the HUD's width. A
// narrower screen shows the layer smaller, centred, so nothing is cut.
engine::Size PlayScreen::layoutSizeFor(const engine::Size& visible) const {
    const float s = filledHeight ? filledScale(visible) : 1.0f;
    return engine::Size(std::max(visible.width / s, hudWidth), visible.height);
}

void PlayScreen::fitToScreen(const engine::Size& visible) {
    const engine::Size size = getContentSize();
    if (filledHeight) {
        // Larger, about the layer's centre: the band from hudBottom up is
        // centred on the screen, the board's columns kept square.
        const float s = filledScale(visible);
        setScale(s);
        const float middle = (hudBottom + size.height) / 2;
        setPosition((visible.width - size.width) / 2,
                    visible.height / 2 - size.height / 2 - s * (middle - size.height / 2));
        return;
    }
    const float s = size.width > 0 ? std::min(1.0f, visible.width / size.width) : 1.0f;
    setScale(s);
    // Scaled about the layer's centre, which goes to the screen's centre.
    setPosition((visible.width - size.width) / 2, (visible.height - size.height) / 2);
}

// Under the heart's tip, as wide as the heart at most.
void PlayScreen::placeLifeTimer() {
    const engine::Size hs = heart->getContentSize();
    play::fitWidth(lifeTimerLabel, hs.width);
    const float h = lifeTimerLabel->getContentSize().height * lifeTimerLabel->getScaleY();
    lifeTimerLabel->setPosition(hs.width / 2, -h / 2 + LIFE_TIMER_OVERLAP);
}

// Under the countdown, centred on the right column and kept clear of the
// board and of the screen's edge.
void PlayScreen::placeTimeDisplay() {
    if (!timeLabel) return;
    const float W = getContentSize().width;
    const float xr = heart->getPositionX() + heart->getContentSize().width / 2;
    const float boardRight = board->getPositionX() + board->getContentSize().width / 2;
    const float half = std::min(xr - boardRight, W - xr) - COLUMN_MARGIN;
    play::fitWidth(timeLabel, std::max(40.0f, 2 * half));
    const float timerBottom = heart->getPositionY() + lifeTimerLabel->getPositionY() -
                              lifeTimerLabel->getContentSize().height * lifeTimerLabel->getScaleY() / 2;
    timeLabel->setPosition(
        xr, timerBottom - TIME_DISPLAY_GAP - timeLabel->getContentSize().height * timeLabel->getScaleY() / 2);
}

void PlayScreen::setScoreText() {
    scoreLabel->setString(number(shownScore));
    play::fitWidth(scoreLabel, SCORE_ROOM * scoreBoard->getContentSize().width);
}

void PlayScreen::setRiseCounterText(int count) {
    const std::string text = number(count);
    if (text == riseCounterLabel->getString()) return;
    riseCounterLabel->setString(text);
    // The holder shrinks a long number; the label's own scale is left to its pulse.
    const float w = riseCounterLabel->getContentSize().width;
    const float room = RISE_COUNTER_ROOM * stopSign->getContentSize().width;
    riseCounterHolder->setScale(w > room && w > 0 ? room / w : 1.0f);
}

// The fixed-height policy keeps the height: the board stays centred and
// everything laid out from it moves with it by half the change in width;
// what is laid out to the screen's edges is laid out again. The game goes on
// untouched (board, pieces, actions under way).
void PlayScreen::onVisibleSizeChanged(const engine::Size& oldSize, const engine::Size& newSize) {
    const bool wasFilled = filledHeight;
    filledHeight = wantsFilledHeight(newSize);
    layOutFor(oldSize, newSize);
    if (filledHeight != wasFilled) fadeControls(!filledHeight);
}

void PlayScreen::layOutFor(const engine::Size& oldVisible, const engine::Size& newVisible) {
    const engine::Size oldSize = getContentSize();
    const engine::Size newSize = layoutSizeFor(newVisible);
    const Vec2 shift((newSize.width - oldSize.width) / 2, 0);
    const MyButton* rotateButton = controls ? controls->button(PlayControls::ROTATE) : nullptr;
    const Vec2 rotateBefore = rotateButton ? rotateButton->getPosition() : Vec2::ZERO;
    const std::vector<engine::Node*> children = getChildren();
    std::vector<engine::Node*> covering;
    for (engine::Node* child : children) {
        if (child == background || child == titleLabel || child == menuNode || child == guide->hand() ||
            child == veil)
            continue;
        if (fillsScreen(child, oldSize) || fillsScreen(child, oldVisible)) {
            covering.push_back(child);
            continue;
        }
        child->setPosition(child->getPosition() + shift);
    }
    tray->shiftHome(shift);
    stopActionByTag(SHAKE_TAG);  // it would carry its offset into the new place
    setContentSize(newSize);
    fitToScreen(newVisible);
    // The children's own layouts (the pause panel, menus, full-screen pop-ups),
    // then what covered this layer covers it again.
    engine::Node::onVisibleSizeChanged(oldVisible, newVisible);
    for (engine::Node* child : covering) {
        if (child->getParent() == this) child->setContentSize(newSize);
    }
    placeBackground();
    placeVeil();
    placeControls();
    placeTimeDisplay();
    // The guide's hand keeps pointing at the button it points at.
    if (rotateButton) {
        guide->follow(rotateButton->getPosition() - rotateBefore);
    }
}
