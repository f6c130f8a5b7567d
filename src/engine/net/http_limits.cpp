/*
 * Decides which addresses may be fetched and words the refusals that the HTTP clients put into
 * failed responses.
 */
#include "engine/net/http_limits.h"

#include <cctype>
#include <cstring>

namespace engine {

bool hasWebScheme(const std::string& url) {
    auto startsWith = [&](const char* p) {
        std::size_t n = std::strlen(p);
        if (url.size() < n) return false;
        for (std::size_t i = 0; i < n; ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != p[i]) return false;
        return true;
    };
    // The slashes are part of the match, so "http:example" is refused, as is an empty address.
    return startsWith("http://") || startsWith("https://");
}

std::string schemeRefusal(const std::string& url) {
    return "only http and https addresses are fetched: '" + url + "'";
}

std::string bodyCapRefusal(std::size_t cap) {
    return "response body larger than " + std::to_string(cap) + " bytes";
}

}  // namespace engine
