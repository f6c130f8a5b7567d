#pragma once
// A texture: its size, and a GPU copy on the attached renderer that can be
// dropped (releaseGpuCopy) and made again from an image (initWithImage).
// Main thread only (the reference count may be read from any thread).

#include <string>

#include "engine/base/ref.h"
#include "engine/core/geometry.h"

struct SDL_Texture;
struct SDL_Renderer;

namespace engine {

class Image;

class Texture2D : public Ref {
public:
    Texture2D();
    ~Texture2D() override;

    // Uploads the pixels (again). Keeps the image only until the first
    // upload when no renderer is attached yet. False for an empty image.
    bool initWithImage(Image* image);
    // Frees the GPU copy; the size stays.
    void releaseGpuCopy();
    // A GPU copy exists, or an image waits to be uploaded at first use.
    bool hasGpuCopy() const;

    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    Size getContentSize() const { return Size(float(width_), float(height_)); }
    // Nearest-neighbour sampling instead of linear.
    void setAliasTexParameters();
    void setAntiAliasTexParameters();

    // The SDL texture on r, uploading a pending image first; null if none.
    SDL_Texture* getSDLTexture(SDL_Renderer* r);

    // Every live texture drops what it holds on r (r is being destroyed).
    static void forgetRenderer(SDL_Renderer* r);
    static std::size_t liveTextures();

private:
    bool upload(SDL_Renderer* r, Image* image);
    void destroySdl();

    SDL_Texture* sdl_ = nullptr;
    SDL_Renderer* owner_ = nullptr;
    Image* pending_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    int texW_ = 0, texH_ = 0;  // size of the GPU copy
    bool nearest_ = false;
};

}  // namespace engine
