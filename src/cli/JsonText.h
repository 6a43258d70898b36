#pragma once

#include <string>

namespace cs {

// A JSON string literal of UTF-8 text.
std::string JsonString(const std::string& utf8);

} // namespace cs
