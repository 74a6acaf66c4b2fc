#pragma once

#include "base/time/calendar.hpp"
#include "base/time/wall_time.hpp"
#include "core/json_value.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace tandro {

// Nothing calls this yet: the glance surfaces and the push badge will.
/// The refresh policy of a glanceable surface and the badge of a push notification.
struct WidgetRefresh {
    struct Counts {
        std::int64_t pending = 0;
        std::int64_t needsYou = 0;
        bool operator==(const Counts&) const = default;
    };

    /// Never within 60 s after an attempt; otherwise when stale, never fetched, older than `maxAge` seconds,
    /// or fetched "in the future".
    static bool due(std::optional<WallTime> lastFetch, std::optional<WallTime> lastAttempt, bool stale,
                    double maxAge, WallTime now);
    /// 1200 s from 06:00 to 22:59 in the calendar's time zone, 3600 s at other hours.
    static double interval(WallTime at, const Calendar& calendar);
    /// The status word: "Holding changes", "Paused", or the app's "Running"/"Working" while it wrote within
    /// the last 10 minutes, else "Running".
    static std::string status(const std::optional<std::string>& current, bool paused, bool holding,
                              std::optional<WallTime> appWroteAt, WallTime now);
    /// The badge becomes the pending count; needs-you keeps what it had above the old pending count.
    static Counts counts(std::int64_t badge, std::int64_t pending, std::optional<std::int64_t> needsYou);
    /// The badge of a notification about an approval (a "kind" or category "approval", or "refresh"
    /// "needs-you"); none for other notifications or without a numeric "aps" badge.
    static std::optional<std::int64_t> badge(const JSONObject& payload);
};

} // namespace tandro
