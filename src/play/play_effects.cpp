// Play effects: score popups and the score pulse, the hard-drop wobble, the
// rows counter, the lock doors, the spring, the rising-row markers, the
// mascot's dance and the board-cleared bonus life.

#include "play/play_effects.h"

#include <cstdio>
#include <cstdlib>

#include "audio/audio_manager.h"
#include "board_view/block_board.h"
#include "engine/actions/actions.h"
#include "engine/input/game_controllers.h"
#include "engine/render/sprite.h"
#include "engine/skeleton/skeleton_animation.h"
#include "engine/text/label.h"
#include "model/game_config.h"
#include "play/play_hud.h"
#include "play/play_nodes.h"
#include "progress/lives_clock.h"
#include "widgets/toast.h"

using engine::Vec2;

namespace {

const char* const PARTICLE_SPARKLE = "particle/particle_4.plist";
const char* const PARTICLE_HOLD_ROW = "particle/particle_holdRow.plist";

// The format must take exactly one int. The buffer has room for a sign, ten digits and the
// terminator, and snprintf cuts longer text instead of overrunning.
std::string number(const char* format, int v) {
    char text[24];
    std::snprintf(text, sizeof text, format, v);
    return text;
}

// Offset of a wobbling cell: nearer cells move more; zero distance, zero offset.
int wobble(int reach, int distance) { return distance == 0 ? 0 : reach / distance; }

// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3. A whole number comes back unchanged,
// since -2 becomes -2.5 and the cast cuts it to -2.
int roundAway(float v) { return static_cast<int>(v < 0 ? v - 0.5f : v + 0.5f); }

}  // namespace

// ---------------------------------------------------------------- set-up

PlayEffects::PlayEffects(engine::Node* layer) : layer_(layer) {}

// The complete listeners capture this, so they are taken off before the object goes. The skeletons
// must still be alive here; a null one is skipped.
PlayEffects::~PlayEffects() {
    for (engine::SkeletonAnimation* banner : {comboAnim_, quickAnim_})
        if (banner) banner->setCompleteListener(nullptr);
}

// Builds from the bottom up, as the parts are placed relative to the base and the last coil. The
// order in springParts_ matters: springUp moves a part further the later it stands in the list.
void PlayEffects::buildUnderBoard(float bx, float boardBottom) {
    // The spring under the board: a base, three coils and a top.
    engine::Sprite* base = play::sprite("textures/new ui/loxo3.png");
    base->setPosition(bx, base->getContentSize().height / 2 - 130);
    layer_->addChild(base);
    springParts_.push_back(base);
    engine::Node* lastCoil = nullptr;
    for (int i = 0; i < 3; ++i) {
        engine::Sprite* coil = play::sprite("textures/new ui/loxo2.png");
        const float ch = coil->getContentSize().height;
        // The step is the coil's height plus 10, so coils 40 high stand 50 apart and leave a gap
        // of 10.
        coil->setPosition(bx, base->getPositionY() + base->getContentSize().height / 2 + 50 + i * (ch + 10));
        layer_->addChild(coil);
        springParts_.push_back(coil);
        lastCoil = coil;
    }
    engine::Sprite* top = play::sprite("textures/new ui/loxo1_2.png");
    top->setPosition(bx, lastCoil->getPositionY() + lastCoil->getContentSize().height + 50);
    layer_->addChild(top);
    springParts_.push_back(top);

    doorLeft_ = play::sprite("textures/new ui/canh1.png");
    doorLeft_->setAnchorPoint(engine::Vec2::ANCHOR_BOTTOM_LEFT);
    const engine::Size dl = doorLeft_->getContentSize();
    // The closed place: with the anchor at the bottom left, the door's top edge lies 3 below the
    // board. The x values of both doors must agree with leftClosed and rightClosed in doorPlaces,
    // or the doors would come back from their first opening to another spot.
    doorLeft_->setPosition(bx - 2 * dl.width / 3 - 20, boardBottom - dl.height - 3);
    layer_->addChild(doorLeft_);
    doorRight_ = play::sprite("textures/new ui/canh2.png");
    doorRight_->setAnchorPoint(engine::Vec2::ANCHOR_BOTTOM_LEFT);
    doorRight_->setPosition(doorLeft_->getPositionX() + dl.width / 2, doorLeft_->getPositionY());
    layer_->addChild(doorRight_);
}

void PlayEffects::buildLock(const engine::Sprite* stopSign) {
    const engine::Size ss = stopSign->getContentSize();
    lockIcon_ = play::sprite("textures/new ui/lock.png");
    // Lines up the left edges of lock and sign: half the sign's width to the left, then half the
    // lock's width back.
    lockIcon_->setPosition(stopSign->getPositionX() - ss.width / 2 + lockIcon_->getContentSize().width / 2,
                           stopSign->getPositionY());
    layer_->addChild(lockIcon_);
    notice_ = play::sprite("textures/new ui/notice.png");
    notice_->setVisible(false);
    notice_->setPosition(stopSign->getPositionX() / 2,
                         stopSign->getPositionY() + ss.height + 2 * notice_->getContentSize().height);
    layer_->addChild(notice_, 10);
}

// The layer takes the board's anchor, size and position, so a point in board coordinates falls on
// the same spot in both. The values are copied once, at this call.
void PlayEffects::buildEffectLayer(BlockBoard* board) {
    effectLayer_ = engine::Node::create();
    effectLayer_->setAnchorPoint(board->getAnchorPoint());
    effectLayer_->setContentSize(board->getContentSize());
    effectLayer_->setPosition(board->getPosition());
    layer_->addChild(effectLayer_, 20);
    board->setEffectLayer(effectLayer_);
}

void PlayEffects::buildBanners() {
    popup_ = play::sprite("textures/popup.png");
    popup_->setVisible(false);
    popup_->setScale(1, 0);
    layer_->addChild(popup_);

    // Combo and quick drop have a skeleton each, from the same data, so both banners can run at
    // once with their own animation, label and listener.
    comboAnim_ = play::skeleton("Combo_Quick");
    comboAnim_->setTimeScale(1);
    comboAnim_->setVisible(false);
    layer_->addChild(comboAnim_, 25);
    quickAnim_ = play::skeleton("Combo_Quick");
    quickAnim_->setTimeScale(1);
    quickAnim_->setVisible(false);
    layer_->addChild(quickAnim_, 25);
}

// Must run before the effects that read the board or the HUD, such as scorePulse, lockOpen or
// springUp's neighbours for the markers; they use these pointers without a null check.
void PlayEffects::attach(BlockBoard* board, const PlayHud* hud) {
    board_ = board;
    hud_ = hud;
}

// ---------------------------------------------------------------- score

void PlayEffects::effectAddScore(int points, const Vec2& position, TypeScore kind) {
    switch (kind) {
        case SCORE_NORMAL: {
            // The flight ends at the score label's position as it is now, taken over as a layer
            // coordinate. The pulse waits for the arrival, and RemoveSelf stands last because it
            // takes the label off the layer.
            engine::Label* popupLabel =
                play::label(number("%d", points), play::FONT_BLOCKY, 40, engine::Color4B::GREEN);
            popupLabel->setAnchorPoint(engine::Vec2::ANCHOR_BOTTOM_LEFT);
            popupLabel->setPosition(position);
            layer_->addChild(popupLabel, 26);
            popupLabel->runAction(engine::Sequence::create(
                engine::EaseIn::create(engine::MoveTo::create(0.5f, hud_->scoreLabel()->getPosition()), 2),
                engine::CallFunc::create([this, points] { scorePulse(points); }),
                engine::RemoveSelf::create()));
            break;
        }
        // The two banners take just the height from position; showBanner centres them across the
        // layer.
        case SCORE_COMBO:
            AudioManager::getInstance()->playSound(SoundName::COMBO, false);
            showBanner(comboAnim_, "animation_combo", points, 50, {255, 102, 0, 255}, 8, position.y);
            break;
        case SCORE_QUICK:
            showBanner(quickAnim_, "animation_quick", points, 60, {0, 171, 64, 255}, 10, position.y);
            break;
        default:
            break;
    }
}

// The banner loops until its first completed loop ends the popup. A second
// popup within that loop replaces the listener, so only its label goes.
void PlayEffects::showBanner(engine::SkeletonAnimation* anim, const std::string& animation, int points,
                             float fontSize, const engine::Color4B& outline, int outlineWidth, float y) {
    anim->setPosition(layer_->getContentSize().width / 2, y);
    anim->setVisible(true);
    anim->setAnimation(0, animation, true);
    engine::Label* plus = play::label(number("+%d", points), play::FONT_ROUND, fontSize,
                                      engine::Color4B::WHITE, outline, outlineWidth);
    // The skeleton is centred on its origin: the label sits on the banner's upper right corner.
    plus->setPosition(Vec2(anim->getContentSize()) / 2 - Vec2(20, 10));
    anim->addChild(plus);
    // Belongs to this one popup and is shared by any copies of the listener, so a copy sees that
    // the popup has already ended.
    auto done = std::make_shared<bool>(false);
    anim->setCompleteListener([this, anim, plus, done](engine::TrackEntry*) {
        // The animation loops until its track is cleared a frame later, so another loop may
        // complete first. By then plus has been removed and must not be touched again.
        if (*done) return;
        *done = true;
        plus->removeFromParent();
        // The banner disappears now, while its track is cleared later. The job's key ends in 1 for
        // the combo banner and 0 for the other, so both can be waiting at once.
        anim->setVisible(false);
        // The loop stops on the next frame, outside the animation's own update.
        layer_->scheduleOnce([anim](float) { anim->clearTrack(0); }, 0,
                             "bannerStop" + std::to_string(anim == comboAnim_));
    });
}

void PlayEffects::scorePulse(int points) {
    hud_->scoreLabel()->setColor(engine::Color3B::RED);
    // The label's own text colour is yellow; the tint returns to neutral.
    hud_->scoreLabel()->runAction(engine::Sequence::create(
        engine::MoveBy::create(0.1f, Vec2(20, 20)), engine::MoveBy::create(0.1f, Vec2(-20, -20)),
        engine::TintTo::create(0, engine::Color3B::WHITE)));
    // The sparkle starts at 40 points exactly: an award of 39 gets just the pulse.
    if (points >= 40) {
        play::burst(
            layer_, PARTICLE_SPARKLE,
            hud_->scoreLabel()->getPosition() + Vec2(hud_->scoreLabel()->getContentSize().width / 2, 0));
    }
}

// ---------------------------------------------------------------- hard-drop wobble

void PlayEffects::effQuickDown(int col, int row) {
    if (GameConfig::REDUCED_MOTION) return;  // the cells keep still
    for (int r = 0; r < board_->rows; ++r) {
        for (int k = 0; k < board_->cols; ++k) {
            engine::Sprite* cell = board_->cellSprite(r, k);
            if (!cell) continue;
            // Signed distances from the landing cell. Their sign carries through the division in
            // wobble, so cells on opposite sides are pushed in opposite directions, away from the
            // landing.
            const int dr = roundAway(float(r - row)), dk = roundAway(float(k - col));
            // A cell 3 columns right and 2 rows up gets first (7 / 3, 15 / 2) = (2, 7) and second
            // (5 / 3, 10 / 2) = (1, 5). The division drops fractions, so 8 or more columns away
            // there is no sideways move.
            const Vec2 first(float(wobble(7, dk)), float(wobble(15, dr)));
            const Vec2 second(float(wobble(5, dk)), float(wobble(10, dr)));
            // True for the landing cell itself and for cells too far away on both axes; they get
            // no action.
            if (first == Vec2() && second == Vec2()) continue;
            // The steps are absolute moves around this place, and the last one returns to it after
            // 0.4 seconds. With relative moves, a rounding or easing error could stay behind in
            // the grid.
            const Vec2 p = cell->getPosition();
            auto step = [](const Vec2& to) {
                return engine::EaseElasticOut::create(engine::MoveTo::create(0.1f, to), 1.0f);
            };
            cell->runAction(engine::Sequence::create(step(p + first), step(p), step(p + second), step(p)));
        }
    }
}

// ---------------------------------------------------------------- rows counter

void PlayEffects::effectAddRow(int rows, const Vec2& position) {
    // A four-row clear shakes a game controller that can.
    if (rows >= 4) engine::rumbleGameControllers(RUMBLE_STRENGTH, RUMBLE_MS);
    engine::Label* counter = play::label(number("%d", rows), play::FONT_BLOCKY, 60, engine::Color4B::GREEN,
                                         engine::Color4B::BLACK, 8);
    counter->setAnchorPoint(engine::Vec2::ANCHOR_BOTTOM_LEFT);
    counter->setPosition(position);
    layer_->addChild(counter, 26);
    // The counter swells, shrinks and flies to the stop sign, and the rise counter reacts on its
    // arrival. The target is passed as a function, so the move can ask for the sign's place
    // instead of getting a fixed point.
    counter->runAction(engine::Sequence::create(
        engine::ScaleTo::create(0.2f, 2), engine::ScaleTo::create(0.1f, 1),
        play::MoveToward::create(0.5f, [this] { return hud_->stopSign()->getPosition(); }),
        engine::CallFunc::create([this] {
            hud_->riseCounterLabel()->setColor(engine::Color3B::WHITE);
            hud_->riseCounterLabel()->enableOutline({80, 38, 53, 255}, 8);
            // The scales are absolute and finish at 1, so pulses in quick succession don't add up
            // to a larger label.
            hud_->riseCounterLabel()->runAction(
                engine::Sequence::create(engine::ScaleTo::create(0.1f, 2), engine::ScaleTo::create(0.1f, 1),
                                         engine::TintTo::create(0, engine::Color3B::WHITE)));
            play::burst(layer_, PARTICLE_HOLD_ROW, hud_->stopSign()->getPosition());
        }),
        engine::RemoveSelf::create()));
}

// ---------------------------------------------------------------- lock doors

namespace {
// Holds x values only; the doors slide sideways and keep their own height.
struct DoorPlaces {
    float leftClosed, rightClosed, leftOpen, rightOpen;
};
}  // namespace

// Worked out anew for each slide, so it follows the board's present place and size. With bx 400,
// bw 600 and dw 300, the closed doors stand at 180 and 330, the open ones at -200 and 700. Since x
// is a door's left edge, the open left door ends at 100, the board's left edge, and the right one
// starts at its right edge.
static DoorPlaces doorPlaces(const BlockBoard* board, const engine::Sprite* doorLeft) {
    const float bx = board->getPositionX(), bw = board->getContentSize().width;
    const float dw = doorLeft->getContentSize().width;
    return {bx - 2 * dw / 3 - 20, bx - dw / 6 - 20, bx - bw / 2 - dw, bx + bw / 2};
}

// Three flags describe the doors: doorsOpening_ holds from the accepted request until the left
// door has arrived, doorsMoving_ covers a closing slide or an opening with the hint, and
// doorsOpen_ is the settled result. A request in any of these states is ignored.
void PlayEffects::lockOpen() {
    if (!doorLeft_->isVisible() || !doorRight_->isVisible() || doorsOpen_ || doorsMoving_ || doorsOpening_)
        return;
    // Set before the hint's delay, not when the slide starts: meanwhile a second request is turned
    // away and lockClose puts its work off.
    doorsOpening_ = true;
    if (GameConfig::IS_FIRST && !lockHintShown_) {
        lockHintShown_ = true;
        // The turns add up to zero (-45 + 90 - 45), so the lock ends upright. One round takes 0.6
        // seconds and two take 1.2, as long as the pulse below.
        auto wiggle = [] {
            return engine::Sequence::create(
                engine::EaseElasticOut::create(engine::RotateBy::create(0.2f, -45)),
                engine::EaseElasticOut::create(engine::RotateBy::create(0.2f, 90)),
                engine::EaseElasticOut::create(engine::RotateBy::create(0.2f, -45)));
        };
        // Reduced motion: no wiggle or pulse, but the doors open at the same moment.
        if (!GameConfig::REDUCED_MOTION) lockIcon_->runAction(engine::Repeat::create(wiggle(), 2));
        // Three pulses of 0.4 seconds last 1.2, the same as the plain delay, which keeps the
        // opening time equal in both modes.
        engine::FiniteTimeAction* pulse =
            GameConfig::REDUCED_MOTION
                ? static_cast<engine::FiniteTimeAction*>(engine::DelayTime::create(1.2f))
                : engine::Repeat::create(engine::Sequence::create(engine::ScaleTo::create(0.2f, 1.5f),
                                                                  engine::ScaleTo::create(0.2f, 1)),
                                         3);
        // The doors open from this sequence, 2.2 seconds after the request. Stopping the label's
        // actions before then would leave doorsOpening_ set, and later calls to lockOpen and
        // lockClose would wait for an end that doesn't come.
        hud_->riseCounterLabel()->runAction(engine::Sequence::create(
            pulse, engine::DelayTime::create(1), engine::CallFunc::create([this] { openDoors(true); })));
        return;
    }
    openDoors(false);
}

void PlayEffects::openDoors(bool withHint) {
    const DoorPlaces places = doorPlaces(board_, doorLeft_);
    // Without the hint doorsMoving_ stays unset, but doorsOpening_ is set in both cases and is
    // enough to hold off lockOpen and lockClose during the slide.
    if (withHint) doorsMoving_ = true;
    // The left door carries the callback that settles the state for both; the right door runs for
    // the same 0.3 seconds. Change the two durations together.
    doorLeft_->runAction(engine::Sequence::create(
        engine::EaseBackIn::create(
            engine::MoveTo::create(0.3f, Vec2(places.leftOpen, doorLeft_->getPositionY()))),
        engine::CallFunc::create([this, withHint] {
            hud_->riseCounterLabel()->setVisible(false);
            hud_->stopSign()->setVisible(false);
            lockIcon_->setVisible(false);
            doorsOpen_ = true;
            doorsMoving_ = false;
            doorsOpening_ = false;
            // The message belongs to a hinted opening in the first game before any rise; later
            // openings skip it.
            if (withHint && GameConfig::IS_FIRST && board_->risesDone == 0) {
                const engine::Size size = layer_->getContentSize();
                Toast::getInstance()->toast(
                    "Jelly UP !", layer_->convertToWorldSpace(Vec2(size.width / 2, size.height / 2)),
                    engine::Size(600, 100));
                notice_->setVisible(true);
                // Both versions keep the notice up for 2.1 seconds before Hide. The turns cancel
                // out (30 - 60 + 30), while the scale stays at 2.
                notice_->runAction(engine::Sequence::create(
                    GameConfig::REDUCED_MOTION
                        ? static_cast<engine::FiniteTimeAction*>(engine::DelayTime::create(2.1f))
                        : engine::Spawn::create(engine::Sequence::create(engine::RotateBy::create(0.7f, 30),
                                                                         engine::RotateBy::create(0.7f, -60),
                                                                         engine::RotateBy::create(0.7f, 30)),
                                                engine::Sequence::create(engine::ScaleTo::create(0.7f, 2),
                                                                         engine::ScaleTo::create(0.7f, 1.5f),
                                                                         engine::ScaleTo::create(0.7f, 2))),
                    engine::Hide::create()));
            }
            // Rows cleared while the doors were opening close them again now.
            if (closePending_) {
                // The flags above must be settled first: with doorsOpening_ still set, lockClose
                // would just put the request off again. The pending mark is cleared beforehand so
                // that one request closes the doors once.
                closePending_ = false;
                lockClose();
            }
        })));
    doorRight_->runAction(engine::EaseBackIn::create(
        engine::MoveTo::create(0.3f, Vec2(places.rightOpen, doorRight_->getPositionY()))));
}

void PlayEffects::lockClose() {
    // A close during an opening is remembered, not dropped, and runs when the doors arrive.
    // Several such requests still make one close.
    if (doorsOpening_) {
        closePending_ = true;
        return;
    }
    if (!doorLeft_->isVisible() || !doorRight_->isVisible() || !doorsOpen_ || doorsMoving_) return;
    doorsMoving_ = true;
    const DoorPlaces places = doorPlaces(board_, doorLeft_);
    // The smoke comes at 0.1 seconds, while the doors are still swinging into place. The sign,
    // counter and lock return at 0.3, together with the flags, so an opening asked for in between
    // is ignored and not queued.
    doorLeft_->runAction(engine::Spawn::create(
        engine::Sequence::create(
            engine::EaseElasticOut::create(
                engine::MoveTo::create(0.3f, Vec2(places.leftClosed, doorLeft_->getPositionY())), 0.1f),
            engine::CallFunc::create([this] {
                hud_->riseCounterLabel()->setVisible(true);
                hud_->stopSign()->setVisible(true);
                lockIcon_->setVisible(true);
                doorsOpen_ = false;
                doorsMoving_ = false;
            })),
        engine::Sequence::create(engine::DelayTime::create(0.1f),
                                 engine::CallFunc::create([this] { board_->effSmoke(); }))));
    doorRight_->runAction(engine::EaseElasticOut::create(
        engine::MoveTo::create(0.3f, Vec2(places.rightClosed, doorRight_->getPositionY())), 0.1f));
}

// ---------------------------------------------------------------- spring and markers

float PlayEffects::springUp() {
    // The parts sink by 20 per place in the list: the base by 20, the three coils by 40, 60 and
    // 80, the top by 100. Neighbours thus come 20 closer and the spring looks squeezed, then the
    // opposite move brings each part back.
    for (std::size_t i = 0; i < springParts_.size(); ++i) {
        const float k = float(i + 1);
        springParts_[i]->runAction(engine::Sequence::create(
            engine::EaseBackOut::create(engine::MoveBy::create(0.3f, Vec2(0, -20 * k))),
            engine::DelayTime::create(0.3f),
            engine::EaseElasticOut::create(engine::MoveBy::create(0.1f, Vec2(0, 20 * k)), 0.1f)));
    }
    // The length of the sequence above, 0.3 + 0.3 + 0.1 seconds. Keep the two in step, as the
    // caller gets this as the duration.
    return 0.7f;
}

// Shows the marker of one column; a column without a marker is ignored. A marker already visible
// is left alone, so repeated calls don't restart its entrance.
void PlayEffects::enableRowClone(int col) {
    if (col < 0 || col >= int(hud_->riseMarkers().size())) return;
    engine::Sprite* marker = hud_->riseMarkers()[col];
    if (marker->isVisible()) return;
    const float bx = board_->getPositionX(), by = board_->getPositionY();
    const float bw = board_->getContentSize().width, bh = board_->getContentSize().height;
    // The middle of the column: with the board's left edge at 100 and blocks 60 wide, column 2
    // gives 100 + 2.5 * 60 = 250.
    const float x = bx - bw / 2 + (col + 0.5f) * GameConfig::BLOCK_WIDTH;
    marker->stopAllActions();
    // The marker counts as visible from here on but is transparent until its delay is over, so the
    // check above also covers the waiting time.
    marker->setOpacity(0);
    marker->setPosition(x, by - bh / 2 - 100);
    marker->setVisible(true);
    // The delay grows with the column, so markers switched on together appear from left to right;
    // column 4 waits 0.2 seconds.
    marker->runAction(engine::Sequence::create(
        engine::DelayTime::create(col * 0.05f),
        engine::Spawn::create(
            // Up by 50 as a relative move, so a resize meanwhile keeps the marker on its column.
            engine::EaseBackOut::create(engine::MoveBy::create(0.1f, Vec2(0, 50))),
            engine::FadeIn::create(0.1f))));
}

// The markers leave upwards from wherever they are, even halfway through their entrance, whose
// remaining actions are stopped first. They stay visible until Hide, so enableRowClone skips them
// for that 0.1 seconds.
void PlayEffects::disableRowClone() {
    for (engine::Sprite* marker : hud_->riseMarkers()) {
        if (!marker->isVisible()) continue;
        marker->stopAllActions();
        marker->runAction(engine::Sequence::create(
            engine::EaseBackOut::create(engine::MoveBy::create(0.1f, Vec2(0, 50))), engine::Hide::create()));
    }
}

// ---------------------------------------------------------------- mascot and bonus life

void PlayEffects::jellyEff() {
    // Starts the dance at 0.2, 0.4 and 0.6 seconds. A new start replaces what is on track 0, along
    // with the queued idle loop, so the idle follows after the last dance.
    layer_->runAction(engine::Repeat::create(
        engine::Sequence::create(engine::DelayTime::create(0.2f), engine::CallFunc::create([this] {
                                     hud_->jelly()->setAnimation(0, "dungyen", false);
                                     hud_->jelly()->addAnimation(0, PlayHud::JELLY_IDLE, true);
                                 })),
        3));
}

// The life is granted (and stored) at once; the animation only shows it.
void PlayEffects::addLifeEffect() {
    LivesClock::addBoardClearedLife();
    const engine::Size size = layer_->getContentSize();
    const Vec2 at(size.width / 2, size.height / 2 + 300);

    engine::Sprite* light = play::sprite("textures/light.png");
    light->setScale(0);
    light->setPosition(at);
    layer_->addChild(light, 45);
    engine::Label* title =
        play::label("MAP CLEAR!", play::FONT_HEADLINE, 55, engine::Color4B::WHITE, {0, 171, 64, 255}, 8);
    title->setVisible(false);
    title->setPosition(at + Vec2(0, 100));
    layer_->addChild(title, 46);
    engine::Sprite* lifeHeart = play::sprite("textures/new ui/heart2.png");
    lifeHeart->setScale(0);
    lifeHeart->setPosition(at - Vec2(0, 50));
    layer_->addChild(lifeHeart, 46);

    // The light grows for 0.2 seconds, then reveals the title and turns for one second more. The
    // title removes itself 1.2 seconds after it appears, shortly after the light has gone.
    light->runAction(
        engine::Sequence::create(engine::ScaleTo::create(0.2f, 1.25f), engine::CallFunc::create([title] {
                                     title->setVisible(true);
                                     title->runAction(engine::Sequence::create(
                                         engine::DelayTime::create(1.2f), engine::RemoveSelf::create()));
                                 }),
                                 engine::RotateBy::create(1, 120), engine::RemoveSelf::create()));
    // The heart waits, swells, shrinks and rests for 1.6 seconds in all, then flies for 0.2 to the
    // lives label. The burst asks for the label's position at that moment, not at the start, so it
    // appears where the label then is.
    lifeHeart->runAction(engine::Sequence::create(
        engine::DelayTime::create(0.5f), engine::ScaleTo::create(0.3f, 2), engine::ScaleTo::create(0.3f, 1),
        engine::DelayTime::create(0.5f),
        play::MoveToward::create(0.2f, [this] { return hud_->livesLabel()->getPosition(); }),
        engine::CallFunc::create(
            [this] { play::burst(layer_, PARTICLE_HOLD_ROW, hud_->livesLabel()->getPosition()); }),
        engine::RemoveSelf::create()));
}
