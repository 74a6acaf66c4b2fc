/*
 * Turns instants and calendar days into text through ICU date formats. The factories each reduce
 * their input to an ICU pattern and hand it to State::make, which binds the locale, time zone and
 * calendar; only the pair of empty styles skips that and yields a State without a format. Copies
 * of a DateFormatter share one State, so its mutex lets one thread at a time into ICU. The free
 * functions keep finished formatters in caches of their own, keyed by whatever can change the
 * pattern or zone.
 */
#include "base/text/date_formatter.hpp"

#include "base/icu/icu_support.hpp"
#include "base/icu/icu_time_zone.hpp"
#include "base/text/formatter_cache.hpp"

#include <unicode/dtptngen.h>
#include <unicode/gregocal.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <memory>
#include <mutex>

namespace tandro::text {

using icu_support::check;
using icu_support::fromUtf8;
using icu_support::toStd;

namespace {

icu::DateFormat::EStyle styleOf(DateStyle s) {
    switch (s) {
    case DateStyle::none:
        return icu::DateFormat::kNone;
    case DateStyle::short_:
        return icu::DateFormat::kShort;
    case DateStyle::medium:
        return icu::DateFormat::kMedium;
    case DateStyle::long_:
        return icu::DateFormat::kLong;
    case DateStyle::full:
        return icu::DateFormat::kFull;
    }
    return icu::DateFormat::kNone;
}

// Making a locale's pattern generator reads its calendar data, far dearer than asking it for a pattern, so
// each locale's is kept. ICU's generator is not safe to use from two threads at once: it is used under a
// lock.
struct PatternGenerator {
    std::mutex mutex;
    std::unique_ptr<icu::DateTimePatternGenerator> generator; // guarded by mutex
};

// The cache holds up to 16 locales and may be emptied while a generator is in use; the shared
// pointer in `held` keeps that one alive until the pattern is made. The lock is per locale, so
// threads working in different locales do not wait for each other here.
icu::UnicodeString bestPattern(std::string_view skeleton, const Locale& locale) {
    static detail::FormatterCache<std::shared_ptr<PatternGenerator>> generators(16);
    const auto held = generators.get(locale.identifier(), [&] {
        auto made = std::make_shared<PatternGenerator>();
        UErrorCode status = U_ZERO_ERROR;
        made->generator.reset(
            icu::DateTimePatternGenerator::createInstance(icu::Locale(locale.identifier().c_str()), status));
        check(status, "date pattern generator");
        return made;
    });
    std::lock_guard lock(held->mutex);
    UErrorCode status = U_ZERO_ERROR;
    auto pattern = held->generator->getBestPattern(fromUtf8(skeleton), status);
    check(status, "date pattern");
    return pattern;
}

} // namespace

struct DateFormatter::State {
    std::string pattern;
    std::mutex mutex;
    std::unique_ptr<icu::SimpleDateFormat> format; // guarded by mutex; null formats as empty text

    // Everything is set up before the State is shared, so no lock is taken here, and pattern() can
    // later read the text without one.
    static std::shared_ptr<State> make(const icu::UnicodeString& pattern, const Locale& locale,
                                       std::string_view timeZoneId) {
        auto zone = icu_support::requireTimeZone(timeZoneId);
        auto state = std::make_shared<State>();
        UErrorCode status = U_ZERO_ERROR;
        state->format = std::make_unique<icu::SimpleDateFormat>(
            pattern, icu::Locale(locale.identifier().c_str()), status);
        check(status, "date format");
        // The format takes ownership of the zone. This must come before the calendar is cloned:
        // the clone carries the zone along and then replaces the format's own calendar, so a zone
        // set on neither would be lost.
        state->format->adoptTimeZone(zone.release());
        // Days are proleptic Gregorian (as the service writes them), also before the switch of 1582.
        std::unique_ptr<icu::Calendar> calendar(state->format->getCalendar()->clone());
        // Moving the changeover back makes the calendar continuous: by default 4 October 1582 is
        // followed by 15 October. A calendar not derived from the Gregorian one, such as the
        // Persian, fails the cast and stays as the locale gave it.
        if (auto* gregorian = dynamic_cast<icu::GregorianCalendar*>(calendar.get())) {
            gregorian->setGregorianChange(-8.64e15, status); // the earliest date ICU knows
            check(status, "date format calendar");
            state->format->adoptCalendar(calendar.release());
        }
        state->pattern = toStd(pattern);
        return state;
    }
};

DateFormatter DateFormatter::fromSkeleton(std::string_view skeleton, const Locale& locale,
                                          std::string_view timeZoneId) {
    return DateFormatter(State::make(bestPattern(skeleton, locale), locale, timeZoneId));
}

DateFormatter DateFormatter::fromStyles(DateStyle date, DateStyle time, const Locale& locale,
                                        std::string_view timeZoneId) {
    if (date == DateStyle::none && time == DateStyle::none) {
        icu_support::requireTimeZone(timeZoneId); // refuse unknown zones here too
        // A State without a format or pattern: both format() overloads return empty text for it.
        return DateFormatter(std::make_shared<State>());
    }
    // This format serves only to learn the locale's pattern for the two styles; make() then builds
    // the one that is kept, with the requested zone and calendar.
    std::unique_ptr<icu::DateFormat> styled(icu::DateFormat::createDateTimeInstance(
        styleOf(date), styleOf(time), icu::Locale(locale.identifier().c_str())));
    auto* simple = dynamic_cast<icu::SimpleDateFormat*>(styled.get());
    if (simple == nullptr) {
        throw std::runtime_error("date style format unavailable");
    }
    icu::UnicodeString pattern;
    simple->toPattern(pattern);
    return DateFormatter(State::make(pattern, locale, timeZoneId));
}

DateFormatter DateFormatter::fromPattern(std::string_view pattern, const Locale& locale,
                                         std::string_view timeZoneId) {
    return DateFormatter(State::make(fromUtf8(pattern), locale, timeZoneId));
}

std::string DateFormatter::format(WallTime time) const {
    if (!state_->format) {
        return {};
    }
    // Floor rounds towards the past on both sides of 1970, where a plain cast would round towards
    // zero: 1.5 ms before the epoch becomes -2, not -1.
    const auto ms = std::chrono::floor<std::chrono::milliseconds>(time).time_since_epoch().count();
    icu::UnicodeString out;
    std::lock_guard lock(state_->mutex);
    state_->format->format(static_cast<UDate>(ms), out);
    return toStd(out);
}

std::string DateFormatter::format(Day day) const {
    if (!state_->format) {
        return {};
    }
    constexpr double dayMillis = 86'400'000.0;
    // Noon of the day as a local clock reading, not yet an instant: day 1 gives 86,400,000 +
    // 43,200,000 = 129,600,000. Noon stays clear of clock changes around midnight, which could
    // push the text to a neighbouring day.
    const double localNoon = static_cast<double>(day.time_since_epoch().count()) * dayMillis + dayMillis / 2;
    icu::UnicodeString out;
    std::lock_guard lock(state_->mutex);
    std::int32_t raw = 0, saving = 0;
    UErrorCode status = U_ZERO_ERROR;
    // `true` tells ICU that the value is local time. Both offsets come back in milliseconds and
    // are subtracted to get the instant: five hours behind UTC, raw is -18,000,000, so day 1
    // becomes 147,600,000, which is 17:00 UTC and noon in the zone.
    state_->format->getTimeZone().getOffset(localNoon, true, raw, saving, status);
    check(status, "day offset");
    state_->format->format(localNoon - raw - saving, out);
    return toStd(out);
}

const std::string& DateFormatter::pattern() const {
    return state_->pattern;
}

std::string formatDate(WallTime time, std::string_view skeleton, const Locale& locale,
                       std::string_view timeZoneId) {
    static detail::FormatterCache<DateFormatter> formatters;
    // Newlines keep the key's parts apart, so two different sets of inputs do not run together
    // into the same key.
    std::string key = locale.identifier();
    key.append(1, '\n').append(skeleton).append(1, '\n').append(timeZoneId);
    return formatters.get(key, [&] { return DateFormatter::fromSkeleton(skeleton, locale, timeZoneId); })
        .format(time);
}

std::string formatDay(Day day, std::string_view skeleton, const Locale& locale) {
    static detail::FormatterCache<DateFormatter> formatters;
    // The zone is left out of the key because it is the same for every entry.
    std::string key = locale.identifier();
    key.append(1, '\n').append(skeleton);
    return formatters.get(key, [&] { return DateFormatter::fromSkeleton(skeleton, locale, "UTC"); })
        .format(day);
}

} // namespace tandro::text
