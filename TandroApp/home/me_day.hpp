#pragma once

#include "TandroApp/app/time_zone.hpp"
#include "api/wire/reports/today_overview_response.hpp"
#include "base/time/wall_time.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tandro {

struct MeTodayResponse;

/// The person's own day, from their personal space.
struct MeDay {
    /// The window during which an own event closes the business for bookings.
    struct Closed {
        WallTime from{};
        WallTime to{};
        bool operator==(const Closed&) const = default;
    };
    /// One of the person's own calendar events.
    struct Event {
        std::string id{};
        std::string title{};
        WallTime start{};
        WallTime end{};
        bool allDay = false;
        /// Present when the event closes the business for bookings.
        std::optional<Closed> closed{};
        /// Bookings were opened again during that window.
        bool opened = false;
        bool operator==(const Event&) const = default;
    };
    struct Reminder {
        std::string id{};
        std::string text{};
        WallTime dueAt{};
        WallTime createdAt{};
        bool operator==(const Reminder&) const = default;
    };

    TimeZone timeZone;
    std::string day{};
    bool evening = false;
    std::vector<Event> events{};
    /// Since when reading the person's own calendar has been failing.
    std::optional<WallTime> staleSince{};
    std::vector<Reminder> reminders{};

    bool operator==(const MeDay&) const = default;
};

/// The personal space as Home shows it: the person's day, or why it is closed.
struct MeState {
    struct Open {
        MeDay day;
        bool operator==(const Open&) const = default;
    };
    struct Closed {
        std::string reason{};
        bool operator==(const Closed&) const = default;
    };

    std::variant<Open, Closed> value;

    bool operator==(const MeState&) const = default;

    /// The day of an open space; none for a closed one.
    const MeDay* day() const;
    MeDay* day();
    /// The reason of a closed personal space; none when it is open.
    const std::string* closedReason() const;

    /// From the `me` part of a day overview: an open day, a closed space with its reason, or none for a day
    /// marked not open and for a shape this client does not know.
    static std::optional<MeState> from(const TodayOverviewResponse::Me& me);
    static std::optional<MeState> from(const std::optional<TodayOverviewResponse::Me>& me);
    /// From the answer of "me/today", read as the `me` part of a day overview.
    static std::optional<MeState> from(const MeTodayResponse& response);
};

/// One booking of the shown day.
struct DayBooking {
    std::string id{};
    WallTime start{};
    WallTime end{};
    /// The name shown for the booking.
    std::string name{};
    /// The name of its booking type.
    std::string type{};

    bool operator==(const DayBooking&) const = default;
};

/// One item of the day's timeline: a booking or one of the person's own events.
struct DayItem {
    std::variant<DayBooking, MeDay::Event> value;

    bool operator==(const DayItem&) const = default;

    const DayBooking* booking() const { return std::get_if<DayBooking>(&value); }
    const MeDay::Event* me() const { return std::get_if<MeDay::Event>(&value); }
    /// "b-" and the booking's id, or "m-" and the event's id, so a booking and an event never share one.
    std::string id() const;
    WallTime start() const;
    WallTime end() const;
};

/// When a reminder added from Home is due.
enum class RemindWhen { now, evening, tomorrow };

inline constexpr RemindWhen allRemindWhen[] = {RemindWhen::now, RemindWhen::evening, RemindWhen::tomorrow};

std::string_view rawValue(RemindWhen when);
std::optional<RemindWhen> remindWhenFrom(std::string_view raw);
/// The label of the choice: "Now", "This evening", "Tomorrow morning".
std::string_view words(RemindWhen when);

/// The Home filter.
enum class TodayShow { all, me, biz };

inline constexpr TodayShow allTodayShow[] = {TodayShow::all, TodayShow::me, TodayShow::biz};

std::string_view rawValue(TodayShow show);
std::optional<TodayShow> todayShowFrom(std::string_view raw);

} // namespace tandro
