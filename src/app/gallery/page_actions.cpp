// Every action and easing, one lane each, looping.

#include <functional>
#include <string>
#include <vector>

#include "app/gallery/gallery.h"
#include "engine/actions/actions.h"
#include "engine/core/layer.h"
#include "engine/render/sprite.h"

namespace gallery {
namespace {

// Fills the page with endless loops that need no further code once started. Each loop must bring
// its node back to where it began, because RepeatForever starts the next round from whatever state
// the last one left.
void build(engine::Layer* page) {
    using namespace engine;
    const Size s = page->getContentSize();
    // The balls start at x = 150 and stop 150 short of the right edge: on a page 1080 wide they
    // travel 780, to x = 930.
    const float distance = s.width - 300;
    using Ease = std::function<ActionInterval*(ActionInterval*)>;
    // The first entry returns the move unchanged, as a plain lane to compare the others with.
    // EaseElasticOut appears twice, to show its default beside an explicit second argument.
    const std::vector<Ease> easings = {
        [](ActionInterval* a) { return a; },
        [](ActionInterval* a) { return EaseIn::create(a, 2); },
        [](ActionInterval* a) { return EaseOut::create(a, 2); },
        [](ActionInterval* a) { return EaseInOut::create(a, 3); },
        [](ActionInterval* a) { return EaseBackIn::create(a); },
        [](ActionInterval* a) { return EaseBackOut::create(a); },
        [](ActionInterval* a) { return EaseElasticOut::create(a); },
        [](ActionInterval* a) { return EaseElasticOut::create(a, 1.0f); },
        [](ActionInterval* a) { return EaseBounceOut::create(a); },
    };
    float y = s.height - 200;
    for (const Ease& ease : easings) {
        Sprite* ball = Sprite::createWithTexture(texture("ball"));
        ball->setPosition(150, y);
        page->addChild(ball);
        // MoveBy is relative, so without the final Place each round would start where the last one
        // ended and the ball would leave the page. Every lane lasts 1.5 + 0.5 seconds, which keeps
        // the balls in step whatever their easing.
        ball->runAction(
            RepeatForever::create(Sequence::create(ease(MoveBy::create(1.5f, Vec2(distance, 0))),
                                                   DelayTime::create(0.5f), Place::create(Vec2(150, y)))));
        y -= 90;
    }

    // The other actions, side by side along the bottom.
    auto lane = [&](float x, ActionInterval* loop) {
        Sprite* box = Sprite::createWithTexture(texture("box"));
        box->setPosition(x, 260);
        page->addChild(box);
        box->runAction(RepeatForever::create(loop));
    };
    // Six gaps give seven places, from x = 100 to 100 short of the right edge; the last one is for
    // the emitter.
    const float step = (s.width - 200) / 6;
    // Scale x and y go 1, 1 to 2, 2, then 1, 2, then, halved by ScaleBy, 0.5, 1, and finally back
    // to 1, 1.
    lane(100, Sequence::create(ScaleTo::create(0.5f, 2), ScaleTo::create(0.5f, 1, 2),
                               ScaleBy::create(0.5f, 0.5f, 0.5f), ScaleTo::create(0.5f, 1)));
    lane(100 + step, Sequence::create(RotateBy::create(1, 180), RotateTo::create(0.5f, 0)));
    lane(100 + 2 * step, Sequence::create(FadeOut::create(0.5f), FadeIn::create(0.5f),
                                          FadeTo::create(0.5f, 100), FadeTo::create(0.5f, 255)));
    lane(100 + 3 * step, Sequence::create(TintTo::create(0.5f, 255, 0, 0), TintTo::create(0.5f, 0, 255, 0),
                                          TintTo::create(0.5f, Color3B::WHITE)));
    lane(100 + 4 * step,
         Sequence::create(Hide::create(), DelayTime::create(0.3f), Show::create(), DelayTime::create(0.6f)));
    // The moves cancel out: up 150, three shakes of 10 right and left, down 150. The quarter turn
    // is not undone, but a square box looks the same after it.
    lane(100 + 5 * step,
         Sequence::create(
             Spawn::create(MoveBy::create(0.6f, Vec2(0, 150)), RotateBy::create(0.6f, 90)),
             Repeat::create(
                 Sequence::create(MoveBy::create(0.1f, Vec2(10, 0)), MoveBy::create(0.1f, Vec2(-10, 0))), 3),
             MoveBy::create(0.4f, Vec2(0, -150))));
    // A node that makes and retires a child every second (call and remove-self).
    Sprite* emitter = Sprite::createWithTexture(texture("ball"));
    emitter->setPosition(100 + 6 * step, 260);
    page->addChild(emitter);
    // A puff starts every 0.25 seconds and lives for 0.8, so at most about four are alive at once.
    // It joins the emitter's parent because the position it copies is in the parent's coordinates.
    // RemoveSelf must come last, or finished puffs would pile up on the page.
    emitter->runAction(RepeatForever::create(
        Sequence::create(CallFuncN::create([](Node* n) {
                             Sprite* puff = Sprite::createWithTexture(texture("ball"));
                             puff->setScale(0.5f);
                             puff->setPosition(n->getPosition());
                             n->getParent()->addChild(puff);
                             puff->runAction(Sequence::create(
                                 Spawn::create(MoveBy::create(0.8f, Vec2(0, 200)), FadeOut::create(0.8f)),
                                 RemoveSelf::create()));
                         }),
                         DelayTime::create(0.25f))));
}

// Building this object at start-up is what adds the page. The unnamed namespace lets other page
// files use the names build and registrar too.
PageRegistrar registrar(30, "actions", build);

}  // namespace
}  // namespace gallery
