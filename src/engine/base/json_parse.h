#pragma once
// Reading JSON that comes from outside (a server's answer, a request body)
// so that no document can exhaust the stack or be refused for one bad
// character: nesting deeper than a limit is refused before parsing, the
// parse itself keeps its stack on the heap, and a UTF-16 escape that is
// half a surrogate pair (say a lone \ud800) reads as U+FFFD instead of
// failing the whole document. Header-only, so tools without the engine
// library can use it too. Any thread.

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// Deep enough for any document we read; far from the stack's limit.
constexpr int kJsonMaxDepth = 64;

namespace json_detail {

inline int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The code unit of "\uXXXX" starting at text[i] (the backslash), or -1.
inline long escapedUnit(std::string_view text, std::size_t i) {
    if (i + 6 > text.size() || text[i] != '\\' || text[i + 1] != 'u') return -1;
    long unit = 0;
    for (std::size_t k = i + 2; k < i + 6; ++k) {
        const int d = hexDigit(text[k]);
        if (d < 0) return -1;
        unit = unit * 16 + d;
    }
    return unit;
}

}  // namespace json_detail

// Checks the nesting depth of text and rewrites unpaired surrogate escapes
// into *mended (left empty when text needs no change). False when arrays
// and objects nest deeper than maxDepth.
inline bool screenJson(std::string_view text, int maxDepth, std::string* mended) {
    mended->clear();
    int depth = 0;
    bool inString = false;
    std::size_t copied = 0;  // text[0, copied) is in *mended once a rewrite happened
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (!inString) {
            if (c == '"') {
                inString = true;
            } else if (c == '[' || c == '{') {
                if (++depth > maxDepth) return false;
            } else if (c == ']' || c == '}') {
                --depth;
            }
            continue;
        }
        if (c == '"') {
            inString = false;
        } else if (c == '\\' && i + 1 < text.size()) {
            const long unit = json_detail::escapedUnit(text, i);
            if (unit < 0xD800 || unit > 0xDFFF) {
                ++i;  // the escaped character, whatever it is
                continue;
            }
            const long next = unit <= 0xDBFF ? json_detail::escapedUnit(text, i + 6) : -1;
            if (next >= 0xDC00 && next <= 0xDFFF) {
                i += 11;  // a whole pair
                continue;
            }
            mended->append(text.substr(copied, i - copied));
            mended->append("\\uFFFD");
            copied = i + 6;
            i += 5;
        }
    }
    if (copied > 0) mended->append(text.substr(copied));
    return true;
}

// Parses outside JSON into doc. False (doc then holds no value, and *why,
// when given, says what was wrong) when it is not JSON or nests deeper than
// maxDepth. extraFlags are RapidJSON parse flags added to the iterative one.
template <unsigned extraFlags = 0>
bool parseOutsideJson(rapidjson::Document& doc, std::string_view text, int maxDepth = kJsonMaxDepth,
                      std::string* why = nullptr) {
    std::string mended;
    if (!screenJson(text, maxDepth, &mended)) {
        doc.SetNull();
        if (why) *why = "JSON nested deeper than " + std::to_string(maxDepth) + " levels";
        return false;
    }
    const std::string_view source = mended.empty() ? text : std::string_view(mended);
    doc.Parse<rapidjson::kParseIterativeFlag | extraFlags>(source.data(), source.size());
    if (doc.HasParseError()) {
        // A mended escape keeps its length, so the offset is the text's own.
        if (why)
            *why = "JSON error at byte " + std::to_string(doc.GetErrorOffset()) + ": " +
                   rapidjson::GetParseError_En(doc.GetParseError());
        doc.SetNull();
        return false;
    }
    return true;
}

}  // namespace engine
