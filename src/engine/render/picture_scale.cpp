/*
 * Works out how many texels a large picture keeps in memory from one process-wide draw scale, and
 * shrinks images to that size.
 */
#include "engine/render/picture_scale.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/render/image.h"
#include "engine/render/texture2d.h"

namespace engine {
namespace {
std::atomic<float> g_drawScale{1.0f};
}  // namespace

void PictureScale::setDrawScale(float pixelsPerUnit) {
    if (!std::isfinite(pixelsPerUnit) || pixelsPerUnit <= 0) pixelsPerUnit = 1.0f;
    // exchange hands back the former scale, so setting the same value again refits nothing.
    if (g_drawScale.exchange(pixelsPerUnit) != pixelsPerUnit) Texture2D::refitHeldPictures();
}

float PictureScale::drawScale() { return g_drawScale.load(); }

void PictureScale::heldSize(int width, int height, int& heldWidth, int& heldHeight) {
    heldWidth = width;
    heldHeight = height;
    if (width <= 0 || height <= 0 || double(width) * height < kMinPixels) return;
    const float factor = drawScale() * kHeadroom;
    // At a scale of 0.25 the factor is 0.375 and 1000 × 720 is held at 375 × 270; at 0.5 it is
    // 0.75, so the size stays.
    if (!(factor < kMaxFactor)) return;
    heldWidth = std::clamp(int(std::ceil(width * factor)), 1, width);
    heldHeight = std::clamp(int(std::ceil(height * factor)), 1, height);
}

void PictureScale::reduce(Image& image) {
    int w = 0, h = 0;
    heldSize(image.getFullWidth(), image.getFullHeight(), w, h);
    image.reduceTo(w, h);
}

}  // namespace engine
