#pragma once
// Size limits of downloaded pictures. Avatars are drawn small, so a picture
// whose header declares more than kMaxPictureSide pixels a side is refused
// before it is decoded, and one larger than kAvatarSide is shrunk to it
// before it becomes a texture or a cache file. Any thread.

#include <cstddef>
#include <cstdint>

namespace engine {
class Image;
}

namespace kelvogamestore {

constexpr std::uint32_t kMaxPictureSide = 1024;  // pixels; larger pictures are refused unread
constexpr int kAvatarSide = 256;                 // pixels; more than an avatar is ever drawn at

// True when bytes begin a PNG or JPEG whose declared size is 1..kMaxPictureSide a side.
bool acceptablePicture(const std::uint8_t* bytes, std::size_t size);
// True when the picture file at path declares more than maxSide pixels on
// a side (false when it cannot be read or is no picture).
bool pictureFileTooLarge(const char* path, int maxSide);
// Shrinks image in place (area average, shape kept) so that neither side
// exceeds maxSide; a picture that fits is left as it is.
void shrinkToFit(engine::Image& image, int maxSide);

}  // namespace kelvogamestore
