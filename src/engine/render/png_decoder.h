#pragma once
// PNG decoding with libspng under fixed limits: the declared size is checked
// (and weighed against the bytes that could hold it) before any pixel buffer
// is made, chunk sizes are capped, and the decoder works from one memory
// buffer, so every input ends in pixels or an error after a bounded amount of
// work. Safe on any thread.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct DecodedPixels {
    std::vector<std::uint32_t>
        rgba;  // one RGBA8888 pixel each (bytes R, G, B, A), straight alpha, rows from the top
    int width = 0;
    int height = 0;
};

// False with a short reason in error (and out left empty) for anything that is
// not a whole, valid PNG of at most maxSide pixels a side.
bool decodePng(const std::uint8_t* data, std::size_t size, std::uint32_t maxSide, DecodedPixels& out,
               std::string& error);

}  // namespace engine
