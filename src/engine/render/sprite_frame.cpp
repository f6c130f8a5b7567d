/*
 * Builds frames that hold a reference to their texture until destroyed. A failed file load arrives
 * as null and still yields a frame.
 */
#include "engine/render/sprite_frame.h"

#include "engine/render/texture2d.h"
#include "engine/render/texture_cache.h"

namespace engine {

SpriteFrame* SpriteFrame::create(const std::string& filename, const Rect& rect) {
    return createWithTexture(TextureCache::getInstance()->addImage(filename), rect);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect) {
    auto* f = new SpriteFrame();
    f->setTexture(texture);
    f->rect_ = rect;
    // The pool takes over the creation reference, so a caller that keeps the frame must retain it.
    f->autorelease();
    return f;
}

SpriteFrame::~SpriteFrame() {
    if (texture_) texture_->release();
}

void SpriteFrame::setTexture(Texture2D* texture) { assignRetained(texture_, texture); }

}  // namespace engine
