// Calendar texts as a calendar service hands them: every occurrence of an event lies in the asked window
// (two days or 400), comes once and in order, and within the cap, however often the event recurs (each walked
// a bounded number of pieces), its texts UTF-8; a task's due time is an instant or none; the text folded
// anywhere reads as it does unfolded; windows that overlap give the same occurrences where they overlap.
#include "base/text/utf8.hpp"
#include "fuzz/support/expansion.hpp"
#include "fuzz/support/target.hpp"
#include "platform/pim/ical_reading.hpp"

#include <chrono>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

using namespace tandro;

TANDRO_FUZZ_TARGET(ical_events) {
    const std::string text(input);
    const WallTime from{std::chrono::seconds(1796083200)}; // 2026-12-01T00:00:00Z
    constexpr std::size_t cap = 200;
    const auto utf8 = [](const std::optional<std::string>& t) { return !t || text::isWellFormedUtf8(*t); };
    using Read = std::tuple<std::optional<std::string>, std::optional<std::string>,
                            std::optional<std::string>, WallTime, WallTime>;
    const auto twoDays = from + std::chrono::hours(48);
    std::vector<Read> read;
    // Two days, and the longest window the calendar bridge asks for.
    for (const auto to : {twoDays, from + std::chrono::hours(24 * 400)}) {
        platform::ical::eachComponent(text, false, [&](_ICalComponent* event) {
            bool cut = false;
            const auto found =
                platform::ical::occurrences(event, "fuzz", from, to, fuzz::boundedExpansion(cap, cut));
            if (to == twoDays)
                for (const auto& one : found)
                    read.emplace_back(one.title, one.location, one.notes, one.start, one.end);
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
    // Windows that overlap give the same occurrences where they overlap, each read whole (not cut short, not
    // full): its exceptions are read alike, wherever a window begins.
    const auto laterFrom = from + std::chrono::hours(24);
    platform::ical::eachComponent(text, false, [&](_ICalComponent* event) {
        bool cut = false;
        const auto early =
            platform::ical::occurrences(event, "fuzz", from, twoDays, fuzz::boundedExpansion(cap, cut));
        const auto late = platform::ical::occurrences(
            event, "fuzz", laterFrom, laterFrom + std::chrono::hours(48), fuzz::boundedExpansion(cap, cut));
        if (cut || early.size() >= cap || late.size() >= cap)
            return;
        const auto overlapping = [&](const std::vector<platform::CalendarEvent>& found) {
            std::vector<std::pair<WallTime, WallTime>> out;
            for (const auto& one : found)
                if (one.end >= laterFrom && one.start <= twoDays)
                    out.emplace_back(one.start, one.end);
            return out;
        };
        fuzz::require(overlapping(early) == overlapping(late),
                      "overlapping windows give the same occurrences where they overlap");
    });
    platform::ical::eachComponent(text, true,
                                  [](_ICalComponent* task) { (void)platform::ical::reminder(task, "fuzz"); });
    // Folded every few octets, as an exporter folds at 75 wherever that falls (between a backslash and what
    // it escapes, inside a character): the same occurrences and texts.
    std::string folded;
    std::size_t column = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool breaks = c == '\r' || c == '\n' || (i + 1 < text.size() && text[i + 1] == '\r');
        folded += c;
        column = c == '\n' ? 0 : column + 1;
        if (!breaks && i + 1 < text.size() && text[i + 1] != '\n' && column % 5 == 0)
            folded += "\r\n ";
    }
    std::vector<Read> readFolded;
    platform::ical::eachComponent(folded, false, [&](_ICalComponent* event) {
        bool cut = false;
        for (const auto& one :
             platform::ical::occurrences(event, "fuzz", from, twoDays, fuzz::boundedExpansion(cap, cut)))
            readFolded.emplace_back(one.title, one.location, one.notes, one.start, one.end);
    });
    fuzz::require(readFolded == read, "a folded text reads as it does unfolded");
}
