#pragma once
// A layer filled with one colour; the colour's alpha is its opacity.

#include "engine/core/layer.h"
#include "engine/render/blend_func.h"

namespace engine {

class LayerColor : public Layer {
public:
    static LayerColor* create();
    // Visible size unless a size is given.
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    bool init() override;
    virtual bool initWithColor(const Color4B& color, float width, float height);

    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }
    const BlendFunc& getBlendFunc() const { return blend_; }

    void draw(Renderer& renderer, const Transform& world) override;

protected:
    LayerColor() = default;

private:
    BlendFunc blend_ = BlendFunc::ALPHA_NON_PREMULTIPLIED;
};

}  // namespace engine
