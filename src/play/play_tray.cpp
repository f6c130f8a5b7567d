// The next-piece tray and its candy machine, and the unlock presentation.
// Both hold the board: the tray through the board view's holdSpawn, the
// unlock through the model's holdNextSpawn / releaseHold.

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
#include "play/play_nodes.h"
#include "play/play_screen.h"
#include "progress/name.h"

using engine::Vec2;

namespace {
constexpr int UNLOCK_LIGHT_TAG = 0x7101;
constexpr int FAST_FROM_PLAYS = 10;     // from this many games on the presentation runs faster
constexpr float TRAY_WINDOW_Y = 0.42f;  // centre of the next frame's window, from its bottom
}  // namespace

// ---------------------------------------------------------------- tray

void PlayScreen::setUpTray() {
    nextPreview = BlockElement::create(this);
    dealShowerItems(board->nextPiece());
    nextPreview->makeCandy(board->nextPiece(), true);
    board->nextPiece()->shapeChanged = false;  // the tray is made from this shape now
    board->holdSpawns(true);
    nextPreview->unscheduleUpdate();
    addChild(nextPreview, 4);
    nextPreview->schedule([this](float dt) { trayRoutine(dt); }, "nextElement");
    placeTray();
    nextPreview->trayAppear();
}

// The moulds are centred in the frame's window (its lower part; the tab with
// the title is on top), whatever the piece's cell offsets.
void PlayScreen::placeTray() {
    const engine::Size f = nextFrame->getContentSize();
    const std::vector<MapPoint>& cells = nextPreview->points;
    float minX = 0, maxX = 0, minY = 0, maxY = 0;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const float x = cells[i].x, y = cells[i].y;
        if (i == 0 || x < minX) minX = x;
        if (i == 0 || x > maxX) maxX = x;
        if (i == 0 || y < minY) minY = y;
        if (i == 0 || y > maxY) maxY = y;
    }
    const float midX = (minX + maxX + 1) / 2 * GameConfig::BLOCK_WIDTH;
    const float midY = (minY + maxY + 1) / 2 * GameConfig::BLOCK_HEIGHT;
    nextPreview->setPosition(nextFrame->getPositionX() + f.width / 2 - midX,
                             nextFrame->getPositionY() + TRAY_WINDOW_Y * f.height - midY);
}

void PlayScreen::trayRoutine(float) {
    BlockElement* next = board->nextPiece();
    if (next && next->shapeChanged) {
        board->holdSpawns(true);
        dealShowerItems(next);
        nextPreview->makeCandy(next, false);
        next->shapeChanged = false;
        placeTray();
    }
    const std::size_t cells = nextPreview->points.size();
    if (!nextPreview->trayReady || nextPreview->candyBusy || std::size_t(nextPreview->candyIndex) >= cells)
        return;
    const MapPoint& q = nextPreview->points[std::size_t(nextPreview->candyIndex)];
    const double mh = play::skeletonSize(machine).height;
    const Vec2 tray = nextPreview->getPosition();
    machine->setPosition(static_cast<float>(tray.x + (q.x + 0.5) * GameConfig::BLOCK_WIDTH),
                         static_cast<float>(tray.y + (q.y + 0.5) * GameConfig::BLOCK_HEIGHT + mh / 2 - 80));
    nextPreview->candyBusy = true;
    // Without its animation the machine drops the candy at once.
    if (!machine->setAnimation(0, "animation", false)) machineDone();
}

void PlayScreen::machineDone() {
    // Only a drop under way places a candy.
    if (!nextPreview->candyBusy) return;
    const int cells = int(nextPreview->points.size());
    if (nextPreview->candyIndex < cells && !nextPreview->traySprites.empty()) nextPreview->fillCandy();
    nextPreview->candyBusy = false;
    if (nextPreview->candyIndex < cells) nextPreview->candyIndex += 1;
    if (nextPreview->candyIndex >= cells) {
        machine->setPosition(machineHome);
        nextPreview->trayReady = false;
        board->holdSpawns(false);
        nextPreview->candyIndex = 0;
    }
}

// ---------------------------------------------------------------- unlock

int PlayScreen::reachedGoalIndex() const {
    int idx = 0;
    for (std::size_t i = 0; i < TargetItem::bagTarget.size(); ++i) {
        if (TargetItem::bagTarget[i]->score <= board->score) idx = int(i);
    }
    return idx;
}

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
    headline->setOpacity(0);
    headline->setScale(0);
    addChild(headline, 47);

    engine::Sprite* light = play::sprite("textures/light.png");
    light->setPosition(headline->getPosition() + Vec2(0, popup->getContentSize().height / 2 - 290));
    light->setTag(UNLOCK_LIGHT_TAG);
    light->runAction(engine::RepeatForever::create(engine::RotateBy::create(3, 360)));
    addChild(light, 45);

    auto fade = [f](bool in) -> engine::FiniteTimeAction* {
        if (in) return engine::FadeIn::create(0.3f * f);
        return engine::FadeOut::create(0.3f * f);
    };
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
        Vec2 at = targetBoard->getPosition();
        if (idx < int(targetBoard->targets.size())) {
            const Target* row = targetBoard->targets[std::size_t(idx)];
            const engine::Node* mark =
                row->itemSprite ? static_cast<const engine::Node*>(row->itemSprite) : row;
            at = convertToNodeSpace(mark->getParent()->convertToWorldSpace(mark->getPosition()));
        }
        return at;
    };
    item->runAction(engine::Sequence::create(
        engine::DelayTime::create(0.2f * f), engine::EaseBounceOut::create(engine::ScaleTo::create(2 * f, 2)),
        engine::CallFunc::create([this] {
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
            board->releaseHold = true;
        }),
        engine::RemoveSelf::create()));
}
