#pragma once
// One row of the goals panel: the goal's score on a line, the item's picture
// in a frame and a padlock over it until the goal is reached.

#include "engine/core/node.h"

class TargetItem;

namespace engine {
class Label;
class Sprite;
}  // namespace engine

class Target : public engine::Node {
public:
    // Anchored at its centre; its content size is the line's.
    static Target* create(TargetItem& item);
    bool init(TargetItem& item);

    engine::Label* scoreLabel = nullptr;   // child: the goal's score
    engine::Sprite* itemSprite = nullptr;  // child; null for a goal without a picture
    engine::Sprite* lockSprite = nullptr;  // child; hidden once the goal is reached (always for T0)

protected:
    Target() = default;
};
