#pragma once
// Addresses that come from outside (friend pages, the host): only plain
// http:// and https:// addresses with a host part and no blanks or control
// characters are fetched.

#include <string>

namespace kelvogamestore {

bool isWebAddress(const std::string& url);

}  // namespace kelvogamestore
