// Touch and key delivery: claims, swallowing, drawing order, menus, SDL input.

#include "engine/input/touch.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/layer.h"
#include "engine/core/scene.h"
#include "engine/input/event_dispatcher.h"
#include "engine/input/event_listener.h"
#include "engine/input/sdl_input.h"
#include "engine/menu/menu.h"
#include "engine/menu/menu_item.h"
#include "engine_fixture.h"

using namespace engine;

namespace {

// A layer that logs what it hears and claims touches when told to.
class LogLayer : public Layer {
public:
    // The layer keeps the log as a bare pointer, so the log must outlive it. The result is
    // autoreleased: a caller adds it to a parent to keep it alive.
    static LogLayer* create(std::vector<std::string>* log, std::string name, bool claims,
                            bool swallows = true) {
        auto* l = new LogLayer();
        l->init();
        l->log_ = log;
        l->name_ = std::move(name);
        l->claims_ = claims;
        l->setSwallowsTouches(swallows);
        l->setTouchEnabled(true);
        l->setKeyboardEnabled(true);
        l->autorelease();
        return l;
    }
    bool onTouchBegan(Touch* t, Event*) override {
        // Logged before the answer is given, so a refused touch leaves a "began" entry too. The
        // tests read the order of delivery from these entries.
        note("began", t);
        return claims_;
    }
    void onTouchMoved(Touch* t, Event*) override { note("moved", t); }
    void onTouchEnded(Touch* t, Event*) override { note("ended", t); }
    void onTouchCancelled(Touch* t, Event*) override { note("cancelled", t); }
    void onKeyPressed(KeyCode k, Event*) override {
        // The key goes in as its number, so expected entries have to be built with the same
        // conversion, as the key test does.
        log_->push_back(name_ + ":press" + std::to_string(int(k)));
    }
    void onKeyReleased(KeyCode k, Event*) override {
        log_->push_back(name_ + ":release" + std::to_string(int(k)));
    }

private:
    void note(const char* what, Touch* t) {
        // Gives entries such as "top:began0": the layer's name, the phase, then the touch id.
        log_->push_back(name_ + ":" + what + std::to_string(t->getId()));
    }
    std::vector<std::string>* log_ = nullptr;
    std::string name_;
    bool claims_ = false;
};

class TouchTest : public enginetest::EngineFixture {
protected:
    void SetUp() override {
        // Has to come first, since the scene and the dispatcher are both obtained through what the
        // base fixture sets up.
        EngineFixture::SetUp();
        scene = runScene();
        events = director()->getEventDispatcher();
    }
    using Log = std::vector<std::string>;
    Scene* scene = nullptr;
    EventDispatcher* events = nullptr;
    Log log;
};

TEST_F(TouchTest, OnlyTheClaimantHearsTheRestOfATouch) {
    scene->addChild(LogLayer::create(&log, "bottom", true), 0);
    scene->addChild(LogLayer::create(&log, "top", false), 1);
    events->touchBegan(0, Vec2(10, 10));
    events->touchMoved(0, Vec2(20, 10));
    events->touchEnded(0, Vec2(30, 10));
    // The higher layer is asked first and refuses, so the touch goes on to the lower one, which
    // claims it. Having refused, "top" gets neither the move nor the end.
    EXPECT_EQ(log, (Log{"top:began0", "bottom:began0", "bottom:moved0", "bottom:ended0"}));
}

TEST_F(TouchTest, ASwallowingClaimHidesTheTouchFromLowerListeners) {
    struct Case {
        bool swallow;
        Log want;
    };
    // Both layers would claim. With swallowing the lower one is never asked; without it both claim
    // and both hear the end, still from the top down.
    const Case cases[] = {
        {true, {"top:began0", "top:ended0"}},
        {false, {"top:began0", "bottom:began0", "top:ended0", "bottom:ended0"}},
    };
    for (const Case& c : cases) {
        // The layers of the previous case would log as well if they stayed. Clearing the log after
        // their removal also drops whatever the removal itself might log.
        scene->removeAllChildren();
        log.clear();
        scene->addChild(LogLayer::create(&log, "bottom", true), 0);
        scene->addChild(LogLayer::create(&log, "top", true, c.swallow), 1);
        events->touchBegan(0, Vec2(1, 1));
        events->touchEnded(0, Vec2(1, 1));
        EXPECT_EQ(log, c.want) << c.swallow;
    }
}

TEST_F(TouchTest, WhatIsDrawnOnTopGetsTheTouchFirst) {
    // Added first but drawn last (higher z), and a child drawn above its parent.
    LogLayer* high = LogLayer::create(&log, "high", false);
    LogLayer* low = LogLayer::create(&log, "low", false);
    scene->addChild(high, 5);
    scene->addChild(low, -2);
    LogLayer* child = LogLayer::create(&log, "lowchild", false);
    low->addChild(child);
    LogLayer* mid = LogLayer::create(&log, "mid", false);
    scene->addChild(mid, 0);
    events->touchBegan(0, Vec2(1, 1));
    // Siblings go by z, 5 then 0 then -2, while a child comes before its own parent because it is
    // drawn over it.
    EXPECT_EQ(log, (Log{"high:began0", "mid:began0", "lowchild:began0", "low:began0"}));
    log.clear();
    mid->setLocalZOrder(10);  // reordering changes delivery at once
    // A new touch id tells this delivery apart from the first one. Raised to 10, mid now stands
    // above high at 5.
    events->touchBegan(1, Vec2(1, 1));
    EXPECT_EQ(log.front(), "mid:began1");
}

TEST_F(TouchTest, PausedOrRemovedNodesHearNothing) {
    LogLayer* l = LogLayer::create(&log, "l", true);
    scene->addChild(l);
    l->pause();
    events->touchBegan(0, Vec2(1, 1));
    events->touchEnded(0, Vec2(1, 1));
    EXPECT_TRUE(log.empty());
    // Resumed before it is removed, so the silence that follows is due to the removal and not to
    // the pause.
    l->resume();
    // The parent may hold the last reference, so l is not used after this line.
    l->removeFromParent();
    events->touchBegan(0, Vec2(1, 1));
    EXPECT_TRUE(log.empty());
}

TEST_F(TouchTest, KeysArePressedAndReleasedAndEscapeIsTheBackKey) {
    // The layer claims no touches but still hears keys: claiming plays no part in key delivery.
    scene->addChild(LogLayer::create(&log, "k", false));
    events->keyPressed(KeyCode::KEY_BACK);
    events->keyReleased(KeyCode::KEY_ESCAPE);
    const std::string esc = std::to_string(int(KeyCode::KEY_ESCAPE));
    // Pressing KEY_BACK is reported as KEY_ESCAPE, so a listener has one code to look for
    // whichever of the two arrives.
    EXPECT_EQ(log, (Log{"k:press" + esc, "k:release" + esc}));
}

class MenuTest : public TouchTest {
protected:
    // An item 100 × 100 centred at (x, y) that logs its phases.
    MenuItemSprite* item(const std::string& name, float x, float y) {
        auto* normal = Node::create();
        normal->setContentSize(Size(100, 100));
        auto* selected = Node::create();
        selected->setContentSize(Size(100, 100));
        // The callback writes to the fixture's log through this, and takes name by value because
        // the caller's string may be a temporary gone by the time of activation.
        auto* it = MenuItemSprite::create(normal, selected,
                                          [this, name](Ref*) { log.push_back(name + ":activate"); });
        it->setPosition(x, y);
        return it;
    }
};

TEST_F(MenuTest, SelectUnselectAndActivate) {
    MenuItemSprite* a = item("a", 100, 100);
    MenuItemSprite* b = item("b", 300, 100);
    // The argument list has no count; the closing nullptr marks its end and must not be left out.
    Menu* menu = Menu::create(a, b, nullptr);
    // With the menu at the origin, item positions and touch positions share the same coordinates:
    // a covers x from 50 to 150, b from 250 to 350.
    menu->setPosition(0, 0);
    scene->addChild(menu);

    events->touchBegan(0, Vec2(100, 100));
    EXPECT_TRUE(a->isSelected());
    EXPECT_TRUE(menu->isTrackingTouch());
    EXPECT_TRUE(a->getSelectedImage()->isVisible());
    EXPECT_FALSE(a->getNormalImage()->isVisible());
    // The gap between the items clears the selection, but the menu keeps the touch, which is why
    // the next move can still select b.
    events->touchMoved(0, Vec2(200, 100));  // between the items
    EXPECT_FALSE(a->isSelected());
    events->touchMoved(0, Vec2(310, 90));
    EXPECT_TRUE(b->isSelected());
    events->touchEnded(0, Vec2(310, 90));
    EXPECT_EQ(log, Log{"b:activate"});
    EXPECT_FALSE(b->isSelected());
    // Lifting the finger also frees the menu for the next touch, which the following steps depend
    // on.
    EXPECT_FALSE(menu->isTrackingTouch());

    log.clear();
    events->touchBegan(0, Vec2(100, 100));
    events->touchEnded(0, Vec2(600, 600));  // released off every item
    EXPECT_TRUE(log.empty());

    // Disables the item alone; its menu stays enabled.
    a->setEnabled(false);
    events->touchBegan(0, Vec2(100, 100));
    events->touchEnded(0, Vec2(100, 100));
    EXPECT_TRUE(log.empty());
}

// A finger that reaches another item between press and release without a
// move event (a fast swipe, a dropped event) activates nothing: only the item
// it pressed, still under it at release, is activated.
TEST_F(MenuTest, ReleaseOnAnItemNeverPressedActivatesNothing) {
    MenuItemSprite* a = item("a", 100, 100);
    MenuItemSprite* b = item("b", 300, 100);
    Menu* menu = Menu::create(a, b, nullptr);
    menu->setPosition(0, 0);
    scene->addChild(menu);
    // The finger always goes down at (100, 100), on a. The release at (120, 80) is still inside a,
    // which spans 50 to 150 both ways.
    struct Case {
        const char* name;
        Vec2 release;
        Log expect;
    } cases[] = {{"onto b without a move", Vec2(300, 100), {}},
                 {"still on a", Vec2(120, 80), {"a:activate"}},
                 {"off every item", Vec2(600, 600), {}}};
    // The same menu serves all cases with no reset in between, so the last three checks also make
    // sure that each case starts from a menu at rest.
    for (const Case& c : cases) {
        log.clear();
        events->touchBegan(0, Vec2(100, 100));
        events->touchEnded(0, c.release);
        EXPECT_EQ(log, c.expect) << c.name;
        EXPECT_FALSE(a->isSelected()) << c.name;
        EXPECT_FALSE(b->isSelected()) << c.name;
        EXPECT_FALSE(menu->isTrackingTouch()) << c.name;
    }
}

TEST_F(MenuTest, DisabledOrHiddenMenusIgnoreTouches) {
    Menu* menu = Menu::create(item("a", 100, 100), nullptr);
    menu->setPosition(0, 0);
    scene->addChild(menu);
    // Placed below the menu and claiming nothing, this layer shows whether the menu let a touch
    // through. Having refused, it logs only "began".
    scene->addChild(LogLayer::create(&log, "under", false), -1);
    menu->setEnabled(false);
    events->touchBegan(0, Vec2(100, 100));
    events->touchEnded(0, Vec2(100, 100));
    EXPECT_EQ(log, Log{"under:began0"});  // passed on, not swallowed
    log.clear();
    menu->setEnabled(true);
    // Hides the scene and everything in it. The menu stops answering, yet the plain layer still
    // hears the touch, so visibility is the menu's own condition and not the dispatcher's.
    scene->setVisible(false);
    events->touchBegan(0, Vec2(100, 100));
    events->touchEnded(0, Vec2(100, 100));
    EXPECT_EQ(log, Log{"under:began0"});
}

TEST_F(MenuTest, TwoFingersWorkTwoMenusButOneMenuFollowsOneFinger) {
    Menu* moves = Menu::create(item("left", 100, 100), item("right", 300, 100), nullptr);
    Menu* actions = Menu::create(item("rotate", 700, 100), nullptr);
    for (Menu* m : {moves, actions}) {
        m->setPosition(0, 0);
        scene->addChild(m);
    }
    scene->addChild(LogLayer::create(&log, "under", false), -1);

    events->touchBegan(0, Vec2(100, 100));  // left
    events->touchBegan(1, Vec2(700, 100));  // rotate, second finger
    EXPECT_TRUE(moves->isTrackingTouch());
    EXPECT_TRUE(actions->isTrackingTouch());
    EXPECT_EQ(actions->getTrackedTouchId(), 1);
    events->touchBegan(2, Vec2(300, 100));  // right: same menu as the first finger, refused
    // The menu is busy with finger 0 and refuses finger 2 without swallowing it, so the layer
    // underneath gets it.
    EXPECT_EQ(log, Log{"under:began2"});
    EXPECT_EQ(moves->getTrackedTouchId(), 0);
    events->touchEnded(2, Vec2(300, 100));
    events->touchEnded(1, Vec2(700, 100));
    events->touchEnded(0, Vec2(100, 100));
    // Finger 2 was claimed by nobody, so its release over "right" adds nothing. The other two
    // releases activate their own items in the order the fingers lift.
    EXPECT_EQ(log, (Log{"under:began2", "rotate:activate", "left:activate"}));
}

TEST_F(MenuTest, AMenuLeavingTheSceneMidTouchResets) {
    MenuItemSprite* a = item("a", 100, 100);
    Menu* menu = Menu::create(a, nullptr);
    menu->setPosition(0, 0);
    scene->addChild(menu);
    // The scene's reference goes with the removal; this one keeps the menu alive until it is added
    // back.
    menu->retain();
    events->touchBegan(0, Vec2(100, 100));
    menu->removeFromParentAndCleanup(false);
    EXPECT_FALSE(menu->isTrackingTouch());
    EXPECT_FALSE(a->isSelected());
    // The finger lifts after the menu has left: the press was dropped with it and nothing is
    // activated.
    events->touchEnded(0, Vec2(100, 100));
    EXPECT_TRUE(log.empty());
    scene->addChild(menu);
    // Safe to let go only now, when the scene holds the menu again.
    menu->release();
    events->touchBegan(0, Vec2(100, 100));
    events->touchEnded(0, Vec2(100, 100));
    EXPECT_EQ(log, Log{"a:activate"});
}

TEST_F(TouchTest, SdlMouseAndFingersBecomeNumberedTouches) {
    std::vector<std::pair<int, Vec2>> seen;
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](Touch* t, Event*) {
        seen.emplace_back(t->getId(), t->getLocation());
        // Claims each touch, and neither is lifted before both are down, so the finger has to get
        // a second id.
        return true;
    };
    events->addEventListenerWithSceneGraphPriority(l, scene);

    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 240;
    e.button.y = 320;  // middle of the 480 × 640 frame
    EXPECT_TRUE(dispatchSdlEvent(e));
    SDL_Event f{};
    f.type = SDL_FINGERDOWN;
    // SDL's own finger id does not reach the listener: the finger gets the lowest free number, 1,
    // as the mouse holds 0.
    f.tfinger.fingerId = 77;
    f.tfinger.x = 0;
    // SDL gives finger positions as fractions of the window with y growing downwards, so y = 1
    // turns into 0 in the engine's upward coordinates.
    f.tfinger.y = 1;  // bottom-left corner
    EXPECT_TRUE(dispatchSdlEvent(f));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].first, 0);
    // Half of the 480-pixel width becomes half of 1350 units, which is 675.
    EXPECT_NEAR(seen[0].second.x, 675, 0.01);  // 1800 units high, so 1350 wide
    EXPECT_NEAR(seen[0].second.y, 900, 0.01);
    EXPECT_EQ(seen[1].first, 1);
    EXPECT_NEAR(seen[1].second.y, 0, 0.01);
    f.type = SDL_FINGERUP;
    EXPECT_TRUE(dispatchSdlEvent(f));
    e.type = SDL_MOUSEBUTTONUP;
    EXPECT_TRUE(dispatchSdlEvent(e));
    // Both numbers are given back on release, so the next touch starts from 0 again.
    EXPECT_EQ(events->nextFreeTouchId(), 0);
}

}  // namespace
