#pragma once
// The checks and refusal texts every HTTP transport applies alike (libcurl
// on the desktop, the browser's fetch on the web).

#include <cstddef>
#include <string>

namespace engine {

// True for an http:// or https:// address (scheme in any case).
bool hasWebScheme(const std::string& url);
std::string schemeRefusal(const std::string& url);
std::string bodyCapRefusal(std::size_t cap);

}  // namespace engine
