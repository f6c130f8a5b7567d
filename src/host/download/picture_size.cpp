/*
 * Judges pictures by the size their header declares, without decoding pixels, and scales decoded
 * pictures down by averaging. The two checks treat unrecognised data alike, yet false means
 * "refuse" from acceptablePicture and "leave the file alone" from pictureFileTooLarge.
 */
#include "host/download/picture_size.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "engine/render/image.h"

namespace kelvogamestore {

bool acceptablePicture(const std::uint8_t* bytes, std::size_t size) {
    std::uint32_t w = 0, h = 0;
    if (engine::Image::detectFormat(bytes, size, &w, &h) == engine::Image::Format::UNKNOWN) return false;
    return w >= 1 && h >= 1 && w <= kMaxPictureSide && h <= kMaxPictureSide;
}

bool pictureFileTooLarge(const char* path, int maxSide) {
    // The size is in the first bytes of a PNG; a JPEG's frame header comes
    // after its tables, well inside this.
    std::vector<std::uint8_t> head(64 * 1024);
    std::FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    // Cut to the bytes really read, so a short file is not parsed on into the buffer's zero
    // padding.
    head.resize(std::fread(head.data(), 1, head.size(), f));
    std::fclose(f);
    std::uint32_t w = 0, h = 0;
    if (engine::Image::detectFormat(head.data(), head.size(), &w, &h) == engine::Image::Format::UNKNOWN)
        return false;
    return w > std::uint32_t(maxSide) || h > std::uint32_t(maxSide);
}

void shrinkToFit(engine::Image& image, int maxSide) {
    const int w = image.getWidth(), h = image.getHeight();
    if (w <= maxSide && h <= maxSide) return;
    const double scale = double(maxSide) / std::max(w, h);
    // With maxSide 256, 1000x500 gives scale 0.256 and 256x128. The floor of 1 matters for thin
    // pictures: 1000x1 would round to a height of 0.
    const int tw = std::max(1, int(w * scale + 0.5)), th = std::max(1, int(h * scale + 0.5));
    std::vector<std::uint8_t> out(std::size_t(tw) * th * 4);
    const std::uint8_t* src = image.getData();
    for (int ty = 0; ty < th; ++ty) {
        // Source rows y0 up to but not including y1 feed target row ty. For h 1000 and th 256, row
        // 0 takes 0..2 and row 1 takes 3..6, so no source row is skipped or counted twice. The
        // minimum span of one keeps n above zero for the division below.
        const int y0 = ty * h / th, y1 = std::max(y0 + 1, (ty + 1) * h / th);
        for (int tx = 0; tx < tw; ++tx) {
            const int x0 = tx * w / tw, x1 = std::max(x0 + 1, (tx + 1) * w / tw);
            // Colours weighted by alpha, so transparent pixels add no colour.
            std::uint64_t r = 0, g = 0, b = 0, a = 0, n = 0;
            for (int y = y0; y < y1; ++y) {
                const std::uint8_t* p = src + (std::size_t(y) * w + x0) * 4;
                for (int x = x0; x < x1; ++x, p += 4) {
                    r += std::uint64_t(p[0]) * p[3];
                    g += std::uint64_t(p[1]) * p[3];
                    b += std::uint64_t(p[2]) * p[3];
                    a += p[3];
                    ++n;
                }
            }
            std::uint8_t* q = &out[(std::size_t(ty) * tw + tx) * 4];
            q[0] = a ? std::uint8_t(r / a) : 0;
            q[1] = a ? std::uint8_t(g / a) : 0;
            q[2] = a ? std::uint8_t(b / a) : 0;
            q[3] = std::uint8_t(a / n);
        }
    }
    image.initWithRawData(out.data(), tw, th);
}

}  // namespace kelvogamestore
