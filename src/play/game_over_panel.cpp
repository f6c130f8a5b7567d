// The game-over panel: score, best score, goals reached, lives; replay,
// main menu, leaderboard and invitations.

#include "play/game_over_panel.h"

#include <algorithm>
#include <cstdio>

#include "board_view/block_board.h"
#include "board_view/target_item.h"
#include "engine/actions/actions.h"
#include "engine/core/layer_color.h"
#include "engine/platform/user_store.h"
#include "engine/render/scale9_sprite.h"
#include "engine/render/sprite.h"
#include "engine/skeleton/skeleton_animation.h"
#include "engine/text/label.h"
#include "host/ads_manager.h"
#include "host/analytics_event.h"
#include "host/game_sharing.h"
#include "host/google_analytics_manager.h"
#include "model/game_config.h"
#include "play/play_nodes.h"
#include "progress/lives_clock.h"
#include "progress/name.h"
#include "widgets/my_button.h"
#include "widgets/scene_flow.h"
#include "widgets/tracking_menu.h"

using engine::Vec2;

namespace {

constexpr float ICON_STEP = 80;   // design units between two goal icons
constexpr int ICONS_PER_ROW = 5;  // more only where a third row would be needed
constexpr int ICON_ROWS = 2;      // rows the panel has room for above the heart
constexpr float ICON_ROOM = 560;  // design units a row of icons may span
constexpr float BAR_WIDTH = 385;
constexpr float BAR_INSET = 5;        // the fill's margin inside the track, each end
constexpr float SCORE_SCALE = 1.75f;  // the score's size once it has grown in
constexpr float TEXT_ROOM = 0.75f;    // part of the panel's width the score and the best score may take

// format must hold exactly one int conversion. The text is cut at 31 characters; the longest use
// here, "BEST : " with an eleven-character int, needs 18.
std::string number(const char* format, int v) {
    char text[32];
    std::snprintf(text, sizeof text, format, v);
    return text;
}

// The closure keeps its own copy of onActivate, so callers may pass a temporary lambda.
MyButton* panelButton(const std::string& file, const std::function<void()>& onActivate) {
    return MyButton::create(
        play::sprite(file), play::sprite(file), [onActivate](engine::Ref*) { onActivate(); }, nullptr,
        nullptr, 1.0f, false);
}

}  // namespace

// Up to ten icons keep the default layout. 11 icons give 6 per row, 480 units wide, still at full
// size. 15 give 8 per row, which would span 640, so the step shrinks to 70 and the scale to 0.875.
GameOverPanel::IconLayout GameOverPanel::iconLayout(int icons) {
    IconLayout layout;
    if (icons <= ICONS_PER_ROW * ICON_ROWS) return layout;
    // Wider rows rather than a third one, drawn smaller once they pass the room.
    layout.perRow = (icons + ICON_ROWS - 1) / ICON_ROWS;
    const float span = float(layout.perRow) * ICON_STEP;
    if (span > ICON_ROOM) {
        layout.step = ICON_ROOM / float(layout.perRow);
        layout.scale = layout.step / ICON_STEP;
    }
    return layout;
}

namespace {

// The icons of the goals reached, hidden until the panel is in; their number.
int addGoalIcons(engine::Sprite* panel, int score, std::vector<engine::Node*>& goalIcons) {
    const float pw = panel->getContentSize().width, ph = panel->getContentSize().height;
    std::vector<const TargetItem*> reached;
    // Starts at 1 to pass over goal 0 and stops at the first goal above the score, so bagTarget
    // must be sorted by rising score. An empty table gives no icons.
    for (std::size_t i = 1; i < TargetItem::bagTarget.size() && TargetItem::bagTarget[i]->score <= score;
         ++i) {
        reached.push_back(TargetItem::bagTarget[i]);
    }
    const int n = int(reached.size());
    const GameOverPanel::IconLayout icons = GameOverPanel::iconLayout(n);
    for (int j = 0; j < n; ++j) {
        engine::Sprite* frame = play::sprite("textures/nextGoal/board_item.png");
        engine::Sprite* picture = play::sprite("textures/" + reached[std::size_t(j)]->itemImage);
        picture->setPosition(Vec2(frame->getContentSize()) / 2);
        frame->addChild(picture);
        const int row = j / icons.perRow, col = j % icons.perRow;
        // A part-filled last row is centred by its own count. With 7 icons, 5 per row and a step
        // of 80, the second row has k = 2 and its icons sit 40 units left and right of the middle.
        const int k = std::min(icons.perRow, n - row * icons.perRow);  // icons in this row, centred
        const float x = pw / 2 + (col - k / 2.0f + 0.5f) * icons.step;
        // A single row sits at 0.32 of the height. Two rows start a little higher and lie 100
        // units apart.
        const float y = n <= ICONS_PER_ROW ? 0.32f * ph : 0.35f * ph - float(row) * 100;
        frame->setPosition(x, y);
        // slideIn reads this scale back as the icon's resting size.
        frame->setScale(icons.scale);
        frame->setVisible(false);
        panel->addChild(frame, 3);
        goalIcons.push_back(frame);
    }

    return n;
}

void addProgressBar(engine::Sprite* panel, int n) {
    const float pw = panel->getContentSize().width, ph = panel->getContentSize().height;
    engine::Scale9Sprite* track =
        engine::Scale9Sprite::create("textures/gameOver/scroll_goal1.png", engine::Rect(23, 0, 23, 32));
    if (track) {
        // The score line is at 0.6 of the height, the best score 120 below it and the bar 70 below
        // that, but never above 560. A panel 1200 high puts the bar at 530; from 1250 on it stays
        // at 560.
        track->setContentSize(BAR_WIDTH, 32);
        // Clear of the best-score line under the score.
        track->setPosition(pw / 2, std::min(560.0f, 0.6f * ph - 120 - 70));
        panel->addChild(track, 2);
        engine::Scale9Sprite* fill =
            engine::Scale9Sprite::create("textures/gameOver/scroll_goal2.png", engine::Rect(20, 0, 20, 23));
        if (fill) {
            // Goal 0 is reached with the first point and never counts: the
            // bar is full at the last goal.
            const int goals = std::max(0, int(TargetItem::bagTarget.size()) - 1);
            const float room = BAR_WIDTH - 2 * BAR_INSET;
            // The usable room is 375 units, so 3 of 15 goals fill 75. The test for zero goals
            // avoids a division by zero, and with no goal reached the fill is hidden altogether.
            fill->setContentSize(goals > 0 ? float(std::min(n, goals)) * room / float(goals) : 0, 23);
            fill->setAnchorPoint(Vec2(0, 0.5f));
            fill->setPosition(BAR_INSET, 16);
            fill->setVisible(n > 0);
            track->addChild(fill);
        }
    }
}

// The score (made hidden and small: the entrance grows it to SCORE_SCALE ×
// the fit it returns) with its light, and the best score, stored when beaten.
float addScoreLines(engine::Sprite* panel, int score, engine::Label*& scoreText) {
    const float pw = panel->getContentSize().width, ph = panel->getContentSize().height;
    const Vec2 scoreAt(pw / 2, 0.6f * ph);
    engine::Sprite* light = play::sprite("textures/light.png");
    light->setPosition(scoreAt);
    if (!GameConfig::REDUCED_MOTION)
        light->runAction(engine::RepeatForever::create(engine::RotateBy::create(3, 360)));
    panel->addChild(light, 1);
    scoreText = play::label(number("%d", score), play::FONT_ROUND, 80, engine::Color4B::YELLOW,
                            {182, 104, 104, 255}, 8);
    scoreText->setPosition(scoreAt);
    scoreText->setVisible(false);
    // A long score grows to the panel's room instead of past its sides.
    const float grownWidth = SCORE_SCALE * scoreText->getContentSize().width;
    // Works from the width the label will have at rest. On a panel 800 wide the room is 600; a
    // label 400 wide would grow to 700, so fit is about 0.857 and the final scale about 1.5.
    // Shorter scores keep fit 1.
    const float fit = grownWidth > TEXT_ROOM * pw && grownWidth > 0 ? TEXT_ROOM * pw / grownWidth : 1.0f;
    // The starting scale of 50 times fit is far above the resting one, so the entrance in slideIn
    // brings the number down to SCORE_SCALE times fit while it fades in from opacity 0.
    scoreText->setScale(50 * fit);
    scoreText->setOpacity(0);
    panel->addChild(scoreText, 4);

    // Best score: a new best is stored at once.
    GameConfig::best = engine::UserStore::getInstance().getIntegerForKey(Name::BEST, 0);
    // An equal score writes nothing. The label below is made after this step, so a new record
    // already shows as the best score.
    if (GameConfig::best < score) {
        GameConfig::best = score;
        engine::UserStore::getInstance().setIntegerForKey(Name::BEST, score);
    }
    engine::Label* bestText =
        play::label(number("BEST : %d", GameConfig::best), play::FONT_ROUND, 50, {0, 155, 224, 255});
    bestText->setPosition(scoreAt - Vec2(0, 120));
    play::fitWidth(bestText, TEXT_ROOM * pw);
    panel->addChild(bestText, 4);
    return fit;
}

}  // namespace

// The board comes first because buttons, icons, bar, score and heart are all its children. slideIn
// must come last: it copies goalIcons_ and uses the score label and heartAnim_. The layer must
// outlive the panel's use of it, as layer_ is a plain pointer.
GameOverPanel::GameOverPanel(engine::Node* layer, int score, Hooks hooks)
    : layer_(layer), hooks_(std::move(hooks)) {
    const engine::Size size = layer_->getContentSize();
    const float W = size.width, H = size.height;

    // Starts with alpha 0 and fades to 178 of 255, about 70 percent, in 0.3 s. Its order of 60
    // puts it just under the board at 61.
    veil_ = engine::LayerColor::create(engine::Color4B(255, 107, 138, 0), W, H);
    fitVeil();
    veil_->runAction(engine::FadeTo::create(0.3f, 178));
    layer_->addChild(veil_, 60);

    board_ = play::sprite("textures/gameOver/board.png");
    // Half a layer width to the left of the layer's edge; slideIn later changes only x, so the
    // height set here is final.
    board_->setPosition(-W / 2, H / 2 + 150);
    layer_->addChild(board_, 61);

    buildButtons();

    // Goals reached (goal 0 never shows), and the bar of their progress.
    const int n = addGoalIcons(board_, score, goalIcons_);
    addProgressBar(board_, n);

    engine::Label* scoreText = nullptr;
    const float fit = addScoreLines(board_, score, scoreText);

    buildHeart();
    slideIn(scoreText, fit);
}

GameOverPanel::~GameOverPanel() {
    // The skeleton belongs to the node tree and can finish its animation after the panel is gone.
    // Its listener captured this, so it is removed here.
    if (heartAnim_) heartAnim_->setCompleteListener(nullptr);
}

// Makes up for a vertical scale on the layer, so the veil still covers the full height. With
// height 1000 and scale 0.8 the veil is 1250 high and starts at -125, which keeps it centred on
// 500. A scale of zero or less counts as 1. Run it again whenever the layer's scale or size
// changes.
void GameOverPanel::fitVeil() {
    if (!veil_) return;
    const engine::Size size = layer_->getContentSize();
    const float s = layer_->getScaleY() > 0 ? layer_->getScaleY() : 1.0f;
    veil_->setContentSize(engine::Size(size.width, size.height / s));
    veil_->setPosition(0, size.height / 2 - size.height / (2 * s));
}

// A null node is never the veil, even while veil_ itself is null.
bool GameOverPanel::isVeil(const engine::Node* node) const { return node && node == veil_; }

void GameOverPanel::buildButtons() {
    const float pw = board_->getContentSize().width, ph = board_->getContentSize().height;
    MyButton* replay = panelButton("textures/gameOver/button_play.png", [this] { tapReplay(); });
    MyButton* menu = panelButton("textures/gameOver/button_menu.png", [this] {
        if (hooks_.mainMenu) hooks_.mainMenu();
    });
    MyButton* invite = panelButton("textures/gameOver/Invite_gameover.png", [this] {
        // Checked before the ads are touched, so a tap with no panel to open changes nothing.
        if (!SceneFlow::hasInvitePanel()) return;
        AdsManager::showAds(false);
        SceneFlow::openInvitePanel(layer_);
    });
    MyButton* leaderboard =
        panelButton("textures/gameOver/button_leaderboard.png", [] { GameSharing::ShowLeaderboards(0); });
    replay->resetInnerFollowAnchor();
    menu->resetInnerFollowAnchor();

    const bool adsVisible = engine::UserStore::getInstance().getBoolForKey(Name::ADS_VISIBLE, true);
    // With ads visible the replay button moves 130 units left of the middle. Menu and leaderboard
    // are placed from its position, so the three shift together: on a board 700 wide replay sits
    // at 220 instead of 350.
    const float replayX = adsVisible ? pw / 2 - 130 : pw / 2;
    const float gap = adsVisible ? 40 : 50;
    replay->setPosition(replayX, 50 - replay->getContentSize().height);
    menu->setPosition(replay->getPositionX() - gap - menu->getContentSize().width, replay->getPositionY());
    leaderboard->setPosition(replay->getPositionX() + gap + leaderboard->getContentSize().width,
                             replay->getPositionY());
    invite->setPosition(pw / 2 + invite->getContentSize().width / 2, 0.1f * ph - 10);
    TrackingMenu* buttons = TrackingMenu::create(replay, menu, invite, leaderboard);
    // Origin and size match the board, so the button positions above can be read as board
    // coordinates.
    buttons->setPosition(0, 0);
    buttons->setContentSize(board_->getContentSize());
    buttons->acceptAnyTouch = false;
    board_->addChild(buttons, 5);
    replay_ = replay;
    menu_ = menu;
    leaderboard_ = leaderboard;
    invite_ = invite;
}

void GameOverPanel::tapReplay() {
    // With no life left the call is made for its side effect and its result is ignored. The early
    // return also keeps a refused tap from being reported as a replay.
    if (GameConfig::CURRENT_LIFE < 1) {
        LivesClock::hasLifeToStart();  // stores 0
        if (hooks_.noLife) hooks_.noLife();
        return;
    }
    if (hooks_.replay) hooks_.replay();
    GoogleAnalyticsManager::sendEvent(AnalyticsEvent::USER_CATEGORY, AnalyticsEvent::USER_ACTION_PLAY,
                                      AnalyticsEvent::USER_LABEL_REPLAY, 1);
}

// Lives: the heart plays once, then the resting heart shows the count.
void GameOverPanel::buildHeart() {
    const float pw = board_->getContentSize().width, ph = board_->getContentSize().height;
    // Both hearts and the count share this point, so heartDone can swap them without a visible
    // jump. Until then the resting heart and the count stay hidden.
    const Vec2 heartAt(pw / 2 - 150, 0.1f * ph);
    heartAnim_ = play::skeleton("Heart");
    heartAnim_->setTimeScale(1);
    heartAnim_->setPosition(heartAt);
    board_->addChild(heartAnim_, 4);
    heartIdle_ = play::skeleton("Heart");
    heartIdle_->setPosition(heartAt);
    heartIdle_->setVisible(false);
    board_->addChild(heartIdle_, 4);
    // The skeletons are centred on their origin: the count sits on the heart.
    heartLabel_ = play::label(number("%d", GameConfig::CURRENT_LIFE), play::FONT_ROUND, 50,
                              engine::Color4B::YELLOW, {182, 104, 104, 255}, 8);
    heartLabel_->setPosition(heartAt);
    heartLabel_->setVisible(false);
    board_->addChild(heartLabel_, 5);
    // Set before slideIn starts the animation, so its end cannot be missed.
    heartAnim_->setCompleteListener([this](engine::TrackEntry*) { heartDone(); });
    // The count is refreshed on each tick because lives can change while the panel is open. The
    // closure holds the label, not the panel, so it does not need the panel object.
    layer_->schedule(
        [label = heartLabel_](float) { label->setString(number("%d", GameConfig::CURRENT_LIFE)); }, "hearLb");
}

// Reached from the animation's end, or straight from slideIn when the animation cannot start. It
// only sets visibility, so a second call changes nothing.
void GameOverPanel::heartDone() {
    heartAnim_->setVisible(false);
    heartIdle_->setVisible(true);
    heartLabel_->setVisible(true);
}

// Slide in, then the score and the icons; the heart plays after 1 s.
void GameOverPanel::slideIn(engine::Label* scoreText, float fit) {
    const float W = layer_->getContentSize().width;
    // The board slides for 0.5 s, the score waits 0.3 s and settles in another 0.5 s, so the icons
    // appear about 1.3 s after the start. The callbacks copy the icon list and hold node pointers,
    // so this sequence does not reach back into the panel.
    board_->runAction(engine::Sequence::create(
        engine::EaseBackOut::create(engine::MoveTo::create(0.5f, Vec2(W / 2, board_->getPositionY()))),
        engine::CallFunc::create([icons = goalIcons_, scoreText, fit] {
            scoreText->setVisible(true);
            scoreText->runAction(engine::Sequence::create(
                engine::DelayTime::create(0.3f),
                engine::Spawn::create(
                    engine::FadeIn::create(0.5f),
                    engine::EaseBounceOut::create(engine::ScaleTo::create(0.5f, SCORE_SCALE * fit))),
                engine::CallFunc::create([icons] {
                    for (std::size_t j = 0; j < icons.size(); ++j) {
                        engine::Node* icon = icons[j];
                        // Icons in wide rows are already drawn smaller, so the pulse is relative:
                        // a scale of 0.875 rises to about 1.31 and returns. All icons appear
                        // together, but each pulse starts 0.1 s after the one before, the first
                        // 3.5 s after they appear.
                        const float rest = icon->getScale();
                        icon->setVisible(true);
                        icon->runAction(engine::Sequence::create(
                            engine::DelayTime::create(3.5f + 0.1f * float(j)),
                            engine::ScaleTo::create(0.2f, 1.5f * rest), engine::ScaleTo::create(0.2f, rest)));
                    }
                })));
        })));
    heartAnim_->runAction(
        engine::Sequence::create(engine::DelayTime::create(1), engine::CallFunc::create([this] {
                                     // Played without looping, so its end means the heart is done.
                                     // If the animation cannot be started no end would be
                                     // reported, and the direct call keeps the life count from
                                     // staying hidden.
                                     if (!heartAnim_->setAnimation(0, "animation", false)) heartDone();
                                 })));
}

// Lists the fixed pictures used by the panel, so one added above belongs here too. The goals' own
// pictures are not included, since their names come from TargetItem.
std::vector<std::string> GameOverPanel::pictures() {
    return {"textures/gameOver/board.png",           "textures/gameOver/scroll_goal1.png",
            "textures/gameOver/scroll_goal2.png",    "textures/light.png",
            "textures/gameOver/button_play.png",     "textures/gameOver/button_menu.png",
            "textures/gameOver/Invite_gameover.png", "textures/gameOver/button_leaderboard.png",
            "textures/nextGoal/board_item.png"};
}

// The light is the one picture the panel rotates; it also appears in pictures().
std::vector<std::string> GameOverPanel::turnedPictures() {
    if (GameConfig::REDUCED_MOTION) return {};  // the light then stands still
    return {"textures/light.png"};
}
