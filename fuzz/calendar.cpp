// Calendar arithmetic over the whole instant range, in zones with odd offsets and daylight-saving rules.
#include "base/time/calendar.hpp"
#include "fuzz/support/input.hpp"
#include "fuzz/support/target.hpp"

#include <array>

using namespace tandro;

namespace {

// Built on the first call and shared by later runs, so the zones are not set up again for each
// input.
const std::array<Calendar, 9>& calendars() {
    // The Etc names have their sign reversed: Etc/GMT+12 is twelve hours behind UTC. Sao Paulo and
    // Havana have changed their clocks at midnight, so some days there have no 00:00; Apia skipped
    // a whole day in 2011; Lord Howe shifts by half an hour.
    static const std::array<Calendar, 9> all{
        Calendar("UTC"),          Calendar("Etc/GMT+12"),        Calendar("Etc/GMT-14"),
        Calendar("Europe/Paris"), Calendar("America/Sao_Paulo"), Calendar("America/Havana"),
        Calendar("Asia/Kolkata"), Calendar("Pacific/Apia"),      Calendar("Australia/Lord_Howe"),
    };
    return all;
}

} // namespace

TANDRO_FUZZ_TARGET(calendar) {
    fuzz::Input in(input);
    // The remainder keeps the index in range: bytes 0 and 9 both pick UTC. The order of the takes
    // is the input's layout, so reordering them changes what a saved input means.
    const Calendar& calendar = calendars()[in.take<std::uint8_t>() % calendars().size()];
    const WallTime time{std::chrono::nanoseconds(in.take<std::int64_t>())};
    const int days = in.take<std::int32_t>();

    const DateComponents parts = calendar.components(time);
    fuzz::require(parts.month >= 1 && parts.month <= 12 && parts.day >= 1 && parts.day <= 31 &&
                      parts.nanosecond >= 0 && parts.nanosecond < 1'000'000'000 && parts.weekday >= 1 &&
                      parts.weekday <= 7,
                  "components are in range");
    if (const auto start = calendar.startOfDay(time)) {
        fuzz::require(*start <= time, "a day starts no later than any of its instants");
        fuzz::require(calendar.isSameDay(*start, time), "the start of a day is on that day");
    }
    if (const auto later = calendar.addingDays(time, days)) {
        // Strict on both sides: a non-zero count must move the instant even across a skipped day
        // or a clock change. An empty result passes.
        fuzz::require(days < 0   ? *later < time
                      : days > 0 ? *later > time
                                 : *later == time,
                      "adding days moves the right way");
    }
    // The year is cut to within 999,999 of zero, while the other fields span -128 to 127, so month
    // 0 or hour -5 also reaches date().
    const int year = in.take<std::int32_t>();
    const int month = in.take<std::int8_t>();
    const int day = in.take<std::int8_t>();
    const int hour = in.take<std::int8_t>();
    const int minute = in.take<std::int8_t>();
    const int second = in.take<std::int8_t>();
    (void)calendar.date(year % 1'000'000, month, day, hour, minute, second);
}
