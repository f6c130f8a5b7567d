// Atlas text from arbitrary bytes.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/skeleton/atlas.h"

// After a successful parse each region is looked up by its own name, so findRegion also meets
// names taken from the input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Atlas atlas;
    std::string error;
    if (engine::parseAtlas(reinterpret_cast<const char*>(data), size, atlas, error)) {
        for (const engine::AtlasRegion& r : atlas.regions) (void)atlas.findRegion(r.name);
    }
    return 0;
}
