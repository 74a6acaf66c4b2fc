/*
 * Serves events and reminders from iCalendar texts held in memory: a test fills the public lists,
 * then reads them through the CalendarStore interface. Texts are parsed anew at each read, so a
 * change to the lists shows at the next call. Results follow the order of the lists and their
 * texts, with nothing sorted across events.
 */
#pragma once

#include "platform/pim/calendar_store.hpp"
#include "platform/pim/ical_reading.hpp"

#include <algorithm>
#include <string>
#include <vector>

namespace tandro::platform {

/// Calendars and task lists for tests, written as iCalendar texts and read with the backend's own rule.
class FakeCalendarStore final : public CalendarStore {
public:
    struct Calendar {
        std::string id;
        std::string title;
        std::vector<std::string> ics;
    };
    bool eventsAllowed = true;
    bool remindersAllowed = true;
    std::vector<Calendar> calendars;
    std::vector<Calendar> taskLists;
    /// The most occurrences an event gives a read: past it, the read is cut.
    std::size_t occurrenceCap = ical::Expansion{}.cap;

    bool eventsAuthorized() override { return eventsAllowed; }
    bool remindersAuthorized() override { return remindersAllowed; }
    std::vector<CalendarEvent> events(WallTime from, WallTime to, bool* cut) override {
        std::vector<CalendarEvent> out;
        bool stoppedShort = false;
        ical::Expansion bounds;
        // The cap holds for one event, not for the whole read, and reaching it already counts as a
        // cut: with a cap of 3, an event with exactly three occurrences in the window reports one.
        bounds.cap = occurrenceCap;
        // The expansion sets this flag but does not clear it, so one flag gathers the cuts of all
        // events.
        bounds.cut = &stoppedShort;
        for (const auto& calendar : calendars)
            for (const auto& text : calendar.ics)
                ical::eachComponent(text, false, [&](_ICalComponent* event) {
                    auto found = ical::occurrences(event, calendar.title, from, to, bounds);
                    out.insert(out.end(), found.begin(), found.end());
                });
        if (cut)
            *cut = stoppedShort;
        return out;
    }
    std::vector<ReminderList> reminderLists() override {
        std::vector<ReminderList> out;
        for (const auto& list : taskLists)
            out.push_back({list.id, list.title});
        return out;
    }
    std::vector<Reminder> reminders(const std::vector<std::string>& listIds, bool includeCompleted) override {
        std::vector<Reminder> out;
        for (const auto& list : taskLists) {
            // An empty listIds matches no list, and an id given twice still reads its list once.
            if (std::find(listIds.begin(), listIds.end(), list.id) == listIds.end())
                continue;
            for (const auto& text : list.ics)
                ical::eachComponent(text, true, [&](_ICalComponent* task) {
                    auto read = ical::reminder(task, list.title);
                    if (includeCompleted || !read.completed)
                        out.push_back(std::move(read));
                });
        }
        return out;
    }
};

} // namespace tandro::platform
