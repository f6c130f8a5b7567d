#include "host/download/web_address.h"

#include <cctype>

namespace kelvogamestore {

bool isWebAddress(const std::string& url) {
    std::string lower;
    lower.reserve(url.size());
    for (char c : url) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f) return false;
        lower += char(std::tolower(u));
    }
    std::size_t rest = 0;
    if (lower.rfind("http://", 0) == 0) {
        rest = 7;
    } else if (lower.rfind("https://", 0) == 0) {
        rest = 8;
    } else {
        return false;
    }
    return rest < lower.size() && lower[rest] != '/';
}

}  // namespace kelvogamestore
