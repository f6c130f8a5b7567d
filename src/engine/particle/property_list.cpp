/*
 * Turns the XML text of a property list into a tree of PlistValue and gives tolerant access to it.
 * parsePropertyList finds the top element and passes it to parseNode, which recurses through
 * arrays and, with parseDict, through dictionaries, down to plain values. The first fault sets
 * error and returns false through all the callers, and the output value is assigned only on
 * success. Reading a finished tree reports no errors: a missing member or unsuitable type gives a
 * null value, a fallback or something empty.
 */
#include "engine/particle/property_list.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <pugixml.hpp>

namespace engine {

namespace {

constexpr int kMaxDepth = 64;  // deeper nesting is refused rather than recursed into

// One static object, so the reference handed out by operator[] stays valid. Its own dictionary is
// empty, which lets chained lookups such as v["a"]["b"] pass through a missing "a".
const PlistValue& nullValue() {
    static const PlistValue v;
    return v;
}

bool parseNode(const pugi::xml_node& node, PlistValue& out, int depth, std::string& error);

bool parseNumber(const char* text, bool integer, PlistValue& out, std::string& error) {
    char* end = nullptr;
    double v = std::strtod(text, &end);
    while (end && (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r')) ++end;
    // Trailing white space was skipped above, so "12 " passes, but "12pt" stops at the p and is
    // refused, as is empty text.
    if (end == text || (end && *end != '\0')) {
        error = std::string("bad number '") + text + "'";
        return false;
    }
    // The flag sets only the type; the value stays a double, so whole numbers are exact only up to
    // 2^53.
    out = PlistValue::makeNumber(v, integer);
    return true;
}

bool parseDict(const pugi::xml_node& node, PlistValue& out, int depth, std::string& error) {
    std::map<std::string, PlistValue> members;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) continue;
        if (std::strcmp(child.name(), "key") != 0) {
            error = std::string("expected <key> in <dict>, found <") + child.name() + ">";
            return false;
        }
        std::string key = child.text().get();
        // The value is the next element after the key, whatever its name. Two keys in a row
        // therefore fail in parseNode as an unknown element.
        pugi::xml_node valueNode = child.next_sibling();
        while (valueNode && valueNode.type() != pugi::node_element) valueNode = valueNode.next_sibling();
        if (!valueNode) {
            error = "key '" + key + "' has no value";
            return false;
        }
        PlistValue value;
        if (!parseNode(valueNode, value, depth + 1, error)) return false;
        // A repeated key replaces the earlier value.
        members[key] = std::move(value);
        // Moves the loop onto the value so that its next step passes it; otherwise the value would
        // be taken for a key and refused.
        child = valueNode;
    }
    out = PlistValue::makeDict(std::move(members));
    return true;
}

bool parseNode(const pugi::xml_node& node, PlistValue& out, int depth, std::string& error) {
    // Arrays and dictionaries recurse on the call stack, so depth must grow by one at each nested
    // call. The top value has depth 0, and depth 64 is still accepted.
    if (depth > kMaxDepth) {
        error = "nesting deeper than 64 levels";
        return false;
    }
    const char* name = node.name();
    if (!std::strcmp(name, "dict")) return parseDict(node, out, depth, error);
    if (!std::strcmp(name, "array")) {
        std::vector<PlistValue> items;
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element) continue;
            PlistValue item;
            if (!parseNode(child, item, depth + 1, error)) return false;
            items.push_back(std::move(item));
        }
        out = PlistValue::makeArray(std::move(items));
        return true;
    }
    if (!std::strcmp(name, "string") || !std::strcmp(name, "date")) {
        out = PlistValue::makeString(node.text().get());
        return true;
    }
    if (!std::strcmp(name, "integer")) return parseNumber(node.text().get(), true, out, error);
    if (!std::strcmp(name, "real")) return parseNumber(node.text().get(), false, out, error);
    if (!std::strcmp(name, "true") || !std::strcmp(name, "false")) {
        out = PlistValue::makeBool(name[0] == 't');
        return true;
    }
    if (!std::strcmp(name, "data")) {
        std::vector<std::uint8_t> bytes;
        if (!decodeBase64(node.text().get(), bytes)) {
            error = "bad base64 in <data>";
            return false;
        }
        out = PlistValue::makeData(std::move(bytes));
        return true;
    }
    error = std::string("unknown element <") + name + ">";
    return false;
}

}  // namespace

double PlistValue::asNumber(double fallback) const {
    switch (type_) {
        case Type::Integer:
        case Type::Real:
        case Type::Bool:
            return number_;
        case Type::String: {
            char* end = nullptr;
            double v = std::strtod(string_.c_str(), &end);
            // Looser than parseNumber: a leading number is enough, so "12px" gives 12, and only
            // text without one gives the fallback.
            return end == string_.c_str() ? fallback : v;
        }
        default:
            return fallback;
    }
}

std::string PlistValue::asString() const {
    if (type_ == Type::String) return string_;
    if (type_ == Type::Integer) {
        // A 20-digit <integer> does not fit: clamp rather than convert out of range.
        constexpr double kMin = double(std::numeric_limits<long long>::min());
        // As a double this maximum rounds up to 2^63, one more than long long holds. Hence the
        // test below is >= and not >, since converting 2^63 itself would be out of range.
        constexpr double kMax = double(std::numeric_limits<long long>::max());
        // Tested first because NaN fails every comparison and would slip past both limits into the
        // conversion; strtod does accept "nan".
        if (std::isnan(number_)) return "0";
        if (number_ >= kMax) return std::to_string(std::numeric_limits<long long>::max());
        return std::to_string(static_cast<long long>(std::max(number_, kMin)));
    }
    // std::to_string writes six decimals, so 0.5 becomes "0.500000".
    if (type_ == Type::Real) return std::to_string(number_);
    return {};
}

// Also works on a value that is not a dictionary, whose dict_ is empty. The reference points into
// this value, so it must not outlive it.
const PlistValue& PlistValue::operator[](const std::string& key) const {
    auto it = dict_.find(key);
    return it == dict_.end() ? nullValue() : it->second;
}

// Like the factories below, starts from a null value and fills one member beside the type; the
// others stay empty, which is what the accessors for other types return.
PlistValue PlistValue::makeString(std::string s) {
    PlistValue v;
    v.type_ = Type::String;
    v.string_ = std::move(s);
    return v;
}

PlistValue PlistValue::makeNumber(double n, bool integer) {
    PlistValue v;
    v.type_ = integer ? Type::Integer : Type::Real;
    v.number_ = n;
    return v;
}

PlistValue PlistValue::makeBool(bool b) {
    PlistValue v;
    v.type_ = Type::Bool;
    // Stored as a number so that asNumber needs no separate case for booleans.
    v.number_ = b ? 1.0 : 0.0;
    return v;
}

PlistValue PlistValue::makeData(std::vector<std::uint8_t> d) {
    PlistValue v;
    v.type_ = Type::Data;
    v.data_ = std::move(d);
    return v;
}

PlistValue PlistValue::makeArray(std::vector<PlistValue> a) {
    PlistValue v;
    v.type_ = Type::Array;
    v.array_ = std::move(a);
    return v;
}

PlistValue PlistValue::makeDict(std::map<std::string, PlistValue> d) {
    PlistValue v;
    v.type_ = Type::Dict;
    v.dict_ = std::move(d);
    return v;
}

bool parsePropertyList(const char* text, std::size_t size, PlistValue& out, std::string& error) {
    pugi::xml_document doc;
    pugi::xml_parse_result result = doc.load_buffer(text, size);
    if (!result) {
        error =
            std::string("XML error at byte ") + std::to_string(result.offset) + ": " + result.description();
        return false;
    }
    pugi::xml_node root = doc.child("plist");
    if (!root) {
        error = "no <plist> element";
        return false;
    }
    // Only the first element inside <plist> is read; further ones are ignored.
    pugi::xml_node top = root.first_child();
    while (top && top.type() != pugi::node_element) top = top.next_sibling();
    if (!top) {
        error = "empty <plist>";
        return false;
    }
    return parseNode(top, out, 0, error);
}

// Collects six bits per character and emits a byte whenever eight are ready. On failure, out may
// hold the bytes decoded so far.
bool decodeBase64(const std::string& text, std::vector<std::uint8_t>& out) {
    out.clear();
    out.reserve(text.size() * 3 / 4);
    std::uint32_t acc = 0;
    int bits = 0;
    bool padding = false;
    for (char c : text) {
        int v;
        if (c >= 'A' && c <= 'Z')
            v = c - 'A';
        else if (c >= 'a' && c <= 'z')
            v = c - 'a' + 26;
        else if (c >= '0' && c <= '9')
            v = c - '0' + 52;
        else if (c == '+')
            v = 62;
        else if (c == '/')
            v = 63;
        else if (c == '=') {
            padding = true;
            continue;
        } else if (c == ' ' || c == '\n' || c == '\r' || c == '\t')
            continue;
        else
            return false;
        if (padding) return false;  // data after padding
        // Old bits shift out of the unsigned value harmlessly, as at most 12 are in use. For "TW",
        // 19 and 22 give 1238; shifted right by 4 that is 77, with 4 bits left waiting.
        acc = (acc << 6) | static_cast<std::uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<std::uint8_t>((acc >> bits) & 0xFF));
        }
    }
    // Fewer than eight leftover bits are dropped: "QQ==" gives the single byte 65 and leaves four.
    return true;
}

}  // namespace engine
