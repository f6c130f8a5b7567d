#pragma once
// Floats in input scripts: read exactly as std::from_chars reads them (no
// leading blanks, no '+', no hex prefix) and written in a shortest form
// that reads back to the same float. libc++ 14 (the browser build) has no
// floating-point charconv; there the C library does it the same way.

#include <string>

namespace app {

// False unless all of text is one float (from_chars' general format).
bool parseFloatText(const std::string& text, float& out);
// The fewest significant digits that read back to v.
std::string shortestFloatText(float v);

// The C-library forms behind both where charconv lacks floats; kept
// callable everywhere so tests can hold them to charconv's results.
bool parseFloatTextFallback(const std::string& text, float& out);
std::string shortestFloatTextFallback(float v);

}  // namespace app
