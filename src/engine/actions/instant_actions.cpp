/*
 * Each action here does its work in update() and ignores the progress value, since
 * ActionInstant::step() calls it once with 1. The factories store their arguments and return
 * autoreleased objects, and clone() passes the stored values through create() again. Node effects
 * are skipped when no target is bound.
 */
#include "engine/actions/instant_actions.h"

#include "engine/core/node.h"

namespace engine {

Show* Show::create() {
    auto* a = new Show();
    a->autorelease();
    return a;
}
void Show::update(float) {
    if (target_) target_->setVisible(true);
}
Show* Show::clone() const { return create(); }

Hide* Hide::create() {
    auto* a = new Hide();
    a->autorelease();
    return a;
}
void Hide::update(float) {
    if (target_) target_->setVisible(false);
}
Hide* Hide::clone() const { return create(); }

Place* Place::create(const Vec2& position) {
    auto* a = new Place();
    a->position_ = position;
    a->autorelease();
    return a;
}
void Place::update(float) {
    if (target_) target_->setPosition(position_);
}
Place* Place::clone() const { return create(position_); }

CallFunc* CallFunc::create(const std::function<void()>& fn) {
    auto* a = new CallFunc();
    a->fn_ = fn;
    a->autorelease();
    return a;
}
void CallFunc::update(float) {
    // Calling an empty std::function throws, so an action created without a callback does nothing.
    if (fn_) fn_();
}
CallFunc* CallFunc::clone() const { return create(fn_); }

CallFuncN* CallFuncN::create(const std::function<void(Node*)>& fn) {
    auto* a = new CallFuncN();
    a->fn_ = fn;
    a->autorelease();
    return a;
}
void CallFuncN::update(float) {
    if (fn_) fn_(target_);
}
CallFuncN* CallFuncN::clone() const { return create(fn_); }

RemoveSelf* RemoveSelf::create(bool cleanup) {
    auto* a = new RemoveSelf();
    a->cleanup_ = cleanup;
    a->autorelease();
    return a;
}
void RemoveSelf::update(float) {
    // Removal may drop the last outside reference to the node; the action manager retains both
    // node and action until the step returns.
    if (target_) target_->removeFromParentAndCleanup(cleanup_);
}
RemoveSelf* RemoveSelf::clone() const { return create(cleanup_); }

}  // namespace engine
