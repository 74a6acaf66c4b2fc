#pragma once

#include <cstdint>
#include <vector>

namespace tandro {

/// Raw binary data.
using Bytes = std::vector<std::uint8_t>;

} // namespace tandro
