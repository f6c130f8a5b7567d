#pragma once
// One finger (or the mouse, finger 0). Locations are in design units with y up.
// Ids: the lowest id not held by another finger, so the first finger down is 0.

#include "engine/base/ref.h"
#include "engine/core/geometry.h"

namespace engine {

class Touch : public Ref {
public:
    static Touch* create(int id, const Vec2& location);

    int getId() const { return id_; }
    Vec2 getLocation() const { return location_; }
    Vec2 getPreviousLocation() const { return previous_; }
    Vec2 getStartLocation() const { return start_; }
    Vec2 getDelta() const { return location_ - previous_; }
    // Output pixels, y down.
    Vec2 getLocationInView() const;

    // Moves the finger (previous := current).
    void setLocation(const Vec2& location);

private:
    Touch(int id, const Vec2& location)
        : id_(id), location_(location), previous_(location), start_(location) {}
    int id_;
    Vec2 location_, previous_, start_;
};

}  // namespace engine
