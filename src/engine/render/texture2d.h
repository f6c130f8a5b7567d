#pragma once
// A texture: its size, a CPU copy of its pixels (what the software
// rasteriser draws from, and what the GPU copy is uploaded from at first use
// on a renderer), and that GPU copy. releaseGpuCopy drops both copies;
// initWithImage makes them again. Main thread only (the reference count may
// be read from any thread).

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/ref.h"
#include "engine/core/geometry.h"
#include "engine/render/scaled_picture.h"

struct SDL_Texture;
struct SDL_Renderer;

namespace engine {

class Image;

class Texture2D : public Ref {
public:
    Texture2D();
    ~Texture2D() override;

    // Copies the pixels (again); the GPU copy follows at its next use.
    // False for an empty image.
    bool initWithImage(Image* image);
    // Frees the GPU copy and the CPU pixels; the size stays.
    void releaseGpuCopy();
    // Pixels to draw with exist (CPU or GPU copy).
    bool hasGpuCopy() const;

    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    Size getContentSize() const { return Size(float(width_), float(height_)); }
    // Nearest-neighbour sampling instead of linear.
    void setAliasTexParameters();
    void setAntiAliasTexParameters();
    bool isAliased() const { return nearest_; }

    // Straight-alpha RGBA32 pixels, width × height, rows from the top; null
    // once released. Valid until the next initWithImage or releaseGpuCopy.
    const std::uint32_t* getCpuPixels() const { return pixels_.empty() ? nullptr : pixels_.data(); }
    // The resampled copy the software rasteriser keeps for large pictures;
    // forgotten whenever the pixels change.
    ScaledPicture& scaledPicture() { return scaled_; }

    // The SDL texture on r, uploading the CPU pixels first; null if none.
    SDL_Texture* getSDLTexture(SDL_Renderer* r);

    // Every live texture drops what it holds on r (r is being destroyed).
    static void forgetRenderer(SDL_Renderer* r);
    static std::size_t liveTextures();

private:
    bool upload(SDL_Renderer* r);
    void destroySdl();

    SDL_Texture* sdl_ = nullptr;
    SDL_Renderer* owner_ = nullptr;
    std::vector<std::uint32_t> pixels_;  // RGBA32, width_ × height_
    bool uploaded_ = false;              // sdl_ holds the current pixels_
    int width_ = 0;
    int height_ = 0;
    int texW_ = 0, texH_ = 0;  // size of the GPU copy
    bool nearest_ = false;
    ScaledPicture scaled_;
};

}  // namespace engine
