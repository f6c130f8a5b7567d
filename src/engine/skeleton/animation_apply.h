#pragma once
// Poses a skeleton with one animation at a given time.

#include "engine/skeleton/skeleton.h"

namespace engine {

// Applies every timeline of anim at time t (seconds, clamped to the key
// range) on top of the skeleton's current pose: rotations and translations
// add to the set-up values, scales multiply them, colours and attachments
// replace the slot's. Keys before a timeline's first key change nothing.
void applyAnimation(const Animation& anim, float t, Skeleton& skeleton);

}  // namespace engine
