// Widget touch events and swallowing, layouts, image views, and the list
// view's dragging, inertia, bounce and clipping.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/engine_fixture.h"
#include "engine/input/event_dispatcher.h"
#include "engine/input/touch.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/list_view.h"
#include "engine/ui/widget.h"

namespace {

using namespace engine;
using ui::Widget;
using Type = Widget::TouchEventType;

// Turns an event into the word used in the expected logs. There is no default case, so compilers
// can warn about an enumerator left out; a value outside the enum gives "?".
std::string name(Type t) {
    switch (t) {
        case Type::BEGAN:
            return "began";
        case Type::MOVED:
            return "moved";
        case Type::ENDED:
            return "ended";
        case Type::CANCELED:
            return "cancelled";
    }
    return "?";
}

class UiTest : public enginetest::EngineFixture {
protected:
    EventDispatcher* input() { return director()->getEventDispatcher(); }
    // Being a member of the fixture, it is destroyed only after TearDown, whereas a local of the
    // test body would already be gone by then.
    std::vector<std::string> log_;

    // A touchable widget of size w x h with its bottom-left corner at (x, y).
    Widget* box(Node* parent, float x, float y, float w, float h, std::vector<std::string>* log,
                const char* tag) {
        Widget* wd = Widget::create();
        wd->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
        wd->setContentSize(Size(w, h));
        wd->setPosition(x, y);
        wd->setTouchEnabled(true);
        // Without a log the widget still takes touches but has no listener. The lambda keeps the
        // tag as a pointer, so callers pass string literals.
        if (log)
            wd->addTouchEventListener(
                [log, tag](Ref*, Type t) { log->push_back(std::string(tag) + " " + name(t)); });
        parent->addChild(wd);
        return wd;
    }
};

TEST_F(UiTest, TouchEventsInsideAndOutside) {
    Scene* s = runScene();
    auto& log = log_;  // outlives the touches the director cancels on tear-down
    box(s, 100, 100, 100, 100, &log, "w");
    input()->touchBegan(0, {150, 150});
    input()->touchMoved(0, {160, 150});
    input()->touchEnded(0, {160, 150});
    // The widget covers 100 to 200 both ways, so the finger stays inside throughout and the touch
    // ends as "ended".
    EXPECT_EQ(log, (std::vector<std::string>{"w began", "w moved", "w ended"}));
    log.clear();
    input()->touchBegan(0, {150, 150});
    input()->touchMoved(0, {400, 400});
    input()->touchEnded(0, {400, 400});  // lifted outside
    // Once claimed, the touch is followed even outside the box, so the move is still reported.
    // Where it is lifted decides between "ended" and "cancelled".
    EXPECT_EQ(log, (std::vector<std::string>{"w began", "w moved", "w cancelled"}));
    log.clear();
    input()->touchBegan(0, {50, 50});  // never inside
    input()->touchEnded(0, {150, 150});
    // Being inside at the end is not enough: the touch was never claimed at its beginning.
    EXPECT_TRUE(log.empty());
    input()->touchBegan(0, {150, 150});
    input()->touchCancelled(0, {150, 150});
    EXPECT_EQ(log, (std::vector<std::string>{"w began", "w cancelled"}));
}

TEST_F(UiTest, TopWidgetSwallowsUnlessToldNotTo) {
    Scene* s = runScene();
    auto& log = log_;  // outlives the touches the director cancels on tear-down
    box(s, 100, 100, 100, 100, &log, "under");
    // Same place and same z as the first box, so being added later is what puts it on top.
    Widget* top = box(s, 100, 100, 100, 100, &log, "top");
    input()->touchBegan(0, {150, 150});
    input()->touchEnded(0, {150, 150});
    EXPECT_EQ(log, (std::vector<std::string>{"top began", "top ended"}));
    log.clear();
    top->setSwallowTouches(false);
    input()->touchBegan(0, {150, 150});
    // Both widgets now claim the finger. It is never lifted here, so it is still down when the
    // test ends.
    EXPECT_EQ(log, (std::vector<std::string>{"top began", "under began"}));
}

TEST_F(UiTest, HiddenDisabledOrClippedWidgetsTakeNoTouch) {
    Scene* s = runScene();
    auto& log = log_;  // outlives the touches the director cancels on tear-down
    Node* parent = Node::create();
    s->addChild(parent);
    // The three refused touches share one log, which is checked once, after the last of them.
    box(parent, 0, 0, 100, 100, &log, "a");
    parent->setVisible(false);
    input()->touchBegan(0, {50, 50});
    input()->touchEnded(0, {50, 50});
    parent->setVisible(true);
    Widget* b = box(s, 200, 0, 100, 100, &log, "b");
    // Disabled itself but visible, whereas a above was untouched but had a hidden parent.
    b->setEnabled(false);
    input()->touchBegan(1, {250, 50});
    input()->touchEnded(1, {250, 50});
    // Inside its own box but outside the clipping layout that holds it.
    ui::Layout* clip = ui::Layout::create();
    clip->setContentSize(Size(100, 100));
    clip->setPosition(400, 0);
    clip->setClippingEnabled(true);
    s->addChild(clip);
    box(clip, 50, 50, 100, 100, &log, "c");
    // The layout covers 400 to 500 across and 0 to 100 up, while c reaches from 450 to 550 and 50
    // to 150. This point lies in c but beyond the layout's edge.
    input()->touchBegan(2, {530, 130});
    input()->touchEnded(2, {530, 130});
    EXPECT_TRUE(log.empty());
    // Inside both rectangles, so c does answer; that shows the clipping caused the silence before,
    // and not some mistake in setting c up.
    input()->touchBegan(2, {470, 70});
    EXPECT_EQ(log, std::vector<std::string>{"c began"});
}

// The single-finger filter the game's widgets add, through the virtual handlers.
class FirstFingerWidget : public Widget {
public:
    static FirstFingerWidget* create() {
        auto* w = new FirstFingerWidget();
        w->init();
        w->autorelease();
        return w;
    }
    // The id is tested first, so for another finger the base handler never runs and the touch is
    // left unclaimed.
    bool onTouchBegan(Touch* t, Event* e) override { return t->getId() == 0 && Widget::onTouchBegan(t, e); }
    void onTouchEnded(Touch* t, Event* e) override {
        if (t->getId() == 0) Widget::onTouchEnded(t, e);
    }
};

TEST_F(UiTest, TouchHandlersCanBeOverridden) {
    Scene* s = runScene();
    auto& log = log_;  // outlives the touches the director cancels on tear-down
    FirstFingerWidget* w = FirstFingerWidget::create();
    // No position is set, so the widget covers 0 to 100 both ways: (50, 50) hits it and (500, 500)
    // does not.
    w->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    w->setContentSize(Size(100, 100));
    w->setTouchEnabled(true);
    w->addTouchEventListener([&](Ref*, Type t) { log.push_back(name(t)); });
    s->addChild(w);
    input()->touchBegan(0, {500, 500});  // first finger rests elsewhere
    input()->touchBegan(1, {50, 50});    // second finger taps the widget
    input()->touchEnded(1, {50, 50});
    // The tap lands on the widget but carries id 1, because finger 0 is still down elsewhere, so
    // the override refuses it.
    EXPECT_TRUE(log.empty());
    input()->touchEnded(0, {500, 500});
    input()->touchBegan(0, {50, 50});
    input()->touchEnded(0, {50, 50});
    EXPECT_EQ(log, (std::vector<std::string>{"began", "ended"}));
}

TEST_F(UiTest, LinearLayoutsArrangeChildrenWithMargins) {
    ui::Layout* row = ui::Layout::create();
    row->setContentSize(Size(500, 120));
    row->setLayoutType(ui::Layout::Type::HORIZONTAL);
    std::vector<Node*> kids;
    for (int i = 0; i < 3; ++i) {
        Node* n = Node::create();
        n->setContentSize(Size(50, 40));
        n->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
        row->addChild(n);
        row->setChildLayout(n,
                            {ui::Margin(10, 0, 0, 0), ui::LinearLayoutParameter::Gravity::CENTER_VERTICAL});
        kids.push_back(n);
    }
    // Lays the children out at once, so their positions can be read without running a frame.
    row->forceDoLayout();
    EXPECT_EQ(kids[0]->getPosition(), Vec2(35, 60));  // 10 margin + half of 50; centred in 120
    // The first child ends at 60; adding the margin of 10 and half a width of 25 gives 95. The
    // third follows the same way from 120: 155.
    EXPECT_EQ(kids[1]->getPosition(), Vec2(95, 60));
    EXPECT_EQ(kids[2]->getPosition(), Vec2(155, 60));

    ui::Layout* col = ui::Layout::create();
    col->setContentSize(Size(200, 300));
    col->setLayoutType(ui::Layout::Type::VERTICAL);
    Node* a = Node::create();
    a->setContentSize(Size(20, 100));
    Node* b = Node::create();
    b->setContentSize(Size(20, 50));
    col->addChild(a);
    col->addChild(b);
    // The first margin value is the left one and the second the top one, as the expected position
    // of b shows. Child a gets no parameters and is placed without margins.
    col->setChildLayout(b, {ui::Margin(5, 10, 0, 0), ui::LinearLayoutParameter::Gravity::NONE});
    col->forceDoLayout();
    EXPECT_EQ(a->getPosition(), Vec2(0, 200));  // anchor (0, 0): bottom-left at 300 - 100
    EXPECT_EQ(b->getPosition(), Vec2(5, 140));  // 200 - 10 margin - 50
}

TEST_F(UiTest, ImageViewAdaptsToItsImageOrKeepsItsSize) {
    attachRenderer(200, 200);
    Scene* s = runScene();
    // Registers a picture under this name, so the image view finds it with no file on disk.
    solidTexture("blue.png", Color4B(0, 0, 255, 255), 10, 20);
    ui::ImageView* v = ui::ImageView::create("blue.png");
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->getContentSize(), Size(10, 20));
    v->ignoreContentAdaptWithSize(false);
    v->setContentSize(Size(100, 100));
    v->setPosition(100, 100);
    s->addChild(v);
    frames(1);
    // The view spans 50 to 150 both ways. At its natural 10 x 20 it would reach neither this point
    // nor the next, so both together show the stretching.
    EXPECT_EQ(pixelAt(60, 60).b, 255);  // stretched to 100 x 100 around the centre
    EXPECT_EQ(pixelAt(140, 140).b, 255);
    EXPECT_EQ(pixelAt(40, 40).b, 0);
    ui::ImageView* missing = ui::ImageView::create("textures/none.png");
    ASSERT_NE(missing, nullptr);  // empty, not null
    EXPECT_EQ(missing->getTexture(), nullptr);
}

class ListViewTest : public UiTest {
protected:
    // A 200 x 300 list at (100, 100) with ten 100-high items 10 apart.
    ui::ListView* makeList(Scene* s, std::vector<std::string>* log = nullptr) {
        ui::ListView* list = ui::ListView::create();
        list->setContentSize(Size(200, 300));
        // The list's bottom-left corner goes here, so on screen it spans 100 to 300 across and 100
        // to 400 up.
        list->setPosition(100, 100);
        list->setItemsMargin(10);
        list->setBounceEnabled(true);
        for (int i = 0; i < 10; ++i) {
            Widget* item = Widget::create();
            item->setContentSize(Size(200, 100));
            item->setTouchEnabled(true);
            std::string tag = "item" + std::to_string(i);
            if (log)
                item->addTouchEventListener(
                    [log, tag](Ref*, Type t) { log->push_back(tag + " " + name(t)); });
            list->pushBackCustomItem(item);
        }
        s->addChild(list);
        // Puts the items in place now, so a test can read offsets and positions before any frame
        // has run.
        list->refreshView();
        return list;
    }
    // Drags finger 0 from (x, y0) to (x, y1) in steps, one frame per step.
    void drag(float x, float y0, float y1, int steps, bool lift = true) {
        input()->touchBegan(0, {x, y0});
        for (int i = 1; i <= steps; ++i) {
            // Multiplies before dividing and always from y0, so rounding does not build up over
            // the steps: from 350 to 550 in 20 steps, the third is 350 + 200 * 3 / 20 = 380.
            input()->touchMoved(0, {x, y0 + (y1 - y0) * i / steps});
            // The frame between moves lets time pass, which gives the drag a speed; without it a
            // flick would have nothing to carry on with.
            frames(1);
        }
        // With lift false the finger stays down, so the caller can look at the stretched list
        // before it springs back, and must end the touch itself.
        if (lift) input()->touchEnded(0, {x, y1});
    }
};

TEST_F(ListViewTest, StacksItemsFromTheTop) {
    Scene* s = runScene();
    ui::ListView* list = makeList(s);
    // Ten items have nine gaps between them: 1000 + 90 = 1090.
    EXPECT_EQ(list->getInnerContainerSize().height, 10 * 100 + 9 * 10);
    EXPECT_FLOAT_EQ(list->getScrollOffset(), 0);
    EXPECT_FLOAT_EQ(list->getMaxScrollOffset(), 1090 - 300);
    // The first item's top is the view's top.
    Widget* first = list->getItem(0);
    // The item's top-left corner in its own coordinates, turned into world ones. The view starts
    // at 100 and is 300 high, so its top edge is at 400.
    Vec2 top = first->convertToWorldSpace(Vec2(0, first->getContentSize().height));
    EXPECT_FLOAT_EQ(top.y, 400);
}

TEST_F(ListViewTest, DragScrollsAndATapStaysATap) {
    Scene* s = runScene();
    auto& log = log_;  // outlives the touches the director cancels on tear-down
    ui::ListView* list = makeList(s, &log);
    // A tap on the first item reaches the item.
    input()->touchBegan(0, {200, 350});
    input()->touchEnded(0, {200, 350});
    EXPECT_EQ(log, (std::vector<std::string>{"item0 began", "item0 ended"}));
    log.clear();
    // A drag that starts on an item scrolls the list and cancels the item's touch.
    list->setInertiaScrollEnabled(false);
    // Inertia is off, so the offset stays where the finger left it and can be compared with a
    // fixed number.
    drag(200, 350, 550, 20);
    EXPECT_NEAR(list->getScrollOffset(), 200 - 15, 0.5);  // the first 15 units only decide that it is a drag
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "item0 began");
    EXPECT_EQ(log.back(), "item0 cancelled");
    // The item heard the beginning, but once the list takes the drag over it must not also count
    // as tapped.
    EXPECT_EQ(std::count(log.begin(), log.end(), "item0 ended"), 0);
}

TEST_F(ListViewTest, FlickKeepsMovingThenStops) {
    Scene* s = runScene();
    ui::ListView* list = makeList(s);
    drag(200, 150, 300, 5);  // 30 units a frame
    float released = list->getScrollOffset();
    // The finger is up by now, so all further movement is inertia.
    frames(10);
    float later = list->getScrollOffset();
    EXPECT_GT(later, released + 20);
    frames(120);
    float settled = list->getScrollOffset();
    frames(10);
    // The 120 frames before should use up the flick; ten more must then leave the offset
    // unchanged.
    EXPECT_FLOAT_EQ(list->getScrollOffset(), settled);
    EXPECT_FALSE(list->isAutoScrolling());
}

TEST_F(ListViewTest, BouncesBackAtBothEnds) {
    Scene* s = runScene();
    ui::ListView* list = makeList(s);
    // With inertia off, any movement after the release comes from the bounce alone.
    list->setInertiaScrollEnabled(false);
    drag(200, 300, 200, 10, false);           // pull down at the top
    EXPECT_LT(list->getScrollOffset(), -20);  // stretched, with resistance
    // The finger moved 100 units; a list following it without resistance could reach -100, so
    // staying above that shows the pull being damped.
    EXPECT_GT(list->getScrollOffset(), -100);
    input()->touchEnded(0, {200, 200});
    frames(60);
    EXPECT_NEAR(list->getScrollOffset(), 0, 0.01);

    list->jumpToBottom();
    drag(200, 150, 300, 10, false);  // push up at the bottom
    // The same at the other end, so the stretch is measured from the largest offset and not from
    // 0.
    EXPECT_GT(list->getScrollOffset(), list->getMaxScrollOffset() + 20);
    input()->touchEnded(0, {200, 300});
    frames(60);
    EXPECT_NEAR(list->getScrollOffset(), list->getMaxScrollOffset(), 0.01);

    list->setBounceEnabled(false);
    list->jumpToTop();
    drag(200, 300, 200, 10);
    // With bounce off the same pull is stopped at the edge instead of stretching past it.
    EXPECT_FLOAT_EQ(list->getScrollOffset(), 0);
}

TEST_F(ListViewTest, ClipsItsItemsToTheView) {
    attachRenderer(400, 600);
    Scene* s = runScene();
    ui::ListView* list = ui::ListView::create();
    list->setContentSize(Size(200, 300));
    list->setPosition(100, 100);
    solidTexture("red.png", Color4B(255, 0, 0, 255), 4, 4);
    // Five items of 100 make 500 in a view 300 high, so the last two start out below its bottom
    // edge.
    for (int i = 0; i < 5; ++i) {
        ui::ImageView* v = ui::ImageView::create("red.png");
        v->ignoreContentAdaptWithSize(false);
        v->setContentSize(Size(200, 100));
        list->pushBackCustomItem(v);
    }
    s->addChild(list);
    frames(1);
    EXPECT_EQ(pixelAt(200, 350).r, 255);  // inside the view
    EXPECT_EQ(pixelAt(200, 150).r, 255);
    // The items fill the view from 400 down to 100 and the fourth, number 3, would take 0 to 100.
    EXPECT_EQ(pixelAt(200, 50).r, 0);  // item 3 would be here without clipping
    list->setClippingEnabled(false);
    frames(1);
    // The control for the check above: with clipping off the item does appear here, so it was
    // clipped before and not simply left undrawn.
    EXPECT_EQ(pixelAt(200, 50).r, 255);
}

}  // namespace
