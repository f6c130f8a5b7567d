// The goals panel on the headless renderer with the generated content: which
// goals open, the bar's length, the scroll and the riding jelly.

#include "board_view/target_board.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "board_view/target.h"
#include "board_view/target_item.h"
#include "engine/files/file_utils.h"
#include "engine/particle/particle_system.h"
#include "engine/render/scale9_sprite.h"
#include "engine/render/sprite.h"
#include "engine/skeleton/skeleton_animation.h"
#include "engine/text/label.h"
#include "model/level_unlock_item.h"
#include "widgets/widget_fixture.h"

namespace {

class TargetBoardTest : public WidgetFixture {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        goals = 0;
        panel = TargetBoard::create();
        panel->setPosition(500, 900);
        panel->setGoalCallback([this] { ++goals; });
        scene->addChild(panel);
    }

    int openLocks() const {
        int n = 0;
        for (std::size_t i = 1; i < panel->targets.size(); ++i)
            n += !panel->targets[i]->lockSprite->isVisible();
        return n;
    }
    int sparkles() const {
        int n = 0;
        for (engine::Node* c : panel->getChildren()) n += dynamic_cast<engine::ParticleSystem*>(c) != nullptr;
        return n;
    }
    float scrollY() const { return panel->scrollContent->getPositionY(); }
    float barHeight() const { return panel->progressBar->getContentSize().height; }
    std::string jellyAnimation() const {
        engine::TrackEntry* e = panel->progressJelly->getCurrent(0);
        return e ? e->animationName : "";
    }

    TargetBoard* panel = nullptr;
    int goals = 0;
};

TEST(TargetItemTable, TwelveGoalsInOrderMatchingTheUnlockLadder) {
    const std::vector<TargetItem*>& bag = TargetItem::bagTarget;
    ASSERT_EQ(bag.size(), 12u);
    EXPECT_EQ(bag.front(), &TargetItem::T0);
    EXPECT_EQ(bag.back(), &TargetItem::T11);
    EXPECT_TRUE(TargetItem::T0.lockImage.empty());
    EXPECT_EQ(TargetItem::T6.lockImage, "itemlock_socola.png");
    EXPECT_EQ(TargetItem::T7.itemImage, "item_down5.png");
    EXPECT_EQ(TargetItem::T4.headline, "Jelly Jelly Booomm!");
    EXPECT_EQ(TargetItem::T11.score, 20000);
    for (std::size_t i = 1; i < bag.size(); ++i) EXPECT_GT(bag[i]->score, bag[i - 1]->score) << i;
    for (int i = 1; i <= 8; ++i)
        EXPECT_EQ(bag[i]->score, LevelUnlockItem::bagLVUnlockItem[i]->threshold) << "goal " << i;
}

TEST_F(TargetBoardTest, BuildsOneLockedRowPerGoalWithTheFirstTwoInView) {
    ASSERT_EQ(panel->targets.size(), 12u);
    EXPECT_EQ(panel->scrolledTo, 2);
    EXPECT_FALSE(panel->targets[0]->lockSprite->isVisible());  // T0 has no picture and no lock
    EXPECT_EQ(panel->targets[0]->itemSprite, nullptr);
    for (int i = 1; i < 12; ++i) {
        EXPECT_TRUE(panel->targets[i]->lockSprite->isVisible()) << i;
        EXPECT_NE(panel->targets[i]->itemSprite, nullptr) << i;
    }
    const engine::Size size = panel->getContentSize();
    EXPECT_GT(size.width, 0);
    EXPECT_FLOAT_EQ(panel->targets[3]->getPositionY(), size.height - 70 - 3 * 125);
    EXPECT_FLOAT_EQ(barHeight(), 0);
    // The jelly sits at the bar's lower end.
    EXPECT_EQ(panel->progressJelly->getPosition(), panel->progressBar->getPosition());
}

// One addScore on a fresh panel: goals opened, bar length, scroll.
TEST_F(TargetBoardTest, BarAndScrollForATableOfScores) {
    struct Case {
        int score;
        int opened;   // goals newly reached (callbacks, sparkles, locks opened)
        int bar;      // bar height
        int scrolls;  // rows the list scrolls by
    };
    const Case cases[] = {
        {0, 0, 0, 0},
        {5, 0, 62, 0},  // 5 × 125 / 10
        {10, 1, 125, 0},
        {40, 2, 2 * 125 + (10 * 125) / 20, 0},
        {60, 3, 3 * 125 + (10 * 125) / 50, 1},
        {250, 5, 5 * 125 + (50 * 125) / 300, 1},  // three rows passed, one row of scroll
        {19999, 10, 10 * 125 + (9999 * 125) / 10000, 1},
        {20000, 11, 11 * 125, 1},  // the last goal: full bar, no next goal read
        {1000000, 11, 11 * 125, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        SetUp();  // a fresh panel per case
        panel->addScore(c.score);
        EXPECT_EQ(goals, c.opened);
        EXPECT_EQ(openLocks(), c.opened);
        EXPECT_EQ(sparkles(), c.opened);
        EXPECT_EQ(int(barHeight()), c.bar);
        EXPECT_EQ(TargetBoard::barHeightFor(c.score), c.bar);
        run(0.6f);
        EXPECT_FLOAT_EQ(scrollY(), c.scrolls * 125.0f);
        EXPECT_FLOAT_EQ(panel->progressJelly->getPositionY(),
                        panel->progressBar->getPositionY() - float(c.bar));
        run(1.0f);
        EXPECT_EQ(sparkles(), 0);  // each sparkle goes after 1.5 s
        TearDown();
    }
}

TEST_F(TargetBoardTest, ScoreLabelsStayClearOfTheTrack) {
    const float rowLeft = panel->targets[0]->getPositionX() - panel->targets[0]->getContentSize().width / 2;
    for (Target* row : panel->targets) {
        const engine::Label* label = row->scoreLabel;
        const float left = rowLeft + label->getPositionX() - label->getContentSize().width / 2;
        EXPECT_GE(left, panel->progressBar->getPositionX() + 12.5f) << label->getString();
    }
    // Short scores keep their place.
    EXPECT_FLOAT_EQ(panel->targets[1]->scoreLabel->getPositionX(), 70);
}

// A goal's picture reaches down into the row below; each row is drawn over
// that row, so the picture is seen whole.
TEST_F(TargetBoardTest, EachRowIsDrawnOverTheRowItsPictureReachesInto) {
    int reaching = 0;
    for (std::size_t i = 0; i + 1 < panel->targets.size(); ++i) {
        const Target* row = panel->targets[i];
        const Target* below = panel->targets[i + 1];
        if (!row->itemSprite) continue;
        const engine::Rect picture = row->itemSprite->getBoundingBox();
        const float pictureBottom = row->getBoundingBox().getMinY() + picture.getMinY();
        if (pictureBottom >= below->getBoundingBox().getMaxY()) continue;
        ++reaching;
        EXPECT_GT(row->getLocalZOrder(), below->getLocalZOrder()) << i;
    }
    EXPECT_GT(reaching, 0);
}

TEST_F(TargetBoardTest, EachGoalOpensOnceHoweverOftenTheScoreIsFed) {
    for (int frame = 0; frame < 30; ++frame) {
        panel->addScore(40);
        step();
    }
    EXPECT_EQ(goals, 2);
    panel->addScore(60);
    EXPECT_EQ(goals, 3);
    run(0.6f);
    EXPECT_FLOAT_EQ(scrollY(), 125);
    EXPECT_EQ(panel->scrolledTo, 3);
    EXPECT_EQ(int(barHeight()), 400);
    // A lower score never locks a row again nor scrolls back.
    panel->addScore(0);
    run(0.6f);
    EXPECT_EQ(openLocks(), 3);
    EXPECT_FLOAT_EQ(scrollY(), 125);
}

TEST_F(TargetBoardTest, ASecondScrollDuringTheFirstEndsTwoRowsUp) {
    panel->addScore(60);
    run(0.2f);  // the first scroll is under way
    EXPECT_GT(scrollY(), 0);
    EXPECT_LT(scrollY(), 125);
    panel->addScore(100);
    run(0.6f);
    EXPECT_FLOAT_EQ(scrollY(), 250);
    EXPECT_FLOAT_EQ(panel->scrollTargetY(), 250);
}

TEST_F(TargetBoardTest, SparkleAppearsOverTheRowAsItStandsAfterScrolling) {
    panel->addScore(60);
    run(0.6f);
    panel->addScore(100);
    engine::Node* sparkle = nullptr;
    for (engine::Node* c : panel->getChildren())
        if (dynamic_cast<engine::ParticleSystem*>(c)) sparkle = c;
    ASSERT_NE(sparkle, nullptr);
    const engine::Vec2 row = panel->targets[4]->getPosition();
    EXPECT_FLOAT_EQ(sparkle->getPositionX(), row.x + 50);
    EXPECT_FLOAT_EQ(sparkle->getPositionY(), row.y + 125 + 50);
}

TEST_F(TargetBoardTest, JellyHopsOnlyWhenTheScoreChanges) {
    panel->addScore(12);
    EXPECT_EQ(jellyAnimation(), "animation2");
    // Fed the same score every frame, the hop is not restarted: 2 s on the
    // jelly is back to its idle loop.
    for (int frame = 0; frame < 126; ++frame) {
        panel->addScore(12);
        step();
    }
    EXPECT_EQ(jellyAnimation(), "animation");
    EXPECT_TRUE(panel->progressJelly->getCurrent(0)->loop);
    panel->addScore(13);
    EXPECT_EQ(jellyAnimation(), "animation2");
    run(1.0f);
    panel->addScore(14);  // a new hop pushes the return to idle 2 s on
    run(1.5f);
    EXPECT_EQ(jellyAnimation(), "animation2");
    run(0.6f);
    EXPECT_EQ(jellyAnimation(), "animation");
}

TEST_F(TargetBoardTest, MissingContentGivesAnEmptyPanelThatStillCounts) {
    const std::string oldRoot = engine::FileUtils::getInstance().getContentRoot();
    const std::filesystem::path empty = std::filesystem::temp_directory_path() / "glimmora_no_content";
    std::filesystem::create_directories(empty);
    engine::FileUtils::getInstance().setContentRoot(empty.string());
    engine::TextureCache::getInstance()->removeAllTextures();
    TargetBoard* bare = TargetBoard::create();
    int reached = 0;
    bare->setGoalCallback([&] { ++reached; });
    scene->addChild(bare);
    bare->addScore(250);
    run(1.0f);
    engine::FileUtils::getInstance().setContentRoot(oldRoot);
    EXPECT_EQ(reached, 5);
    EXPECT_EQ(bare->targets.size(), 12u);
}

}  // namespace
