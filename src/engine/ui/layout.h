#pragma once
// A widget that holds and arranges other nodes: an optional solid
// background, optional clipping of its children to its content box, and
// absolute, vertical (top to bottom) or horizontal (left to right)
// arrangement of its children with per-child margins and gravity.
// Arrangement runs before drawing whenever children or sizes changed, or
// at once with forceDoLayout().

#include "engine/ui/widget.h"

namespace engine::ui {

struct Margin {
    float left = 0, top = 0, right = 0, bottom = 0;
    constexpr Margin() = default;
    constexpr Margin(float l, float t, float r, float b) : left(l), top(t), right(r), bottom(b) {}
};

// How a child sits in a vertical or horizontal layout. Set with
// Layout::setChildLayout; children without one use zero margins and
// LEFT / TOP gravity.
struct LinearLayoutParameter {
    enum class Gravity { NONE, LEFT, TOP, RIGHT, BOTTOM, CENTER_VERTICAL, CENTER_HORIZONTAL };
    Margin margin;
    Gravity gravity = Gravity::NONE;
};

class Layout : public Widget {
public:
    enum class Type { ABSOLUTE, VERTICAL, HORIZONTAL };
    enum class BackGroundColorType { NONE, SOLID };

    static Layout* create();
    bool init() override;

    void setLayoutType(Type type);
    Type getLayoutType() const { return type_; }
    void setChildLayout(Node* child, const LinearLayoutParameter& param);
    void requestDoLayout() { layoutDirty_ = true; }
    void forceDoLayout();

    void setClippingEnabled(bool on) { clipping_ = on; }
    bool isClippingEnabled() const { return clipping_; }

    void setBackGroundColorType(BackGroundColorType type) { bgType_ = type; }
    void setBackGroundColor(const Color3B& color) { bgColor_ = color; }
    void setBackGroundColorOpacity(std::uint8_t opacity) { bgOpacity_ = opacity; }

    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void setContentSize(const Size& size) override;
    using Node::setContentSize;

    void visit(Renderer& renderer, const Transform& parentWorld) override;
    void draw(Renderer& renderer, const Transform& world) override;

protected:
    Layout();
    virtual void doLayout();

private:
    Type type_ = Type::ABSOLUTE;
    bool layoutDirty_ = true;
    bool clipping_ = false;
    BackGroundColorType bgType_ = BackGroundColorType::NONE;
    Color3B bgColor_;
    std::uint8_t bgOpacity_ = 255;
    std::vector<std::pair<Node*, LinearLayoutParameter>> params_;  // not retained; removed with the child
};

}  // namespace engine::ui
