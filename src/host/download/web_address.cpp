/*
 * Decides whether an address may be fetched, by its scheme, the first character of its host and a
 * scan for blanks and control bytes.
 */
#include "host/download/web_address.h"

#include <cctype>

namespace kelvogamestore {
namespace {

bool startsWithNoCase(const std::string& text, const char* prefix) {
    std::size_t i = 0;
    for (; prefix[i]; ++i) {
        // The prefix must be given in lower case, as only the text is lowered.
        if (i >= text.size() || std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    }
    return true;
}

}  // namespace

bool isWebAddress(const std::string& url) {
    std::size_t hostStart;
    if (startsWithNoCase(url, "http://")) {
        hostStart = 7;
    } else if (startsWithNoCase(url, "https://")) {
        hostStart = 8;
    } else {
        return false;
    }
    // After the 7-character prefix, index 7 must exist and begin a host: a slash or colon there
    // means the host is empty.
    if (hostStart >= url.size() || url[hostStart] == '/' || url[hostStart] == ':') return false;
    for (unsigned char c : url) {
        if (c <= 0x20 || c == 0x7F) return false;
    }
    return true;
}

}  // namespace kelvogamestore
