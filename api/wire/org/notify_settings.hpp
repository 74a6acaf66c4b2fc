#pragma once

#include "base/json/json.hpp"

#include <array>
#include <string>
#include <vector>

// The person's notification settings in the business: per kind of event how much the service tells them and
// whether it also e-mails it, the quiet hours, and the e-mails they can receive. Every optional is written as
// null.

namespace tandro {

namespace notify_settings {

/// Which kind of notification an entry is about.
struct KindName : json::OpenString<KindName> {
    using OpenString::OpenString;
    static constexpr Constant inbox{"inbox"};
    static constexpr Constant calls{"calls"};
    static constexpr Constant sales{"sales"};
    static constexpr Constant bookings{"bookings"};
    static constexpr Constant approvals{"approvals"};
    static constexpr Constant reviews{"reviews"};
    static constexpr Constant marketing{"marketing"};
    static constexpr std::array known{inbox, calls, sales, bookings, approvals, reviews, marketing};
};

/// How much of a kind the service tells the person.
struct Level : json::OpenString<Level> {
    using OpenString::OpenString;
    static constexpr Constant all{"all"};
    static constexpr Constant smart{"smart"};
    static constexpr Constant mine{"mine"};
    static constexpr Constant missed{"missed"};
    static constexpr Constant problems{"problems"};
    static constexpr Constant grouped{"grouped"};
    static constexpr Constant reviews{"reviews"};
    static constexpr Constant off{"off"};
    static constexpr std::array known{all, smart, mine, missed, problems, grouped, reviews, off};
};

/// Which quiet hours apply.
struct Mode : json::OpenString<Mode> {
    using OpenString::OpenString;
    static constexpr Constant open{"open"};
    static constexpr Constant custom{"custom"};
    static constexpr Constant off{"off"};
    static constexpr std::array known{open, custom, off};
};

struct Kind {
    using KindType = KindName;
    using Level = notify_settings::Level;
    using Level2 = notify_settings::Level;

    KindType kind;
    Level level;
    /// The levels the person may choose, in the order offered; the service's choice per kind.
    std::vector<Level2> levels;
    /// Absent when the kind has no push switch.
    json::Nullable<bool> push;
    /// Absent when the kind has no e-mail channel.
    json::Nullable<bool> email;

    bool operator==(const Kind&) const = default;
};

/// Times of day are "HH:MM" without a zone.
struct QuietHours {
    using Mode = notify_settings::Mode;

    Mode mode;
    /// The person's own hours, used with mode "custom".
    std::string from;
    std::string to;
    json::Nullable<std::string> timeZone;
    std::string businessTimeZone;
    /// Mode "open" is offered only when the business has opening hours.
    bool openingHours;

    bool operator==(const QuietHours&) const = default;
};

struct MorningPlan {
    bool on;
    std::string at;
    /// The times the person may choose for `at`, in the order offered.
    std::vector<std::string> times;

    bool operator==(const MorningPlan&) const = default;
};

/// The Monday summary e-mail.
struct WeeklySummary {
    bool on;

    bool operator==(const WeeklySummary&) const = default;
};

/// The e-mailed copy of each new order.
struct OrderCopy {
    bool on;
    /// The business's e-mail for customers; absent when it has none, and then the copy cannot be switched on.
    json::Nullable<std::string> email;

    bool operator==(const OrderCopy&) const = default;
};

/// The settings, read and answered to a save alike.
struct Record {
    using Kind = notify_settings::Kind;
    using QuietHours = notify_settings::QuietHours;
    using MorningPlan = notify_settings::MorningPlan;
    using WeeklySummary = notify_settings::WeeklySummary;
    using OrderCopy = notify_settings::OrderCopy;

    /// One entry per kind, in the order the settings page lists them.
    std::vector<Kind> kinds;
    QuietHours quietHours;
    json::Nullable<MorningPlan> morningPlan;
    json::Nullable<WeeklySummary> weeklySummary;
    json::Nullable<OrderCopy> orderCopy;
    /// Where the service's e-mails to the person go.
    std::string emailTo;

    bool operator==(const Record&) const = default;
};

BOOST_DESCRIBE_STRUCT(Kind, (), (kind, level, levels, push, email))
BOOST_DESCRIBE_STRUCT(QuietHours, (), (mode, from, to, timeZone, businessTimeZone, openingHours))
BOOST_DESCRIBE_STRUCT(MorningPlan, (), (on, at, times))
BOOST_DESCRIBE_STRUCT(WeeklySummary, (), (on))
BOOST_DESCRIBE_STRUCT(OrderCopy, (), (on, email))
BOOST_DESCRIBE_STRUCT(Record, (), (kinds, quietHours, morningPlan, weeklySummary, orderCopy, emailTo))

} // namespace notify_settings

struct NotifySettingsResponse : notify_settings::Record {
    bool operator==(const NotifySettingsResponse&) const = default;
};

/// The complete settings after a save.
struct NotifySettingsSaveResponse : notify_settings::Record {
    bool operator==(const NotifySettingsSaveResponse&) const = default;
};

BOOST_DESCRIBE_STRUCT(NotifySettingsResponse, (notify_settings::Record), ())
BOOST_DESCRIBE_STRUCT(NotifySettingsSaveResponse, (notify_settings::Record), ())

} // namespace tandro
