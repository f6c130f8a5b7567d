/*
 * Requests pictures from the texture cache and keeps a reference to each one that arrives. The
 * list of held textures lives in a shared holder, which pending callbacks keep in memory after the
 * prefetch itself is gone.
 */
#include "widgets/picture_prefetch.h"

#include <algorithm>

#include "engine/render/texture2d.h"
#include "engine/render/texture_cache.h"

PicturePrefetch::~PicturePrefetch() {
    // Callbacks still queued share this holder; the flag makes them return before they retain a
    // texture nobody would release.
    held_->alive = false;
    for (engine::Texture2D* t : held_->textures) t->release();
    held_->textures.clear();
}

void PicturePrefetch::fetch(const std::vector<std::string>& files, float drawnScale,
                            const std::vector<std::string>& turned) {
    engine::TextureCache* cache = engine::TextureCache::getInstance();
    for (const std::string& file : files) {
        // Zero, used for turned pictures, skips the scaled copies below. At 0.5 a 1000-pixel-wide
        // texture gets copies prepared for a width of 500.
        const float scale = std::find(turned.begin(), turned.end(), file) == turned.end() ? drawnScale : 0;
        // The callback runs on the main thread in a later frame step, maybe
        // after this prefetch went: it holds only while the holder lives.
        cache->addImageAsync(file, [held = held_, drawnScale = scale](engine::Texture2D* texture) {
            if (!texture || !held->alive) return;
            texture->retain();
            held->textures.push_back(texture);
            if (drawnScale > 0)
                texture->prepareScaledCopies(float(texture->getPixelsWide()) * drawnScale,
                                             float(texture->getPixelsHigh()) * drawnScale);
        });
    }
}

std::size_t PicturePrefetch::heldCount() const { return held_->textures.size(); }
