/*
 * Draws the gallery's pictures pixel by pixel into an RGBA buffer and hands them out as cached
 * textures. A request first looks in the shared texture cache; on a miss draw() paints a Canvas,
 * whose bytes go through an Image into the cache under the same key. Later requests for that name
 * then find the cached texture and skip the drawing.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "app/gallery/gallery.h"
#include "engine/render/image.h"
#include "engine/render/texture_cache.h"

namespace gallery {
namespace {

struct Canvas {
    int w, h;
    std::vector<std::uint8_t> px;
    // The buffer starts zeroed, so pixels that are not set stay fully transparent. The arrow
    // relies on this for its background.
    Canvas(int w_, int h_) : w(w_), h(h_), px(std::size_t(w_) * std::size_t(h_) * 4, 0) {}
    void set(int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
        // Rows are stored one after another with 4 bytes per pixel: in a 64-wide canvas, x 2 and y
        // 1 start at byte (64 + 2) * 4 = 264. The caller must keep x and y inside the canvas.
        std::uint8_t* p = &px[(std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4];
        p[0] = r;
        p[1] = g;
        p[2] = b;
        p[3] = a;
    }
};

Canvas draw(const std::string& name) {
    if (name == "ball") {
        Canvas c(64, 64);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                // Pixels run from 0 to 63, so their middle is 31.5; using 32 would make the disc
                // lopsided.
                const float d = std::hypot(x - 31.5f, y - 31.5f);
                // Alpha is full up to distance 30.5 and falls to zero at 31.5, which gives a rim
                // one pixel wide without jagged steps. At distance 31 it is 0.5, stored as 127.
                const float a = std::clamp(31.5f - d, 0.0f, 1.0f);
                // Red and green drop from 255 at the centre to about 160 at the rim while blue
                // stays at 255, so the ball shades from white to pale blue.
                const auto shade = std::uint8_t(std::clamp(255 - d * 3, 0.0f, 255.0f));
                c.set(x, y, shade, shade, 255, std::uint8_t(a * 255));
            }
        return c;
    }
    if (name == "box") {
        Canvas c(48, 48);
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 48; ++x) {
                const bool edge = x < 3 || y < 3 || x >= 45 || y >= 45;
                c.set(x, y, edge ? 40 : 255, edge ? 40 : 255, edge ? 40 : 255, 255);
            }
        return c;
    }
    if (name == "frame") {
        Canvas c(48, 48);
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 48; ++x) {
                // The caps cover 0 to 15 and 32 to 47, leaving a 16-pixel centre. Scale9Sprite
                // users pass Rect(16, 16, 16, 16) to match, so change both together.
                const bool capX = x < 16 || x >= 32, capY = y < 16 || y >= 32;
                if (capX && capY) {
                    c.set(x, y, 230, 80, 80, 255);  // corners
                } else if (capX || capY) {
                    c.set(x, y, 80, 200, 90, 255);  // edges
                } else {
                    c.set(x, y, 70, 90, 220, 255);  // centre
                }
            }
        return c;
    }
    if (name == "arrow") {
        Canvas c(64, 64);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const bool shaft = x >= 8 && x < 36 && y >= 24 && y < 40;
                // The head narrows by one pixel on each side per column: at x 36 it reaches 24
                // rows above and below row 32, at x 59 only one.
                const bool head = x >= 36 && x < 60 && std::abs(y - 32) <= (60 - x);
                if (shaft || head) c.set(x, y, 250, 250, 250, 255);
            }
        return c;
    }
    if (name == "stripes") {
        Canvas c(64, 32);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 64; ++x) c.set(x, y, x < 32 ? 255 : 0, 0, x < 32 ? 0 : 255, 255);
        return c;
    }
    // An unknown name gets a small magenta square, so a misspelt picture shows up on the page and
    // the caller still has a texture to use.
    Canvas c(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) c.set(x, y, 255, 0, 255, 255);
    return c;
}

}  // namespace

engine::Texture2D* texture(const std::string& name) {
    // The prefix keeps these short names apart from other keys in the shared cache.
    const std::string key = "gallery:" + name;
    auto* cache = engine::TextureCache::getInstance();
    if (engine::Texture2D* t = cache->getTextureForKey(key)) return t;
    Canvas c = draw(name);
    engine::Image* img = engine::Image::create();
    img->initWithRawData(c.px.data(), c.w, c.h);
    return cache->addImage(img, key);
}

}  // namespace gallery
