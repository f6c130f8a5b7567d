#pragma once
// Values that cross the host boundary, typed by a method's JNI signature.
//
// Only the types the host methods use are supported: Z (bool), I (32-bit),
// J (64-bit), Ljava/lang/String; (UTF-8 text natively) and V as a result.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace host {

enum class HostType { Void, Boolean, Int, Long, String };

// monostate stands for a void result.
using HostValue = std::variant<std::monostate, bool, std::int32_t, std::int64_t, std::string>;

struct HostSignature {
    std::vector<HostType> params;
    HostType result = HostType::Void;
};

// Parses "(ZJLjava/lang/String;)V" and the like. False for malformed
// signatures, for parameter types other than Z, I, J and String, and for
// a result type other than those and V.
bool parseSignature(std::string_view text, HostSignature& out);

// The type a value carries (Void for monostate).
HostType typeOf(const HostValue& value);

// Short printable form for the host call trace: true, 42, "text", void.
std::string describe(const HostValue& value);

}  // namespace host
