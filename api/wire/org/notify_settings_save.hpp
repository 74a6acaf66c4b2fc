#pragma once

#include "api/wire/org/notify_settings.hpp"
#include "base/json/json.hpp"

#include <optional>
#include <string>
#include <vector>

// A partial change of the notification settings: the service changes what the body carries and keeps the
// rest. Everything absent is left out.

namespace tandro {

struct NotifySettingsSaveBody {
    struct Kind {
        using KindType = notify_settings::KindName;
        using Level = notify_settings::Level;

        KindType kind;
        /// One of the kind's offered levels.
        Level level;
        std::optional<bool> push;
        std::optional<bool> email;

        bool operator==(const Kind&) const = default;
    };

    struct QuietHours {
        using Mode = notify_settings::Mode;

        Mode mode;
        /// With mode "custom" both travel: the one changed and the current other.
        std::optional<std::string> from;
        std::optional<std::string> to;
        std::optional<std::string> timeZone;

        bool operator==(const QuietHours&) const = default;
    };

    /// Either the switch or a new time.
    struct MorningPlan {
        std::optional<bool> on;
        std::optional<std::string> at;

        bool operator==(const MorningPlan&) const = default;
    };

    using WeeklySummary = notify_settings::WeeklySummary;

    struct OrderCopy {
        bool on;

        bool operator==(const OrderCopy&) const = default;
    };

    /// The kinds whose level or switches change.
    std::optional<std::vector<Kind>> kinds;
    std::optional<QuietHours> quietHours;
    std::optional<MorningPlan> morningPlan;
    std::optional<WeeklySummary> weeklySummary;
    std::optional<OrderCopy> orderCopy;

    bool operator==(const NotifySettingsSaveBody&) const = default;
};

BOOST_DESCRIBE_STRUCT(NotifySettingsSaveBody::Kind, (), (kind, level, push, email))
BOOST_DESCRIBE_STRUCT(NotifySettingsSaveBody::QuietHours, (), (mode, from, to, timeZone))
BOOST_DESCRIBE_STRUCT(NotifySettingsSaveBody::MorningPlan, (), (on, at))
BOOST_DESCRIBE_STRUCT(NotifySettingsSaveBody::OrderCopy, (), (on))
BOOST_DESCRIBE_STRUCT(NotifySettingsSaveBody, (), (kinds, quietHours, morningPlan, weeklySummary, orderCopy))

} // namespace tandro
