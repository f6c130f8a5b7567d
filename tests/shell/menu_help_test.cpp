// The help panel and its pages: titles, the falling item and each page's
// demonstration looping without leaving nodes behind, paging and closing.

#include "shell/menu_help.h"

#include <algorithm>

#include "board_view/target_item.h"
#include "engine/core/node.h"
#include "engine/render/clipping_rectangle_node.h"
#include "engine/render/sprite.h"
#include "engine/text/label.h"
#include "shell/controls_card.h"
#include "shell/menu_help_item.h"
#include "shell/menu_setting.h"
#include "shell/shell_fixture.h"
#include "widgets/effect_button.h"
#include "widgets/game_custom_button.h"
#include "widgets/my_button.h"

namespace {

// Steps the help panel and its pages frame by frame and reads the results back from the node tree.
// A page's demonstration is watched alone: pageOnScene puts it on the running scene and
// runUntilLoop steps it to a given loop. Paging and closing go through the real panel from
// openHelp, whose clipper holds whatever is on screen or still sliding away. Both ways need
// launch() first. Node counts are compared only after the autorelease pool is drained, since a
// node waiting there is still alive.
class MenuHelpTest : public ShellFixture {
protected:
    // The cast leaves out the controls card, which shares the clipper with the item pages. A page
    // sliding out is counted until it is removed.
    static std::vector<MenuHelpItem*> pages(MenuHelp* help) {
        std::vector<MenuHelpItem*> out;
        for (engine::Node* n : help->getClipper()->getChildren())
            if (auto* p = dynamic_cast<MenuHelpItem*>(n)) out.push_back(p);
        return out;
    }
    // A page alone on a running scene, for its demonstration.
    MenuHelpItem* pageOnScene(int index) {
        MenuHelpItem* page = MenuHelpItem::create(index);
        if (page) director()->getRunningScene()->addChild(page);
        return page;
    }
    // Returns at once when the loop has already started and gives up after 1800 steps, so a page
    // that stops looping cannot hang the run. Tests that depend on the loop therefore assert the
    // count afterwards.
    void runUntilLoop(MenuHelpItem* page, int loop) {
        for (int i = 0; i < 60 * 30 && page->getLoopsStarted() < loop; ++i) step();
    }
};

// Pages count from 1, so the last index is also their number. The controls card has an index of
// its own after this one.
TEST_F(MenuHelpTest, TheTableGivesTenPages) { EXPECT_EQ(MenuHelp::lastPageIndex(), 10); }

TEST_F(MenuHelpTest, EveryPageShowsItsTitleAndLoopsWithoutLeavingNodes) {
    // Indexed by page number; entry 0 only fills the place, as the loop starts at 1. Pages 8 to 10
    // share a title, so a title alone does not identify a page.
    const char* titles[] = {"",           "Magic ground", "Jelly Ghost", "Left/Right",  "Jelly Boom",
                            "Laser",      "Jelly Choco",  "Jelly fall",  "Earth quake", "Earth quake",
                            "Earth quake"};
    launch();
    for (int index = 1; index <= 10; ++index) {
        SCOPED_TRACE(index);
        MenuHelpItem* page = pageOnScene(index);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->getTitle()->getString(), titles[index]);
        // Read before any step has run, so creating the page must itself start the first loop.
        EXPECT_EQ(page->getLoopsStarted(), 1) << "it plays from the moment it is made";
        runUntilLoop(page, 2);
        ASSERT_EQ(page->getLoopsStarted(), 2);
        engine::AutoreleasePool::drainCurrent();
        // The baseline is the start of loop 2 and the comparison the start of loop 4, the same
        // point of the demonstration two full loops later. One node left behind per loop would
        // show as two too many.
        const std::int64_t atSecondLoop = engine::Node::liveNodes();
        runUntilLoop(page, 3);
        ASSERT_EQ(page->getLoopsStarted(), 3);
        runUntilLoop(page, 4);
        ASSERT_EQ(page->getLoopsStarted(), 4);
        engine::AutoreleasePool::drainCurrent();
        EXPECT_EQ(engine::Node::liveNodes(), atSecondLoop) << "each loop removes what it made";
        // A page left on the scene would go on looping, and the nodes it makes and removes would
        // disturb the next page's count.
        page->removeFromParent();
    }
}

TEST_F(MenuHelpTest, TheItemFallsIntoTheGapAndTheRowClears) {
    launch();
    for (int index : {1, 2, 3, 8}) {
        SCOPED_TRACE(index);
        MenuHelpItem* page = pageOnScene(index);
        engine::Sprite* item = page->getItemSprite();
        // cellCentre takes the row, then the column: the item starts in row 9, column 5, and rows
        // count upwards.
        EXPECT_EQ(item->getPosition(), MenuHelpItem::cellCentre(9, 5));
        // The first of the six moves comes at 1.5 s and the sixth at 1.5 + 5 * 0.3 = 3.0 s, so
        // 3.05 s lies just past the landing.
        run(3.05f);  // 1.5 s, then six rows 0.3 s apart
        EXPECT_EQ(item->getPosition(), MenuHelpItem::cellCentre(3, 5)) << "the item completes row 3";
        run(0.85f);  // the pulse, the clear starts; on pages 1 and 2 the rows above have dropped
        // Only the first two pages let the rows above the cleared one drop.
        const float rowFourY = page->getCell(4, 3)->sprite->getPositionY();
        // The cell is still looked up as row 4 after its sprite has dropped to the height of row
        // 3: a cell keeps its starting index, and only the sprite moves.
        EXPECT_NEAR(rowFourY, MenuHelpItem::cellCentre(index <= 2 ? 3 : 4, 3).y, 0.5f);
        run(0.85f);  // the last block of the row has flown off
        // Cleared blocks stay in their cells at zero opacity, which is why their sprites can still
        // be read here. Columns 0 and 9 are the two ends of the row.
        for (int k : {0, 9}) EXPECT_EQ(page->getCell(3, k)->sprite->getDisplayedOpacity(), 0);
        page->removeFromParent();
    }
}

TEST_F(MenuHelpTest, AfterTheFirstLoopTheItemFallsAtItsPulsedSize) {
    launch();
    MenuHelpItem* page = pageOnScene(4);
    EXPECT_FLOAT_EQ(page->getItemSprite()->getScale(), 1.0f);
    runUntilLoop(page, 2);
    // A new loop puts the item back in its starting cell and shows it, but keeps the scale the
    // pulse left: 1.0 in the first loop, 1.25 when the second starts.
    EXPECT_FLOAT_EQ(page->getItemSprite()->getScale(), 1.25f);
    EXPECT_EQ(page->getItemSprite()->getPosition(), MenuHelpItem::cellCentre(9, 5));
    EXPECT_TRUE(page->getItemSprite()->isVisible());
}

// The card is wide enough for its pages: the clip, the card less 120 units
// a side, holds the whole page (its board and frame) and its title, at a
// portrait, a phone-sized and a landscape window.
TEST_F(MenuHelpTest, TheClipShowsWholePagesAtEveryWindowShape) {
    // A bounding box is given in the parent's space, so both corners are converted through the
    // parent, which the node must have. Converting two corners, not just the origin, carries any
    // scaling into the size.
    auto worldBox = [](const engine::Node* n) {
        const engine::Rect b = n->getBoundingBox();
        const engine::Vec2 lo = n->getParent()->convertToWorldSpace(b.origin);
        const engine::Vec2 hi =
            n->getParent()->convertToWorldSpace(b.origin + engine::Vec2(b.size.width, b.size.height));
        return engine::Rect(lo.x, lo.y, hi.x - lo.x, hi.y - lo.y);
    };
    for (auto [w, h] : {std::pair{480, 640}, {1080, 1920}, {1280, 720}}) {
        SCOPED_TRACE(w);
        // The window size is fixed at launch, so each shape gets a launch of its own. On the first
        // pass this runs before anything was launched.
        shutDown();
        launch(w, h);
        MenuHelp* help = openHelp();
        ASSERT_NE(help, nullptr);
        const engine::ClippingRectangleNode* clipper = help->getClipper();
        const engine::Rect r = clipper->getClippingRegion();
        // The clipping region is in the clipper's own space, so the clipper itself converts it,
        // not its parent as in worldBox.
        const engine::Vec2 lo = clipper->convertToWorldSpace(r.origin);
        const engine::Vec2 hi =
            clipper->convertToWorldSpace(r.origin + engine::Vec2(r.size.width, r.size.height));
        MenuHelpItem* page = help->getCurrentPage();
        ASSERT_NE(page, nullptr);
        // The casts give the braced list one element type; the page and its title are pointers to
        // different classes.
        for (const engine::Node* part :
             {static_cast<const engine::Node*>(page), static_cast<const engine::Node*>(page->getTitle())}) {
            const engine::Rect box = worldBox(part);
            EXPECT_GE(box.getMinX(), lo.x);
            EXPECT_LE(box.getMaxX(), hi.x);
            EXPECT_GE(box.getMinY(), lo.y);
            EXPECT_LE(box.getMaxY(), hi.y);
        }
    }
}

TEST_F(MenuHelpTest, PagingStopsAtBothEndsAndEveryTurnKeepsOnePageShown) {
    launch();
    MenuHelp* help = openHelp();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->getPageIndex(), 1);
    tap(help->getPrevButton());
    run(1);
    EXPECT_EQ(help->getPageIndex(), 1) << "nothing before the first page";
    ASSERT_EQ(pages(help).size(), 1u);

    // Forward, back, forward: the page each turn moves is the one on screen.
    tap(help->getNextButton());
    // Each slide is over before the next tap, so the page count below sees no page on its way out.
    run(0.6f);
    tap(help->getPrevButton());
    run(0.6f);
    tap(help->getNextButton());
    run(0.6f);
    ASSERT_EQ(pages(help).size(), 1u);
    EXPECT_EQ(help->getPageIndex(), 2);
    // The index alone would not show that the panel's pointer moved on with the turns; it has to
    // be the very node left in the clipper.
    EXPECT_EQ(pages(help)[0], help->getCurrentPage());
    EXPECT_EQ(help->getCurrentPage()->getIndex(), 2);
    EXPECT_NEAR(help->getCurrentPage()->getPositionX(), help->getContentSize().width / 2, 0.5f);

    // Quick taps slide several pages at once; each leaves at the end of its slide.
    for (int i = 0; i < 12; ++i) tap(help->getNextButton());
    // From page 2, eight of the twelve taps reach page 10, the ninth brings the card and the last
    // three must do nothing. The slides overlap, so one wait covers them all.
    run(0.6f);
    EXPECT_EQ(help->getPageIndex(), MenuHelp::controlsPageIndex()) << "nothing after the controls card";
    EXPECT_TRUE(pages(help).empty()) << "every item page has slid away";
    ASSERT_EQ(help->getClipper()->getChildrenCount(), 1u);
    auto* card = dynamic_cast<ControlsCard*>(help->getShownPage());
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(help->getClipper()->getChildren()[0], card);
    // getCurrentPage knows item pages only and is null on the card; getShownPage covers both.
    EXPECT_EQ(help->getCurrentPage(), nullptr);
    EXPECT_NEAR(card->getPositionX(), help->getContentSize().width / 2, 0.5f);

    // Back from the card: the last item page.
    tap(help->getPrevButton());
    run(0.6f);
    ASSERT_EQ(pages(help).size(), 1u);
    // The index is what tells this page from 8 and 9, which have the same title.
    EXPECT_EQ(help->getPageIndex(), 10);
    EXPECT_EQ(pages(help)[0]->getTitle()->getString(), "Earth quake");
    EXPECT_EQ(help->getClipper()->getChildrenCount(), 1u) << "the card slid away and went";
}

TEST_F(MenuHelpTest, TheControlsCardShowsEveryKeyInsideItsFrame) {
    launch();
    ControlsCard* card = ControlsCard::create();
    ASSERT_NE(card, nullptr);
    director()->getRunningScene()->addChild(card);
    EXPECT_EQ(card->getTitle()->getString(), ControlsCard::TITLE);
    ASSERT_EQ(card->getActionLabels().size(), ControlsCard::rows().size());
    std::vector<std::string> actions;
    for (const ControlsCard::Row& row : ControlsCard::rows()) actions.push_back(row.action);
    // Each text must equal a whole action, so "back, close" is one row. Further rows may be added
    // without changing this list.
    for (const char* needed : {"move", "rotate", "drop", "pause", "back, close", "full screen"})
        EXPECT_NE(std::find(actions.begin(), actions.end(), needed), actions.end()) << needed;
    // Every cap and label lies inside the board frame's border (the panel
    // shows a page a little narrower than its frame), and no two rows overlap.
    const float border = 25;
    const engine::Rect frame(border, border, card->getContentSize().width - 2 * border,
                             card->getContentSize().height - 2 * border);
    // Starts at the frame's top, so the first label is held to the border and each later one to
    // the bottom of the label before it. This needs the labels in order from top to bottom.
    float lastBottom = frame.getMaxY();
    for (engine::Label* action : card->getActionLabels()) {
        const engine::Rect box = action->getBoundingBox();
        EXPECT_GE(box.getMinX(), frame.getMinX()) << action->getString();
        EXPECT_LE(box.getMaxX(), frame.getMaxX()) << action->getString();
        EXPECT_LE(box.getMaxY(), lastBottom) << action->getString();
        lastBottom = box.getMinY();
    }
    for (engine::Node* child : card->getChildren()) {
        // The frame is recognised only by being the first child. A child added before it would be
        // skipped in its place, and the frame itself would fail the border check.
        if (child == card->getTitle() || child == card->getChildren()[0]) continue;  // the title, the frame
        const engine::Rect box = child->getBoundingBox();
        EXPECT_GE(box.getMinX(), frame.getMinX());
        EXPECT_LE(box.getMaxX(), frame.getMaxX());
        EXPECT_GE(box.getMinY(), frame.getMinY());
        EXPECT_LE(box.getMaxY(), frame.getMaxY());
    }
}

TEST_F(MenuHelpTest, TheHelpPanelTakesTheTouchesAndClosingRemovesEveryPage) {
    launch();
    tap(menu()->getSettingButton());
    run(MenuSetting::SLIDE_TIME + 0.1f);
    engine::AutoreleasePool::drainCurrent();
    // Counted with the settings already open, so the difference is the help panel's nodes alone.
    const std::int64_t before = engine::Node::liveNodes();
    MenuHelp* help = openHelp();
    ASSERT_NE(help, nullptr);
    // Gives the page's demonstration time to get going, so closing has to clear away a page in
    // mid-play.
    run(2);
    tap(menu()->getSettingPanel()->getDismissButton());  // under the panel: swallowed
    run(0.6f);
    EXPECT_TRUE(menu()->getSettingPanel()->isShown());
    tap(help->getCloseButton());
    run(MenuHelp::FADE_TIME + 0.1f);
    engine::AutoreleasePool::drainCurrent();
    EXPECT_EQ(engine::Node::liveNodes(), before) << "the panel went with all its pages";
    EXPECT_TRUE(menu()->getSettingPanel()->isShown()) << "back on the settings";
}

}  // namespace
