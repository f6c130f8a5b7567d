/*
 * Creates autoreleased touches and moves them; a move saves the current location as the previous
 * one first, so getDelta() covers just that step.
 */
#include "engine/input/touch.h"

#include "engine/core/director.h"

namespace engine {

Touch* Touch::create(int id, const Vec2& location) {
    auto* t = new Touch(id, location);
    t->autorelease();
    return t;
}

Vec2 Touch::getLocationInView() const { return Director::getInstance()->convertToUI(location_); }

void Touch::setLocation(const Vec2& location) {
    previous_ = location_;
    location_ = location;
}

}  // namespace engine
