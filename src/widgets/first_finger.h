#pragma once
// The touch filter shared by the single-touch widgets.

#include "engine/input/touch.h"

// The platform numbers fingers from 0 in the order they went down.
inline bool isFirstFinger(const engine::Touch* touch) { return touch && touch->getId() == 0; }
