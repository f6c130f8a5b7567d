#pragma once
// The value type of host answer maps. Host answers carry text only, so a
// value always holds a string; asInt reads it as a decimal number.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>

class BridgeValue {
public:
    BridgeValue() = default;
    BridgeValue(std::string text) : text_(std::move(text)) {}   // NOLINT: implicit on purpose
    BridgeValue(const char* text) : text_(text ? text : "") {}  // NOLINT

    const std::string& asString() const { return text_; }
    // The whole text as a decimal integer (optional sign, surrounding blanks
    // allowed); fallback when it is not one or does not fit.
    std::int64_t asInt(std::int64_t fallback = 0) const;

    bool operator==(const BridgeValue& other) const { return text_ == other.text_; }

private:
    std::string text_;
};

using ValueMap = std::unordered_map<std::string, BridgeValue>;
