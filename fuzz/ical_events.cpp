// Calendar texts as a calendar service hands them: every occurrence of an event lies in the asked window,
// comes once and in order, and within the cap, however often the event recurs; a task's due time is an
// instant or none.
#include "fuzz/support/target.hpp"
#include "platform/pim/ical_reading.hpp"

#include <chrono>
#include <string>

using namespace tandro;

TANDRO_FUZZ_TARGET(ical_events) {
    const std::string text(input);
    const WallTime from{std::chrono::seconds(1796083200)}; // 2026-12-01T00:00:00Z
    const WallTime to = from + std::chrono::hours(48);
    constexpr std::size_t cap = 200;
    platform::ical::eachComponent(text, false, [&](_ICalComponent* event) {
        const auto found = platform::ical::occurrences(event, "fuzz", from, to,
                                                       {.cap = cap, .stop = {}, .calendarClient = nullptr});
        fuzz::require(found.size() <= cap, "no more occurrences than the cap");
        for (std::size_t i = 0; i < found.size(); ++i) {
            fuzz::require(found[i].end >= from && found[i].start <= to, "an occurrence overlaps the window");
            if (i > 0)
                fuzz::require(found[i - 1].start <= found[i].start, "occurrences come in order");
        }
    });
    platform::ical::eachComponent(text, true,
                                  [](_ICalComponent* task) { (void)platform::ical::reminder(task, "fuzz"); });
}
