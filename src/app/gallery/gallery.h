#pragma once
// The engine gallery: small pages that exercise sprites, nine-slice sprites,
// clipping, tints, blending, every action and easing, and menus. Pages
// register themselves; arrow keys (or the corner buttons) flip through them.
// All pictures are drawn in memory, so the gallery needs no content files.

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Layer;
class Scene;
class Texture2D;
}  // namespace engine

namespace gallery {

// Fills a page layer (its size is the visible size).
using PageBuilder = std::function<void(engine::Layer* page)>;

struct PageRegistrar {
    PageRegistrar(int order, const std::string& name, PageBuilder build);
};

std::vector<std::string> pageNames();
// A scene showing page index (wrapped into range) with the navigation.
engine::Scene* createGalleryScene(int index);

// In-memory pictures, cached: "ball" (64 × 64 soft disc), "box" (48 × 48
// square with a dark border), "frame" (48 × 48 nine-slice frame, 16-pixel
// caps), "arrow" (64 × 64 right arrow), "stripes" (64 × 32, left half red,
// right half blue).
engine::Texture2D* texture(const std::string& name);

}  // namespace gallery
