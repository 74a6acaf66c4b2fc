#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <limits>
#include <string_view>

namespace tandro::platform::eds {

/// The connection wait that tells EDS not to wait at all (0 would be no limit).
inline constexpr std::uint32_t noConnectWait = std::numeric_limits<std::uint32_t>::max();

/// How long EDS is told to wait for a calendar's connection before it is read, with `left` of the read's
/// limit: one kept on this machine (a local one, or the birthdays made from the address books) never
/// reports itself connected, so its wait would run to its end; another gets a few seconds of what is left.
inline std::uint32_t connectWait(std::string_view backend, std::chrono::steady_clock::duration left) {
    constexpr std::int64_t remoteSeconds = 5;
    if (backend == "local" || backend == "contacts")
        return noConnectWait;
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(left).count();
    return seconds < 1 ? noConnectWait : static_cast<std::uint32_t>(std::min(seconds, remoteSeconds));
}

} // namespace tandro::platform::eds
