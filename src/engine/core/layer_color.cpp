/*
 * Fills a layer's content box with one colour. The create and init variants lead to initWithColor,
 * which splits the colour into the node's own colour and opacity. Drawing joins them again after
 * the parent's cascade has been applied.
 */
#include "engine/core/layer_color.h"

#include "engine/core/director.h"
#include "engine/render/renderer.h"

namespace engine {

LayerColor* LayerColor::create() {
    const Size s = Director::getInstance()->getVisibleSize();
    return create(Color4B(0, 0, 0, 0), s.width, s.height);
}

LayerColor* LayerColor::create(const Color4B& color) {
    const Size s = Director::getInstance()->getVisibleSize();
    return create(color, s.width, s.height);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    LayerColor* l = new LayerColor();
    if (l->initWithColor(color, width, height)) {
        l->autorelease();
        return l;
    }
    delete l;
    return nullptr;
}

bool LayerColor::init() {
    const Size s = Director::getInstance()->getVisibleSize();
    return initWithColor(Color4B(0, 0, 0, 0), s.width, s.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    // The qualified call matters: a virtual init() would come back to LayerColor::init() and
    // recurse without end.
    if (!Layer::init()) return false;
    setColor(Color3B(color.r, color.g, color.b));
    setOpacity(color.a);
    // Must follow Layer::init(), which sets the visible size.
    setContentSize(Size(width, height));
    return true;
}

void LayerColor::draw(Renderer& renderer, const Transform& world) {
    // visitChildren() refreshes these two values just before it calls draw().
    renderer.drawSolidRect(getContentSize(), world, Color4B(visitColor(), visitOpacity()), blend_);
}

}  // namespace engine
