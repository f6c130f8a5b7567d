/*
 * Reads a value's text as a whole number after trimming spaces and tabs at both ends.
 */
#include "host/bridge_value.h"

#include <charconv>

std::int64_t BridgeValue::asInt(std::int64_t fallback) const {
    const char* begin = text_.data();
    const char* end = begin + text_.size();
    while (begin < end && (*begin == ' ' || *begin == '\t')) ++begin;
    while (end > begin && (end[-1] == ' ' || end[-1] == '\t')) --end;
    if (begin < end && *begin == '+') ++begin;
    std::int64_t value = 0;
    auto [ptr, ec] = std::from_chars(begin, end, value);
    // Stopping before the end means trailing text, so "12a" gives the fallback.
    if (ec != std::errc() || ptr != end || begin == end) return fallback;
    return value;
}
