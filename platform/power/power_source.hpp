#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tandro::platform {

/// One power source as the machine describes it.
struct PowerSourceDescription {
    /// "InternalBattery" for the machine's own battery, "Accessory" for a device's (a mouse, a headset),
    /// "UPS" for an uninterruptible supply.
    std::string type;
    /// Charge now and when full, in the source's own unit; absent when it reports none.
    std::optional<std::int64_t> currentCapacity;
    std::optional<std::int64_t> maxCapacity;
    bool operator==(const PowerSourceDescription&) const = default;
};

/// What the machine says about its power at one moment.
struct PowerInfo {
    /// "AC Power" on mains, "Battery Power" on battery; absent when the power daemon does not say.
    std::optional<std::string> providingType;
    std::vector<PowerSourceDescription> sources;
    bool operator==(const PowerInfo&) const = default;
};

/// A running watch; destroying it stops it, and no call of its handler runs after that.
class PowerWatch {
public:
    virtual ~PowerWatch() = default;
};

/// The machine's power state: the lid, mains or battery, the batteries. Reads are synchronous and may block
/// for a moment on the system bus: never call them on the main queue. Any thread.
class PowerService {
public:
    constexpr static const char* acPower = "AC Power";
    constexpr static const char* batteryPower = "Battery Power";
    constexpr static const char* internalBattery = "InternalBattery";

    virtual ~PowerService() = default;
    /// Whether the lid is closed; false when that cannot be read (no power daemon, no lid).
    virtual bool lidClosed() = 0;
    /// The power state; absent when nothing about it can be had.
    virtual std::optional<PowerInfo> info() = 0;
    /// Calls `changed` whenever the lid's state may have changed (on the watch's own thread; read the state
    /// afresh there). The watch may never call when the power daemon cannot be reached.
    virtual std::unique_ptr<PowerWatch> watchLid(std::function<void()> changed) = 0;
};

struct LinuxPowerOptions {
    /// The D-Bus address of the bus UPower is on (none: the system bus).
    std::optional<std::string> busAddress;
    /// Where the kernel lists the power supplies.
    std::filesystem::path supplies = "/sys/class/power_supply";
    /// How long a read waits for UPower.
    int timeoutMs = 1000;
};

/// UPower over GIO for the lid (`LidIsClosed`, watched through PropertiesChanged) and mains or battery
/// (`OnBattery`); the kernel's power-supply folder for the batteries.
std::shared_ptr<PowerService> makeLinuxPower(LinuxPowerOptions options = {});

/// The batteries listed under a power-supply folder (one subfolder per supply, as the kernel writes it),
/// in name order. Mains adapters and unreadable supplies are left out.
std::vector<PowerSourceDescription> readPowerSupplies(const std::filesystem::path& folder);

} // namespace tandro::platform
