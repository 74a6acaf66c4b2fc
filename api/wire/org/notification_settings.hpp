#pragma once

#include "base/json/json.hpp"

#include <array>

// How the service's alerts behave on this device for one business, and the business-wide switch that lets
// team members' lock screens show customer details.

namespace tandro {

namespace notification_settings {

/// The role under which this device receives the business's alerts.
struct Device : json::OpenString<Device> {
    using OpenString::OpenString;
    static constexpr Constant owner{"owner"};
    static constexpr Constant staff{"staff"};
    static constexpr std::array known{owner, staff};
};

/// What alerts show on a lock screen; readers take any other value as alerts that show what is new, in short.
struct LockScreen : json::OpenString<LockScreen> {
    using OpenString::OpenString;
    static constexpr Constant details{"details"};
    static constexpr Constant afterUnlock{"after_unlock"};
    static constexpr Constant never{"never"};
    static constexpr Constant hidden{"hidden"};
    static constexpr Constant counter{"counter"};
    static constexpr std::array known{details, afterUnlock, never, hidden, counter};
};

struct TeamDetails {
    /// Team members' lock screens show customer details.
    bool on;
    /// The person may flip `on` (the owner decides it for the business).
    bool canChange;

    bool operator==(const TeamDetails&) const = default;
};

/// The settings shape, read and saved alike.
struct Record {
    using Device = notification_settings::Device;
    using LockScreen = notification_settings::LockScreen;
    using TeamDetails = notification_settings::TeamDetails;

    Device device;
    LockScreen lockScreen;
    TeamDetails teamDetails;

    bool operator==(const Record&) const = default;
};

BOOST_DESCRIBE_STRUCT(TeamDetails, (), (on, canChange))
BOOST_DESCRIBE_STRUCT(Record, (), (device, lockScreen, teamDetails))

} // namespace notification_settings

struct NotificationSettingsResponse : notification_settings::Record {
    bool operator==(const NotificationSettingsResponse&) const = default;
};

struct NotificationSettingsSaveBody {
    /// The new value of the switch; always written, false included.
    bool teamDetails;

    bool operator==(const NotificationSettingsSaveBody&) const = default;
};

/// The settings after the change.
struct NotificationSettingsSaveResponse : notification_settings::Record {
    bool operator==(const NotificationSettingsSaveResponse&) const = default;
};

BOOST_DESCRIBE_STRUCT(NotificationSettingsResponse, (notification_settings::Record), ())
BOOST_DESCRIBE_STRUCT(NotificationSettingsSaveBody, (), (teamDetails))
BOOST_DESCRIBE_STRUCT(NotificationSettingsSaveResponse, (notification_settings::Record), ())

} // namespace tandro
