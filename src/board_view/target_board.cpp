#include "board_view/target_board.h"

#include "board_view/target.h"
#include "board_view/target_item.h"
#include "engine/actions/actions.h"
#include "engine/particle/particle_system.h"
#include "engine/render/clipping_rectangle_node.h"
#include "engine/render/scale9_sprite.h"
#include "engine/render/sprite.h"
#include "engine/skeleton/skeleton_animation.h"
#include "engine/text/label.h"

using namespace engine;

namespace {
// A missing picture leaves an empty nine-slice node of the size asked for.
Scale9Sprite* nineSlice(const char* file, const Rect& caps) {
    Scale9Sprite* s = Scale9Sprite::create(file, caps);
    return s ? s : Scale9Sprite::create();
}
}  // namespace

TargetBoard* TargetBoard::create() {
    TargetBoard* b = new TargetBoard();
    b->init();
    b->autorelease();
    return b;
}

bool TargetBoard::init() {
    if (!Node::init()) return false;
    scrolledTo = 0;

    Sprite* background = Sprite::create("textures/nextGoal/board_score2.png");
    if (!background) background = Sprite::create();
    setContentSize(background->getContentSize());
    const Size size = getContentSize();
    background->setPosition(size.width / 2, size.height / 2);
    addChild(background);

    ClippingRectangleNode* clip =
        ClippingRectangleNode::create(Rect(-50, 70, size.width + 50, size.height - 70));
    clip->setContentSize(size);
    addChild(clip);
    scrollContent = Node::create();
    scrollContent->setContentSize(size);
    clip->addChild(scrollContent);
    scrollTargetY_ = scrollContent->getPositionY();

    const std::vector<TargetItem*>& goals = TargetItem::bagTarget;
    for (std::size_t i = 0; i < goals.size(); ++i) {
        Target* row = Target::create(*goals[i]);
        targets.push_back(row);
        row->setPosition(size.width * 0.5f, size.height - 70 - float(i) * ROW_HEIGHT);
        // Each row over the one below it: its item picture reaches into that row.
        scrollContent->addChild(row, -int(i));
    }
    scrolledTo = 2;  // the first two goals are in view without scrolling

    Scale9Sprite* track = nineSlice("textures/nextGoal/scroll_goal1.png", Rect(0, 23, 31, 23));
    track->setContentSize(Size(25, float(goals.size()) * ROW_HEIGHT + 50));
    const Size ts = track->getContentSize();
    track->setPosition(ts.width * 1.5f, size.height - ts.height / 2 - 50);
    scrollContent->addChild(track);
    // Long scores (five digits) would reach under the track, which is drawn
    // over the rows: their labels move right just enough to stay clear.
    const float trackRight = track->getPositionX() + ts.width / 2 + 4;
    for (Target* row : targets) {
        const float rowLeft = row->getPositionX() - row->getContentSize().width / 2;
        const float minCentre = trackRight - rowLeft + row->scoreLabel->getContentSize().width / 2;
        if (row->scoreLabel->getPositionX() < minCentre) row->scoreLabel->setPositionX(minCentre);
    }

    progressBar = nineSlice("textures/nextGoal/scroll_goal2.png", Rect(0, 20, 21, 20));
    progressBar->setAnchorPoint(Vec2(0.5f, 1));
    progressBar->setContentSize(Size(progressBar->getOriginalSize().width - 8, 0));
    progressBar->setPosition(track->getPositionX(), track->getPositionY() + ts.height / 2 - 8);
    scrollContent->addChild(progressBar);

    progressJelly =
        SkeletonAnimation::createWithJsonFile("spine/jelly_small.json", "spine/jelly_small.atlas", 1);
    progressJelly->setAnimation(0, "animation", true);
    progressJelly->setTimeScale(1);
    progressJelly->setPosition(progressBar->getPositionX(), progressBar->getPositionY());
    scrollContent->addChild(progressJelly);

    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

int TargetBoard::barHeightFor(int score) {
    const std::vector<TargetItem*>& goals = TargetItem::bagTarget;
    const int last = int(goals.size()) - 1;
    int reached = 0;
    for (int i = 1; i <= last; ++i)
        if (score >= goals[i]->score) reached = i;
    const int rowHeight = int(ROW_HEIGHT);
    // From the last goal on there is no next goal to share the way to.
    if (reached >= last) return last * rowHeight;
    const int from = goals[reached]->score, to = goals[reached + 1]->score;
    return reached * rowHeight + ((score - from) * rowHeight) / (to - from);
}

void TargetBoard::addScore(int score) {
    const std::vector<TargetItem*>& goals = TargetItem::bagTarget;
    int reached = 0;
    for (std::size_t i = 1; i < goals.size() && i < targets.size(); ++i) {
        if (score < goals[i]->score) continue;
        Target* row = targets[i];
        if (row->lockSprite->isVisible()) {
            if (goalCallback) goalCallback();
            row->lockSprite->setVisible(false);
            ParticleSystem* sparkle = ParticleSystem::create("particle/particle_4.plist");
            // The row lives in the scrolled list; the sparkle goes on the panel where the row is now.
            sparkle->setPosition(row->getPosition() + scrollContent->getPosition() + Vec2(50, 50));
            addChild(sparkle);
            sparkle->runAction(Sequence::create(DelayTime::create(1.5f), RemoveSelf::create(), nullptr));
        }
        reached = int(i);
    }

    if (reached > scrolledTo) {
        scrolledTo = reached;
        // One row up however many were passed. A scroll that starts while
        // another still moves goes on from the other's end, not from midway.
        scrollTargetY_ += ROW_HEIGHT;
        scrollContent->stopActionByTag(SCROLL_TAG);
        Action* move = MoveTo::create(0.5f, Vec2(scrollContent->getPositionX(), scrollTargetY_));
        move->setTag(SCROLL_TAG);
        scrollContent->runAction(move);
    }

    const Size bar = progressBar->getContentSize();
    progressBar->setContentSize(Size(bar.width, float(barHeightFor(score))));
    progressJelly->setPosition(progressBar->getPositionX(),
                               progressBar->getPositionY() - progressBar->getContentSize().height);

    // Called every frame while a piece is due: hop only when the score moved.
    if (score == lastScore_) return;
    lastScore_ = score;
    progressJelly->setAnimation(0, "animation2", false);
    progressJelly->scheduleOnce([this](float) { progressJelly->setAnimation(0, "animation", true); }, 2.0f,
                                "jellyIdle");
}
