/*
 * Shows one texture, fetched by file name through TextureCache or handed in directly. Both ways
 * end in setTexture(), which swaps the held texture and, while the view adapts to its content,
 * takes over the image's size. draw() stretches the whole image to the current content size.
 */
#include "engine/ui/image_view.h"

#include "engine/render/renderer.h"
#include "engine/render/texture2d.h"
#include "engine/render/texture_cache.h"

namespace engine::ui {

ImageView* ImageView::create() {
    auto* v = new ImageView();
    v->init();
    v->autorelease();
    return v;
}

ImageView* ImageView::create(const std::string& file, TextureResType type) {
    auto* v = new ImageView();
    if (!v->init(file, type)) {
        delete v;
        return nullptr;
    }
    v->autorelease();
    return v;
}

ImageView::~ImageView() {
    if (texture_) texture_->release();
}

bool ImageView::init() { return Widget::init(); }

bool ImageView::init(const std::string& file, TextureResType type) {
    if (!Widget::init()) return false;
    loadTexture(file, type);  // a missing file leaves an empty image view
    return true;
}

// The resource type is accepted but has no effect. An empty file name skips the cache and clears
// the image.
bool ImageView::loadTexture(const std::string& file, TextureResType) {
    Texture2D* t = file.empty() ? nullptr : TextureCache::getInstance()->addImage(file);
    // A file that cannot be loaded is reported once by the cache.
    setTexture(t);
    return t != nullptr;
}

void ImageView::setTexture(Texture2D* texture) {
    assignRetained(texture_, texture);
    // Must follow the assignment, as the size is read from the new texture; with none the view
    // shrinks to zero.
    if (isIgnoreContentAdaptWithSize()) setContentSize(getVirtualRendererSize());
}

Size ImageView::getVirtualRendererSize() const { return texture_ ? texture_->getContentSize() : Size::ZERO; }

void ImageView::ignoreContentAdaptWithSize(bool ignore) {
    Widget::ignoreContentAdaptWithSize(ignore);
    // Switching adaptation on replaces a size set earlier at once; switching it off keeps the
    // current one.
    if (ignore) setContentSize(getVirtualRendererSize());
}

void ImageView::draw(Renderer& renderer, const Transform& world) {
    if (!texture_) return;
    Size ts = texture_->getContentSize();
    renderer.drawTexture(texture_, Rect(0, 0, ts.width, ts.height), getContentSize(), world,
                         Color4B(visitColor(), visitOpacity()), blend_, flipX_, flipY_);
}

}  // namespace engine::ui
