// Calendar days read from text: what reads is a day that exists, writes back to the same text, and formats.
#include "base/text/date_formatter.hpp"
#include "base/time/day.hpp"
#include "fuzz/support/target.hpp"

#include <chrono>

using namespace tandro;

TANDRO_FUZZ_TARGET(calendar_day) {
    const auto day = calendar_day::parse(input);
    const auto leading = calendar_day::leading(input);
    fuzz::require(!day || leading == day, "a whole day is its own leading day");
    if (!leading)
        return;
    const std::chrono::year_month_day date(*leading);
    fuzz::require(date.ok(), "only days that exist read");
    const std::string text = calendar_day::format(*leading);
    fuzz::require(input.substr(0, 10) == text, "a day writes back as it was read");
    fuzz::require(calendar_day::parse(text) == leading, "and reads again as the same day");
    fuzz::require(!text::formatDay(*leading, "yMMMdEEE", text::Locale("en_US")).empty(), "and formats");
}
