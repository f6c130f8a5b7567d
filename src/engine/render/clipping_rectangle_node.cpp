/*
 * Clips a subtree by putting the renderer's clip push and pop around the visit of the children,
 * with the region carried into world space first.
 */
#include "engine/render/clipping_rectangle_node.h"

#include "engine/render/renderer.h"

namespace engine {

ClippingRectangleNode* ClippingRectangleNode::create() { return create(Rect::ZERO); }

ClippingRectangleNode* ClippingRectangleNode::create(const Rect& clippingRegion) {
    auto* n = new ClippingRectangleNode();
    if (n->init()) {
        n->region_ = clippingRegion;
        n->autorelease();
        return n;
    }
    delete n;
    return nullptr;
}

void ClippingRectangleNode::visit(Renderer& renderer, const Transform& parentWorld) {
    // Both early returns come before pushClip, so a hidden or unclipped node leaves the clip stack
    // balanced.
    if (!isVisible()) return;
    if (!enabled_) {
        Node::visit(renderer, parentWorld);
        return;
    }
    const Transform world = parentWorld * getNodeToParentTransform();
    renderer.pushClip(world.applyRect(region_));
    visitChildren(renderer, world, true);
    renderer.popClip();
}

}  // namespace engine
