/*
 * Builds a scene node whose content size starts as the director's visible size and then follows
 * changes to it.
 */
#include "engine/core/scene.h"

#include "engine/core/director.h"

namespace engine {

Scene* Scene::create() {
    Scene* s = new Scene();
    if (s->init()) {
        s->autorelease();
        return s;
    }
    delete s;
    return nullptr;
}

bool Scene::init() {
    if (!Node::init()) return false;
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setContentSize(Director::getInstance()->getVisibleSize());
    return true;
}

void Scene::onVisibleSizeChanged(const Size& oldSize, const Size& newSize) {
    // A scene that was given a size of its own no longer matches oldSize and keeps it.
    if (getContentSize() == oldSize) setContentSize(newSize);
    Node::onVisibleSizeChanged(oldSize, newSize);
}

}  // namespace engine
