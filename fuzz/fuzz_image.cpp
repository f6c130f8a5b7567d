// Image decoding from arbitrary bytes (what a downloaded picture goes through).

#include <cstddef>
#include <cstdint>

#include "engine/render/image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto* image = new engine::Image();
    if (image->initWithImageData(data, size)) {
        volatile std::uint8_t first = image->getDataLen() ? image->getData()[0] : 0;
        (void)first;
    }
    image->release();
    return 0;
}
