#pragma once

#include "platform/power/power_source.hpp"

#include <cstdint>
#include <optional>

namespace tandro::device {

/// This computer's power at one moment: on mains or not, the internal battery's charge, the lid.
struct DevicePower {
    bool onPower = true;
    /// Whole percent; none without an internal battery that reports a usable capacity.
    std::optional<std::int64_t> battery{};
    bool lidClosed = false;

    /// Blocking: a fresh snapshot.
    static DevicePower read(platform::PowerService& power);
    /// Blocking: the lid alone.
    static bool clamshellClosed(platform::PowerService& power);
    /// The snapshot of what the power service said; no information is mains power without a battery figure.
    static DevicePower from(const std::optional<platform::PowerInfo>& info, bool lidClosed);

    bool operator==(const DevicePower&) const = default;
};

} // namespace tandro::device
