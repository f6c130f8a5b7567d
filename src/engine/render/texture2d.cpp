#include "engine/render/texture2d.h"

#include <SDL.h>

#include <unordered_set>

#include "engine/render/image.h"
#include "engine/render/renderer.h"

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
    Renderer* r = Renderer::current();
    if (r && upload(r->getSDLRenderer(), image)) {
        if (pending_) {
            pending_->release();
            pending_ = nullptr;
        }
        return true;
    }
    // No renderer yet: upload on first use.
    destroySdl();
    assignRetained(pending_, image);
    return true;
}

bool Texture2D::upload(SDL_Renderer* r, Image* image) {
    if (!r) return false;
    if (sdl_ && (owner_ != r || image->getWidth() != texW_ || image->getHeight() != texH_)) destroySdl();
    if (!sdl_) {
        sdl_ = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, image->getWidth(),
                                 image->getHeight());
        if (!sdl_) return false;
        owner_ = r;
        texW_ = image->getWidth();
        texH_ = image->getHeight();
        SDL_SetTextureBlendMode(sdl_, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(sdl_, nearest_ ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    }
    if (SDL_UpdateTexture(sdl_, nullptr, image->getData(), image->getWidth() * 4) != 0) {
        destroySdl();
        return false;
    }
    return true;
}

void Texture2D::destroySdl() {
    if (sdl_) SDL_DestroyTexture(sdl_);
    sdl_ = nullptr;
    owner_ = nullptr;
}

void Texture2D::releaseGpuCopy() {
    destroySdl();
    if (pending_) {
        pending_->release();
        pending_ = nullptr;
    }
}

bool Texture2D::hasGpuCopy() const { return sdl_ != nullptr || pending_ != nullptr; }

void Texture2D::setAliasTexParameters() {
    nearest_ = true;
    if (sdl_) SDL_SetTextureScaleMode(sdl_, SDL_ScaleModeNearest);
}

void Texture2D::setAntiAliasTexParameters() {
    nearest_ = false;
    if (sdl_) SDL_SetTextureScaleMode(sdl_, SDL_ScaleModeLinear);
}

SDL_Texture* Texture2D::getSDLTexture(SDL_Renderer* r) {
    if (sdl_ && owner_ == r) return sdl_;
    if (pending_ && upload(r, pending_)) {
        pending_->release();
        pending_ = nullptr;
        return sdl_;
    }
    return nullptr;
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
