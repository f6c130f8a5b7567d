/*
 * Fills an image with RGBA pixels from a file, from encoded bytes or from raw data, and can
 * shrink, hand over or save them. A file is read whole and passed to initWithImageData, which has
 * detectFormat read the type and declared size, checks them, and then goes to decodePng or
 * decodeJpeg. The init methods report errors through fail, so pixels_ and the four sizes are reset
 * together and a failed load leaves nothing of an earlier picture.
 */
#include "engine/render/image.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "engine/files/file_utils.h"
#include "engine/render/png_decoder.h"
#include "engine/render/scaled_picture.h"
#include "engine/render/sdl_image_api.h"

namespace engine {

Image::Image() = default;

Image* Image::create() {
    auto* img = new Image();
    img->autorelease();
    return img;
}

// Returns false so that a caller can reset the image, record the reason and leave in one
// statement.
bool Image::fail(const std::string& why) {
    pixels_.clear();
    width_ = height_ = fullWidth_ = fullHeight_ = 0;
    error_ = why;
    return false;
}

bool Image::initWithImageFile(const std::string& path) {
    std::vector<std::uint8_t> data;
    // Each call resolves the name against the content root itself.
    const FileUtils& fu = FileUtils::getInstance();
    if (!fu.isFileExist(path)) return fail("no such file");
    if (!fu.getDataFromFile(path, data)) return fail("file cannot be read");
    if (data.empty()) return fail("empty file");
    return initWithImageData(data.data(), data.size());
}

namespace {

std::uint32_t bigEndian32(const std::uint8_t* p) {
    // The bytes are widened before the shift, since a byte of 128 or more shifted by 24 would not
    // fit a signed int. Bytes 0, 0, 4, 0 give 1024.
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

// Reads the frame size from a JPEG's start-of-frame marker; false if none.
bool jpegSize(const std::uint8_t* data, std::size_t size, std::uint32_t& w, std::uint32_t& h) {
    // Starts after the two-byte start-of-image marker, which detectFormat has already matched.
    // Each round needs four bytes: two of marker and two of length.
    std::size_t i = 2;
    while (i + 4 <= size) {
        if (data[i] != 0xFF) return false;
        const std::uint8_t marker = data[i + 1];
        // A marker may be preceded by extra 0xFF bytes; moving one byte lets the last of them
        // serve as the marker's prefix.
        if (marker == 0xFF) {  // fill byte
            ++i;
            continue;
        }
        // These markers stand alone with no length field, so reading one would take the next
        // marker for a length.
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            i += 2;
            continue;
        }
        // The length counts its own two bytes but not the marker, so less than 2 is malformed. A
        // segment at 2 with length 16 puts the next marker at 2 + 2 + 16 = 20.
        const std::size_t len = (std::size_t(data[i + 2]) << 8) | data[i + 3];
        if (len < 2) return false;
        // The three values left out lie within the start-of-frame range but don't begin a frame:
        // Huffman tables, a reserved code and arithmetic coding settings.
        const bool sof =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (sof) {
            // After the length come one byte of sample precision, two of height and two of width,
            // the last at i + 8.
            if (i + 9 > size) return false;
            h = (std::uint32_t(data[i + 5]) << 8) | data[i + 6];
            w = (std::uint32_t(data[i + 7]) << 8) | data[i + 8];
            return true;
        }
        i += 2 + len;
    }
    return false;
}

}  // namespace

Image::Format Image::detectFormat(const std::uint8_t* data, std::size_t size, std::uint32_t* width,
                                  std::uint32_t* height) {
    std::uint32_t w = 0, h = 0;
    Format f = Format::UNKNOWN;
    static const std::uint8_t kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // The signature takes 8 bytes, then the first chunk's length and its type 4 each, so width
    // starts at 16 and height at 20. That is why 24 bytes are needed.
    if (data && size >= 24 && std::memcmp(data, kPng, 8) == 0 && std::memcmp(data + 12, "IHDR", 4) == 0) {
        w = bigEndian32(data + 16);
        h = bigEndian32(data + 20);
        f = Format::PNG;
    } else if (data && size >= 4 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) {
        // A JPEG whose frame header can't be found stays UNKNOWN, with both sizes 0.
        if (jpegSize(data, size, w, h)) f = Format::JPG;
    }
    if (width) *width = w;
    if (height) *height = h;
    return f;
}

bool Image::initWithImageData(const std::uint8_t* data, std::size_t size) {
    pixels_.clear();
    width_ = height_ = fullWidth_ = fullHeight_ = 0;
    error_.clear();
    if (!data || size == 0) return fail("no bytes");
    // decodeJpeg passes the size to SDL as an int, so larger values must stop here.
    if (size > std::size_t(INT32_MAX)) return fail("too large");
    // Pictures may come from the network: only PNG and JPEG are decoded, and
    // their declared size is checked before the decoder allocates for it.
    std::uint32_t declaredW = 0, declaredH = 0;
    const Format format = detectFormat(data, size, &declaredW, &declaredH);
    if (format == Format::UNKNOWN) return fail("not a PNG or JPEG picture");
    // Both limits are inclusive: a side of 1 or 8192 passes, 0 or 8193 fails.
    if (declaredW == 0 || declaredH == 0 || declaredW > kMaxSide || declaredH > kMaxSide) {
        return fail("declared size " + std::to_string(declaredW) + "x" + std::to_string(declaredH) +
                    " is outside 1.." + std::to_string(kMaxSide));
    }
    if (format == Format::JPG) return decodeJpeg(data, size);
    DecodedPixels decoded;
    std::string why;
    if (!decodePng(data, size, kMaxSide, decoded, why)) return fail(why);
    pixels_ = std::move(decoded.rgba);
    width_ = fullWidth_ = decoded.width;
    height_ = fullHeight_ = decoded.height;
    return true;
}

bool Image::decodeJpeg(const std::uint8_t* data, std::size_t size) {
    const SdlImageApi* img = sdlImageApi();
    if (!img) return fail("JPEG pictures are unavailable (no SDL2_image)");
    SDL_RWops* rw = SDL_RWFromConstMem(data, int(size));
    if (!rw) return fail("out of memory");
    // The 1 makes the loader close rw, also when it fails, so it must not be closed again here.
    SDL_Surface* loaded = img->LoadTyped_RW(rw, 1, "JPG");
    if (!loaded) return fail(std::string("damaged JPEG: ") + IMG_GetError());
    // RGBA32 names the byte order R, G, B, A in memory on any endianness, which is the layout
    // pixels_ keeps.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return fail("cannot convert the JPEG's pixels");
    if (rgba->w <= 0 || rgba->h <= 0) {
        SDL_FreeSurface(rgba);
        return fail("damaged JPEG");
    }
    width_ = fullWidth_ = rgba->w;
    height_ = fullHeight_ = rgba->h;
    pixels_.resize(std::size_t(width_) * std::size_t(height_));
    SDL_LockSurface(rgba);
    // Copied row by row because the surface may pad its rows: 3 pixels take 12 bytes, but the
    // pitch may be 16.
    for (int y = 0; y < height_; ++y) {
        std::memcpy(
            getData() + std::size_t(y) * std::size_t(width_) * 4,
            static_cast<const std::uint8_t*>(rgba->pixels) + std::size_t(y) * std::size_t(rgba->pitch),
            std::size_t(width_) * 4);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return true;
}

bool Image::initWithRawData(const std::uint8_t* rgba, int width, int height) {
    pixels_.clear();
    width_ = height_ = fullWidth_ = fullHeight_ = 0;
    error_.clear();
    if (!rgba || width <= 0 || height <= 0) return fail("no pixels");
    width_ = fullWidth_ = width;
    height_ = fullHeight_ = height;
    pixels_.resize(std::size_t(width) * std::size_t(height));
    // Reads width × height × 4 bytes, so the source rows must be packed without padding: a 2 × 3
    // picture takes 24 bytes.
    std::memcpy(pixels_.data(), rgba, pixels_.size() * 4);
    return true;
}

std::vector<std::uint32_t> Image::takePixels() {
    std::vector<std::uint32_t> out = std::move(pixels_);
    // A moved-from vector has no promised content; clearing it makes isEmpty() true for certain.
    pixels_.clear();
    width_ = height_ = fullWidth_ = fullHeight_ = 0;
    return out;
}

void Image::reduceTo(int width, int height) {
    // Neither side may grow, but one may stay: 100 × 50 can become 100 × 25, while 120 × 25
    // changes nothing.
    if (pixels_.empty() || width <= 0 || height <= 0 || width > width_ || height > height_ ||
        (width == width_ && height == height_))
        return;
    std::vector<std::uint32_t> out;
    resamplePicture(pixels_.data(), width_, 0, 0, width_, height_, width, height, out);
    pixels_ = std::move(out);
    width_ = width;
    height_ = height;
}

bool Image::saveToFile(const std::string& path, bool asRGB) const {
    if (pixels_.empty()) return false;
    const SdlImageApi* img = sdlImageApi();
    if (!img) return false;
    // The surface borrows the image's pixels instead of copying them, and freeing it leaves them
    // alone. The cast is needed because SDL takes a non-const pointer; the pixels are only read.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(getData()), width_, height_,
                                                        32, width_ * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    // The last four characters cover both spellings: "a.JPG" gives ".jpg" and "a.jpeg" gives
    // "jpeg". Other endings, and paths shorter than four characters, are saved as PNG.
    std::string ext = path.size() >= 4 ? path.substr(path.size() - 4) : "";
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    const bool jpeg = ext == ".jpg" || ext == "jpeg";
    // Stays -1 if the conversion to RGB fails, so that case returns false as well.
    int rc = -1;
    if (jpeg || asRGB) {
        SDL_Surface* rgb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGB24, 0);
        if (rgb) {
            rc = jpeg ? img->SaveJPG(rgb, path.c_str(), 90) : img->SavePNG(rgb, path.c_str());
            SDL_FreeSurface(rgb);
        }
    } else {
        rc = img->SavePNG(s, path.c_str());
    }
    SDL_FreeSurface(s);
    return rc == 0;
}

}  // namespace engine
