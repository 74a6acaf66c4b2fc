#pragma once

#include "base/async/task.hpp"

#include <array>
#include <optional>
#include <string_view>

namespace tandro::platform {

/// The privacy permissions the client and the device layer use, in the order of every permission list.
enum class DesktopPermission {
    notifications,
    microphone,
    contacts,
    localNetwork,
    calendars,
    fullDiskAccess,
    accessibility,
    screenRecording,
    automation,
};

inline constexpr std::array<DesktopPermission, 9> allPermissions{
    DesktopPermission::notifications, DesktopPermission::microphone,      DesktopPermission::contacts,
    DesktopPermission::localNetwork,  DesktopPermission::calendars,       DesktopPermission::fullDiskAccess,
    DesktopPermission::accessibility, DesktopPermission::screenRecording, DesktopPermission::automation,
};

/// The case name.
std::string_view rawValue(DesktopPermission permission);
/// Exactly the nine case names, compared case-sensitively.
std::optional<DesktopPermission> macPermissionFrom(std::string_view raw);

enum class PermissionStatus { allowed, denied, notAsked, notNeeded, unknown };

/// Reads and asks for a permission. Neither operation throws.
class PermissionProbing {
public:
    virtual ~PermissionProbing() = default;
    /// The current status, without asking the person anything.
    virtual rt::Task<PermissionStatus> status(DesktopPermission permission) = 0;
    /// Asks the system for the permission, then reads the status afresh.
    virtual rt::Task<PermissionStatus> request(DesktopPermission permission) = 0;
    /// What the last read or request of this run answered, without reading; none where nothing was read
    /// (a probe that keeps nothing).
    virtual std::optional<PermissionStatus> known(DesktopPermission) const { return std::nullopt; }
};

} // namespace tandro::platform
