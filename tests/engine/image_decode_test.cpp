// Decoding pictures from bytes: only PNG and JPEG, and never a declared size
// the decoder would have to allocate gigabytes for.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "engine/base/autorelease_pool.h"
#include "engine/render/image.h"
#include "engine/temp_dir.h"

namespace engine {
namespace {

// Encodes small pictures with SDL_image, feeds them to the engine's decoder whole, altered or cut
// short, and checks the size, pixels or error that come back. The helpers write a picture to a
// temporary file and return its bytes, which a test can then damage before decoding. A refused
// picture must leave a width of 0 and a cause in words. One test runs the encoder from several
// threads to show that its temporary files stay apart.
std::vector<std::uint8_t> readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Encodes through SDL_image's writers into this call's own temporary file.
std::vector<std::uint8_t> encode(bool jpeg, int w, int h) {
    enginetest::TempDir dir("glimmora_decode");
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    // One flat colour is enough, as the callers check sizes and refusals but never these pixels;
    // JPEG would not keep them exactly anyway.
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 30, 40, 255));
    const auto path = dir / (jpeg ? "picture.jpg" : "picture.png");
    if (jpeg) {
        IMG_SaveJPG(s, path.c_str(), 90);
    } else {
        IMG_SavePNG(s, path.c_str());
    }
    SDL_FreeSurface(s);
    // The bytes are read before dir is destroyed at the end of the scope, so the file is still
    // there.
    return readFile(path);
}

// PNG stores its numbers with the highest byte first: 100000 is 0x000186A0 and is written as 00 01
// 86 A0. The caller must keep at + 3 inside the vector.
void putBigEndian32(std::vector<std::uint8_t>& v, std::size_t at, std::uint32_t x) {
    v[at] = std::uint8_t(x >> 24);
    v[at + 1] = std::uint8_t(x >> 16);
    v[at + 2] = std::uint8_t(x >> 8);
    v[at + 3] = std::uint8_t(x);
}

TEST(ImageDecode, PngAndJpegDecodeWithTheirSize) {
    AutoreleasePool::PoolScope pool;
    for (bool jpeg : {false, true}) {
        // Width and height differ, so a decoder that swapped them would be caught.
        const auto bytes = encode(jpeg, 12, 7);
        ASSERT_FALSE(bytes.empty());
        std::uint32_t w = 0, h = 0;
        EXPECT_EQ(Image::detectFormat(bytes.data(), bytes.size(), &w, &h),
                  jpeg ? Image::Format::JPG : Image::Format::PNG);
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
    // A PNG's width is at byte 16 and its height at byte 20, after the 8-byte signature and the
    // length and name of the first chunk.
    putBigEndian32(hugePng, 16, 100000);
    putBigEndian32(hugePng, 20, 100000);
    auto zeroPng = png;
    putBigEndian32(zeroPng, 16, 0);
    // SDL_image can read XCF and BMP by itself, so refusing these two is the engine's own rule.
    const std::vector<std::uint8_t> xcf = {'g',  'i',  'm',  'p',  ' ', 'x',  'c',  'f',  ' ',
                                           'f',  'i',  'l',  'e',  0,   0x7f, 0xff, 0xff, 0xff,
                                           0x7f, 0xff, 0xff, 0xff, 0,   0,    0};
    const std::vector<std::uint8_t> bmp = {'B', 'M', 0x46, 0, 0, 0, 0, 0, 0, 0, 0x36, 0, 0, 0, 0x28, 0};
    const std::vector<std::uint8_t> truncatedJpeg = {0xFF, 0xD8, 0xFF, 0xE0, 0x00};
    auto cutPng = png;
    // Half of even the smallest PNG still holds the size fields in bytes 16 to 23, so the refusal
    // must come from the data missing after them.
    cutPng.resize(cutPng.size() / 2);
    struct Case {
        const char* name;
        const std::vector<std::uint8_t>* bytes;
    } cases[] = {{"png declaring 100000 x 100000", &hugePng},
                 {"png declaring width 0", &zeroPng},
                 {"xcf header", &xcf},
                 {"bmp", &bmp},
                 {"truncated jpeg", &truncatedJpeg},
                 {"png cut in half", &cutPng}};
    for (const Case& c : cases) {
        Image img;
        EXPECT_FALSE(img.initWithImageData(c.bytes->data(), c.bytes->size())) << c.name;
        // A failed decode must not leave a size behind that looks like a picture.
        EXPECT_EQ(img.getWidth(), 0) << c.name;
    }
}

// Pictures encoded at the same time (as ctest -j runs these tests) each come
// back as themselves: no two encodings share a temporary file.
TEST(ImageDecode, EncodingsAtTheSameTimeKeepTheirOwnFiles) {
    constexpr int kThreads = 6;
    // Each thread writes only its own slot and the slots are read after the joins, so no lock is
    // needed.
    int wrong[kThreads] = {};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &wrong] {
            for (int round = 0; round < 15; ++round) {
                // The width tells the threads apart and the height the rounds: thread 2 in round 3
                // makes 18 x 7. Bytes from another thread's picture would show up as a wrong size.
                const int w = 8 + t * 5, h = 4 + round;
                // Odd threads write JPEG and even ones PNG, so three threads at a time use the
                // same file name.
                const auto bytes = encode(t % 2 == 1, w, h);
                std::uint32_t gotW = 0, gotH = 0;
                Image::detectFormat(bytes.data(), bytes.size(), &gotW, &gotH);
                if (gotW != std::uint32_t(w) || gotH != std::uint32_t(h)) ++wrong[t];
            }
        });
    }
    for (auto& th : threads) th.join();
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(wrong[t], 0) << "thread " << t;
}

// The cause of a refusal is given in words, for the one line that reports it.
TEST(ImageDecode, RefusalsSayWhy) {
    enginetest::TempDir dir("glimmora_decode_why");
    auto png = encode(false, 4, 4);
    auto cut = png;
    // The closing chunk of a PNG is 12 bytes long, so cutting 20 also takes the end of the picture
    // data.
    cut.resize(png.size() - 20);
    std::ofstream(dir / "garbage.png") << "this is not a picture";
    std::ofstream(dir / "cut.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(cut.data()), cut.size());
    std::ofstream(dir / "empty.png");
    struct Case {
        const char* file;
        const char* cause;
    } cases[] = {{"missing.png", "no such file"},
                 {"garbage.png", "not a PNG or JPEG"},
                 {"cut.png", "PNG"},
                 {"empty.png", "empty file"}};
    for (const Case& c : cases) {
        Image img;
        EXPECT_FALSE(img.initWithImageFile((dir / c.file).string())) << c.file;
        EXPECT_NE(img.getError().find(c.cause), std::string::npos) << c.file << ": " << img.getError();
    }
    Image img;
    ASSERT_TRUE(img.initWithImageData(png.data(), png.size()));
    // Success leaves the error empty, so a non-empty one can be read as a failure.
    EXPECT_EQ(img.getError(), "");
}

// Pixels come out as they went in: straight alpha, palette and grey PNGs.
TEST(ImageDecode, PngPixelsMatchWhatWasSaved) {
    enginetest::TempDir dir("glimmora_decode_px");
    // The first pixel is mostly transparent: with colours multiplied by alpha, its 10 would come
    // back as about 2 and not as 10.
    const std::uint8_t px[8] = {10, 20, 30, 40, 200, 100, 50, 255};
    Image img;
    ASSERT_TRUE(img.initWithRawData(px, 2, 1));
    const auto path = (dir / "two.png").string();
    ASSERT_TRUE(img.saveToFile(path));
    Image back;
    ASSERT_TRUE(back.initWithImageFile(path));
    ASSERT_EQ(back.getDataLen(), 8u);
    EXPECT_EQ(std::vector<std::uint8_t>(back.getData(), back.getData() + 8),
              std::vector<std::uint8_t>(px, px + 8));

    SDL_Surface* grey = SDL_CreateRGBSurfaceWithFormat(0, 3, 2, 8, SDL_PIXELFORMAT_INDEX8);
    SDL_Color colours[2] = {{0, 0, 0, 255}, {255, 128, 0, 255}};
    SDL_SetPaletteColors(grey->format->palette, colours, 0, 2);
    // On a palette surface the fill value is an index, so every pixel is entry 1, (255, 128, 0).
    // The checks below expect it expanded to four bytes per pixel.
    SDL_FillRect(grey, nullptr, 1);
    const auto palettePath = dir / "palette.png";
    ASSERT_EQ(IMG_SavePNG(grey, palettePath.c_str()), 0);
    SDL_FreeSurface(grey);
    Image pal;
    ASSERT_TRUE(pal.initWithImageFile(palettePath.string())) << pal.getError();
    ASSERT_EQ(pal.getWidth(), 3);
    EXPECT_EQ(pal.getData()[0], 255);
    EXPECT_EQ(pal.getData()[1], 128);
    EXPECT_EQ(pal.getData()[2], 0);
    EXPECT_EQ(pal.getData()[3], 255);
}

}  // namespace
}  // namespace engine
