/*
 * Turns PNG bytes in memory into RGBA8 pixels through libspng. The limits go onto the context
 * first, then the header is read and the decoded size weighed against the input length, and after
 * that the pixel vector is made and filled. Failures pass through one helper that empties the
 * output, so the caller gets a complete picture or an error text.
 */
#include "engine/render/png_decoder.h"

#include <spng.h>

#include <memory>

namespace engine {
namespace {

// Lets unique_ptr free the context on the early returns too.
struct CtxFree {
    void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};

// Deflate expands at most about 1032:1; a stream shorter than this cannot
// hold the declared image, so it is refused before its buffer is made.
constexpr std::size_t kMaxInflateRatio = 1040;
// No chunk of a picture we accept comes near this.
constexpr std::size_t kMaxChunkBytes = 32u << 20;
constexpr std::size_t kMaxChunkCacheBytes = 64u << 20;
constexpr int kMaxChunkCount = 4096;

bool fail(DecodedPixels& out, std::string& error, std::string why) {
    out = DecodedPixels();
    error = std::move(why);
    return false;
}

std::string damaged(int rc) {
    if (rc == SPNG_EOF) return "PNG cut short (the file ends inside the picture)";
    return std::string("damaged PNG: ") + spng_strerror(rc);
}

}  // namespace

bool decodePng(const std::uint8_t* data, std::size_t size, std::uint32_t maxSide, DecodedPixels& out,
               std::string& error) {
    out = DecodedPixels();
    if (!data || size == 0) return fail(out, error, "no bytes");
    std::unique_ptr<spng_ctx, CtxFree> ctx(spng_ctx_new(0));
    if (!ctx) return fail(out, error, "out of memory");
    spng_set_image_limits(ctx.get(), maxSide, maxSide);
    spng_set_chunk_limits(ctx.get(), kMaxChunkBytes, kMaxChunkCacheBytes);
    spng_set_option(ctx.get(), SPNG_CHUNK_COUNT_LIMIT, kMaxChunkCount);
    // A bad checksum in a critical chunk is an error; an ancillary chunk with one is dropped and
    // decoding goes on.
    spng_set_crc_action(ctx.get(), SPNG_CRC_ERROR, SPNG_CRC_DISCARD);
    if (int rc = spng_set_png_buffer(ctx.get(), data, size); rc != 0) return fail(out, error, damaged(rc));

    spng_ihdr ihdr{};
    if (int rc = spng_get_ihdr(ctx.get(), &ihdr); rc != 0) return fail(out, error, damaged(rc));
    if (ihdr.width == 0 || ihdr.height == 0 || ihdr.width > maxSide || ihdr.height > maxSide) {
        return fail(out, error,
                    "PNG declares " + std::to_string(ihdr.width) + "x" + std::to_string(ihdr.height) +
                        " pixels, outside 1.." + std::to_string(maxSide) + " a side");
    }
    std::size_t len = 0;
    if (int rc = spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &len); rc != 0)
        return fail(out, error, damaged(rc));
    if (len != std::size_t(ihdr.width) * ihdr.height * 4)
        return fail(out, error, "PNG of an unexpected decoded size");
    // The filtered rows hold at least one byte per row and a bit per pixel.
    const std::size_t rawBits = std::size_t(ihdr.width) * ihdr.height * ihdr.bit_depth;
    // A lower bound, as bit_depth counts one channel: 4096 × 4096 at 8 bits gives 16781312 bytes,
    // so fewer than 16135 bytes of input are refused.
    const std::size_t rawBytes = rawBits / 8 + ihdr.height;
    if (rawBytes / kMaxInflateRatio > size)
        return fail(out, error, "PNG too short for its declared size (cut short?)");

    out.rgba.resize(len / 4);
    // SPNG_DECODE_TRNS turns a tRNS chunk into alpha. Width and height are set after this
    // succeeds.
    if (int rc = spng_decode_image(ctx.get(), out.rgba.data(), len, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS);
        rc != 0)
        return fail(out, error, damaged(rc));
    out.width = int(ihdr.width);
    out.height = int(ihdr.height);
    return true;
}

}  // namespace engine
