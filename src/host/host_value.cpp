/*
 * Turns signature text into a type list, and reports or prints the type a value carries. The
 * parser moves one position through the text, and the type reader advances it only past a type it
 * accepts. Parsing and typeOf yield the same HostType values, so a value can be compared directly
 * with a parsed parameter or result.
 */
#include "host/host_value.h"

namespace host {
namespace {

constexpr std::string_view kStringType = "Ljava/lang/String;";

bool parseType(std::string_view text, std::size_t& pos, bool allowVoid, HostType& out) {
    if (pos >= text.size()) return false;
    switch (text[pos]) {
        case 'Z':
            out = HostType::Boolean;
            ++pos;
            return true;
        case 'I':
            out = HostType::Int;
            ++pos;
            return true;
        case 'J':
            out = HostType::Long;
            ++pos;
            return true;
        case 'V':
            if (!allowVoid) return false;
            out = HostType::Void;
            ++pos;
            return true;
        case 'L':
            // substr cuts the length at the end of the text, so a truncated class name compares
            // unequal and is refused.
            if (text.substr(pos, kStringType.size()) != kStringType) return false;
            out = HostType::String;
            pos += kStringType.size();
            return true;
        default:
            return false;
    }
}

}  // namespace

bool parseSignature(std::string_view text, HostSignature& out) {
    // Parsing fills a local copy, so out is untouched on failure. For "(ZJ)V", Z and J are read at
    // 1 and 2, the loop stops at 3, V is read at 4, and pos ends at 5, the text's length.
    HostSignature sig;
    std::size_t pos = 0;
    if (text.empty() || text[pos++] != '(') return false;
    while (pos < text.size() && text[pos] != ')') {
        HostType type;
        if (!parseType(text, pos, false, type)) return false;
        sig.params.push_back(type);
    }
    if (pos >= text.size()) return false;
    ++pos;  // ')'
    if (!parseType(text, pos, true, sig.result) || pos != text.size()) return false;
    out = std::move(sig);
    return true;
}

HostType typeOf(const HostValue& value) {
    // The case numbers follow the order of the alternatives in HostValue; reordering the variant
    // means changing them too.
    switch (value.index()) {
        case 1:
            return HostType::Boolean;
        case 2:
            return HostType::Int;
        case 3:
            return HostType::Long;
        case 4:
            return HostType::String;
        default:
            return HostType::Void;
    }
}

std::string describe(const HostValue& value) {
    switch (typeOf(value)) {
        case HostType::Boolean:
            return std::get<bool>(value) ? "true" : "false";
        case HostType::Int:
            return std::to_string(std::get<std::int32_t>(value));
        case HostType::Long:
            return std::to_string(std::get<std::int64_t>(value));
        case HostType::String:
            return "\"" + std::get<std::string>(value) + "\"";
        case HostType::Void:
            break;
    }
    return "void";
}

}  // namespace host
