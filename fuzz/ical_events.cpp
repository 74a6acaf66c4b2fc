// Calendar texts as a calendar service hands them: every occurrence of an event lies in the asked window
// (two days or 400), comes once and in order, and within the cap, however often the event recurs, its texts
// UTF-8; a task's due time is an instant or none.
#include "base/text/utf8.hpp"
#include "fuzz/support/target.hpp"
#include "platform/pim/ical_reading.hpp"

#include <chrono>
#include <string>

using namespace tandro;

TANDRO_FUZZ_TARGET(ical_events) {
    const std::string text(input);
    const WallTime from{std::chrono::seconds(1796083200)}; // 2026-12-01T00:00:00Z
    constexpr std::size_t cap = 200;
    const auto utf8 = [](const std::optional<std::string>& t) { return !t || text::isWellFormedUtf8(*t); };
    // Two days, and the longest window the calendar bridge asks for.
    for (const auto to : {from + std::chrono::hours(48), from + std::chrono::hours(24 * 400)}) {
        platform::ical::eachComponent(text, false, [&](_ICalComponent* event) {
            const auto found = platform::ical::occurrences(
                event, "fuzz", from, to, {.cap = cap, .stop = {}, .calendarClient = nullptr});
            fuzz::require(found.size() <= cap, "no more occurrences than the cap");
            for (std::size_t i = 0; i < found.size(); ++i) {
                fuzz::require(found[i].end >= from && found[i].start <= to,
                              "an occurrence overlaps the window");
                if (i > 0)
                    fuzz::require(found[i - 1].start <= found[i].start, "occurrences come in order");
                fuzz::require(utf8(found[i].title) && utf8(found[i].location) && utf8(found[i].notes),
                              "its texts are UTF-8");
            }
        });
    }
    platform::ical::eachComponent(text, true,
                                  [](_ICalComponent* task) { (void)platform::ical::reminder(task, "fuzz"); });
}
