#include "engine/render/texture2d.h"

#include <SDL.h>

#include <cstring>
#include <unordered_set>

#include "engine/render/image.h"

namespace engine {
namespace {
// Main thread only, like textures themselves.
std::unordered_set<Texture2D*>& registry() {
    static auto* set = new std::unordered_set<Texture2D*>();
    return *set;
}
}  // namespace

Texture2D::Texture2D() { registry().insert(this); }

Texture2D::~Texture2D() {
    registry().erase(this);
    releaseGpuCopy();
}

std::size_t Texture2D::liveTextures() { return registry().size(); }

bool Texture2D::initWithImage(Image* image) {
    if (!image || image->isEmpty()) return false;
    width_ = image->getWidth();
    height_ = image->getHeight();
    scaled_.clear();
    pixels_.resize(std::size_t(width_) * std::size_t(height_));
    std::memcpy(pixels_.data(), image->getData(), pixels_.size() * 4);
    uploaded_ = false;  // the GPU copy is refreshed at its next use
    return true;
}

bool Texture2D::upload(SDL_Renderer* r) {
    if (!r || pixels_.empty()) return false;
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
    if (SDL_UpdateTexture(sdl_, nullptr, pixels_.data(), width_ * 4) != 0) {
        destroySdl();
        return false;
    }
    uploaded_ = true;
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
}

bool Texture2D::hasGpuCopy() const { return sdl_ != nullptr || !pixels_.empty(); }

void Texture2D::setAliasTexParameters() {
    nearest_ = true;
    if (sdl_) SDL_SetTextureScaleMode(sdl_, SDL_ScaleModeNearest);
}

void Texture2D::setAntiAliasTexParameters() {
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
        if (t->owner_ == r) {
            t->sdl_ = nullptr;
            t->owner_ = nullptr;
        }
    }
}

}  // namespace engine
