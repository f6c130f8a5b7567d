#pragma once
// A texture and a rectangle of it (pixels, origin at the top left).
// Retains its texture.

#include <string>

#include "engine/base/ref.h"
#include "engine/core/geometry.h"

namespace engine {

class Texture2D;

class SpriteFrame : public Ref {
public:
    // From a file through the texture cache. A file that cannot be loaded
    // gives a frame without a texture (its rectangle kept) that draws nothing.
    static SpriteFrame* create(const std::string& filename, const Rect& rect);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);
    ~SpriteFrame() override;

    Texture2D* getTexture() const { return texture_; }
    void setTexture(Texture2D* texture);
    const Rect& getRect() const { return rect_; }
    void setRect(const Rect& rect) { rect_ = rect; }
    Size getOriginalSize() const { return rect_.size; }

private:
    SpriteFrame() = default;
    Texture2D* texture_ = nullptr;
    Rect rect_;
};

}  // namespace engine
