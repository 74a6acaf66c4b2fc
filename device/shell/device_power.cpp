/*
 * Turns the power service's report into one snapshot: the lid is read first, then the sources are
 * folded into a mains flag and a battery percentage.
 */
#include "device/shell/device_power.hpp"

#include "device/shell/whole_number.hpp"

#include <cmath>

namespace tandro::device {

bool DevicePower::clamshellClosed(platform::PowerService& power) {
    return power.lidClosed();
}

DevicePower DevicePower::read(platform::PowerService& power) {
    const bool lid = clamshellClosed(power);
    return from(power.info(), lid);
}

DevicePower DevicePower::from(const std::optional<platform::PowerInfo>& info, bool lidClosed) {
    DevicePower out{true, std::nullopt, lidClosed};
    if (!info) {
        return out;
    }
    // A report without a providing type counts as mains, just as no report does.
    out.onPower = !info->providingType || *info->providingType == platform::PowerService::acPower;
    // Every internal battery is read in turn; the last one that reports a usable capacity gives the figure.
    for (const auto& source : info->sources) {
        if (source.type != platform::PowerService::internalBattery || !source.currentCapacity ||
            !source.maxCapacity || *source.maxCapacity < 1) {
            continue;
        }
        const double percent =
            static_cast<double>(*source.currentCapacity) / static_cast<double>(*source.maxCapacity) * 100.0;
        // A capacity of 4321 out of 5000 is 86.42 percent and is stored as 86; when no whole
        // number comes back, the figure from an earlier battery stays.
        if (const auto whole = wholeNumber(std::round(percent))) {
            out.battery = *whole;
        }
    }
    return out;
}

} // namespace tandro::device
