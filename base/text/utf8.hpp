#pragma once

#include <string_view>

namespace tandro::text {

/// Whether the bytes are well-formed UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
bool isWellFormedUtf8(std::string_view bytes);

} // namespace tandro::text
