#pragma once

#include "base/text/platform_words.hpp"

#include <string>
#include <string_view>

namespace tandro::device::tools {

/// A fixed piece written for the original platform, in this desktop's words.
inline std::string lw(std::string_view fixed) {
    return text::platformWords(fixed);
}

} // namespace tandro::device::tools
