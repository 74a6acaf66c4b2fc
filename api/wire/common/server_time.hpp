#pragma once

#include "base/time/wall_time.hpp"

#include <optional>
#include <string_view>

namespace tandro {

/// Reads a timestamp of the service: "2026-03-01T09:30:00.250Z" or "2026-03-01T09:30:00Z" (an offset is
/// written without a colon, "+0100"); none for anything else. The devices pane and the palette read with it.
namespace ServerTime {
std::optional<WallTime> date(std::string_view text);
}

} // namespace tandro
