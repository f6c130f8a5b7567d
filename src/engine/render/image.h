#pragma once
// Decoded pixels in RGBA8888 (straight alpha), rows from the top.
// May be made and used on any thread; Texture2D uploads it on the main thread.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/ref.h"

namespace engine {

class Image : public Ref {
public:
    Image();
    static Image* create();  // autoreleased, empty
    // PNG or JPEG, at most kMaxSide pixels a side (checked from the header
    // before decoding). Relative names are looked up under the content root.
    // False leaves the image empty and says why in getError().
    bool initWithImageFile(const std::string& path);
    bool initWithImageData(const std::uint8_t* data, std::size_t size);
    // Why the last init failed ("" after a success), e.g. "no such file".
    const std::string& getError() const { return error_; }

    static constexpr std::uint32_t kMaxSide = 8192;
    enum class Format { UNKNOWN, PNG, JPG };
    // The format and declared size of encoded bytes (UNKNOWN if neither PNG nor JPEG).
    static Format detectFormat(const std::uint8_t* data, std::size_t size, std::uint32_t* width,
                               std::uint32_t* height);
    // Copies width × height × 4 bytes.
    bool initWithRawData(const std::uint8_t* rgba, int width, int height);

    // PNG (alpha kept unless asRGB) or, by extension, JPEG. Creates no folders.
    bool saveToFile(const std::string& path, bool asRGB = false) const;

    int getWidth() const { return width_; }
    int getHeight() const { return height_; }
    // The size the pixels stand for: the file's size, also after reduceTo.
    int getFullWidth() const { return fullWidth_; }
    int getFullHeight() const { return fullHeight_; }
    // Resamples the pixels down to width × height (an area average); the
    // full size stays. Nothing for an empty image or a size that is not smaller.
    void reduceTo(int width, int height);
    bool isEmpty() const { return pixels_.empty(); }
    const std::uint8_t* getData() const { return reinterpret_cast<const std::uint8_t*>(pixels_.data()); }
    std::uint8_t* getData() { return reinterpret_cast<std::uint8_t*>(pixels_.data()); }
    std::size_t getDataLen() const { return pixels_.size() * 4; }
    // Hands the pixels over without a copy (one RGBA8888 pixel each) and leaves the image empty.
    std::vector<std::uint32_t> takePixels();
    bool hasAlpha() const { return true; }

private:
    bool fail(const std::string& why);
    bool decodeJpeg(const std::uint8_t* data, std::size_t size);

    std::vector<std::uint32_t> pixels_;  // one RGBA8888 pixel each, bytes R, G, B, A
    std::string error_;
    int width_ = 0;
    int height_ = 0;
    int fullWidth_ = 0;
    int fullHeight_ = 0;
};

}  // namespace engine
