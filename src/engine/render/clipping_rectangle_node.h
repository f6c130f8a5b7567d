#pragma once
// Clips what it and its children draw to a rectangle in its own space. Nested
// clips intersect. A rotated clip uses the rectangle's world bounding box.

#include "engine/core/node.h"

namespace engine {

class ClippingRectangleNode : public Node {
public:
    static ClippingRectangleNode* create();
    static ClippingRectangleNode* create(const Rect& clippingRegion);

    void setClippingRegion(const Rect& region) { region_ = region; }
    const Rect& getClippingRegion() const { return region_; }
    void setClippingEnabled(bool on) { enabled_ = on; }
    bool isClippingEnabled() const { return enabled_; }

    void visit(Renderer& renderer, const Transform& parentWorld) override;

protected:
    ClippingRectangleNode() = default;

private:
    Rect region_;
    bool enabled_ = true;
};

}  // namespace engine
