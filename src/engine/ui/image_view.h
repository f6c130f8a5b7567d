#pragma once
// A widget showing one image file. With content-size adaptation on (the
// default) its content size is the image's size; with it off the size set
// by setContentSize stays and the image is stretched to it.
// A file that cannot be loaded is reported once; the widget draws nothing.

#include <string>

#include "engine/render/blend_func.h"
#include "engine/ui/widget.h"

namespace engine {
class Texture2D;
}

namespace engine::ui {

enum class TextureResType { LOCAL, PLIST };

class ImageView : public Widget {
public:
    static ImageView* create();
    static ImageView* create(const std::string& file, TextureResType type = TextureResType::LOCAL);
    ~ImageView() override;
    bool init() override;
    virtual bool init(const std::string& file, TextureResType type = TextureResType::LOCAL);

    // False when the file cannot be loaded (the old image is dropped).
    bool loadTexture(const std::string& file, TextureResType type = TextureResType::LOCAL);
    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return texture_; }
    // The image's own size.
    Size getVirtualRendererSize() const;

    void ignoreContentAdaptWithSize(bool ignore) override;
    void setFlippedX(bool f) { flipX_ = f; }
    void setFlippedY(bool f) { flipY_ = f; }
    void setBlendFunc(const BlendFunc& b) { blend_ = b; }

    void draw(Renderer& renderer, const Transform& world) override;

protected:
    ImageView() = default;

private:
    Texture2D* texture_ = nullptr;
    bool flipX_ = false, flipY_ = false;
    BlendFunc blend_ = BlendFunc::ALPHA_NON_PREMULTIPLIED;
};

}  // namespace engine::ui
