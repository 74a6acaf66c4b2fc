#include "base/time/calendar.hpp"

#include "base/icu/icu_support.hpp"
#include "base/icu/icu_time_zone.hpp"

#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>

namespace tandro {

namespace {

using namespace std::chrono;

// ICU counts milliseconds in a double; the part below a millisecond is carried separately.
struct Split {
    UDate millis;
    nanoseconds rest;
};

// Whole milliseconds by integer division: converting them back to nanoseconds would overflow at the ends.
Split split(WallTime t) {
    const auto count = t.time_since_epoch().count();
    auto millis = count / 1'000'000;
    auto rest = count % 1'000'000;
    if (rest < 0) {
        --millis;
        rest += 1'000'000;
    }
    return {static_cast<UDate>(millis), nanoseconds(rest)};
}

// Nanosecond instants span about 1678 to 2262; a result beyond either end has no value.
std::optional<WallTime> join(UDate millis, nanoseconds rest = {}) {
    constexpr double limit = 9'223'372'036'855.0; // whole milliseconds that may still hold an instant
    if (!(millis >= -limit && millis <= limit)) { // NaN too
        return std::nullopt;
    }
    // In 128 bits: the whole milliseconds of the earliest instant are below it on their own.
    const __int128 count =
        static_cast<__int128>(static_cast<std::int64_t>(millis)) * 1'000'000 + rest.count();
    if (count < nanoseconds::min().count() || count > nanoseconds::max().count()) {
        return std::nullopt;
    }
    return WallTime(nanoseconds(static_cast<std::int64_t>(count)));
}

using icu_support::check;

DateComponents read(icu::Calendar& cal, WallTime time) {
    UErrorCode status = U_ZERO_ERROR;
    const auto parts = split(time);
    cal.setTime(parts.millis, status);
    DateComponents c;
    c.year = cal.get(UCAL_EXTENDED_YEAR, status);
    c.month = cal.get(UCAL_MONTH, status) + 1;
    c.day = cal.get(UCAL_DATE, status);
    c.hour = cal.get(UCAL_HOUR_OF_DAY, status);
    c.minute = cal.get(UCAL_MINUTE, status);
    c.second = cal.get(UCAL_SECOND, status);
    c.nanosecond = cal.get(UCAL_MILLISECOND, status) * 1'000'000 + static_cast<int>(parts.rest.count());
    c.weekday = cal.get(UCAL_DAY_OF_WEEK, status);
    check(status, "components");
    return c;
}

// Nothing when ICU cannot reach the date (fields far outside its range).
std::optional<UDate> compose(icu::Calendar& cal, int year, int month, int day, int hour, int minute,
                             int second) {
    UErrorCode status = U_ZERO_ERROR;
    cal.clear();
    cal.set(UCAL_EXTENDED_YEAR, year);
    cal.set(UCAL_MONTH, month - 1);
    cal.set(UCAL_DATE, day);
    cal.set(UCAL_HOUR_OF_DAY, hour);
    cal.set(UCAL_MINUTE, minute);
    cal.set(UCAL_SECOND, second);
    const UDate t = cal.getTime(status);
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    return t;
}

} // namespace

struct Calendar::State {
    std::string id;
    std::mutex mutex;
    std::unique_ptr<icu::GregorianCalendar> calendar; // guarded by mutex
};

Calendar::Calendar(std::string_view timeZoneId) : state_(std::make_shared<State>()) {
    auto zone = icu_support::requireTimeZone(timeZoneId);
    UErrorCode status = U_ZERO_ERROR;
    state_->id = std::string(timeZoneId);
    state_->calendar = std::make_unique<icu::GregorianCalendar>(zone.release(), status); // adopts the zone
    check(status, "creation");
}

const std::string& Calendar::timeZoneId() const {
    return state_->id;
}

std::optional<WallTime> Calendar::startOfDay(WallTime time) const {
    std::lock_guard lock(state_->mutex);
    auto& cal = *state_->calendar;
    const auto c = read(cal, time);
    // Where clocks fall back onto midnight, the day begins at the first of the two; where they go on over
    // it, at the time they came to (ICU's default reads midnight in the time before, hours later when they
    // went on more than an hour).
    cal.setRepeatedWallTimeOption(UCAL_WALLTIME_FIRST);
    cal.setSkippedWallTimeOption(UCAL_WALLTIME_NEXT_VALID);
    const auto start = compose(cal, c.year, c.month, c.day, 0, 0, 0);
    cal.setRepeatedWallTimeOption(UCAL_WALLTIME_LAST);
    cal.setSkippedWallTimeOption(UCAL_WALLTIME_LAST);
    return start ? join(*start) : std::nullopt;
}

DateComponents Calendar::components(WallTime time) const {
    std::lock_guard lock(state_->mutex);
    return read(*state_->calendar, time);
}

std::optional<WallTime> Calendar::date(int year, int month, int day, int hour, int minute, int second) const {
    std::lock_guard lock(state_->mutex);
    const auto t = compose(*state_->calendar, year, month, day, hour, minute, second);
    return t ? join(*t) : std::nullopt;
}

std::optional<WallTime> Calendar::wallTime(int year, int month, int day, int hour, int minute) const {
    std::lock_guard lock(state_->mutex);
    auto& cal = *state_->calendar;
    cal.setSkippedWallTimeOption(UCAL_WALLTIME_NEXT_VALID);
    cal.setRepeatedWallTimeOption(UCAL_WALLTIME_FIRST);
    const auto t = compose(cal, year, month, day, hour, minute, 0);
    cal.setSkippedWallTimeOption(UCAL_WALLTIME_LAST);
    cal.setRepeatedWallTimeOption(UCAL_WALLTIME_LAST);
    return t ? join(*t) : std::nullopt;
}

int Calendar::firstWeekday(std::string_view localeId) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Calendar> cal(icu::Calendar::createInstance(
        icu::TimeZone::getGMT()->clone(), icu::Locale(std::string(localeId).c_str()), status));
    if (U_FAILURE(status) || !cal)
        return 1;
    return static_cast<int>(cal->getFirstDayOfWeek(status));
}

std::optional<WallTime> Calendar::addingDays(WallTime time, int days) const {
    std::lock_guard lock(state_->mutex);
    auto& cal = *state_->calendar;
    UErrorCode status = U_ZERO_ERROR;
    const auto parts = split(time);
    cal.setTime(parts.millis, status);
    cal.add(UCAL_DATE, days, status);
    const UDate t = cal.getTime(status);
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    return join(t, parts.rest);
}

Day Calendar::day(WallTime time) const {
    const auto c = components(time);
    return Day(std::chrono::year_month_day{std::chrono::year(c.year),
                                           std::chrono::month(static_cast<unsigned>(c.month)),
                                           std::chrono::day(static_cast<unsigned>(c.day))});
}

std::optional<WallTime> Calendar::at(Day day, int hour, int minute) const {
    const std::chrono::year_month_day date(day);
    return wallTime(static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month())),
                    static_cast<int>(static_cast<unsigned>(date.day())), hour, minute);
}

bool Calendar::isSameDay(WallTime a, WallTime b) const {
    const auto x = components(a);
    const auto y = components(b);
    return x.year == y.year && x.month == y.month && x.day == y.day;
}

} // namespace tandro
