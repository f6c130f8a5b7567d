/*
 * Changes node properties over time by interpolation: create() stores the goal, startWithTarget()
 * samples the node's current value, and update(t) writes start plus change times t. Sampling at
 * the start rather than at creation lets an action follow others in a sequence or run again from
 * wherever the node is. Moves also absorb outside changes between updates; the other properties
 * are written outright, so two actions on the same one overwrite each other.
 */
#include "engine/actions/interval_actions.h"

#include <algorithm>
#include <cmath>

#include "engine/core/node.h"

namespace engine {
namespace {

// Shared end of the factories: a negative duration becomes 0, which completes on the first step.
// The result is autoreleased, so a caller keeping it must retain it or run it.
template <typename T>
T* finish(T* a, float duration) {
    a->setDuration(std::max(0.0f, duration));
    a->autorelease();
    return a;
}

// Rounds to nearest, so 255 to 0 at t = 0.5 gives 128. The clamp is for easings that overshoot: 0
// to 255 at t = 1.1 rounds to 281, which would wrap to 25 in a byte.
std::uint8_t lerpByte(std::uint8_t from, std::uint8_t to, float t) {
    const float v = float(from) + (float(to) - float(from)) * t;
    return std::uint8_t(std::clamp(std::lround(v), 0L, 255L));
}

}  // namespace

// MoveBy / MoveTo: several moves may run on one node at once; each adds its
// own displacement on top of what the others did since its last update.

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    auto* a = new MoveBy();
    a->delta_ = delta;
    return finish(a, duration);
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = previous_ = target->getPosition();
}

void MoveBy::update(float t) {
    if (!target_) return;
    const Vec2 current = target_->getPosition();
    // Whatever moved the node since the last update shifts the base. With delta 10 and t = 0.5 the
    // node goes from 0 to 5; if something else puts it at 8, the base becomes 3, and t = 0.6 gives
    // 9.
    start_ += current - previous_;
    const Vec2 p = start_ + delta_ * t;
    target_->setPosition(p);
    previous_ = p;
}

MoveBy* MoveBy::clone() const { return create(duration_, delta_); }

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    auto* a = new MoveTo();
    a->end_ = position;
    return finish(a, duration);
}

// Turns the goal into a displacement and leaves the rest to MoveBy::update(). The node therefore
// ends at end_ only if nothing else moves it meanwhile.
void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    delta_ = end_ - target->getPosition();
}

MoveTo* MoveTo::clone() const { return create(duration_, end_); }

ScaleTo* ScaleTo::create(float duration, float s) { return create(duration, s, s); }

ScaleTo* ScaleTo::create(float duration, float sx, float sy) {
    auto* a = new ScaleTo();
    a->endX_ = sx;
    a->endY_ = sy;
    return finish(a, duration);
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
    deltaX_ = endX_ - startX_;
    deltaY_ = endY_ - startY_;
}

void ScaleTo::update(float t) {
    if (!target_) return;
    target_->setScale(startX_ + deltaX_ * t, startY_ + deltaY_ * t);
}

ScaleTo* ScaleTo::clone() const { return create(duration_, endX_, endY_); }

ScaleBy* ScaleBy::create(float duration, float s) { return create(duration, s, s); }

ScaleBy* ScaleBy::create(float duration, float sx, float sy) {
    auto* a = new ScaleBy();
    a->endX_ = sx;  // factors until started
    a->endY_ = sy;
    return finish(a, duration);
}

void ScaleBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
    // A node at scale 2 with factor 1.5 gets a change of 1 and ends at 3. The factor itself is
    // left untouched, so a restart multiplies again and clone() stays correct after a run.
    deltaX_ = startX_ * endX_ - startX_;
    deltaY_ = startY_ * endY_ - startY_;
}

ScaleBy* ScaleBy::clone() const { return create(duration_, endX_, endY_); }

RotateTo* RotateTo::create(float duration, float degrees) {
    auto* a = new RotateTo();
    a->end_ = degrees;
    return finish(a, duration);
}

// Takes the shorter way round. From 350 to 10 the difference of -340 becomes 20, so the node turns
// forward and ends at 370, the same angle as 10. A difference of exactly 180 either way is kept.
void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = std::fmod(target->getRotation(), 360.0f);
    float diff = std::fmod(end_ - start_, 360.0f);
    if (diff > 180) diff -= 360;
    if (diff < -180) diff += 360;
    delta_ = diff;
}

void RotateTo::update(float t) {
    if (target_) target_->setRotation(start_ + delta_ * t);
}

RotateTo* RotateTo::clone() const { return create(duration_, end_); }

RotateBy* RotateBy::create(float duration, float degrees) {
    auto* a = new RotateBy();
    a->delta_ = degrees;
    return finish(a, duration);
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Not reduced to one turn, unlike RotateTo, so 720 degrees makes two full turns.
    start_ = target->getRotation();
}

void RotateBy::update(float t) {
    if (target_) target_->setRotation(start_ + delta_ * t);
}

RotateBy* RotateBy::clone() const { return create(duration_, delta_); }

FadeTo* FadeTo::create(float duration, std::uint8_t opacity) {
    auto* a = new FadeTo();
    a->to_ = opacity;
    return finish(a, duration);
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getOpacity();
}

void FadeTo::update(float t) {
    if (target_) target_->setOpacity(lerpByte(from_, to_, t));
}

FadeTo* FadeTo::clone() const { return create(duration_, to_); }

// Starts from the opacity the node has, not from 0: a node already at 255 shows no change, so hide
// it by opacity first.
FadeIn* FadeIn::create(float duration) {
    auto* a = new FadeIn();
    a->to_ = 255;
    return finish(a, duration);
}

FadeIn* FadeIn::clone() const { return create(duration_); }

FadeOut* FadeOut::create(float duration) {
    auto* a = new FadeOut();
    a->to_ = 0;
    return finish(a, duration);
}

FadeOut* FadeOut::clone() const { return create(duration_); }

TintTo* TintTo::create(float duration, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return create(duration, Color3B(r, g, b));
}

TintTo* TintTo::create(float duration, const Color3B& color) {
    auto* a = new TintTo();
    a->to_ = color;
    return finish(a, duration);
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getColor();
}

// The three channels are interpolated separately, each rounded and clamped by lerpByte().
void TintTo::update(float t) {
    if (!target_) return;
    target_->setColor(
        Color3B(lerpByte(from_.r, to_.r, t), lerpByte(from_.g, to_.g, t), lerpByte(from_.b, to_.b, t)));
}

TintTo* TintTo::clone() const { return create(duration_, to_); }

// Carries just a duration; within a Sequence it pushes the later parts back by that time.
DelayTime* DelayTime::create(float duration) { return finish(new DelayTime(), duration); }

DelayTime* DelayTime::clone() const { return create(duration_); }

}  // namespace engine
