/*
 * Creates sprites, keeps their texture and rectangle in step, and hands both to the renderer. Each
 * factory allocates a sprite, runs an initialiser on it and returns it autoreleased, or deletes it
 * and returns null if that fails. Initialisation and later picture changes alike swap the retained
 * texture first and then call setTextureRect, which also resets the content size. Drawing reads
 * that state and changes none of it.
 */
#include "engine/render/sprite.h"

#include "engine/render/renderer.h"
#include "engine/render/sprite_frame.h"
#include "engine/render/texture2d.h"
#include "engine/render/texture_cache.h"

namespace engine {
// A tiny helper: the constructor is protected, factories live here.
#define ENGINE_SPRITE_FACTORY(expr) \
    Sprite* s = new Sprite();       \
    if (expr) {                     \
        s->autorelease();           \
        return s;                   \
    }                               \
    delete s;                       \
    return nullptr

Sprite* Sprite::create() { ENGINE_SPRITE_FACTORY(s->init()); }

Sprite* Sprite::create(const std::string& filename) {
    // initWithFile fails before it touches the node when the picture is missing, so init() then
    // starts from a fresh object.
    ENGINE_SPRITE_FACTORY(s->initWithFile(filename) || s->init());
}

Sprite* Sprite::create(const std::string& filename, const Rect& rect) {
    // A null texture from the cache passes through with rect intact: a 40 by 20 request still
    // gives a 40 by 20 node.
    return createWithTexture(TextureCache::getInstance()->addImage(filename), rect);
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    const Rect r =
        texture ? Rect(0, 0, float(texture->getPixelsWide()), float(texture->getPixelsHigh())) : Rect::ZERO;
    ENGINE_SPRITE_FACTORY(s->initWithTexture(texture, r));
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect) {
    ENGINE_SPRITE_FACTORY(s->initWithTexture(texture, rect));
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) return create();
    ENGINE_SPRITE_FACTORY(s->initWithTexture(frame->getTexture(), frame->getRect()));
}

#undef ENGINE_SPRITE_FACTORY

Sprite::~Sprite() {
    if (texture_) texture_->release();
}

bool Sprite::init() { return initWithTexture(nullptr, Rect::ZERO); }

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect) {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    // The reference held here is given up in the destructor.
    assignRetained(texture_, texture);
    setTextureRect(rect);
    return true;
}

bool Sprite::initWithFile(const std::string& filename) {
    Texture2D* tex = TextureCache::getInstance()->addImage(filename);
    if (!tex) return false;
    return initWithTexture(tex, Rect(0, 0, float(tex->getPixelsWide()), float(tex->getPixelsHigh())));
}

void Sprite::setTexture(Texture2D* texture) {
    assignRetained(texture_, texture);
    if (texture) {
        setTextureRect(Rect(0, 0, float(texture->getPixelsWide()), float(texture->getPixelsHigh())));
    } else {
        setTextureRect(Rect::ZERO);
    }
}

bool Sprite::setTexture(const std::string& filename) {
    Texture2D* tex = TextureCache::getInstance()->addImage(filename);
    // Returning here matters: passing null on to the other overload would clear the current
    // picture.
    if (!tex) return false;
    setTexture(tex);
    return true;
}

void Sprite::setTextureRect(const Rect& rect) {
    rect_ = rect;
    // Overwrites any size set earlier, so a custom content size must be set after the rectangle.
    setContentSize(rect.size);
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    assignRetained(texture_, frame->getTexture());
    setTextureRect(frame->getRect());
}

SpriteFrame* Sprite::getSpriteFrame() const {
    if (!texture_) return nullptr;
    return SpriteFrame::createWithTexture(texture_, rect_);
}

void Sprite::draw(Renderer& renderer, const Transform& world) {
    if (!texture_) return;
    // Rectangle and content size go separately, so changing only the size stretches the same
    // texels.
    renderer.drawTexture(texture_, rect_, getContentSize(), world, Color4B(visitColor(), visitOpacity()),
                         blend_, flipX_, flipY_);
}

}  // namespace engine
