#include "shell/menu_prefetch.h"

#include <thread>

#include "engine/files/file_utils.h"
#include "engine/render/image.h"
#include "engine/render/texture2d.h"
#include "engine/render/texture_cache.h"

namespace {

constexpr const char* kBackground = "textures/menu/background.png";

struct Prefetch {
    std::thread worker;
    engine::Image* image = nullptr;  // owned until collected
    bool decoded = false;
};

Prefetch& prefetch() {
    static Prefetch p;
    return p;
}

}  // namespace

void prefetchMenuPictures() {
    Prefetch& p = prefetch();
    if (p.worker.joinable() || p.image) return;
    p.image = new engine::Image();
    const std::string path = engine::FileUtils::getInstance().fullPathForFilename(kBackground);
    // Decoding only: the image's count is touched on the main thread, after the join.
    p.worker = std::thread(
        [image = p.image, path, &decoded = p.decoded] { decoded = image->initWithImageFile(path); });
}

void collectMenuPictures() {
    Prefetch& p = prefetch();
    if (!p.worker.joinable()) return;
    p.worker.join();
    engine::TextureCache* cache = engine::TextureCache::getInstance();
    // A failed decode is left to the ordinary load, which reports it.
    if (p.decoded && !cache->getTextureForKey(kBackground)) {
        if (engine::Texture2D* tex = cache->addImage(p.image, kBackground)) tex->setSourceFile(kBackground);
    }
    p.image->release();
    p.image = nullptr;
    p.decoded = false;
}
