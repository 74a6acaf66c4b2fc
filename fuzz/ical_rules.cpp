// An event's several rules: read together, its occurrences are those of each rule read alone, merged in
// order, each start once, the first within the cap (unless a read was cut short); inside the window (two
// days or 400) however often a rule recurs, each event walked a bounded number of pieces. The input's
// NUL-separated fields: the DTSTART line after its name, the DTEND or DURATION line (or nothing), then up to
// three RRULE values.
#include "fuzz/support/expansion.hpp"
#include "fuzz/support/input.hpp"
#include "fuzz/support/target.hpp"
#include "platform/pim/ical_reading.hpp"

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

using namespace tandro;

namespace {

/// A field on one line: a line break in it would add properties to one read and not the other.
std::string oneLine(std::string_view field) {
    std::string out(field);
    std::replace_if(
        out.begin(), out.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    return out;
}

/// `cut` as in `fuzz::boundedExpansion`.
std::vector<platform::CalendarEvent> occurrences(const std::string& head,
                                                 const std::vector<std::string>& rules, WallTime from,
                                                 WallTime to, std::size_t cap, bool& cut) {
    std::string text = "BEGIN:VEVENT\r\nUID:fuzz\r\nDTSTAMP:20261201T000000Z\r\n" + head;
    for (const auto& rule : rules)
        text += "RRULE:" + rule + "\r\n";
    text += "END:VEVENT\r\n";
    std::vector<platform::CalendarEvent> out;
    platform::ical::eachComponent(text, false, [&](_ICalComponent* event) {
        out = platform::ical::occurrences(event, "fuzz", from, to, fuzz::boundedExpansion(cap, cut));
    });
    return out;
}

} // namespace

TANDRO_FUZZ_TARGET(ical_rules) {
    fuzz::Input fields(input);
    std::string head = "DTSTART" + oneLine(fields.field()) + "\r\n";
    if (const std::string end = oneLine(fields.field()); !end.empty())
        head += end + "\r\n";
    std::vector<std::string> rules;
    while (!fields.empty() && rules.size() < 3)
        rules.push_back(oneLine(fields.field()));
    const WallTime from{std::chrono::seconds(1796083200)}; // 2026-12-01T00:00:00Z
    constexpr std::size_t cap = 100;
    for (const auto to : {from + std::chrono::hours(48), from + std::chrono::hours(24 * 400)}) {
        bool cut = false;
        const auto together = occurrences(head, rules, from, to, cap, cut);
        fuzz::require(together.size() <= cap, "no more occurrences than the cap");
        for (std::size_t i = 0; i < together.size(); ++i) {
            fuzz::require(together[i].end >= from && together[i].start <= to,
                          "an occurrence overlaps the window");
            fuzz::require(i == 0 || together[i - 1].start < together[i].start, "in order, each start once");
        }
        if (rules.size() < 2)
            continue;
        std::vector<WallTime> alone;
        for (const auto& rule : rules)
            for (const auto& one : occurrences(head, {rule}, from, to, cap, cut))
                alone.push_back(one.start);
        // Cut short, each read has what it walked by then.
        if (cut)
            continue;
        std::sort(alone.begin(), alone.end());
        alone.erase(std::unique(alone.begin(), alone.end()), alone.end());
        alone.resize(std::min(alone.size(), cap));
        std::vector<WallTime> starts;
        for (const auto& one : together)
            starts.push_back(one.start);
        fuzz::require(starts == alone, "the rules together give the first occurrences of each alone");
    }
}
