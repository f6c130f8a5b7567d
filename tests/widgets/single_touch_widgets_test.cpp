// The single-touch widgets: with one finger resting on the screen, a second
// finger can neither tap them nor drag the list.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/ui/layout.h"
#include "widget_fixture.h"
#include "widgets/custom_one_touch_image_view.h"
#include "widgets/custom_one_touch_layout.h"
#include "widgets/custom_one_touch_list_view.h"
#include "widgets/effect_button.h"

namespace {

using engine::Vec2;
using Type = engine::ui::Widget::TouchEventType;

// Checks the single-touch widgets by putting two fingers down through the fixture and looking at
// what the widget did. Fingers get the lowest free id, so the order of the down() calls decides
// which one is first, and the tests assert that id before relying on it. Tap tests build each
// widget from a TapCase factory and record its touch events; list tests run with rows that take
// touches and rows that do not, and read the scroll offset. kTarget is the centre of the 1000 ×
// 1800 design space.
const Vec2 kTarget(500, 900);
const Vec2 kRest(100, 100);  // where the other finger rests, on nothing

struct TapCase {
    const char* name;
    // Called from the test body, because the parameter values are built at registration, before
    // SetUp has made a renderer.
    std::function<engine::ui::Widget*()> make;  // a 200 × 100 touch-enabled widget
};

class SingleTouchTapTest : public WidgetFixture, public ::testing::WithParamInterface<TapCase> {
protected:
    // Makes the texture first, since two of the factories load test/tap.png by name, then attaches
    // the listener before any finger can land.
    engine::ui::Widget* place() {
        solidTexture("test/tap.png", engine::Color4B::GREEN, 200, 100);
        engine::ui::Widget* w = GetParam().make();
        w->setPosition(kTarget);
        w->addTouchEventListener([this](engine::Ref*, Type type) { events.push_back(type); });
        scene->addChild(w);
        step();
        return w;
    }

    // Kept in order of arrival and compared as a whole, so an extra or missing event fails the
    // test.
    std::vector<Type> events;
};

TEST_P(SingleTouchTapTest, SecondFingerTapDoesNothing) {
    engine::ui::Widget* w = place();
    const int resting = down(kRest);
    const int tapping = down(kTarget);
    // With id 0 here the test would be tapping with the first finger and prove nothing, so it
    // stops.
    ASSERT_EQ(tapping, 1);
    EXPECT_FALSE(w->isHighlighted());
    move(tapping, kTarget + Vec2(5, 0));
    up(tapping, kTarget);
    // Ten frames at 1/60 s, about 0.17 s, give a press effect time to show up in the scale checked
    // below.
    step(10);
    EXPECT_TRUE(events.empty());
    EXPECT_FLOAT_EQ(w->getScale(), 1.0f);
    up(resting, kRest);
}

TEST_P(SingleTouchTapTest, FirstFingerTapWorks) {
    place();
    const int first = down(kTarget);
    ASSERT_EQ(first, 0);
    // Lands while the first finger is still held; the exact event list below shows that it neither
    // cancels nor adds to the first tap.
    const int other = down(kRest);
    move(first, kTarget + Vec2(5, 0));
    up(first, kTarget);
    up(other, kRest);
    EXPECT_EQ(events, (std::vector<Type>{Type::BEGAN, Type::MOVED, Type::ENDED}));
}

INSTANTIATE_TEST_SUITE_P(
    Widgets, SingleTouchTapTest,
    ::testing::Values(TapCase{"Layout",
                              [] {
                                  CustomOneTouchLayout* l = CustomOneTouchLayout::create();
                                  l->setContentSize(200, 100);
                                  l->setTouchEnabled(true);
                                  return static_cast<engine::ui::Widget*>(l);
                              }},
                      TapCase{"ImageView",
                              [] {
                                  CustomOneTouchImageView* v =
                                      CustomOneTouchImageView::create("test/tap.png");
                                  v->setAutoReleaseTexture(false);
                                  v->setTouchEnabled(true);
                                  return static_cast<engine::ui::Widget*>(v);
                              }},
                      TapCase{"EffectButton",
                              [] {
                                  // No setTouchEnabled call here, unlike the other two cases: the
                                  // button has to take touches as created for FirstFingerTapWorks
                                  // to pass.
                                  return static_cast<engine::ui::Widget*>(
                                      EffectButton::create("test/tap.png", true, nullptr));
                              }}),
    [](const ::testing::TestParamInfo<TapCase>& info) { return std::string(info.param.name); });

class SingleTouchCreate : public WidgetFixture {};

TEST_F(SingleTouchCreate, ImageViewShowsItsFile) {
    solidTexture("test/shown.png", engine::Color4B::BLUE, 30, 20);
    CustomOneTouchImageView* v = CustomOneTouchImageView::create("test/shown.png");
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->getContentSize(), engine::Size(30, 20));
    ASSERT_NE(CustomOneTouchLayout::create(), nullptr);
    ASSERT_NE(CustomOneTouchListView::create(), nullptr);
}

// A 300 × 400 list of ten 300 × 100 rows centred on the screen: 600 units to scroll.
class SingleTouchListTest : public WidgetFixture, public ::testing::WithParamInterface<bool> {
protected:
    CustomOneTouchListView* place(bool rowsTakeTouches) {
        auto* list = new CustomOneTouchListView();
        // EXPECT, not ASSERT: a fatal assertion returns without a value and does not compile in a
        // function that returns a pointer.
        EXPECT_TRUE(list->init());
        list->autorelease();
        list->setContentSize(300, 400);
        list->setPosition(kTarget);
        list->setTouchEnabled(true);
        list->setBounceEnabled(true);
        for (int i = 0; i < 10; ++i) {
            engine::ui::Layout* row = engine::ui::Layout::create();
            row->setContentSize(300, 100);
            row->setTouchEnabled(rowsTakeTouches);
            list->pushBackCustomItem(row);
        }
        scene->addChild(list);
        step();
        return list;
    }

    // Moves the finger in ten equal steps with a frame after each; a dy of 200 gives 20 units per
    // frame and ends exactly at from + 200. The finger stays down, so the caller has to lift it.
    void drag(int id, const Vec2& from, float dy) {
        for (int i = 1; i <= 10; ++i) {
            move(id, from + Vec2(0, dy * i / 10));
            step();
        }
    }
};

TEST_P(SingleTouchListTest, SecondFingerCannotDragTheList) {
    CustomOneTouchListView* list = place(GetParam());
    const int resting = down(kRest);
    const int dragging = down(kTarget);
    ASSERT_EQ(dragging, 1);
    drag(dragging, kTarget, 200);
    EXPECT_FALSE(list->isDragging());
    EXPECT_FLOAT_EQ(list->getScrollOffset(), 0);
    up(dragging, kTarget + Vec2(0, 200));
    // A list can keep scrolling after release, so a full second passes before the offset is
    // checked again.
    run(1.0f);
    EXPECT_FLOAT_EQ(list->getScrollOffset(), 0);
    up(resting, kRest);
}

TEST_P(SingleTouchListTest, FirstFingerDragsItWhileAnotherRests) {
    CustomOneTouchListView* list = place(GetParam());
    const int first = down(kTarget);
    ASSERT_EQ(first, 0);
    const int resting = down(kRest);
    drag(first, kTarget, 200);
    // A lower bound, not an exact figure: more than half of the 200 units of finger travel must
    // reach the offset.
    EXPECT_GT(list->getScrollOffset(), 100);
    up(first, kTarget + Vec2(0, 200));
    up(resting, kRest);
}

// Bool() yields false and true, so each list test runs once with the finger landing on a row that
// ignores touches and once on a row that takes them.
INSTANTIATE_TEST_SUITE_P(Rows, SingleTouchListTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "TouchableRows" : "PlainRows");
                         });

}  // namespace
