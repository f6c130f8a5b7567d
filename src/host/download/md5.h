#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kelvogamestore {

// MD5 (RFC 1321) of some bytes. Names the cached copy of a downloaded
// picture after its address, as the folder's earlier files were named; not
// for anything that needs a secure hash.
std::array<std::uint8_t, 16> md5(std::string_view bytes);

// The digest as 32 lower-case hex digits.
std::string md5Hex(std::string_view bytes);

}  // namespace kelvogamestore
