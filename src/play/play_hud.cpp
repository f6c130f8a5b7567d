// The HUD's nodes, their labels kept to the room their pictures give them,
// and the layer's layout to the screen's edges, also after a resize.

#include "play/play_hud.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "engine/render/sprite.h"
#include "engine/skeleton/skeleton_animation.h"
#include "engine/text/label.h"
#include "model/game_config.h"
#include "play/play_nodes.h"
#include "play/play_tray.h"
#include "progress/lives_text.h"

using engine::Vec2;

namespace {

// Parts of the pictures' width that their windows leave for a number.
constexpr float SCORE_ROOM = 0.8f;          // the score board's window
constexpr float RISE_COUNTER_ROOM = 0.45f;  // the stop sign's window, right of the lock
constexpr float LIVES_ROOM = 0.6f;          // the heart
// The countdown hangs under the heart's tip, over it by this much.
constexpr float LIFE_TIMER_OVERLAP = 12;
constexpr float TIME_DISPLAY_GAP = 14;  // between the countdown and the time display
constexpr float COLUMN_MARGIN = 10;     // the right column's labels keep this far from the board and the edge
constexpr float EDGE_MARGIN = 10;       // the HUD's outermost pictures keep this far from the screen's sides
// The captions on the next frame's tab and over the score's window: a size
// whose capitals stay 9 pixels tall on a 480 × 640 window.
constexpr float CAPTION_SIZE = 40;
constexpr float NEXT_CAPTION_DOWN = 33;   // the tab's middle, from the frame's top
constexpr float SCORE_CAPTION_DOWN = 30;  // the band's middle, from the score board's top
constexpr float SCORE_WINDOW_DOWN = 21;   // the score's window centre below the board's

std::string number(int v) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", v);
    return text;
}

// A caption on a picture, centred down units below its top.
void addCaption(engine::Sprite* picture, const char* text, float down, const engine::Color4B& outline) {
    engine::Label* caption =
        play::label(text, play::FONT_ROUND, CAPTION_SIZE, engine::Color4B::WHITE, outline, 5);
    const engine::Size ps = picture->getContentSize();
    caption->setPosition(ps.width / 2, ps.height - down);
    play::fitWidth(caption, ps.width - 20);
    picture->addChild(caption);
}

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

PlayHud::PlayHud(engine::Node* layer, const Vec2& boardCentre, const engine::Size& boardSize,
                 bool timeDisplay, Hooks hooks)
    : layer_(layer),
      boardCentre_(boardCentre),
      boardSize_(boardSize),
      timeDisplay_(timeDisplay),
      hooks_(std::move(hooks)) {}

// ---------------------------------------------------------------- building

void PlayHud::buildBackground() {
    background_ = play::sprite("textures/new ui/background.png");
    background_->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    layer_->addChild(background_);
    placeBackground();
}

// The markers under the board's columns that show where a row will rise,
// from the board's lower left corner.
void PlayHud::buildRiseMarkers() {
    const float left = boardCentre_.x - boardSize_.width / 2, bottom = boardCentre_.y - boardSize_.height / 2;
    const int columns = static_cast<int>(std::lround(boardSize_.width / GameConfig::BLOCK_WIDTH));
    for (int k = 0; k < columns; ++k) {
        engine::Sprite* marker = play::sprite("textures/new ui/brick_up.png");
        marker->setPosition(left + (k + 0.5f) * GameConfig::BLOCK_WIDTH, bottom);
        marker->setVisible(false);
        layer_->addChild(marker);
        riseMarkers_.push_back(marker);
    }
}

void PlayHud::buildStopSign(const engine::Sprite* doorLeft) {
    const engine::Size dl = doorLeft->getContentSize();
    stopSign_ = play::sprite("textures/new ui/stop.png");
    stopSign_->setPosition(doorLeft->getPositionX() + 0.75f * dl.width,
                           doorLeft->getPositionY() + dl.height / 2 - 10);
    layer_->addChild(stopSign_);
    // The counter pulses its own scale; its holder shrinks a long number to the sign's window.
    const engine::Size ss = stopSign_->getContentSize();
    riseCounterHolder_ = engine::Node::create();
    riseCounterHolder_->setPosition(2 * ss.width / 3, 0.4f * ss.height);
    stopSign_->addChild(riseCounterHolder_);
    riseCounterLabel_ = play::label("0", play::FONT_BLOCKY, 60, engine::Color4B::WHITE, {80, 38, 53, 255}, 8);
    riseCounterHolder_->addChild(riseCounterLabel_);
}

// Right of the board; a reference picture, never shown, gives the right
// column's centre line.
void PlayHud::buildNextFrame() {
    const float bx = boardCentre_.x, by = boardCentre_.y, bw = boardSize_.width;
    engine::Sprite* reference = play::sprite("textures/new ui/truc-next.png");
    columnX_ = bx + bw / 2 + 65 + reference->getContentSize().width / 2;
    nextFrame_ = play::sprite("textures/new ui/next.png");
    nextFrame_->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    const engine::Size nf = nextFrame_->getContentSize();
    nextFrame_->setPosition(columnX_ - nf.width / 2, by - nf.height / 2 - 50);
    layer_->addChild(nextFrame_);
    addCaption(nextFrame_, "NEXT", NEXT_CAPTION_DOWN, {140, 35, 82, 255});
}

void PlayHud::setBoard(const engine::Node* board) { board_ = board; }

// Under the next frame: the heart with the count, the countdown under its tip.
void PlayHud::buildLives() {
    heart_ = play::sprite("textures/new ui/heart.png");
    heart_->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    const engine::Size hs = heart_->getContentSize();
    heart_->setPosition(columnX_ - hs.width / 2, nextFrame_->getPositionY() - hs.height);
    layer_->addChild(heart_);
    livesLabel_ = play::label("0", play::FONT_ROUND, 50, engine::Color4B::YELLOW, {60, 131, 176, 255}, 8);
    livesLabel_->setPosition(heart_->getPositionX() + hs.width / 2, heart_->getPositionY() + hs.height / 2);
    layer_->addChild(livesLabel_);
    lifeTimerLabel_ = play::label("0", play::FONT_SQUARE, 50, {17, 138, 207, 255});
    heart_->addChild(lifeTimerLabel_);
    placeLifeTimer();
}

// Left of the board, near the top.
void PlayHud::buildMascot() {
    const float H = layer_->getContentSize().height;
    jelly_ = play::skeleton("Jelly");
    jelly_->setScale(0.7f);
    jelly_->setSkin("eye");
    jelly_->setTimeScale(1);
    jelly_->setAnimation(0, JELLY_IDLE, true);
    const engine::Size js = play::skeletonSize(jelly_);
    jelly_->setPosition(boardCentre_.x - boardSize_.width / 2 - 0.7f * js.width / 2,
                        H - 0.7f * js.height / 2 - 30);
    layer_->addChild(jelly_);
}

void PlayHud::buildScoreBoard() {
    scoreBoard_ = play::sprite("textures/nextGoal/board_score.png");
    layer_->addChild(scoreBoard_);
    addCaption(scoreBoard_, "SCORE", SCORE_CAPTION_DOWN, {28, 79, 134, 255});
}

void PlayHud::buildLabels() {
    if (timeDisplay_) {
        timeLabel_ =
            play::label("02 : 00", play::FONT_SQUARE, 100, engine::Color4B::WHITE, {60, 131, 176, 255}, 6);
        layer_->addChild(timeLabel_);
        placeTimeDisplay();
    }
    titleLabel_ = play::label("SCORE", play::FONT_SQUARE, 50, engine::Color4B::BLACK);
    titleLabel_->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    layer_->addChild(titleLabel_);
    scoreLabel_ = play::label("0", play::FONT_ROUND, 50, engine::Color4B::YELLOW, {60, 131, 176, 255}, 8);
    layer_->addChild(scoreLabel_);
}

void PlayHud::placeScoreColumn(engine::Node* goals) {
    const engine::Size js = play::skeletonSize(jelly_);
    const engine::Size sb = scoreBoard_->getContentSize();
    scoreBoard_->setPosition(jelly_->getPositionX(), jelly_->getPositionY() - js.height / 2 - sb.height / 2);
    goals->setPosition(jelly_->getPositionX(),
                       scoreBoard_->getPositionY() - sb.height / 2 - goals->getContentSize().height / 2);
    scoreLabel_->setPosition(scoreBoard_->getPositionX(), scoreBoard_->getPositionY() - SCORE_WINDOW_DOWN);
    // Anchored at its lower left on the background's box, left of the screen:
    // the score board's picture carries its own title.
    const engine::Size bg = background_->getContentSize();
    titleLabel_->setPosition(
        background_->getPositionX() - bg.width / 2 + 40,
        background_->getPositionY() + bg.height / 2 - 30 - titleLabel_->getContentSize().height);
}

// The HUD is laid out from the board's centre line: its width is twice the
// farthest reach of a column picture from that line, plus the margins.
void PlayHud::measureAndFit(const engine::Node* goals, const PlayTray& tray,
                            std::initializer_list<const engine::Node*> underBoard) {
    const float bx = board_->getPositionX();
    float reach = board_->getContentSize().width / 2;
    for (const engine::Node* n :
         {static_cast<const engine::Node*>(scoreBoard_), goals, static_cast<const engine::Node*>(nextFrame_),
          static_cast<const engine::Node*>(heart_)}) {
        reach = std::max(reach, reachFrom(n, bx));
    }
    // The skeletons are centred on their origins.
    reach =
        std::max(reach, std::abs(jelly_->getPositionX() - bx) + 0.7f * play::skeletonSize(jelly_).width / 2);
    reach = std::max(
        reach, std::abs(tray.machineHome().x - bx) + 0.7f * play::skeletonSize(tray.machine()).width / 2);
    hudWidth_ = 2 * (reach + EDGE_MARGIN);

    // The lowest HUD picture above the controls, for the layout that fills
    // the height (the spring below the board is left out).
    float bottom = board_->getPositionY() - board_->getContentSize().height / 2;
    for (const engine::Node* n :
         {static_cast<const engine::Node*>(scoreBoard_), goals, static_cast<const engine::Node*>(nextFrame_),
          static_cast<const engine::Node*>(heart_), static_cast<const engine::Node*>(stopSign_)}) {
        bottom = std::min(bottom, n->getBoundingBox().getMinY());
    }
    for (const engine::Node* n : underBoard) bottom = std::min(bottom, n->getBoundingBox().getMinY());
    for (const engine::Node* marker : riseMarkers_)
        bottom = std::min(bottom, marker->getBoundingBox().getMinY());
    const float timerBottom = heart_->getPositionY() + lifeTimerLabel_->getPositionY() -
                              lifeTimerLabel_->getContentSize().height * lifeTimerLabel_->getScaleY() / 2;
    bottom = std::min(bottom, timerBottom);
    if (timeLabel_) bottom = std::min(bottom, timeLabel_->getBoundingBox().getMinY());
    hudBottom_ = std::max(0.0f, bottom - EDGE_MARGIN);

    const engine::Size visible = layer_->getContentSize();
    if (visible.width < hudWidth_) layOut(visible, visible);
}

// ---------------------------------------------------------------- labels

void PlayHud::startRefreshes(std::function<int()> score, std::function<int()> timeLeftMs) {
    layer_->schedule([this](float) { showLives(); }, "life");
    layer_->schedule([this](float) { showLifeCountdown(); }, "timeLife");
    layer_->schedule(
        [this, score = std::move(score)](float) {
            const int now = score();
            if (now != shownScore_) showScore(now);
        },
        "score");
    if (!timeDisplay_) return;
    layer_->schedule(
        [this, timeLeftMs = std::move(timeLeftMs)](float) {
            const int ms = timeLeftMs();
            showTimeLeft(ms);
            if (ms == 0) layer_->unschedule("timer");
        },
        "timer");
}

void PlayHud::showScore(int score) {
    shownScore_ = score;
    scoreLabel_->setString(number(score));
    play::fitWidth(scoreLabel_, SCORE_ROOM * scoreBoard_->getContentSize().width);
}

void PlayHud::showRiseCount(int count) {
    const std::string text = number(count);
    if (text == riseCounterLabel_->getString()) return;
    riseCounterLabel_->setString(text);
    // The holder shrinks a long number; the label's own scale is left to its pulse.
    const float w = riseCounterLabel_->getContentSize().width;
    const float room = RISE_COUNTER_ROOM * stopSign_->getContentSize().width;
    riseCounterHolder_->setScale(w > room && w > 0 ? room / w : 1.0f);
}

void PlayHud::showTimeLeft(int ms) {
    if (!timeLabel_) return;
    char text[32];
    std::snprintf(text, sizeof text, "%02d : %02d", (ms / 60000) % 60, (ms / 1000) % 60);
    timeLabel_->setString(text);
}

void PlayHud::showLives() {
    const std::string text = LivesText::lives();
    if (text == livesLabel_->getString()) return;
    livesLabel_->setString(text);
    play::fitWidth(livesLabel_, LIVES_ROOM * heart_->getContentSize().width);
}

void PlayHud::showLifeCountdown() {
    const std::string text = lifeCountdownText(lifeTimerLabel_->getString());
    if (text == lifeTimerLabel_->getString()) return;
    lifeTimerLabel_->setString(text);
    placeLifeTimer();
}

// Minutes and seconds in two digits ("14:05", "15:00"), "FULL !" with every
// life held, unchanged while the clock is idle.
std::string PlayHud::lifeCountdownText(const std::string& current) {
    using namespace GameConfig;
    if (CURRENT_LIFE >= MAX_LIFE || TIME_LEFT < 0)
        return LivesText::countdown(CountdownPlace::PlayScene, current);
    char text[32];
    std::snprintf(text, sizeof text, "%d:%02d", TIME_LEFT / 60, TIME_LEFT % 60);
    return text;
}

// ---------------------------------------------------------------- layout

// The whole screen, also the bands above and below a layer drawn smaller.
void PlayHud::placeBackground() {
    const engine::Size size = layer_->getContentSize();
    const float s = layer_->getScaleY() > 0 ? layer_->getScaleY() : 1.0f;
    const float h = size.height / s;
    // Drawn larger for keys, the layer shows the band from hudBottom up.
    const float middle = filledHeight_ ? (hudBottom_ + size.height) / 2 : size.height / 2;
    background_->setPosition(0, middle - h / 2);
    const engine::Size bs = background_->getContentSize();
    if (bs.width > 0 && bs.height > 0) background_->setScale(size.width / bs.width, h / bs.height);
}

// Under the heart's tip, as wide as the heart at most.
void PlayHud::placeLifeTimer() {
    const engine::Size hs = heart_->getContentSize();
    play::fitWidth(lifeTimerLabel_, hs.width);
    const float h = lifeTimerLabel_->getContentSize().height * lifeTimerLabel_->getScaleY();
    lifeTimerLabel_->setPosition(hs.width / 2, -h / 2 + LIFE_TIMER_OVERLAP);
}

// Under the countdown, centred on the right column and kept clear of the
// board and of the screen's edge.
void PlayHud::placeTimeDisplay() {
    if (!timeLabel_) return;
    const float W = layer_->getContentSize().width;
    const float xr = heart_->getPositionX() + heart_->getContentSize().width / 2;
    const float boardRight = board_->getPositionX() + board_->getContentSize().width / 2;
    const float half = std::min(xr - boardRight, W - xr) - COLUMN_MARGIN;
    play::fitWidth(timeLabel_, std::max(40.0f, 2 * half));
    const float timerBottom = heart_->getPositionY() + lifeTimerLabel_->getPositionY() -
                              lifeTimerLabel_->getContentSize().height * lifeTimerLabel_->getScaleY() / 2;
    timeLabel_->setPosition(xr, timerBottom - TIME_DISPLAY_GAP -
                                    timeLabel_->getContentSize().height * timeLabel_->getScaleY() / 2);
}

// The layer's own size for a visible size: at least the HUD's width. A
// narrower screen shows the layer smaller, centred, so nothing is cut.
engine::Size PlayHud::layoutSizeFor(const engine::Size& visible) const {
    const float s = filledHeight_ ? filledScale(visible) : 1.0f;
    return engine::Size(std::max(visible.width / s, hudWidth_), visible.height);
}

void PlayHud::fitToScreen(const engine::Size& visible) {
    const engine::Size size = layer_->getContentSize();
    if (filledHeight_) {
        // Larger, about the layer's centre: the band from hudBottom up is
        // centred on the screen, the board's columns kept square.
        const float s = filledScale(visible);
        layer_->setScale(s);
        const float middle = (hudBottom_ + size.height) / 2;
        layer_->setPosition((visible.width - size.width) / 2,
                            visible.height / 2 - size.height / 2 - s * (middle - size.height / 2));
        return;
    }
    const float s = size.width > 0 ? std::min(1.0f, visible.width / size.width) : 1.0f;
    layer_->setScale(s);
    // Scaled about the layer's centre, which goes to the screen's centre.
    layer_->setPosition((visible.width - size.width) / 2, (visible.height - size.height) / 2);
}

// The fixed-height policy keeps the height: the board stays centred and
// everything laid out from it moves with it by half the change in width;
// what is laid out to the screen's edges is laid out again. The game goes on
// untouched (board, pieces, actions under way).
void PlayHud::followWindow(const engine::Size& oldVisible, const engine::Size& newVisible) {
    const bool wasFilled = filledHeight_;
    filledHeight_ = wantsFilledHeight(newVisible);
    layOut(oldVisible, newVisible);
    if (filledHeight_ != wasFilled) fadeControls(!filledHeight_);
}

void PlayHud::layOut(const engine::Size& oldVisible, const engine::Size& newVisible) {
    const engine::Size oldSize = layer_->getContentSize();
    const engine::Size newSize = layoutSizeFor(newVisible);
    const Vec2 shift((newSize.width - oldSize.width) / 2, 0);
    const std::vector<engine::Node*> children = layer_->getChildren();
    std::vector<engine::Node*> covering;
    for (engine::Node* child : children) {
        if (child == background_ || child == titleLabel_ || (hooks_.keepsPlace && hooks_.keepsPlace(child)))
            continue;
        if (fillsScreen(child, oldSize) || fillsScreen(child, oldVisible)) {
            covering.push_back(child);
            continue;
        }
        child->setPosition(child->getPosition() + shift);
    }
    if (hooks_.shifted) hooks_.shifted(shift);
    layer_->setContentSize(newSize);
    fitToScreen(newVisible);
    // The children's own layouts (the pause panel, menus, full-screen pop-ups),
    // then what covered the layer covers it again.
    layer_->engine::Node::onVisibleSizeChanged(oldVisible, newVisible);
    for (engine::Node* child : covering) {
        if (child->getParent() == layer_) child->setContentSize(newSize);
    }
    placeBackground();
    placeTimeDisplay();
    if (hooks_.placeEdges) hooks_.placeEdges();
}
