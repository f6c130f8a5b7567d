#pragma once
// A node showing a texture rectangle. Its content size is the rectangle's
// size (one texture pixel = one unit); scaling stretches it.

#include <string>

#include "engine/core/node.h"
#include "engine/render/blend_func.h"

namespace engine {

class SpriteFrame;
class Texture2D;

class Sprite : public Node {
public:
    // Empty (no texture, zero rectangle).
    static Sprite* create();
    // A picture that cannot be loaded (or a null texture or frame) gives a
    // sprite without a texture that draws nothing; the texture cache reports
    // the file once. With a rectangle, the sprite keeps its size.
    static Sprite* create(const std::string& filename);
    static Sprite* create(const std::string& filename, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    ~Sprite() override;

    bool init() override;
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect);
    // False (and an empty sprite) when the file cannot be loaded.
    virtual bool initWithFile(const std::string& filename);

    // Shows the whole new texture (rectangle and content size reset to it).
    // A file that cannot be loaded leaves the sprite unchanged and returns false.
    virtual void setTexture(Texture2D* texture);
    bool setTexture(const std::string& filename);
    Texture2D* getTexture() const { return texture_; }
    // Also sets the content size to the rectangle's size.
    virtual void setTextureRect(const Rect& rect);
    const Rect& getTextureRect() const { return rect_; }
    // Texture and rectangle from a frame.
    virtual void setSpriteFrame(SpriteFrame* frame);
    // A new frame of the current texture and rectangle (autoreleased), or null.
    SpriteFrame* getSpriteFrame() const;

    void setFlippedX(bool flipped) { flipX_ = flipped; }
    bool isFlippedX() const { return flipX_; }
    void setFlippedY(bool flipped) { flipY_ = flipped; }
    bool isFlippedY() const { return flipY_; }
    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }
    const BlendFunc& getBlendFunc() const { return blend_; }

    void draw(Renderer& renderer, const Transform& world) override;

protected:
    Sprite() = default;

private:
    Texture2D* texture_ = nullptr;
    Rect rect_;
    bool flipX_ = false;
    bool flipY_ = false;
    BlendFunc blend_ = BlendFunc::ALPHA_NON_PREMULTIPLIED;
};

}  // namespace engine
