// The next-piece tray and its candy machine, and the unlock presentation.
// Both hold the board: the tray through the board view's spawn hold, the
// unlock through the model's holdNextSpawn / releaseHold.

#include "play/play_tray.h"

#include "audio/audio_manager.h"
#include "board_view/block_board.h"
#include "board_view/block_element.h"
#include "board_view/target.h"
#include "board_view/target_board.h"
#include "board_view/target_item.h"
#include "engine/actions/actions.h"
#include "engine/platform/user_store.h"
#include "engine/render/sprite.h"
#include "engine/skeleton/skeleton_animation.h"
#include "engine/text/label.h"
#include "model/game_config.h"
#include "play/play_effects.h"
#include "play/play_nodes.h"
#include "play/play_screen.h"
#include "progress/name.h"

using engine::Vec2;

namespace {
// The headline's and the item's actions find the light by this tag instead of keeping a pointer to
// it.
constexpr int UNLOCK_LIGHT_TAG = 0x7101;
constexpr int FAST_FROM_PLAYS = 10;     // from this many games on the presentation runs faster
constexpr float TRAY_WINDOW_Y = 0.42f;  // centre of the next frame's window, from its bottom
}  // namespace

// ---------------------------------------------------------------- tray

PlayTray::PlayTray(engine::Node* layer, BlockBoard* board, engine::Sprite* frame, PointMaker* maker,
                   Deal deal)
    : board_(board), frame_(frame), deal_(std::move(deal)) {
    preview_ = BlockElement::create(maker);
    // The deal comes before makeCandy(), so the tray is built from a piece that already has its
    // items.
    if (deal_) deal_(board_->nextPiece());
    preview_->makeCandy(board_->nextPiece(), true);
    // Left set, the flag would make the first routine() deal to and build the same piece a second
    // time.
    board_->nextPiece()->shapeChanged = false;  // the tray is made from this shape now
    // Held from the start; machineDone() lets go after the last mould is filled.
    board_->holdSpawns(true);
    // The preview's own update is stopped; routine(), scheduled on it below, drives the tray
    // instead.
    preview_->unscheduleUpdate();
    layer->addChild(preview_, 4);
    preview_->schedule([this](float) { routine(); }, "nextElement");
    place();
    preview_->trayAppear();
}

// The scheduled routine and the machine's listener both capture this, while their nodes belong to
// the layer. Both are cut here, so the two nodes must still be alive when the tray is destroyed.
PlayTray::~PlayTray() {
    preview_->unschedule("nextElement");
    if (machine_) machine_->setCompleteListener(nullptr);
}

void PlayTray::buildMachine(engine::Node* layer, const std::function<Vec2(const engine::Size&)>& homeFor) {
    machine_ = play::skeleton("Machine");
    machine_->setScale(0.7f);
    machine_->setTimeScale(3);
    // Kept as the rest place: machineDone() sends the machine back here once a tray is full.
    machineHome_ = homeFor(play::skeletonSize(machine_));
    machine_->setPosition(machineHome_);
    machine_->setCompleteListener([this](engine::TrackEntry*) { machineDone(); });
    layer->addChild(machine_, 5);
}

// The moulds are centred in the frame's window (its lower part; the tab with
// the title is on top), whatever the piece's cell offsets.
void PlayTray::place() {
    const engine::Size f = frame_->getContentSize();
    // Finds the box around the piece's cells. The first cell sets all four limits, so a piece
    // whose offsets do not touch 0 is not stretched to include the origin.
    const std::vector<MapPoint>& cells = preview_->points;
    float minX = 0, maxX = 0, minY = 0, maxY = 0;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const float x = cells[i].x, y = cells[i].y;
        if (i == 0 || x < minX) minX = x;
        if (i == 0 || x > maxX) maxX = x;
        if (i == 0 || y < minY) minY = y;
        if (i == 0 || y > maxY) maxY = y;
    }
    // A cell at x covers x to x + 1, hence the + 1. Cells from 0 to 2 have their middle at (0 + 2
    // + 1) / 2 = 1.5 block widths; cells from -1 to 1 have it at 0.5.
    const float midX = (minX + maxX + 1) / 2 * GameConfig::BLOCK_WIDTH;
    const float midY = (minY + maxY + 1) / 2 * GameConfig::BLOCK_HEIGHT;
    // The frame's position is taken as its lower left corner. Subtracting the middle puts the
    // centre of the piece, not its origin, on the window's centre.
    preview_->setPosition(frame_->getPositionX() + f.width / 2 - midX,
                          frame_->getPositionY() + TRAY_WINDOW_Y * f.height - midY);
}

// Runs on the preview's schedule and does two things: rebuilds the tray when the next piece has a
// new shape, then starts at most one candy. The drop ends in machineDone(), after which a later
// run starts the next one.
void PlayTray::routine() {
    BlockElement* next = board_->nextPiece();
    if (next && next->shapeChanged) {
        // The hold comes first because fillNow() does nothing without it, and place() comes after
        // makeCandy() because it measures the new cells.
        board_->holdSpawns(true);
        if (deal_) deal_(next);
        preview_->makeCandy(next, false);
        next->shapeChanged = false;
        place();
        if (fast_) fillNow();
    }
    const std::size_t cells = preview_->points.size();
    // Waits until the machine is built, the tray is up, no candy is dropping and a mould is still
    // to be filled.
    if (!machine_ || !preview_->trayReady || preview_->candyBusy ||
        std::size_t(preview_->candyIndex) >= cells)
        return;
    const MapPoint& q = preview_->points[std::size_t(preview_->candyIndex)];
    const double mh = play::skeletonSize(machine_).height;
    const Vec2 tray = preview_->getPosition();
    // The 0.5 aims at the middle of the mould: for a cell at (1, 0), 1.5 block widths right of and
    // half a block height above the tray's origin. The machine is then raised by half its height
    // less 80.
    machine_->setPosition(static_cast<float>(tray.x + (q.x + 0.5) * GameConfig::BLOCK_WIDTH),
                          static_cast<float>(tray.y + (q.y + 0.5) * GameConfig::BLOCK_HEIGHT + mh / 2 - 80));
    // Set before the animation starts, as machineDone() ignores a call made while no candy is
    // dropping.
    preview_->candyBusy = true;
    // Without its animation the machine drops the candy at once.
    if (!machine_->setAnimation(0, "animation", false)) machineDone();
}

// Switching it on also fills the tray now showing. If a candy is dropping at that moment fillNow()
// leaves the tray alone, and its remaining moulds are filled one at a time.
void PlayTray::setFastPace(bool fast) {
    fast_ = fast;
    if (fast_) fillNow();
}

void PlayTray::fillNow() {
    // Without a hold the tray is already full and the board is free to spawn, so there is nothing
    // to fill. The machine is needed because machineDone() moves it.
    if (!machine_ || !board_->spawnsHeld() || preview_->candyBusy) return;
    preview_->trayUpNow();
    const int cells = int(preview_->points.size());
    // machineDone() lets the board spawn after the last candy.
    for (int i = preview_->candyIndex; i < cells && board_->spawnsHeld(); ++i) {
        preview_->candyBusy = true;
        machineDone();
    }
}

// Ends one drop, whether called by the animation's listener, by routine() when there is no
// animation, or by fillNow(). With 4 cells the drop at index 3 moves the index to 4, which
// finishes the tray.
void PlayTray::machineDone() {
    // Only a drop under way places a candy.
    if (!preview_->candyBusy) return;
    const int cells = int(preview_->points.size());
    // The candy goes in before the index moves on to the next mould.
    if (preview_->candyIndex < cells && !preview_->traySprites.empty()) preview_->fillCandy();
    preview_->candyBusy = false;
    if (preview_->candyIndex < cells) preview_->candyIndex += 1;
    if (preview_->candyIndex >= cells) {
        machine_->setPosition(machineHome_);
        // With trayReady off, routine() does not start filling this same tray again although the
        // index is back at 0.
        preview_->trayReady = false;
        board_->holdSpawns(false);
        preview_->candyIndex = 0;
    }
}

// ---------------------------------------------------------------- unlock

int PlayScreen::reachedGoalIndex() const {
    // The last goal whose score the board has reached. With goals at 0, 500 and 1000, a score of
    // 700 gives 1. The result 0 stands for the first goal as well as for none, and both callers
    // treat it as nothing to present.
    int idx = 0;
    for (std::size_t i = 0; i < TargetItem::bagTarget.size(); ++i) {
        if (TargetItem::bagTarget[i]->score <= board->score) idx = int(i);
    }
    return idx;
}

// Asks the board to hold its next spawn; actionUnlockItem() ends that hold through releaseHold, on
// its early return or at the end of the item's flight.
void PlayScreen::effectUnlockItem() {
    if (reachedGoalIndex() == 0) return;
    AudioManager::getInstance()->playSound(SoundName::UNLOCK_ITEM, false);
    board->holdNextSpawn = true;
}

void PlayScreen::actionUnlockItem() {
    const int idx = reachedGoalIndex();
    if (idx == 0) {
        board->releaseHold = true;  // nothing to present: the board goes on
        return;
    }
    const TargetItem& goal = *TargetItem::bagTarget[std::size_t(idx)];
    // Factor on most of the times below: 1 for fewer than 10 games, a missing count being 0, and
    // 0.6 from the tenth on, so a fade of 0.3 s takes 0.18 s.
    const float f =
        engine::UserStore::getInstance().getIntegerForKey(Name::GLIMMORA_PLAYS, 0) < FAST_FROM_PLAYS ? 1.0f
                                                                                                     : 0.6f;
    const engine::Size size = getContentSize();

    engine::Label* headline =
        engine::Label::createWithTTF(goal.headline, play::FONT_HEADLINE, 70, engine::Size(500, 500),
                                     engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER);
    headline->setTextColor(engine::Color4B::WHITE);
    headline->enableOutline({89, 20, 20, 255}, 4);
    headline->setPosition(size.width / 2, size.height / 2 + 600);
    // Starts unseen and at no size; the actions below fade it in and grow it.
    headline->setOpacity(0);
    headline->setScale(0);
    addChild(headline, 47);

    engine::Sprite* light = play::sprite("textures/light.png");
    light->setPosition(headline->getPosition() +
                       Vec2(0, effectsPart->popup()->getContentSize().height / 2 - 290));
    light->setTag(UNLOCK_LIGHT_TAG);
    if (!GameConfig::REDUCED_MOTION)
        light->runAction(engine::RepeatForever::create(engine::RotateBy::create(3, 360)));
    addChild(light, 45);

    // Gives a new action on each call, one for every step of the blink.
    auto fade = [f](bool in) -> engine::FiniteTimeAction* {
        if (in) return engine::FadeIn::create(0.3f * f);
        return engine::FadeOut::create(0.3f * f);
    };
    // The growth and the six fades last 0.5 * f + 6 * 0.3 * f, which is 2.3 s at f = 1 and 1.38 s
    // at 0.6. The headline then removes the light and itself.
    headline->runAction(engine::Spawn::create(
        engine::Sequence::create(engine::DelayTime::create(0.5f), engine::FadeIn::create(0.5f)),
        engine::Sequence::create(engine::ScaleTo::create(0.5f * f, 1), fade(false), fade(true), fade(false),
                                 fade(true), fade(false), fade(true),
                                 engine::CallFunc::create([this] { removeChildByTag(UNLOCK_LIGHT_TAG); }),
                                 engine::RemoveSelf::create())));

    engine::Sprite* item = play::sprite("textures/" + goal.itemImage);
    item->setPosition(light->getPosition());
    item->setScale(0);
    addChild(item, 48);
    // The goal's padlocked picture in the goals panel, in this layer's space
    // (the row itself when it has no picture), read when the item sets off.
    auto rowAt = [this, idx] {
        // Falls back to the panel's own position when the goal has no row there. Otherwise the
        // mark's position goes from its parent's space to world space and then into this layer's.
        Vec2 at = targetBoard->getPosition();
        if (idx < int(targetBoard->targets.size())) {
            const Target* row = targetBoard->targets[std::size_t(idx)];
            const engine::Node* mark =
                row->itemSprite ? static_cast<const engine::Node*>(row->itemSprite) : row;
            at = convertToNodeSpace(mark->getParent()->convertToWorldSpace(mark->getPosition()));
        }
        return at;
    };
    // The item waits and bounces up to scale 2 in 2.2 * f seconds, shrinks the light, flies to its
    // row, then fades while shrinking to 1. Only after that does the row's picture change.
    item->runAction(engine::Sequence::create(
        engine::DelayTime::create(0.2f * f), engine::EaseBounceOut::create(engine::ScaleTo::create(2 * f, 2)),
        engine::CallFunc::create([this] {
            // Looked up and checked because the headline's sequence removes the light on its own
            // timing.
            if (engine::Node* l = getChildByTag(UNLOCK_LIGHT_TAG))
                l->runAction(engine::ScaleTo::create(0.3f, 0));
        }),
        play::MoveToward::create(0.2f, rowAt),
        engine::Spawn::create(engine::ScaleTo::create(0.25f * f, 1), engine::FadeOut::create(0.25f * f)),
        engine::CallFunc::create([this, idx] {
            const TargetItem& reached = *TargetItem::bagTarget[std::size_t(idx)];
            if (idx < int(targetBoard->targets.size())) {
                if (engine::Sprite* picture = targetBoard->targets[std::size_t(idx)]->itemSprite) {
                    picture->setTexture("textures/" + reached.itemImage);
                }
            }
            // Set after the picture has changed, so the board stays held for the whole
            // presentation.
            board->releaseHold = true;
        }),
        engine::RemoveSelf::create()));
}
