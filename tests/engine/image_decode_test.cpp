// Decoding pictures from bytes: only PNG and JPEG, and never a declared size
// the decoder would have to allocate gigabytes for.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/base/autorelease_pool.h"
#include "engine/render/image.h"

namespace engine {
namespace {

std::vector<std::uint8_t> encode(bool jpeg, int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 30, 40, 255));
    const auto path = std::filesystem::temp_directory_path() / (jpeg ? "glimmora_decode.jpg" : "glimmora_decode.png");
    if (jpeg) {
        IMG_SaveJPG(s, path.c_str(), 90);
    } else {
        IMG_SavePNG(s, path.c_str());
    }
    SDL_FreeSurface(s);
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(path);
    return bytes;
}

void putBigEndian32(std::vector<std::uint8_t>& v, std::size_t at, std::uint32_t x) {
    v[at] = std::uint8_t(x >> 24);
    v[at + 1] = std::uint8_t(x >> 16);
    v[at + 2] = std::uint8_t(x >> 8);
    v[at + 3] = std::uint8_t(x);
}

TEST(ImageDecode, PngAndJpegDecodeWithTheirSize) {
    AutoreleasePool::PoolScope pool;
    for (bool jpeg : {false, true}) {
        const auto bytes = encode(jpeg, 12, 7);
        ASSERT_FALSE(bytes.empty());
        std::uint32_t w = 0, h = 0;
        EXPECT_EQ(Image::detectFormat(bytes.data(), bytes.size(), &w, &h), jpeg ? Image::Format::JPG : Image::Format::PNG);
        EXPECT_EQ(w, 12u);
        EXPECT_EQ(h, 7u);
        Image img;
        ASSERT_TRUE(img.initWithImageData(bytes.data(), bytes.size())) << (jpeg ? "jpeg" : "png");
        EXPECT_EQ(img.getWidth(), 12);
        EXPECT_EQ(img.getHeight(), 7);
    }
}

TEST(ImageDecode, RefusesOtherFormatsHugeDeclaredSizesAndGarbage) {
    auto png = encode(false, 4, 4);
    auto hugePng = png;
    putBigEndian32(hugePng, 16, 100000);
    putBigEndian32(hugePng, 20, 100000);
    auto zeroPng = png;
    putBigEndian32(zeroPng, 16, 0);
    const std::vector<std::uint8_t> xcf = {'g', 'i', 'm', 'p', ' ', 'x', 'c', 'f', ' ', 'f', 'i', 'l', 'e', 0,
                                           0x7f, 0xff, 0xff, 0xff, 0x7f, 0xff, 0xff, 0xff, 0, 0, 0};
    const std::vector<std::uint8_t> bmp = {'B', 'M', 0x46, 0, 0, 0, 0, 0, 0, 0, 0x36, 0, 0, 0, 0x28, 0};
    const std::vector<std::uint8_t> truncatedJpeg = {0xFF, 0xD8, 0xFF, 0xE0, 0x00};
    auto cutPng = png;
    cutPng.resize(cutPng.size() / 2);
    struct Case {
        const char* name;
        const std::vector<std::uint8_t>* bytes;
    } cases[] = {{"png declaring 100000 x 100000", &hugePng}, {"png declaring width 0", &zeroPng},
                 {"xcf header", &xcf},        {"bmp", &bmp},
                 {"truncated jpeg", &truncatedJpeg}, {"png cut in half", &cutPng}};
    for (const Case& c : cases) {
        Image img;
        EXPECT_FALSE(img.initWithImageData(c.bytes->data(), c.bytes->size())) << c.name;
        EXPECT_EQ(img.getWidth(), 0) << c.name;
    }
}

}  // namespace
}  // namespace engine
