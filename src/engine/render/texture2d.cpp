/*
 * Holds a picture's pixels in a CPU vector, an SDL texture or both, and moves them on demand.
 * initWithImage fills the vector and getSDLTexture uploads it; when a source file is known, the
 * upload then empties the vector and reloadFromFile refills it if needed. uploaded_, owner_ and
 * cpuDropped_ tell which copy can be used. Live textures sit in one registry, which forgetRenderer
 * walks, and draw their versions from one global counter.
 */
#include "engine/render/texture2d.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <unordered_set>

#include "engine/render/image.h"

namespace engine {
namespace {
// Main thread only, like textures themselves.
std::unordered_set<Texture2D*>& registry() {
    // Allocated once and not freed, so a texture destroyed during static teardown still finds the
    // set.
    static auto* set = new std::unordered_set<Texture2D*>();
    return *set;
}
std::uint64_t g_lastVersion = 0;
}  // namespace

Texture2D::Texture2D() {
    registry().insert(this);
    bumpVersion();
}

void Texture2D::bumpVersion() { version_ = ++g_lastVersion; }

Texture2D::~Texture2D() {
    registry().erase(this);
    releaseGpuCopy();
}

std::size_t Texture2D::liveTextures() { return registry().size(); }

bool Texture2D::isLive(const Texture2D* t) { return registry().count(const_cast<Texture2D*>(t)) != 0; }

bool Texture2D::initWithImage(Image* image) {
    if (!image || image->isEmpty()) return false;
    width_ = image->getWidth();
    height_ = image->getHeight();
    scaled_.clear();
    pixels_.resize(std::size_t(width_) * std::size_t(height_));
    std::memcpy(pixels_.data(), image->getData(), pixels_.size() * 4);
    uploaded_ = false;  // the GPU copy is refreshed at its next use
    cpuDropped_ = false;
    // A name left from earlier pixels would let upload drop these and later read back the wrong
    // picture. So setSourceFile has to follow this call, not precede it.
    sourceFile_.clear();
    bumpVersion();
    return true;
}

// Accepts the file only at the recorded size, so width_ and height_ stay true. It is const because
// getCpuPixels calls it, and changes only mutable members.
bool Texture2D::reloadFromFile() const {
    Image* img = new Image();
    const bool ok =
        img->initWithImageFile(sourceFile_) && img->getWidth() == width_ && img->getHeight() == height_;
    if (ok) {
        pixels_.resize(std::size_t(width_) * std::size_t(height_));
        std::memcpy(pixels_.data(), img->getData(), pixels_.size() * 4);
    } else {
        cpuDropped_ = false;  // said once; the texture is now without pixels, as if released
        std::fprintf(stderr,
                     "glimmora: cannot read '%s' again (gone, damaged or resized); the picture stays blank\n",
                     sourceFile_.c_str());
    }
    img->release();
    return ok;
}

const std::uint32_t* Texture2D::getCpuPixels() const {
    // An empty vector has two meanings: dropped after an upload (read the file) or released (stay
    // blank). cpuDropped_ tells them apart.
    if (pixels_.empty() && cpuDropped_ && !reloadFromFile()) return nullptr;
    return pixels_.empty() ? nullptr : pixels_.data();
}

bool Texture2D::upload(SDL_Renderer* r) {
    if (!r || !getCpuPixels()) return false;
    // An SDL texture belongs to one renderer and has a fixed size, so a change of either needs a
    // new one. New pixels of the same size reuse it.
    if (sdl_ && (owner_ != r || width_ != texW_ || height_ != texH_)) destroySdl();
    if (!sdl_) {
        sdl_ = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width_, height_);
        if (!sdl_) return false;
        owner_ = r;
        texW_ = width_;
        texH_ = height_;
        SDL_SetTextureBlendMode(sdl_, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(sdl_, nearest_ ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    }
    // The pitch is in bytes: a row 100 pixels wide takes 400.
    if (SDL_UpdateTexture(sdl_, nullptr, pixels_.data(), width_ * 4) != 0) {
        destroySdl();
        return false;
    }
    uploaded_ = true;
    if (!sourceFile_.empty()) {
        // The file keeps the pixels; the GPU copy is the only one held.
        pixels_.clear();
        pixels_.shrink_to_fit();
        cpuDropped_ = true;
    }
    return true;
}

void Texture2D::destroySdl() {
    if (sdl_) SDL_DestroyTexture(sdl_);
    sdl_ = nullptr;
    owner_ = nullptr;
    uploaded_ = false;
}

void Texture2D::releaseGpuCopy() {
    destroySdl();
    scaled_.clear();
    pixels_.clear();
    pixels_.shrink_to_fit();
    cpuDropped_ = false;
    bumpVersion();
}

// Dropped pixels count as present, since the file can bring them back even when no SDL texture is
// left.
bool Texture2D::hasGpuCopy() const { return sdl_ != nullptr || !pixels_.empty() || cpuDropped_; }

void Texture2D::setAliasTexParameters() {
    // Only a real change of filter takes a new version; repeated calls leave it alone.
    if (!nearest_) bumpVersion();
    nearest_ = true;
    if (sdl_) SDL_SetTextureScaleMode(sdl_, SDL_ScaleModeNearest);
}

void Texture2D::setAntiAliasTexParameters() {
    if (nearest_) bumpVersion();
    nearest_ = false;
    if (sdl_) SDL_SetTextureScaleMode(sdl_, SDL_ScaleModeLinear);
}

SDL_Texture* Texture2D::getSDLTexture(SDL_Renderer* r) {
    if (sdl_ && owner_ == r && uploaded_) return sdl_;
    return upload(r) ? sdl_ : nullptr;
}

void Texture2D::forgetRenderer(SDL_Renderer* r) {
    // SDL_DestroyRenderer frees the textures; only forget the handles.
    for (Texture2D* t : registry()) {
        // pixels_ and cpuDropped_ are untouched, so the next use on another renderer uploads from
        // the vector or the file.
        if (t->owner_ == r) {
            t->sdl_ = nullptr;
            t->owner_ = nullptr;
        }
    }
}

}  // namespace engine
