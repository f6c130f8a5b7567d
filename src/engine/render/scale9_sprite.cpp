/*
 * Cuts a texture rectangle into a three by three grid and stretches it over the node's content
 * size with up to nine textured quads. Each factory ends in initWithTexture, which stores the
 * texture, source rectangle and insets and takes the content size from that rectangle. The setters
 * just replace stored values, since draw works out the whole grid again on each call from what is
 * then set.
 */
#include "engine/render/scale9_sprite.h"

#include <algorithm>

#include "engine/render/renderer.h"
#include "engine/render/sprite_frame.h"
#include "engine/render/texture2d.h"
#include "engine/render/texture_cache.h"

namespace engine {

Scale9Sprite* Scale9Sprite::create() {
    auto* s = new Scale9Sprite();
    if (s->init()) {
        s->autorelease();
        return s;
    }
    delete s;
    return nullptr;
}

Scale9Sprite* Scale9Sprite::create(const std::string& filename) { return create(filename, Rect::ZERO); }

Scale9Sprite* Scale9Sprite::create(const std::string& filename, const Rect& capInsets) {
    return createWithTexture(TextureCache::getInstance()->addImage(filename), capInsets);
}

Scale9Sprite* Scale9Sprite::createWithTexture(Texture2D* texture, const Rect& capInsets) {
    auto* s = new Scale9Sprite();
    const Rect rect = texture ? Rect(Vec2::ZERO, texture->getContentSize()) : Rect::ZERO;
    if (s->initWithTexture(texture, rect, capInsets)) {
        s->autorelease();
        return s;
    }
    delete s;
    return nullptr;
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    if (!frame) return createWithTexture(nullptr, capInsets);
    auto* s = new Scale9Sprite();
    // Insets count from the corner of the frame's rectangle, not of the whole texture, because
    // draw adds rect_.origin to them.
    if (s->initWithTexture(frame->getTexture(), frame->getRect(), capInsets)) {
        s->autorelease();
        return s;
    }
    delete s;
    return nullptr;
}

Scale9Sprite::~Scale9Sprite() {
    if (texture_) texture_->release();
}

bool Scale9Sprite::init() { return initWithTexture(nullptr, Rect::ZERO, Rect::ZERO); }

bool Scale9Sprite::initWithTexture(Texture2D* texture, const Rect& rect, const Rect& capInsets) {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    assignRetained(texture_, texture);
    rect_ = rect;
    capInsets_ = capInsets;
    setContentSize(rect.size);
    return true;
}

bool Scale9Sprite::setTexture(const std::string& filename) {
    Texture2D* tex = TextureCache::getInstance()->addImage(filename);
    // A failed load leaves the previous texture and rectangle in place.
    if (!tex) return false;
    setTexture(tex);
    return true;
}

// Null empties rect_ as well, so draw returns early.
void Scale9Sprite::setTexture(Texture2D* texture) {
    assignRetained(texture_, texture);
    rect_ = texture ? Rect(Vec2::ZERO, texture->getContentSize()) : Rect::ZERO;
}

void Scale9Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    assignRetained(texture_, frame->getTexture());
    rect_ = frame->getRect();
}

// Needs the texture or frame set first, as the centre is measured from rect_. With a 30 wide
// rectangle, left 8 and right 10 store a width of 12, from which draw gets 30 - 8 - 12 = 10 back.
void Scale9Sprite::setInsets(float left, float top, float right, float bottom) {
    capInsets_ = Rect(left, top, std::max(0.0f, rect_.size.width - left - right),
                      std::max(0.0f, rect_.size.height - top - bottom));
}

void Scale9Sprite::draw(Renderer& renderer, const Transform& world) {
    const Size size = getContentSize();
    if (!texture_ || size.width <= 0 || size.height <= 0 || rect_.size.width <= 0 || rect_.size.height <= 0)
        return;
    const float w = rect_.size.width, h = rect_.size.height;
    Rect c = capInsets_;
    // A single positive value is enough to keep the insets as given.
    if (c.size.width <= 0 && c.size.height <= 0 && c.origin.x <= 0 && c.origin.y <= 0) {
        c = Rect(w / 3, h / 3, w / 3, h / 3);
    }
    // The origin is clamped before the size, so w - left cannot go negative and right and bottom
    // end at zero or more.
    const float left = std::clamp(c.origin.x, 0.0f, w);
    const float top = std::clamp(c.origin.y, 0.0f, h);
    const float cw = std::clamp(c.size.width, 0.0f, w - left);
    const float ch = std::clamp(c.size.height, 0.0f, h - top);
    const float right = w - left - cw, bottom = h - top - ch;
    // Caps shrink together when the box is smaller than they are.
    const float sx = left + right > size.width ? size.width / (left + right) : 1.0f;
    const float sy = top + bottom > size.height ? size.height / (top + bottom) : 1.0f;
    // Caps of 10 and 10 in a width of 10 give sx 0.5 and edges 0, 5, 5, 10; the empty middle
    // column is skipped below.
    const float dx[4] = {0, left * sx, size.width - right * sx, size.width};
    const float dy[4] = {0, bottom * sy, size.height - top * sy, size.height};  // y up: bottom band first
    const float ux[4] = {rect_.origin.x, rect_.origin.x + left, rect_.origin.x + left + cw,
                         rect_.origin.x + w};
    // Source rows, top-left origin, matched to dy's bands (bottom, middle, top).
    const float vy[4] = {rect_.origin.y + h, rect_.origin.y + top + ch, rect_.origin.y + top, rect_.origin.y};
    const Color4B color(visitColor(), visitOpacity());
    for (int j = 0; j < 3; ++j) {
        // vy falls as dy rises, so the source height is vy[j] - vy[j + 1] and the source top is
        // vy[j + 1].
        const float dh = dy[j + 1] - dy[j], sh = vy[j] - vy[j + 1];
        if (dh <= 0 || sh <= 0) continue;
        for (int i = 0; i < 3; ++i) {
            const float dw = dx[i + 1] - dx[i], sw = ux[i + 1] - ux[i];
            if (dw <= 0 || sw <= 0) continue;
            // The shift is applied in node space, before world, so the patches stay joined when
            // the node is rotated or scaled.
            const Transform patch = world * Transform::translation(dx[i], dy[j]);
            renderer.drawTexture(texture_, Rect(ux[i], vy[j + 1], sw, sh), Size(dw, dh), patch, color,
                                 blend_);
        }
    }
}

}  // namespace engine
