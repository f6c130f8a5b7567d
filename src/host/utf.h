#pragma once
// UTF-8 (native text) to and from UTF-16 (host text). Malformed input never
// fails: each bad sequence or unpaired surrogate becomes U+FFFD.

#include <string>
#include <string_view>

namespace host {

std::u16string utf8ToUtf16(std::string_view text);
std::string utf16ToUtf8(std::u16string_view text);
// Valid UTF-8 with every malformed sequence replaced.
std::string sanitizeUtf8(std::string_view text);

}  // namespace host
