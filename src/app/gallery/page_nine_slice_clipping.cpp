// Nine-slice sprites at several sizes, and nested clipping rectangles.

#include "app/gallery/gallery.h"
#include "engine/actions/actions.h"
#include "engine/core/layer.h"
#include "engine/render/clipping_rectangle_node.h"
#include "engine/render/scale9_sprite.h"
#include "engine/render/sprite.h"

namespace gallery {
namespace {

// Puts the frames in a row along the top and the clipping demo below. Nodes inside a clip are
// placed in that clip's own coordinates, not the page's.
void build(engine::Layer* page) {
    using namespace engine;
    const Size s = page->getContentSize();
    const Size sizes[] = {{48, 48}, {300, 80}, {120, 300}, {500, 200}};
    float x = 120;
    for (const Size& size : sizes) {
        // The rectangle is the middle 16 × 16 of the 48 × 48 picture. Only the parts between the
        // corners stretch, so the corners stay 16 pixels at any size.
        Scale9Sprite* frame = Scale9Sprite::createWithTexture(texture("frame"), Rect(16, 16, 16, 16));
        frame->setContentSize(size);
        // Anchored at the top left, the frames line up along their tops and x can advance by width
        // plus 30: 120, 198, 528, 678.
        frame->setAnchorPoint(Vec2(0, 1));
        frame->setPosition(x, s.height - 160);
        page->addChild(frame);
        x += size.width + 30;
    }

    // An outer clip with balls moving through it, and an inner clip inside.
    ClippingRectangleNode* outer = ClippingRectangleNode::create(Rect(0, 0, 600, 400));
    outer->setPosition(s.width / 2 - 300, 300);
    page->addChild(outer);
    Scale9Sprite* backdrop = Scale9Sprite::createWithTexture(texture("frame"), Rect(16, 16, 16, 16));
    // This is 20 larger than the clip on every side, more than the 16-pixel border, so the border
    // is cut off entirely when clipping works.
    backdrop->setContentSize(Size(640, 440));
    backdrop->setPosition(300, 200);
    outer->addChild(backdrop, -1);
    for (int i = 0; i < 5; ++i) {
        Sprite* ball = Sprite::createWithTexture(texture("ball"));
        ball->setScale(1.5f);
        // A ball is 96 wide here and runs from x = -100 to 700, both fully outside the clip's 0 to
        // 600, so the jump back is never seen. Each ball takes 0.3 seconds longer than the one
        // before, which spreads them out.
        ball->setPosition(-100, 60 + float(i) * 70);
        ball->runAction(
            RepeatForever::create(Sequence::create(MoveBy::create(2 + 0.3f * float(i), Vec2(800, 0)),
                                                   Place::create(Vec2(-100, 60 + float(i) * 70)))));
        outer->addChild(ball);
    }
    ClippingRectangleNode* inner = ClippingRectangleNode::create(Rect(0, 0, 200, 200));
    inner->setPosition(450, 100);  // half outside the outer clip: only the overlap shows
    outer->addChild(inner);
    Sprite* spinner = Sprite::createWithTexture(texture("stripes"));
    // At 384 × 192 the picture is wider than the inner clip, so its ends are cut at every angle.
    spinner->setScale(6);
    spinner->setPosition(100, 100);
    spinner->runAction(RepeatForever::create(RotateBy::create(3, 360)));
    inner->addChild(spinner);
}

PageRegistrar registrar(20, "nine_slice_clipping", build);

}  // namespace
}  // namespace gallery
