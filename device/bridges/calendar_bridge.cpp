/*
 * Turns what the calendar store reads into text listings and short glances. The listings throw
 * DeviceDataError when access is missing, while the glances return an empty answer instead. Events
 * run from the store through a filter where one applies, then a stable sort by start, then the
 * formatting. The store's flag for a partial read travels beside them into the closing text or the
 * glance, so an empty result is not mistaken for a free calendar.
 */
#include "device/bridges/calendar_bridge.hpp"

#include "base/env/environment.hpp"
#include "base/text/date_formatter.hpp"
#include "base/text/display_locale.hpp"
#include "base/text/locale.hpp"
#include "base/text/unicode.hpp"
#include "base/time/calendar.hpp"
#include "base/time/time_zone.hpp"
#include "core/kit_brand.hpp"
#include "device/bridges/device_format.hpp"
#include "device/calls/meeting_link.hpp"
#include "device/device_data_error.hpp"

#include <algorithm>

namespace tandro::device {

namespace {

using platform::CalendarEvent;
using platform::Reminder;

const char* const kDot = " \u00B7 ";

// The formatter is built on the first call and reused, with the display locale and time zone read
// at that moment.
std::string shortTime(WallTime time) {
    static const text::DateFormatter formatter = text::DateFormatter::fromStyles(
        text::DateStyle::none, text::DateStyle::short_, text::displayLocale(), systemTimeZoneId());
    return formatter.format(time);
}

std::string titleOf(const CalendarEvent& event) {
    return event.title.value_or("(no title)");
}

// Events with the same start keep the store's order in both directions, because the comparison is
// swapped instead of the result being reversed.
std::vector<CalendarEvent> byStart(std::vector<CalendarEvent> events, bool ascending) {
    std::stable_sort(events.begin(), events.end(),
                     [ascending](const CalendarEvent& a, const CalendarEvent& b) {
                         return ascending ? a.start < b.start : b.start < a.start;
                     });
    return events;
}

/// The timed events of today still under way or to come, by start; `cut` told whether the read was cut.
std::vector<CalendarEvent> ahead(platform::CalendarStore& store, WallTime now, bool& cut) {
    std::vector<CalendarEvent> kept;
    // The end must lie strictly after `now`: at 10:00 an event from 9:00 to 10:00 is dropped, and
    // one from 9:30 to 10:30 is kept although it has begun.
    for (auto& event : store.events(now, EventKitBridge::endOfToday(now), &cut))
        if (!event.allDay && event.end > now)
            kept.push_back(std::move(event));
    return byStart(std::move(kept), true);
}

std::string eventLine(const CalendarEvent& event) {
    std::string line = "- ";
    if (event.allDay) {
        line += DeviceFormat::day(event.start) + " (all day)";
    } else {
        // Only the last five characters of the end's stamp are shown, the width of a time such as
        // 10:30. The size check keeps a shorter stamp whole, where the unsigned subtraction would
        // wrap and make substr throw.
        const std::string end = DeviceFormat::stamp(event.end);
        line +=
            DeviceFormat::stamp(event.start) + "\u2013" + end.substr(end.size() >= 5 ? end.size() - 5 : 0);
    }
    line += kDot + titleOf(event) + kDot + event.calendar;
    if (event.location && !event.location->empty())
        line += kDot + DeviceFormat::clip(*event.location, 80);
    std::vector<std::string> names;
    std::size_t more = 0;
    // Attendees without a name are neither listed nor counted. With eight named ones, six are
    // listed and the line ends in "and 2 more".
    for (const auto& attendee : event.attendees) {
        if (attendee && names.size() < 6)
            names.push_back(*attendee);
        else if (attendee)
            ++more;
    }
    if (!names.empty()) {
        line += " \u00B7 with ";
        for (std::size_t i = 0; i < names.size(); ++i)
            line += (i ? ", " : "") + names[i];
        if (more > 0)
            line += " and " + std::to_string(more) + " more";
    }
    return line;
}

/// The first `lineCap` lines, and after them how many were left out (`what` names them: "events").
std::string joinedLines(const std::vector<std::string>& lines, const char* what) {
    std::string out;
    for (std::size_t i = 0; i < lines.size() && i < EventKitBridge::lineCap; ++i)
        out += (i ? "\n" : "") + lines[i];
    if (lines.size() > EventKitBridge::lineCap)
        out += "\n" + EventKitBridge::leftOutLine(EventKitBridge::lineCap, lines.size(), what);
    return out;
}

} // namespace

// `read` must be at least `listed`, since the unsigned difference would wrap otherwise;
// joinedLines calls this only above the cap.
std::string EventKitBridge::leftOutLine(std::size_t listed, std::size_t read, const char* what) {
    return "Only the first " + std::to_string(listed) + " of " + std::to_string(read) + " " + what +
           " are listed: " + std::to_string(read - listed) + " more were left out.";
}

WallTime EventKitBridge::endOfToday(WallTime now) {
    const Calendar local(systemTimeZoneId());
    const auto day = local.components(now);
    // When the calendar yields no such local time, the end falls back to 24 hours after `now`,
    // which can reach into tomorrow.
    if (auto end = local.date(day.year, day.month, day.day, 23, 59, 59))
        return *end;
    return now + std::chrono::seconds(86400);
}

std::string EventKitBridge::events(WallTime from, WallTime to) const {
    const std::string n = KitBrand::current().name;
    if (!store_->eventsAuthorized())
        throw DeviceDataError(n + " can't read Apple Calendar yet. Allow it in the " + n +
                              " app: Settings, Permissions.");
    // The negated comparison refuses an empty range as well as a reversed one. The limit of
    // 34,560,000 seconds is 400 days of 86,400 seconds, and exactly 400 days still passes. The
    // cast is needed because the constant is a double and the duration counts whole seconds.
    if (!(to > from) || to - from > std::chrono::seconds(static_cast<std::int64_t>(longestRange)))
        throw DeviceDataError("Pick a range of at most about a year.");
    bool cut = false;
    const auto found = byStart(store_->events(from, to, &cut), true);
    if (found.empty() && cut)
        return "No events found between " + DeviceFormat::stamp(from) + " and " + DeviceFormat::stamp(to) +
               ", but the calendar was read only in part: some events may be missing.";
    if (found.empty())
        return "No events between " + DeviceFormat::stamp(from) + " and " + DeviceFormat::stamp(to) + ".";
    std::vector<std::string> lines;
    for (const auto& event : found)
        lines.push_back(eventLine(event));
    std::string out = joinedLines(lines, "events");
    if (cut)
        out += std::string("\n") + readInPartLine;
    return out;
}

EventKitBridge::Glance<EventKitBridge::NextStart> EventKitBridge::nextEventStart(WallTime now) const {
    Glance<NextStart> out;
    if (!store_->eventsAuthorized())
        return out;
    // The flag is written straight into the result, so it reaches the caller even when no event is
    // left to answer with.
    const auto found = ahead(*store_, now, out.readInPart);
    if (!found.empty())
        out.answer = NextStart{titleOf(found.front()), found.front().start};
    return out;
}

EventKitBridge::Glance<std::string> EventKitBridge::currentEventTitle(WallTime at) const {
    Glance<std::string> out;
    if (!store_->eventsAuthorized())
        return out;
    std::vector<CalendarEvent> under;
    // The window reaches 12 hours back and a minute ahead, and the test below narrows it to timed
    // events around `at`. Both ends count here, so an event ending at exactly 10:00 is still
    // current at 10:00, unlike in `ahead`.
    for (auto& event :
         store_->events(at - std::chrono::hours(12), at + std::chrono::seconds(60), &out.readInPart))
        if (!event.allDay && event.start <= at && event.end >= at)
            under.push_back(std::move(event));
    // Latest start first, so the event begun most recently wins an overlap: at 10:30, one from
    // 10:00 to 11:00 beats one from 9:00 to 12:00.
    under = byStart(std::move(under), false);
    // Only the winner is asked for its title; if it has none, the answer stays empty and no other
    // event stands in.
    if (!under.empty() && under.front().title && !under.front().title->empty())
        out.answer = under.front().title;
    return out;
}

EventKitBridge::Glance<EventKitBridge::NextEvent> EventKitBridge::nextEvent(WallTime now) const {
    Glance<NextEvent> out;
    if (!store_->eventsAuthorized())
        return out;
    const auto found = ahead(*store_, now, out.readInPart);
    if (found.empty())
        return out;
    const auto& event = found.front();
    // Whole minutes, rounded down: a start 3,599 seconds away reads "In 59 min", one 3,600 seconds
    // away shows only its time, and one 30 seconds away gives 0, which is raised to "In 1 min".
    // For an event under way the value is not used, as that case is tested first.
    const auto minutes = std::chrono::duration_cast<std::chrono::seconds>(event.start - now).count() / 60;
    std::string when;
    if (event.start <= now)
        when = "Now, until " + shortTime(event.end);
    else if (minutes > 59)
        when = shortTime(event.start);
    else
        when = "In " + std::to_string(minutes < 2 ? 1 : minutes) + " min \u00B7 " + shortTime(event.start);
    if (event.location && !event.location->empty())
        when += kDot + DeviceFormat::clip(DeviceFormat::oneLine(*event.location), 40);
    out.answer = NextEvent{titleOf(event), when, MeetingLink::find({event.url, event.location, event.notes})};
    return out;
}

std::string EventKitBridge::reminders(const std::optional<std::string>& list, bool includeCompleted) const {
    const std::string n = KitBrand::current().name;
    if (!store_->remindersAuthorized())
        throw DeviceDataError(n + " can't read Apple Reminders yet. Allow it in the " + n +
                              " app: Settings, Permissions.");
    const auto lists = store_->reminderLists();
    std::vector<std::string> kept;
    // Without a name every list is kept. A name matches as part of a title, so "work" can select
    // several lists at once.
    for (const auto& each : lists)
        if (!list || text::containsCaseInsensitive(each.title, *list))
            kept.push_back(each.id);
    // A name that matches nothing is answered with the titles there are, so the caller can choose
    // again; the reminders are not read in that case.
    if (list && kept.empty()) {
        std::string titles;
        for (std::size_t i = 0; i < lists.size(); ++i)
            titles += (i ? ", " : "") + lists[i].title;
        return "No Reminders list called \u201C" + *list + "\u201D. Lists: " + titles + ".";
    }
    auto found = store_->reminders(kept, includeCompleted);
    if (found.empty())
        return "No reminders" + (list ? " in " + *list : std::string()) + ".";
    // A dated reminder goes before an undated one, and two undated ones compare as equal, which
    // the sort needs for a consistent order and which leaves them as the store gave them. Past
    // this test both dates exist and may be dereferenced.
    std::stable_sort(found.begin(), found.end(), [](const Reminder& a, const Reminder& b) {
        if (!a.due || !b.due)
            return a.due.has_value() && !b.due.has_value();
        return *a.due < *b.due;
    });
    std::vector<std::string> lines;
    for (const auto& reminder : found) {
        std::string line = "- ";
        if (reminder.completed)
            line += "[done] ";
        line += reminder.title.value_or("(no title)") + kDot + reminder.list;
        if (reminder.due)
            line += " \u00B7 due " + DeviceFormat::stamp(*reminder.due);
        // Notes are put on one line before being clipped, so that each reminder stays a single
        // line of the listing.
        if (reminder.notes && !reminder.notes->empty())
            line += kDot + DeviceFormat::clip(DeviceFormat::oneLine(*reminder.notes), 120);
        lines.push_back(std::move(line));
    }
    return joinedLines(lines, "reminders");
}

} // namespace tandro::device
