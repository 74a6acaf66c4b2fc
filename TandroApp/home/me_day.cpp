/*
 * Turns the wire answers about a person's own day into the values Home draws, and maps the
 * reminder and filter choices to and from their raw strings. The conversions meet in the overload
 * that takes a `Me`: the optional one unwraps into it, and the "me/today" answer is first recast
 * as a `Me`. From there an open day goes through `dayOf`, which parses its ISO 8601 texts one by
 * one. No state is kept between calls.
 */
#include "TandroApp/home/me_day.hpp"

#include "api/wire/account/me_space.hpp"
#include "base/json/json.hpp"
#include "base/time/iso8601.hpp"

namespace tandro {

namespace {

// An unreadable time drops only what needs it: the event, the reminder or the closing span.
MeDay dayOf(const me_today::Variant1& v) {
    MeDay day{TimeZone::orCurrent(v.timeZone), v.day, v.evening, {}, std::nullopt, {}};
    day.events.reserve(v.events.size());
    for (const auto& e : v.events) {
        const auto start = iso8601::parse(e.start);
        const auto end = iso8601::parse(e.end);
        if (!start || !end)
            continue;
        std::optional<MeDay::Closed> closed;
        if (e.closed) {
            const auto from = iso8601::parse(e.closed->from);
            const auto to = iso8601::parse(e.closed->to);
            // Both ends must be readable. With only one, the event stays in the day without a
            // closed window, and its `opened` flag is still copied.
            if (from && to)
                closed = MeDay::Closed{*from, *to};
        }
        day.events.push_back({e.id, e.title, *start, *end, e.allDay, closed, e.opened});
    }
    if (v.staleSince)
        day.staleSince = iso8601::parse(*v.staleSince);
    day.reminders.reserve(v.reminders.size());
    for (const auto& r : v.reminders) {
        const auto due = iso8601::parse(r.dueAt);
        if (!due)
            continue;
        // An unreadable creation time does not cost the reminder: one due at 09:00 then also
        // counts as created at 09:00.
        day.reminders.push_back({r.id, r.text, *due, iso8601::parse(r.createdAt).value_or(*due)});
    }
    return day;
}

} // namespace

// The pointer leads into this state's own variant, so it is valid only until `value` is assigned
// again or the state is gone.
const MeDay* MeState::day() const {
    const auto* held = std::get_if<Open>(&value);
    return held ? &held->day : nullptr;
}

MeDay* MeState::day() {
    auto* held = std::get_if<Open>(&value);
    return held ? &held->day : nullptr;
}

const std::string* MeState::closedReason() const {
    const auto* held = std::get_if<Closed>(&value);
    return held ? &held->reason : nullptr;
}

std::optional<MeState> MeState::from(const TodayOverviewResponse::Me& me) {
    if (const auto* day = me.as<me_today::Variant1>()) {
        if (!day->open)
            return std::nullopt;
        return MeState{Open{dayOf(*day)}};
    }
    if (const auto* closed = me.as<me_today::Variant2>())
        return MeState{Closed{closed->reason.rawValue}};
    return std::nullopt;
}

std::optional<MeState> MeState::from(const std::optional<TodayOverviewResponse::Me>& me) {
    return me ? from(*me) : std::nullopt;
}

std::optional<MeState> MeState::from(const MeTodayResponse& response) {
    try {
        // The answer and `Me` are separate types, so the value crosses over as JSON text. A throw
        // from either step ends as none, just like an unknown shape.
        return from(json::decode<TodayOverviewResponse::Me>(json::encode(response)));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::string_view rawValue(RemindWhen when) {
    switch (when) {
    case RemindWhen::evening:
        return "evening";
    case RemindWhen::tomorrow:
        return "tomorrow";
    case RemindWhen::now:
        break;
    }
    return "now";
}

std::optional<RemindWhen> remindWhenFrom(std::string_view raw) {
    // Searching through `rawValue` keeps the strings in one place. The match is exact, so
    // "Evening" gives none, and a new choice is found only once it is in `allRemindWhen`.
    for (RemindWhen when : allRemindWhen)
        if (rawValue(when) == raw)
            return when;
    return std::nullopt;
}

std::string DayItem::id() const {
    if (const auto* b = booking())
        return "b-" + b->id;
    // The variant has two alternatives, so `me()` is not null once `booking()` is. A third
    // alternative would break this.
    return "m-" + me()->id;
}

WallTime DayItem::start() const {
    return std::visit([](const auto& v) { return v.start; }, value);
}

WallTime DayItem::end() const {
    return std::visit([](const auto& v) { return v.end; }, value);
}

std::string_view words(RemindWhen when) {
    switch (when) {
    case RemindWhen::evening:
        return "This evening";
    case RemindWhen::tomorrow:
        return "Tomorrow morning";
    case RemindWhen::now:
        break;
    }
    return "Now";
}

std::string_view rawValue(TodayShow show) {
    switch (show) {
    case TodayShow::me:
        return "me";
    case TodayShow::biz:
        return "biz";
    case TodayShow::all:
        break;
    }
    return "all";
}

std::optional<TodayShow> todayShowFrom(std::string_view raw) {
    if (raw == "all")
        return TodayShow::all;
    if (raw == "me")
        return TodayShow::me;
    if (raw == "biz")
        return TodayShow::biz;
    return std::nullopt;
}

} // namespace tandro
