#pragma once
// A texture of one colour made in memory and cached under key, so tests can
// draw and hit-test without content files.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/image.h"
#include "engine/render/texture_cache.h"

inline engine::Texture2D* solidTexture(const std::string& key, engine::Color4B c, int w, int h) {
    std::vector<std::uint8_t> px(std::size_t(w) * std::size_t(h) * 4);
    for (std::size_t i = 0; i < px.size(); i += 4) {
        px[i] = c.r;
        px[i + 1] = c.g;
        px[i + 2] = c.b;
        px[i + 3] = c.a;
    }
    engine::Image* image = engine::Image::create();
    image->initWithRawData(px.data(), w, h);
    return engine::TextureCache::getInstance()->addImage(image, key);
}
