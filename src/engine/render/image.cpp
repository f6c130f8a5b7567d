#include "engine/render/image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "engine/files/file_utils.h"

namespace engine {

Image::Image() = default;

Image* Image::create() {
    auto* img = new Image();
    img->autorelease();
    return img;
}

bool Image::initWithImageFile(const std::string& path) {
    std::vector<std::uint8_t> data;
    const FileUtils& fu = FileUtils::getInstance();
    if (!fu.getDataFromFile(fu.fullPathForFilename(path), data) || data.empty()) {
        pixels_.clear();
        width_ = height_ = 0;
        return false;
    }
    return initWithImageData(data.data(), data.size());
}

bool Image::initWithImageData(const std::uint8_t* data, std::size_t size) {
    pixels_.clear();
    width_ = height_ = 0;
    if (!data || size == 0) return false;
    SDL_RWops* rw = SDL_RWFromConstMem(data, int(size));
    if (!rw) return false;
    SDL_Surface* loaded = IMG_Load_RW(rw, 1);
    if (!loaded) return false;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return false;
    const bool ok = rgba->w > 0 && rgba->h > 0;
    if (ok) {
        width_ = rgba->w;
        height_ = rgba->h;
        pixels_.resize(std::size_t(width_) * std::size_t(height_) * 4);
        SDL_LockSurface(rgba);
        for (int y = 0; y < height_; ++y) {
            std::memcpy(pixels_.data() + std::size_t(y) * std::size_t(width_) * 4,
                        static_cast<const std::uint8_t*>(rgba->pixels) + std::size_t(y) * std::size_t(rgba->pitch),
                        std::size_t(width_) * 4);
        }
        SDL_UnlockSurface(rgba);
    }
    SDL_FreeSurface(rgba);
    return ok;
}

bool Image::initWithRawData(const std::uint8_t* rgba, int width, int height) {
    pixels_.clear();
    width_ = height_ = 0;
    if (!rgba || width <= 0 || height <= 0) return false;
    width_ = width;
    height_ = height;
    pixels_.assign(rgba, rgba + std::size_t(width) * std::size_t(height) * 4);
    return true;
}

bool Image::saveToFile(const std::string& path, bool asRGB) const {
    if (pixels_.empty()) return false;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(pixels_.data()), width_, height_,
                                                        32, width_ * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    std::string ext = path.size() >= 4 ? path.substr(path.size() - 4) : "";
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    const bool jpeg = ext == ".jpg" || ext == "jpeg";
    int rc = -1;
    if (jpeg || asRGB) {
        SDL_Surface* rgb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGB24, 0);
        if (rgb) {
            rc = jpeg ? IMG_SaveJPG(rgb, path.c_str(), 90) : IMG_SavePNG(rgb, path.c_str());
            SDL_FreeSurface(rgb);
        }
    } else {
        rc = IMG_SavePNG(s, path.c_str());
    }
    SDL_FreeSurface(s);
    return rc == 0;
}

}  // namespace engine
