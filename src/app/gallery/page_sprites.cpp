// Sprites: tints, flips, rotation, per-axis scale, opacity cascade, additive blending.

#include "app/gallery/gallery.h"
#include "engine/actions/actions.h"
#include "engine/core/layer.h"
#include "engine/core/layer_color.h"
#include "engine/render/sprite.h"

namespace gallery {
namespace {

// Works down the page from still sprites to a fading pair and then blending. Positions are
// measured from the top edge and the middle, so the layout follows the page size.
void build(engine::Layer* page) {
    using namespace engine;
    const Size s = page->getContentSize();
    const Color3B tints[] = {Color3B::WHITE, Color3B::RED,    Color3B::GREEN,
                             Color3B::BLUE,  Color3B::YELLOW, Color3B::BLACK};
    for (int i = 0; i < 6; ++i) {
        Sprite* box = Sprite::createWithTexture(texture("box"));
        // A tint multiplies the picture's colours: white leaves them as they are and black leaves
        // only a silhouette.
        box->setColor(tints[i]);
        box->setScale(2);
        // Taking 2.5 from i centres the six boxes, from 300 left of the middle to 300 right of it.
        box->setPosition(s.width / 2 + (float(i) - 2.5f) * 120, s.height - 260);
        page->addChild(box);
    }
    Sprite* plain = Sprite::createWithTexture(texture("stripes"));
    plain->setScale(3);
    plain->setPosition(s.width / 2 - 250, s.height - 480);
    page->addChild(plain);
    Sprite* flipped = Sprite::createWithTexture(texture("stripes"));
    flipped->setScale(3);
    // The mirrored copy shows blue on the left and red on the right, the reverse of the plain one
    // beside it.
    flipped->setFlippedX(true);
    flipped->setPosition(s.width / 2, s.height - 480);
    page->addChild(flipped);
    Sprite* turned = Sprite::createWithTexture(texture("stripes"));
    turned->setScale(3, 1.5f);
    turned->setRotation(30);
    turned->setPosition(s.width / 2 + 250, s.height - 480);
    page->addChild(turned);

    // A parent fading in and out takes its children with it.
    Sprite* parent = Sprite::createWithTexture(texture("box"));
    parent->setScale(3);
    // Without this the fade would change the box alone and leave the ball at full opacity.
    parent->setCascadeOpacityEnabled(true);
    parent->setPosition(s.width / 2 - 200, s.height - 800);
    Sprite* child = Sprite::createWithTexture(texture("ball"));
    child->setScale(0.5f);
    // Child coordinates are in the parent's unscaled space, so 24, 24 is the centre of the 48 × 48
    // box. The parent's scale applies as well: the ball shows at 0.5 × 3 = 1.5 times its size.
    child->setPosition(24, 24);
    parent->addChild(child);
    parent->runAction(RepeatForever::create(Sequence::create(FadeTo::create(1, 60), FadeTo::create(1, 255))));
    page->addChild(parent);

    // Additive balls brighten where they overlap.
    LayerColor* dark = LayerColor::create(Color4B(60, 0, 0, 255), 420, 320);
    dark->setPosition(s.width / 2 + 20, s.height - 960);
    // Added before the balls so that it is drawn beneath them; additive blending needs a dark
    // ground, as light added to a bright one soon reaches full white.
    page->addChild(dark);
    for (int i = 0; i < 3; ++i) {
        Sprite* ball = Sprite::createWithTexture(texture("ball"));
        ball->setBlendFunc(BlendFunc::ADDITIVE);
        ball->setScale(3);
        // The balls are 192 wide but only 70 apart, so all three overlap; the middle one sits 60
        // higher.
        ball->setPosition(s.width / 2 + 160 + float(i) * 70, s.height - 800 + float(i % 2) * 60);
        page->addChild(ball);
    }
}

// The lowest order number among these pages, which makes this index 0.
PageRegistrar registrar(10, "sprites", build);

}  // namespace
}  // namespace gallery
