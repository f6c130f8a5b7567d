#pragma once
// A nine-slice sprite: the corners keep their size, the edges stretch along
// one axis and the centre along both, to fill any content size.
// Cap insets give the centre rectangle in texture pixels (origin top left):
// (x, y) the left and top cap sizes, (width, height) the centre's size.
// A zero rectangle makes the centre the middle third.

#include <string>

#include "engine/core/node.h"
#include "engine/render/blend_func.h"

namespace engine {

class SpriteFrame;
class Texture2D;

class Scale9Sprite : public Node {
public:
    static Scale9Sprite* create();
    // Content size starts at the texture's size. A picture that cannot be
    // loaded (or a null texture or frame) gives an empty nine-slice sprite
    // that draws nothing; the texture cache reports the file once.
    static Scale9Sprite* create(const std::string& filename);
    static Scale9Sprite* create(const std::string& filename, const Rect& capInsets);
    static Scale9Sprite* createWithTexture(Texture2D* texture, const Rect& capInsets = Rect::ZERO);
    static Scale9Sprite* createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets = Rect::ZERO);
    ~Scale9Sprite() override;

    bool init() override;
    bool initWithTexture(Texture2D* texture, const Rect& rect, const Rect& capInsets);
    // Keeps the cap insets and the content size.
    bool setTexture(const std::string& filename);
    void setTexture(Texture2D* texture);
    void setSpriteFrame(SpriteFrame* frame);
    Texture2D* getTexture() const { return texture_; }

    void setCapInsets(const Rect& insets) { capInsets_ = insets; }
    const Rect& getCapInsets() const { return capInsets_; }
    // Left, top, right and bottom cap sizes in one call.
    void setInsets(float left, float top, float right, float bottom);
    // The texture rectangle's own size.
    Size getOriginalSize() const { return rect_.size; }

    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }
    const BlendFunc& getBlendFunc() const { return blend_; }

    void draw(Renderer& renderer, const Transform& world) override;

protected:
    Scale9Sprite() = default;

private:
    Texture2D* texture_ = nullptr;
    Rect rect_;
    Rect capInsets_;
    BlendFunc blend_ = BlendFunc::ALPHA_NON_PREMULTIPLIED;
};

using NineSliceSprite = Scale9Sprite;

}  // namespace engine
