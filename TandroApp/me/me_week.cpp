/*
 * Moves the shown week and turns the store's events into its seven days, and adds events or marks
 * them opened. Everything is measured from weekStart, which must be set before loadWeek runs,
 * because that loader takes its window from it.
 */
#include "TandroApp/me/me_model.hpp"

#include "TandroApp/app/personal_changes.hpp"
#include "api/client/api_client.hpp"
#include "api/contract/endpoints/sign_in_endpoints.hpp"
#include "base/text/trim.hpp"
#include "base/time/calendar.hpp"

#include <algorithm>
#include <chrono>

namespace tandro {

// The index may lie outside 0 to 6: weekEnd passes 7, and step(-1) passes -7 for the Monday
// before.
WallTime MeModel::dayOfWeek(int index) const {
    const Calendar& calendar = zone.calendar();
    const WallTime first = calendar.startOfDay(weekStart.get()).value_or(weekStart.get());
    // Calendar days, so every day starts at a local midnight across a daylight-saving change.
    if (const auto moved = calendar.addingDays(first, index))
        return *moved;
    return first;
}

WallTime MeModel::weekEnd() const {
    return dayOfWeek(7);
}

rt::Task<void> MeModel::step(int weeks) {
    weekStart = dayOfWeek(7 * weeks);
    // Lowered until the new week has been read, so its days do not pass for loaded.
    eventsLoaded = false;
    co_await loadWeek();
}

rt::Task<void> MeModel::thisWeek() {
    weekStart = monday(clock(), zone);
    co_await loadWeek();
}

std::vector<MeModel::Day> MeModel::days() const {
    // Points into the events list, which stays unchanged during this call, so only events that
    // fall on a day are copied.
    struct Read {
        const Event* event;
        WallTime start;
        WallTime end;
    };
    std::vector<Read> readable;
    for (const auto& event : events.get()) {
        const auto start = readTime(event.start);
        const auto end = readTime(event.end);
        if (start && end)
            readable.push_back(Read{&event, *start, *end});
    }
    std::vector<Day> out;
    out.reserve(7);
    WallTime day = dayOfWeek(0);
    for (int i = 0; i < 7; ++i) {
        const WallTime next = dayOfWeek(i + 1);
        std::vector<Event> kept;
        // Keeps events that overlap the day. One from Monday 23:00 to Tuesday 01:00 shows on both
        // days; one ending Tuesday 00:00 shows on Monday only.
        for (const auto& read : readable)
            if (read.start < next && read.end > day)
                kept.push_back(*read.event);
        // By the texts as sent, not the instants: the service writes them alike.
        std::stable_sort(kept.begin(), kept.end(), [](const Event& a, const Event& b) {
            if (a.allDay != b.allDay)
                return a.allDay;
            return a.start < b.start;
        });
        out.push_back(Day{day, std::move(kept)});
        day = next;
    }
    return out;
}

rt::Task<bool> MeModel::addEvent(std::string title, WallTime start, int minutes, bool blocks) {
    const std::string trimmed = text::trimWhitespaceAndNewlines(title);
    if (trimmed.empty())
        co_return false;
    MeEventAddBody body{trimmed, writeTime(start), writeTime(start + std::chrono::minutes(minutes)),
                        std::nullopt, blocks};
    auto adding = write(client_->send<API::MeEventAdd>(std::move(body)));
    if (!co_await std::move(adding))
        co_return false;
    // Shows the week of the new event, which reaches the list through this load. The result is
    // true even if the load fails, since the event is already stored.
    weekStart = monday(start, zone);
    co_await loadWeek();
    co_return true;
}

rt::Task<void> MeModel::setOpen(Event event, bool open) {
    const auto& list = events.peek();
    // An event no longer in the list is neither changed nor sent.
    if (std::none_of(list.begin(), list.end(), [&](const Event& e) { return e.id == event.id; }))
        co_return;
    if (demo.peek()) {
        personal_->editEvent(event.id, [open](Event& e) { e.opened = open; });
        co_return;
    }
    auto saving = app::openEvent(*this, *personal_, *client_, event.id, open);
    (void)co_await std::move(saving);
}

} // namespace tandro
