#include "engine/ui/layout.h"

#include <algorithm>

#include "engine/render/renderer.h"

namespace engine::ui {

Layout::Layout() { setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT); }

Layout* Layout::create() {
    auto* l = new Layout();
    if (!l->init()) {
        delete l;
        return nullptr;
    }
    l->autorelease();
    return l;
}

bool Layout::init() {
    if (!Widget::init()) return false;
    // Keeps the size given to setContentSize(), which serves as the box for arranging and
    // clipping.
    ignoreContentAdaptWithSize(false);
    return true;
}

void Layout::setLayoutType(Type type) {
    type_ = type;
    layoutDirty_ = true;
}

void Layout::setChildLayout(Node* child, const LinearLayoutParameter& param) {
    // An existing entry is overwritten, so a child has at most one entry in the list.
    for (auto& p : params_) {
        if (p.first == child) {
            p.second = param;
            layoutDirty_ = true;
            return;
        }
    }
    params_.emplace_back(child, param);
    layoutDirty_ = true;
}

void Layout::addChild(Node* child) { addChild(child, child ? child->getLocalZOrder() : 0); }
void Layout::addChild(Node* child, int z) {
    Widget::addChild(child, z);
    layoutDirty_ = true;
}
void Layout::addChild(Node* child, int z, int tag) {
    Widget::addChild(child, z, tag);
    layoutDirty_ = true;
}
void Layout::addChild(Node* child, int z, const std::string& name) {
    Widget::addChild(child, z, name);
    layoutDirty_ = true;
}

void Layout::removeChild(Node* child, bool cleanup) {
    // The entry goes first, while the pointer is still valid: removing the child may destroy it,
    // and a stale address could later match a new node.
    std::erase_if(params_, [&](const auto& p) { return p.first == child; });
    Widget::removeChild(child, cleanup);
    layoutDirty_ = true;
}

void Layout::setContentSize(const Size& size) {
    Widget::setContentSize(size);
    layoutDirty_ = true;
}

void Layout::forceDoLayout() {
    // Cleared before the call, so a request made while arranging survives for the next visit.
    layoutDirty_ = false;
    doLayout();
}

void Layout::doLayout() {
    if (type_ == Type::ABSOLUTE) return;
    using G = LinearLayoutParameter::Gravity;
    const Size& box = getContentSize();
    float cursor = type_ == Type::VERTICAL ? box.height : 0;
    for (Node* child : getChildren()) {
        LinearLayoutParameter param;
        for (auto& p : params_)
            if (p.first == child) param = p.second;
        const Size cs = Size(child->getContentSize().width * child->getScaleX(),
                             child->getContentSize().height * child->getScaleY());
        const Vec2 ap = child->getAnchorPoint();
        const Margin& m = param.margin;
        float x, y;
        if (type_ == Type::VERTICAL) {
            float top = cursor - m.top;
            y = top - cs.height * (1 - ap.y);
            switch (param.gravity) {
                case G::RIGHT:
                    x = box.width - m.right - cs.width * (1 - ap.x);
                    break;
                case G::CENTER_HORIZONTAL:
                    x = box.width / 2 - cs.width / 2 + cs.width * ap.x;
                    break;
                default:
                    x = m.left + cs.width * ap.x;
                    break;
            }
            cursor = top - cs.height - m.bottom;
        } else {
            float left = cursor + m.left;
            x = left + cs.width * ap.x;
            switch (param.gravity) {
                case G::BOTTOM:
                    y = m.bottom + cs.height * ap.y;
                    break;
                case G::CENTER_VERTICAL:
                    y = box.height / 2 - cs.height / 2 + cs.height * ap.y;
                    break;
                default:
                    y = box.height - m.top - cs.height * (1 - ap.y);
                    break;
            }
            cursor = left + cs.width + m.right;
        }
        child->setPosition(x, y);
    }
}

void Layout::visit(Renderer& renderer, const Transform& parentWorld) {
    if (!isVisible()) return;
    if (layoutDirty_) forceDoLayout();
    if (!clipping_) {
        Widget::visit(renderer, parentWorld);
        return;
    }
    const Transform world = parentWorld * getNodeToParentTransform();
    const Size& s = getContentSize();
    // The clip box is given in world space and must be popped after the children, or it would go
    // on cutting whatever is drawn next.
    renderer.pushClip(world.applyRect(Rect(0, 0, s.width, s.height)));
    visitChildren(renderer, world, true);
    renderer.popClip();
}

void Layout::draw(Renderer& renderer, const Transform& world) {
    if (bgType_ != BackGroundColorType::SOLID) return;
    std::uint8_t alpha = static_cast<std::uint8_t>(unsigned(bgOpacity_) * visitOpacity() / 255u);
    renderer.drawSolidRect(getContentSize(), world, Color4B(bgColor_, alpha),
                           BlendFunc::ALPHA_NON_PREMULTIPLIED);
}

}  // namespace engine::ui
