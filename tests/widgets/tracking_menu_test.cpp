// TrackingMenu: which fingers it follows, through the engine's dispatcher.

#include "widgets/tracking_menu.h"

#include <gtest/gtest.h>

#include <vector>

#include "widget_fixture.h"
#include "widgets/my_button.h"

namespace {

using engine::Vec2;

// Drives TrackingMenu with one or two fingers and checks which of them it follows, with
// acceptAnyTouch on and off. The items are MyButtons whose callbacks count presses and activations
// in the fixture, so a test puts fingers down, lifts them and compares the counters with
// isTrackingTouch(). The last test only checks that the factories take their items and leave the
// switch on.
const Vec2 kItemAt(300, 600);
const Vec2 kElsewhere(800, 1500);

class TrackingMenuTest : public WidgetFixture {
protected:
    // The first callback counts activations and the second counts presses, which lets a test tell
    // a finger landing on the item from one completing a tap.
    MyButton* button(const Vec2& at) {
        auto* b = MyButton::create(
            solidSprite("item", engine::Color4B::GREEN, 150, 150),
            solidSprite("item", engine::Color4B::GREEN, 150, 150), [this](engine::Ref*) { ++activated; },
            nullptr, [this](engine::Ref*) { ++pressed; }, 1.0f, false);
        b->setPosition(at);
        return b;
    }
    // Leaves the new button in item, replacing the one from an earlier call. The menu sits at (0,
    // 0) so that item positions can be used directly as touch positions.
    TrackingMenu* menuWithOneItem(bool acceptAnyTouch) {
        item = button(kItemAt);
        TrackingMenu* menu = TrackingMenu::create(item, nullptr);
        EXPECT_TRUE(menu->acceptAnyTouch) << "created accepting any touch";
        menu->acceptAnyTouch = acceptAnyTouch;
        menu->setPosition(0, 0);
        scene->addChild(menu);
        step();
        return menu;
    }

    MyButton* item = nullptr;
    int pressed = 0;
    int activated = 0;
};

struct SecondFingerCase {
    bool acceptAnyTouch;
    bool follows;  // the second finger presses and activates the item
};

class SecondFingerTest : public TrackingMenuTest, public ::testing::WithParamInterface<SecondFingerCase> {};

TEST_P(SecondFingerTest, SecondFingerOnAnItemWhileTheFirstRestsElsewhere) {
    const SecondFingerCase c = GetParam();
    TrackingMenu* menu = menuWithOneItem(c.acceptAnyTouch);
    const int first = down(kElsewhere);
    step();
    const int second = down(kItemAt);
    ASSERT_EQ(first, 0);
    ASSERT_EQ(second, 1);
    step(10);
    EXPECT_EQ(item->isSelected(), c.follows);
    EXPECT_EQ(menu->isTrackingTouch(), c.follows);
    EXPECT_EQ(pressed, c.follows ? 1 : 0);
    EXPECT_EQ(clicks(), c.follows ? 1 : 0);
    // Lifted over the item, so a followed touch ends in an activation; one that was never claimed
    // must leave the counter at 0.
    up(second, kItemAt);
    step();
    EXPECT_EQ(activated, c.follows ? 1 : 0);
    EXPECT_FALSE(menu->isTrackingTouch());
    up(first, kElsewhere);
}

INSTANTIATE_TEST_SUITE_P(AcceptAnyTouch, SecondFingerTest,
                         ::testing::Values(SecondFingerCase{false, false}, SecondFingerCase{true, true}));

TEST_F(TrackingMenuTest, FirstFingerWorksEitherWay) {
    // Both settings share one test, so the counters add up over the two passes and end at 2.
    for (bool any : {false, true}) {
        SCOPED_TRACE(any);
        TrackingMenu* menu = menuWithOneItem(any);
        const int finger = down(kItemAt);
        EXPECT_TRUE(menu->isTrackingTouch());
        up(finger, kItemAt);
        // The next pass puts a new item at the same spot; the old menu must be gone or it could
        // take the touch.
        menu->removeFromParent();
    }
    EXPECT_EQ(pressed, 2);
    EXPECT_EQ(activated, 2);
}

TEST_F(TrackingMenuTest, OneTouchAtATimeAcrossItsItems) {
    MyButton* left = button(Vec2(200, 300));
    MyButton* right = button(Vec2(400, 300));
    TrackingMenu* menu = TrackingMenu::create(left, right);
    menu->setPosition(0, 0);
    scene->addChild(menu);
    step();
    const int a = down(Vec2(200, 300));
    const int b = down(Vec2(400, 300));
    EXPECT_TRUE(left->isSelected());
    EXPECT_FALSE(right->isSelected()) << "the menu already follows a finger";
    // Lifting the refused finger over the right button must activate nothing, so the final count
    // of 1 comes from the left button alone.
    up(b, Vec2(400, 300));
    up(a, Vec2(200, 300));
    EXPECT_EQ(activated, 1);
}

TEST_F(TrackingMenuTest, TouchClaimedBeforeTheSwitchIsFollowedToItsEnd) {
    TrackingMenu* menu = menuWithOneItem(true);
    const int first = down(kElsewhere);
    const int second = down(kItemAt);
    ASSERT_EQ(second, 1);
    EXPECT_TRUE(menu->isTrackingTouch());
    // With the switch off, a finger with id 1 would be refused at touch down. This one is already
    // claimed, so its release must still activate the item and end the tracking.
    menu->acceptAnyTouch = false;
    up(second, kItemAt);
    EXPECT_FALSE(menu->isTrackingTouch());
    EXPECT_EQ(activated, 1);
    up(first, kElsewhere);

    // Free again for the first finger.
    up(down(kItemAt), kItemAt);
    EXPECT_EQ(activated, 2);
}

TEST_F(TrackingMenuTest, EveryFactoryTakesItsItems) {
    auto items = [this] { return std::vector<engine::MenuItem*>{button(kItemAt), button(kElsewhere)}; };
    struct Case {
        const char* name;
        std::size_t expected;
        TrackingMenu* menu;
    };
    // Each factory gets buttons of its own, because a node can have only one parent.
    std::vector<engine::MenuItem*> a = items(), b = items(), c = items(), d = items(), e = items();
    // The terminating nullptr must not count as an item: {e[1], nullptr} after e[0] still gives 2
    // children.
    const std::vector<Case> cases = {
        {"create", 2, TrackingMenu::create(a[0], a[1])},
        {"create, null-terminated", 2, TrackingMenu::create(b[0], b[1], nullptr)},
        {"createWithItem", 1, TrackingMenu::createWithItem(c[0])},
        {"createWithArray", 2, TrackingMenu::createWithArray(d)},
        {"createWithItems", 2, TrackingMenu::createWithItems(e[0], {e[1], nullptr})},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ASSERT_NE(k.menu, nullptr);
        EXPECT_EQ(k.menu->getChildrenCount(), k.expected);
        EXPECT_TRUE(k.menu->acceptAnyTouch);
    }
}

}  // namespace
