// Scene graph: ownership, scene replacement, transforms, order, cascade.

#include "engine/core/node.h"

#include <gtest/gtest.h>

#include "engine/actions/actions.h"
#include "engine/base/autorelease_pool.h"
#include "engine/core/layer.h"
#include "engine/core/scene.h"
#include "engine/core/scheduler.h"
#include "engine/render/sprite.h"
#include "engine_fixture.h"

using namespace engine;

namespace {

// Exercises the node tree through small scenes built by hand, checking reference counts,
// lifetimes, world positions, child order, inherited colour and running state. Nodes from create()
// start with one reference held by the autorelease pool, so tests keep raw pointers and rely on
// that reference until the pool is drained. Tests that need running nodes, actions or schedules
// attach them to a running scene and step the director frame by frame.
class NodeTest : public enginetest::EngineFixture {};

void expectNear(const Vec2& got, const Vec2& want, float tol = 1e-3f) {
    EXPECT_NEAR(got.x, want.x, tol) << "x";
    EXPECT_NEAR(got.y, want.y, tol) << "y";
}

TEST_F(NodeTest, ReferenceCountsAreExactAcrossOwnershipChanges) {
    Node* parent = Node::create();
    Node* child = Node::create();
    EXPECT_EQ(child->getReferenceCount(), 1u);  // the pool's reference
    child->retain();
    EXPECT_EQ(child->getReferenceCount(), 2u);
    parent->addChild(child);
    EXPECT_EQ(child->getReferenceCount(), 3u);
    parent->removeChild(child);
    EXPECT_EQ(child->getReferenceCount(), 2u);
    // The second round removes the child through its own method, which must give back the parent's
    // reference just as removeChild does.
    parent->addChild(child);
    child->removeFromParent();
    EXPECT_EQ(child->getReferenceCount(), 2u);
    AutoreleasePool::drainCurrent();
    EXPECT_EQ(child->getReferenceCount(), 1u);  // only our retain is left
    child->release();
}

TEST_F(NodeTest, AddChildRefusesANodeThatAlreadyHasAParent) {
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    a->addChild(c);
    b->addChild(c);
    EXPECT_EQ(c->getParent(), a);
    EXPECT_EQ(b->getChildrenCount(), 0u);
    // One reference is the pool's and one is a's; the refused call must not leave a third behind.
    EXPECT_EQ(c->getReferenceCount(), 2u);
}

TEST_F(NodeTest, NoObjectsLeakOverThousandsOfFrames) {
    Scene* scene = runScene();
    frames(2);
    // The baseline is taken after two frames, so the scene's own objects are part of it and only
    // what the loop leaves behind can change the counts.
    const auto liveRefs = Ref::liveObjects();
    const auto liveNodes = Node::liveNodes();
    for (int i = 0; i < 3000; ++i) {
        // Temporary nodes, actions and a node that removes itself.
        Node* n = Node::create();
        Node* c = Node::create();
        n->addChild(c);
        scene->addChild(n);
        // The move lasts 0.02 s and a step about 0.0167 s, so a node outlives the step of its own
        // iteration and several generations overlap. The extra frames after the loop let the last
        // ones finish.
        n->runAction(Sequence::create(MoveBy::create(0.02f, Vec2(1, 1)), RemoveSelf::create()));
        c->schedule([](float) {}, "tick");
        // This action is never run, so the pool holds its only reference and draining must free
        // it.
        Action* unused = FadeIn::create(1);
        (void)unused;
        director()->step(1.0f / 60);
    }
    frames(5);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_EQ(Node::liveNodes(), liveNodes);
    EXPECT_EQ(Ref::liveObjects(), liveRefs);
    // Nothing unschedules "tick" by hand; removing the parent has to clear the child's timer as
    // well.
    EXPECT_EQ(director()->getScheduler()->scheduleCount(), 0u);
}

// Reports its own destruction through a flag owned by the test, because a member could not be read
// once the layer is gone. The destructor writes through the pointer unconditionally, so the bool
// must outlive the layer.
class ProbeLayer : public Layer {
public:
    static ProbeLayer* create(bool* destroyed) {
        auto* l = new ProbeLayer();
        l->init();
        l->destroyed_ = destroyed;
        l->autorelease();
        return l;
    }
    ~ProbeLayer() override { *destroyed_ = true; }
    void onExit() override {
        exited = true;
        Layer::onExit();
    }
    bool exited = false;

private:
    bool* destroyed_ = nullptr;
};

TEST_F(NodeTest, ReplacedSceneIsDestroyedAtTheEndOfTheFrame) {
    bool destroyed = false;
    Scene* first = Scene::create();
    ProbeLayer* layer = ProbeLayer::create(&destroyed);
    first->addChild(layer);
    director()->runWithScene(first);
    frames(1);
    ASSERT_FALSE(destroyed);

    // Replace from inside the frame (as a button would), then finish the frame.
    Scene* second = Scene::create();
    // Guards against a callback that never runs, in which case the expectations inside it would be
    // skipped silently.
    bool replacedInFrame = false;
    layer->scheduleOnce(
        [&](float) {
            // The old scene exits inside this call but is destroyed later, so the layer whose
            // timer is running can still be read on the next lines.
            director()->replaceScene(second);
            replacedInFrame = true;
            EXPECT_TRUE(layer->exited);
            EXPECT_FALSE(destroyed);  // still alive for the rest of this frame
        },
        0, "swap");
    frames(1);
    EXPECT_TRUE(replacedInFrame);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(director()->getRunningScene(), second);
    EXPECT_TRUE(second->isRunning());
}

TEST_F(NodeTest, WorldPositionsOfNestedRotatedAndScaledNodes) {
    Node* root = Node::create();
    root->setPosition(100, 200);
    root->setScale(2);
    Node* arm = Node::create();
    arm->setRotation(90);  // clockwise: local +x points down in the parent
    arm->setPosition(10, 0);
    root->addChild(arm);
    Node* hand = Node::create();
    hand->setPosition(5, 0);
    hand->setScale(1, 3);
    arm->addChild(hand);

    expectNear(arm->convertToWorldSpace(Vec2(0, 0)), Vec2(120, 200));
    expectNear(hand->convertToWorldSpace(Vec2(0, 0)), Vec2(120, 190));
    // Scaling (1, 1) by (1, 3) and adding (5, 0) gives (6, 3) in the arm; the clockwise quarter
    // turn makes it (3, -6), the arm's position (13, -6), the root's scale (26, -12), and its
    // position (126, 188).
    expectNear(hand->convertToWorldSpace(Vec2(1, 1)), Vec2(126, 188));
    expectNear(hand->convertToNodeSpace(Vec2(126, 188)), Vec2(1, 1));

    Node* tilted = Node::create();
    tilted->setRotation(45);
    root->addChild(tilted);
    const float h = std::sqrt(2.0f) / 2;
    expectNear(tilted->convertToWorldSpace(Vec2(10, 0)), Vec2(100 + 20 * h, 200 - 20 * h));
}

TEST_F(NodeTest, AnchorAndContentSizePlaceTheBox) {
    struct Case {
        Vec2 anchor;
        bool ignoreAnchor;
        Rect box;
    };
    // The anchor shifts the box by its share of the size: with (0.5, 0.5) the origin is 50 - 20 =
    // 30 and 60 - 10 = 50. Ignoring the anchor puts the corner back at the position itself.
    const Case cases[] = {
        {{0, 0}, false, {50, 60, 40, 20}},
        {{0.5f, 0.5f}, false, {30, 50, 40, 20}},
        {{1, 1}, false, {10, 40, 40, 20}},
        {{0.5f, 0.5f}, true, {50, 60, 40, 20}},
    };
    for (const Case& c : cases) {
        Node* n = Node::create();
        n->setContentSize(40, 20);
        n->setAnchorPoint(c.anchor);
        n->setIgnoreAnchorPointForPosition(c.ignoreAnchor);
        n->setPosition(50, 60);
        const Rect b = n->getBoundingBox();
        EXPECT_NEAR(b.origin.x, c.box.origin.x, 1e-4) << c.anchor.x;
        EXPECT_NEAR(b.origin.y, c.box.origin.y, 1e-4) << c.anchor.y;
        EXPECT_NEAR(b.size.width, c.box.size.width, 1e-4);
        EXPECT_NEAR(b.size.height, c.box.size.height, 1e-4);
    }
    // Scale and rotation about the anchor.
    Node* n = Node::create();
    n->setContentSize(40, 20);
    n->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    n->setPosition(100, 100);
    n->setScale(2);
    n->setRotation(90);
    // Scaled to 80 × 40 and turned a quarter, the box is 40 wide and 80 high around (100, 100), so
    // its corner is at (80, 60).
    const Rect b = n->getBoundingBox();
    EXPECT_NEAR(b.origin.x, 80, 1e-3);
    EXPECT_NEAR(b.origin.y, 60, 1e-3);
    EXPECT_NEAR(b.size.width, 40, 1e-3);
    EXPECT_NEAR(b.size.height, 80, 1e-3);
    expectNear(n->convertToWorldSpaceAR(Vec2::ZERO), Vec2(100, 100));
}

TEST_F(NodeTest, ZOrderSortsChildrenAndKeepsArrivalOrderAmongEquals) {
    Node* p = Node::create();
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    Node* d = Node::create();
    p->addChild(a, 1, "a");
    p->addChild(b, -1, "b");
    p->addChild(c, 1, "c");
    p->addChild(d, 0, "d");
    std::string order;
    for (Node* n : p->getChildren()) order += n->getName();
    EXPECT_EQ(order, "bdac");
    a->setLocalZOrder(1);  // re-setting moves it behind its equals
    order.clear();
    for (Node* n : p->getChildren()) order += n->getName();
    EXPECT_EQ(order, "bdca");
    EXPECT_EQ(p->getChildByName("c"), c);
    EXPECT_EQ(p->getChildByName("zzz"), nullptr);
}

TEST_F(NodeTest, OpacityAndColourCascadeOnlyWhenEnabled) {
    Node* p = Node::create();
    Node* c = Node::create();
    Node* g = Node::create();
    p->addChild(c);
    c->addChild(g);
    p->setOpacity(128);
    c->setOpacity(128);
    p->setColor(Color3B(255, 0, 0));
    EXPECT_EQ(c->getDisplayedOpacity(), 128);
    EXPECT_EQ(c->getDisplayedColor(), Color3B::WHITE);
    p->setCascadeOpacityEnabled(true);
    p->setCascadeColorEnabled(true);
    // 128 × 128 / 255 is about 64. Enabling the cascade applies the values set earlier, with no
    // need to set them again.
    EXPECT_EQ(c->getDisplayedOpacity(), 64);
    EXPECT_EQ(c->getDisplayedColor(), Color3B(255, 0, 0));
    EXPECT_EQ(g->getDisplayedOpacity(), 255);  // c does not cascade
    c->setCascadeOpacityEnabled(true);
    EXPECT_EQ(g->getDisplayedOpacity(), 64);
}

TEST_F(NodeTest, EnterAndExitReachTheWholeSubtree) {
    Scene* s = runScene();
    Node* a = Node::create();
    Node* b = Node::create();
    a->addChild(b);
    EXPECT_FALSE(b->isRunning());
    s->addChild(a);
    EXPECT_TRUE(b->isRunning());
    EXPECT_EQ(b->getScene(), s);
    // Passing false skips the cleanup, yet the exit must still reach b. Both nodes stay readable
    // afterwards because the pool has not been drained.
    a->removeFromParentAndCleanup(false);
    EXPECT_FALSE(b->isRunning());
}

}  // namespace
