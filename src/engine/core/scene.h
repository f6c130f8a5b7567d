#pragma once
// The root of a drawn tree. Its content size is the visible size; its
// position places its bottom-left corner.

#include "engine/core/node.h"

namespace engine {

class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
    void onVisibleSizeChanged(const Size& oldSize, const Size& newSize) override;

protected:
    Scene() = default;
};

}  // namespace engine
