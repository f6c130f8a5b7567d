#include "shell/menu_prefetch.h"

#include "engine/files/file_utils.h"
#include "engine/render/image.h"
#include "engine/render/picture_scale.h"
#include "engine/render/texture2d.h"
#include "engine/render/texture_cache.h"

namespace {

constexpr const char* kBackground = "textures/menu/background.png";

// The prefetch alive (main thread only): how the menu finds it.
MenuPicturePrefetch* g_alive = nullptr;

}  // namespace

MenuPicturePrefetch::MenuPicturePrefetch() : image_(new engine::Image()) {
    if (!g_alive) g_alive = this;
#ifdef __EMSCRIPTEN__
    return;  // no threads in the browser: the menu loads its picture the ordinary way
#endif
    const std::string path = engine::FileUtils::getInstance().fullPathForFilename(kBackground);
    // Decoding only: the image's count is touched on the main thread, after the join.
    worker_ = std::thread(
        [image = image_, path, &decoded = decoded_] { decoded = image->initWithImageFile(path); });
}

MenuPicturePrefetch::~MenuPicturePrefetch() {
    if (worker_.joinable()) worker_.join();
    if (image_) image_->release();
    if (g_alive == this) g_alive = nullptr;
}

void MenuPicturePrefetch::collect() {
    if (!worker_.joinable()) return;
    worker_.join();
    engine::TextureCache* cache = engine::TextureCache::getInstance();
    // A failed decode is left to the ordinary load, which reports it.
    if (decoded_ && !cache->getTextureForKey(kBackground)) {
        // Decoded before the window's size was known: held at the drawn size as any large picture.
        engine::PictureScale::reduce(*image_);
        if (engine::Texture2D* tex = cache->addImage(image_, kBackground, true))
            tex->setSourceFile(kBackground);
    }
    image_->release();
    image_ = nullptr;
    decoded_ = false;
}

void collectMenuPictures() {
    if (g_alive) g_alive->collect();
}
