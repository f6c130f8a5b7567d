#include "app/float_text.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace app {

bool parseFloatTextFallback(const std::string& text, float& out) {
    if (text.empty()) return false;
    // strtof also takes blanks, a '+' and hex, which from_chars refuses.
    const unsigned char first = static_cast<unsigned char>(text[0]);
    if (std::isspace(first) || first == '+') return false;
    const std::size_t digits = text[0] == '-' ? 1 : 0;
    if (text.size() > digits + 1 && text[digits] == '0' &&
        (text[digits + 1] == 'x' || text[digits + 1] == 'X'))
        return false;
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    const float v = std::strtof(begin, &end);
    if (end != begin + text.size()) return false;
    // strtof says ERANGE for subnormals too, which from_chars reads; only
    // what overflows or vanishes to zero is out of range for it.
    if (errno == ERANGE && (std::isinf(v) || v == 0)) return false;
    out = v;
    return true;
}

std::string shortestFloatTextFallback(float v) {
    char buf[32];
    for (int digits = 1; digits <= 9; ++digits) {  // 9 digits always read back a float
        std::snprintf(buf, sizeof buf, "%.*g", digits, double(v));
        if (std::strtof(buf, nullptr) == v) break;
    }
    return buf;
}

#if defined(__cpp_lib_to_chars)
bool parseFloatText(const std::string& text, float& out) {
    float v = 0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || ec != std::errc() || p != text.data() + text.size()) return false;
    out = v;
    return true;
}

std::string shortestFloatText(float v) {
    char buf[32];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, p) : "0";
}
#else
bool parseFloatText(const std::string& text, float& out) { return parseFloatTextFallback(text, out); }
std::string shortestFloatText(float v) { return shortestFloatTextFallback(v); }
#endif

}  // namespace app
