#pragma once

#include "TandroApp/app/time_zone.hpp"
#include "base/text/locale.hpp"
#include "base/time/wall_time.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace tandro {

/// The inbox's short words: a channel's name, the time of a row, the label of a day of messages. Every
/// caller passes the moment to reckon from; days are reckoned and times written in `zone`.
namespace InboxWords {
/// "Email", "Text", "Website chat"... by exact value; "Message" for any other.
std::string channel(std::string_view value);
/// "Now" under two minutes (and for any later time), the short time today, "Yesterday", the abbreviated
/// weekday up to six days back, else the abbreviated month and day; empty for a time that does not read.
std::string when(std::string_view timestamp, WallTime now, const TimeZone& zone, const text::Locale& locale);
/// "Today", "Yesterday", else the weekday with the abbreviated month and day.
std::string day(WallTime date, WallTime now, const TimeZone& zone, const text::Locale& locale);
} // namespace InboxWords

/// The times a conversation can be snoozed to, reckoned in the zone.
namespace InboxSnooze {
struct Choice {
    std::string title;
    WallTime at;
    bool operator==(const Choice&) const = default;
};
/// "This evening" (18:00, only before 18:00), "Tomorrow morning" (08:00), "Next week" (08:00 seven days on).
std::vector<Choice> options(WallTime now, const TimeZone& zone);
/// 08:00 on the next calendar day.
WallTime tomorrow(WallTime now, const TimeZone& zone);
} // namespace InboxSnooze

} // namespace tandro
