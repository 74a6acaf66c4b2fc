#include "platform/pim/ical_expansion.hpp"
#include "platform/pim/ical_rule.hpp"

#include <algorithm>
#include <limits>
#include <utility>

namespace tandro::platform::ical {

namespace {

/// What the walk of a rule looks at in one piece.
constexpr std::int64_t pieceBudget = 20000;
/// The most occurrences a walk of a read without bounds of its own (no stop, no share) makes and leaves out
/// in a row (excluded, not held): past it the walk ends, cut. A read with bounds is ended by them alone.
constexpr std::int64_t fruitlessLimit = 1'000'000;

/// A face before every face of the start's zone that names an instant from `instant` on: by the zone's
/// offsets there and a day before (a change just past, a day the zone left out), an hour earlier still. A
/// rule of seconds then walks no days' worth of them before the window.
std::int64_t faceBefore(ICalTime* start, std::int64_t instant) {
    ICalTimezone* zone = nullptr;
    if (!i_cal_time_is_utc(start)) {
        ICalTimezone* lent = i_cal_time_is_date(start) ? nullptr : i_cal_time_get_timezone(start);
        zone = lent ? lent : localZone();
    }
    const int least = zone ? std::min(offsetAt(zone, instant), offsetAt(zone, plus(instant, -86400))) : 0;
    return plus(instant, static_cast<std::int64_t>(least) - 3600);
}

} // namespace

std::vector<CalendarEvent> walkedHere(const Event& event, ICalRecurrence* rule, const RuleParts& parts,
                                      WallTime from, WallTime to, std::size_t cap, bool& stopped) {
    std::vector<CalendarEvent> out = expanded(event, nullptr, from, to, cap, stopped);
    const int count = i_cal_recurrence_get_count(rule);
    const RuleEnd end(rule);
    // Read as libical reads it: a rule with both a count and an end gives its start alone.
    if (stopped || (count > 0 && end.any()))
        return out;
    const auto& untilFace = end.face;
    const auto& untilInstant = end.instant;
    const std::int64_t startFace = faceSeconds(event.first);
    RuleWalk walk(parts, startFace);
    const std::int64_t windowFrom = toTimeT(from);
    // Only an occurrence whose start and end an instant holds is kept: the walk starts and ends where one
    // can be, so that a start centuries before what an instant holds is not walked up to it.
    const std::int64_t heldFrom = toTimeT(heldInstant(std::numeric_limits<std::int64_t>::min()));
    const std::int64_t heldTo =
        plus(toTimeT(heldInstant(std::numeric_limits<std::int64_t>::max())), -event.length.total());
    if (heldTo < heldFrom)
        return out;
    const std::int64_t lastFace = plus(std::min(toTimeT(to), heldTo), faceSpare);
    // A count runs from the start, and is counted on to the window where every period holds as many
    // occurrences; else the walk goes straight to the window.
    const std::int64_t windowLess = std::max(plus(windowFrom, -event.length.total()), heldFrom);
    const std::int64_t seekFace = parts.frequency <= Frequency::hourly ? faceBefore(event.first, windowLess)
                                                                       : plus(windowLess, -faceSpare);
    // A whole-day event of a rule within the day names each day once: the first of its times that day.
    const bool wholeDays = i_cal_time_is_date(event.first) && parts.frequency <= Frequency::hourly;
    std::int64_t lastDay = dayOfFace(startFace);
    std::int64_t fruitless = 0;
    const bool unbounded = !event.expansion->stop && !event.expansion->spent;
    std::int64_t left = count > 0 ? count - 1 : std::numeric_limits<std::int64_t>::max();
    if (count == 0) {
        walk.seek(seekFace);
    } else if (const auto passed = walk.seekCounting(seekFace)) {
        if (*passed > left)
            return out;
        left -= *passed;
    }
    std::vector<CalendarEvent> found;
    bool over = false;
    for (bool first = true; !over; first = false) {
        // Its first piece is always walked, whatever its share.
        const Expansion& bounds = *event.expansion;
        if ((bounds.stop && bounds.stop()) ||
            (!first && ((bounds.spent && bounds.spent()) || (bounds.pause && !bounds.pause())))) {
            stopped = true;
            break;
        }
        std::int64_t budget = pieceBudget;
        while (true) {
            // Counted, the occurrences before the window's day are counted a day at a time, none of them
            // made.
            if (count > 0)
                if (const auto passed = walk.countDays(dayOfFace(seekFace), budget)) {
                    if (*passed > left) {
                        over = true;
                        break;
                    }
                    left -= *passed;
                }
            const auto face = walk.next(budget);
            if (!face) {
                // A rule that seldom or never falls ends where its walk has passed the window (or its end).
                over = !walk.spent() || walk.reach() > lastFace || (untilFace && walk.reach() > *untilFace);
                break;
            }
            // The start is libical's, and counts as the first.
            if (*face == startFace)
                continue;
            if (left-- == 0 || *face > lastFace || (untilFace && *face > *untilFace)) {
                over = true;
                break;
            }
            if (wholeDays) {
                const std::int64_t day = dayOfFace(*face);
                if (day == lastDay)
                    continue;
                lastDay = day;
                // Uncounted, the rest of the day's times are passed over.
                if (count == 0)
                    walk.seek(times(day + 1, 86400));
            }
            // Before the window, only counted: no instant of it reaches the window.
            if (*face < seekFace)
                continue;
            if (unbounded && ++fruitless > fruitlessLimit) {
                stopped = true;
                over = true;
                if (firstNote("fruitless walk"))
                    calendarLog().notice("a calendar rule read without bounds gave %lld occurrences in a row "
                                         "it left out; its walk ends there",
                                         static_cast<long long>(fruitlessLimit));
                break;
            }
            ICalTime* at = i_cal_time_clone(event.first);
            setFace(at, *face);
            auto one = occurrenceAt(*event.shared, at, event.length);
            g_object_unref(at);
            ++*event.walked;
            if (one && untilInstant && toTimeT(one->start) > *untilInstant) {
                over = true;
                break;
            }
            if (!one || one->end < from || one->start > to)
                continue;
            if (event.exceptions->exclude(toTimeT(one->start))) {
                // Uncounted, the run of faces an exception rule leaves out whole is passed over at once.
                if (count == 0)
                    if (const std::int64_t through =
                            event.exceptions->leftOutThrough(*face, plus(lastFace, 1));
                        through > *face + 1)
                        walk.seek(through);
                continue;
            }
            found.push_back(std::move(*one));
            fruitless = 0;
            if (found.size() >= cap) {
                over = true;
                break;
            }
        }
    }
    if (stopped && !over && count > 0 && firstNote("counted share"))
        calendarLog().notice(
            "a counted calendar rule limited by its parts was walked from its start as far as "
            "its share of the read allowed (%lld of its steps a piece): its "
            "occurrences after that are not read",
            static_cast<long long>(pieceBudget));
    return mergedOnce(std::move(out), std::move(found), cap);
}

} // namespace tandro::platform::ical
