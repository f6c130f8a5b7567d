#include "engine/render/texture2d.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <unordered_set>

#include "engine/render/image.h"
#include "engine/render/picture_scale.h"
#include "engine/render/render_backend.h"
#include "engine/render/texture_cache.h"

namespace engine {
namespace {
// Main thread only, like textures themselves.
std::unordered_set<Texture2D*>& registry() {
    static auto* set = new std::unordered_set<Texture2D*>();
    return *set;
}
std::uint64_t g_lastVersion = 0;
constexpr std::uint64_t kFramesBeforeDrop = 60;

// Alpha 0 or 255 only. Branch-free (a + 1 has a bit above bit 0 set, in its
// low byte, for every alpha but those two), so the loop vectorises.
bool binaryAlpha(const std::uint32_t* pixels, std::size_t n) {
    std::uint32_t partial = 0;
    for (std::size_t i = 0; i < n; ++i) partial |= ((pixels[i] >> 24) + 1) & 0xfeu;
    return partial == 0;
}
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
    scaled_.letGo();  // its jobs read the pixels about to be written
    const std::size_t n = std::size_t(image->getWidth()) * std::size_t(image->getHeight());
    if (n != pixels_.size()) {
        pixels_.clear();  // the old pixels go before the new ones are made, not copied into them
        pixels_.shrink_to_fit();
        pixels_.resize(n);
    }
    std::memcpy(pixels_.data(), image->getData(), pixels_.size() * 4);
    return pixelsGiven(image->getWidth(), image->getHeight(), image->getFullWidth(), image->getFullHeight());
}

bool Texture2D::adoptImage(Image* image) {
    if (!image || image->isEmpty()) return false;
    const int w = image->getWidth(), h = image->getHeight();
    const int fullW = image->getFullWidth(), fullH = image->getFullHeight();
    scaled_.letGo();
    pixels_ = image->takePixels();
    return pixelsGiven(w, h, fullW, fullH);
}

bool Texture2D::pixelsGiven(int storedW, int storedH, int width, int height) {
    storedW_ = storedW;
    storedH_ = storedH;
    width_ = width;
    height_ = height;
    scaled_.clear();
    opaque_ = allOpaque(pixels_.data(), pixels_.size());
    binaryAlpha_ = binaryAlpha(pixels_.data(), pixels_.size());
    uploaded_ = false;  // the GPU copy is refreshed at its next use
    cpuDropped_ = false;
    sourceFile_.clear();
    bumpVersion();
    return true;
}

bool Texture2D::reloadFromFile() const {
    Image* img = new Image();
    bool ok = img->initWithImageFile(sourceFile_) && img->getWidth() == width_ && img->getHeight() == height_;
    if (ok) {
        img->reduceTo(storedW_, storedH_);  // held reduced: read back at the same size
        ok = img->getWidth() == storedW_ && img->getHeight() == storedH_;
    }
    if (ok) {
        pixels_ = img->takePixels();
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

bool Texture2D::upload(RenderBackend* b) {
    if (!b || !getCpuPixels()) return false;
    if (device_ && (owner_ != b || storedW_ != texW_ || storedH_ != texH_)) destroyDeviceCopy();
    if (!device_) {
        device_ = b->createTexture(pixels_.data(), storedW_, storedH_, nearest_);
        if (!device_) return false;
        owner_ = b;
        texW_ = storedW_;
        texH_ = storedH_;
    } else if (!b->updateTexture(device_, pixels_.data(), storedW_)) {
        destroyDeviceCopy();
        return false;
    }
    uploaded_ = true;
    if (!sourceFile_.empty()) {
        // The file keeps the pixels; the GPU copy is the only one held.
        scaled_.handOver(std::move(pixels_));
        pixels_.clear();
        pixels_.shrink_to_fit();
        cpuDropped_ = true;
    }
    return true;
}

void Texture2D::dropCpuCopyForScaled(std::uint64_t frame) {
    // A second of frames: a picture that holds a size for a few frames
    // between changes (a pulse) keeps its pixels; one that holds still
    // (a background) gives them up.
    if (sourceFile_.empty() || pixels_.empty() || frame < lastDirectDraw_ + kFramesBeforeDrop) return;
    scaled_.handOver(std::move(pixels_));  // jobs still to run read them until done
    pixels_.clear();
    pixels_.shrink_to_fit();
    cpuDropped_ = true;
}

void Texture2D::destroyDeviceCopy() {
    if (device_ && owner_) owner_->destroyTexture(device_);
    device_ = nullptr;
    owner_ = nullptr;
    uploaded_ = false;
}

void Texture2D::releaseGpuCopy() {
    destroyDeviceCopy();
    scaled_.clear();
    pixels_.clear();
    pixels_.shrink_to_fit();
    cpuDropped_ = false;
    bumpVersion();
}

bool Texture2D::hasGpuCopy() const { return device_ != nullptr || !pixels_.empty() || cpuDropped_; }

void Texture2D::setAliasTexParameters() {
    if (!nearest_) bumpVersion();
    nearest_ = true;
    if (device_) owner_->setTextureFilter(device_, true);
}

void Texture2D::setAntiAliasTexParameters() {
    if (nearest_) bumpVersion();
    nearest_ = false;
    if (device_) owner_->setTextureFilter(device_, false);
}

void* Texture2D::deviceCopy(RenderBackend* b) {
    if (device_ && owner_ == b && uploaded_) return device_;
    return upload(b) ? device_ : nullptr;
}

void Texture2D::prepareScaledCopies(float widthPx, float heightPx) {
    prepareScaledCopies(0, 0, storedW_, storedH_, widthPx, heightPx);
}

void Texture2D::prepareScaledCopies(int x, int y, int w, int h, float widthPx, float heightPx) {
    if (!(widthPx > 0 && heightPx > 0) || widthPx > 16384 || heightPx > 16384) return;
    // Edges are rounded where the picture lands: a whole number of pixels
    // wide lands that wide anywhere; otherwise it is either whole number
    // next to the exact one, and a moving picture comes to both.
    int outWs[2], outHs[2];
    const int nW = drawnRoundings(widthPx, outWs), nH = drawnRoundings(heightPx, outHs);
    bool wanted = false;
    for (int i = 0; i < nW; ++i)
        for (int j = 0; j < nH; ++j) {
            scaled_.dropUnusedRoundings(x, y, w, h, outWs[i], outHs[j]);
            wanted = wanted || scaled_.wants(storedW_, storedH_, x, y, w, h, outWs[i], outHs[j]);
        }
    if (!wanted) return;  // before the pixels: a dropped CPU copy is not read again for nothing
    const std::uint32_t* pixels = getCpuPixels();
    if (!pixels) return;
    // The jobs read pixels_ in place: every change or drop of them lets go first.
    auto run = [](std::function<void()> job) { TextureCache::getInstance()->runOnWorker(std::move(job)); };
    for (int i = 0; i < nW; ++i)
        for (int j = 0; j < nH; ++j)
            scaled_.prepare(pixels, storedW_, storedH_, x, y, w, h, outWs[i], outHs[j], run);
}

int Texture2D::drawnRoundings(float extentPx, int out[2]) {
    const float whole = std::round(extentPx);
    if (std::fabs(extentPx - whole) < kWholeTolerance) {
        out[0] = int(whole);
        return 1;
    }
    out[0] = int(std::floor(extentPx));
    out[1] = int(std::ceil(extentPx));
    return 2;
}

void Texture2D::forgetScaledCopies() {
    for (Texture2D* t : registry()) t->scaled_.clear();
}

void Texture2D::refitHeldPictures() {
    for (Texture2D* t : registry()) {
        if (t->sourceFile_.empty() || t->width_ <= 0 || (t->pixels_.empty() && !t->cpuDropped_)) continue;
        int w = 0, h = 0;
        PictureScale::heldSize(t->width_, t->height_, w, h);
        // Some slack both ways, so a window dragged a few pixels at a time
        // does not read its pictures again at every step.
        if (w > t->storedW_) {
            w = std::min(t->width_, int(std::ceil(w * 1.25)));
            h = std::min(t->height_, int(std::ceil(h * 1.25)));
        } else if (w * 3 >= t->storedW_ * 2) {
            continue;
        }
        if (w == t->storedW_ && h == t->storedH_) continue;
        t->destroyDeviceCopy();
        t->scaled_.clear();
        t->pixels_.clear();
        t->pixels_.shrink_to_fit();
        t->cpuDropped_ = true;  // read again at the new size when needed
        t->storedW_ = w;
        t->storedH_ = h;
        t->bumpVersion();
    }
}

void Texture2D::forgetBackend(const RenderBackend* b) {
    for (Texture2D* t : registry()) {
        if (t->owner_ == b) {
            t->device_ = nullptr;
            t->owner_ = nullptr;
        }
    }
}

}  // namespace engine
