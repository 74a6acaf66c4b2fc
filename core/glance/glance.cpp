/*
 * Works out from a snapshot of the day what comes next, when that may change and what is waiting.
 * Times are compared as milliseconds since 1970, so a WallTime argument is converted once at the
 * start of a call. The Glance methods only read the snapshot and return copies.
 */
#include "core/glance/glance.hpp"

#include "base/json/codec.hpp"
#include "core/ms_date.hpp"

#include <algorithm>

TANDRO_JSON_CODEC(tandro::Glance)

namespace tandro {
namespace glance {

WallTime Event::startDate() const {
    return msDate(start);
}
WallTime Event::endDate() const {
    return msDate(end);
}
WallTime Reminder::dueDate() const {
    return msDate(dueAt);
}

const std::string& UpNext::title() const {
    // The explicit return type keeps this a reference into the held alternative; it lasts until
    // this object is changed or destroyed.
    return std::visit(
        [](const auto& v) -> const std::string& {
            if constexpr (std::is_same_v<std::decay_t<decltype(v)>, Event>) {
                return v.title;
            } else {
                return v.text;
            }
        },
        static_cast<const variant&>(*this));
}

WallTime UpNext::date() const {
    if (const auto* event = std::get_if<Event>(this)) {
        return event->startDate();
    }
    return std::get<Reminder>(*this).dueDate();
}

bool UpNext::allDay() const {
    const auto* event = std::get_if<Event>(this);
    return event != nullptr && event->allDay;
}

} // namespace glance

std::optional<Glance::UpNext> Glance::next(WallTime after) const {
    const double now = millisecondsSince1970(after);
    const Event* event = nullptr;
    for (const auto& e : events) {
        // The test is on the end, so an event under way still counts. Strict less-than keeps the
        // first listed of equal starts.
        if (!e.allDay && e.end > now && (event == nullptr || e.start < event->start)) {
            event = &e;
        }
    }
    const Reminder* reminder = nullptr;
    for (const auto& r : reminders) {
        if (r.dueAt > now && (reminder == nullptr || r.dueAt < reminder->dueAt)) {
            reminder = &r;
        }
    }
    if (event != nullptr && reminder != nullptr) {
        // A running event has an early start and so wins: at 9:30, an event from 9:00 to 10:00
        // comes before a reminder due at 9:45.
        return event->start <= reminder->dueAt ? UpNext(*event) : UpNext(*reminder);
    }
    if (event != nullptr) {
        return UpNext(*event);
    }
    if (reminder != nullptr) {
        return UpNext(*reminder);
    }
    // All-day events are taken in list order, not by start.
    for (const auto& e : events) {
        if (e.allDay && e.end > now) {
            return UpNext(e);
        }
    }
    return std::nullopt;
}

std::vector<WallTime> Glance::changes(WallTime after, std::size_t limit) const {
    const double now = millisecondsSince1970(after);
    std::vector<double> times;
    for (const auto& e : events) {
        times.push_back(e.start);
        times.push_back(e.end);
    }
    for (const auto& r : reminders) {
        times.push_back(r.dueAt);
    }
    // The negated test also drops a NaN, which would break the ordering that sort relies on.
    std::erase_if(times, [now](double t) { return !(t > now); });
    std::sort(times.begin(), times.end());
    // unique removes only neighbouring duplicates, so it needs the sort; cutting afterwards makes
    // the limit count distinct times.
    times.erase(std::unique(times.begin(), times.end()), times.end());
    if (times.size() > limit) {
        times.resize(limit);
    }
    std::vector<WallTime> dates;
    for (double t : times) {
        // A change at 5000 ms gives second 6, when next has already dropped an event ending at
        // 5000.
        dates.push_back(secondsDate(t / 1000 + 1));
    }
    return dates;
}

std::vector<Glance::Waiting> Glance::waitingItems() const {
    // The detailed list is used only if it matches approvals title by title. Sizes are compared
    // first because equal reads approvals for as long as waiting runs.
    if (waiting && !waiting->empty() && waiting->size() == approvals.size() &&
        std::equal(waiting->begin(), waiting->end(), approvals.begin(),
                   [](const Waiting& w, const std::string& title) { return w.title == title; })) {
        return *waiting;
    }
    std::vector<Waiting> items;
    for (const auto& title : approvals) {
        std::string kind = "other";
        if (waiting) {
            // Approvals that share a title all get the kind of the first match.
            auto it = std::find_if(waiting->begin(), waiting->end(),
                                   [&](const Waiting& w) { return w.title == title; });
            if (it != waiting->end()) {
                kind = it->kind;
            }
        }
        items.push_back(Waiting{title, std::move(kind)});
    }
    return items;
}

} // namespace tandro
