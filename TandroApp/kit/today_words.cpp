/*
 * Formats the day's clock times, hours and dates for a locale and zone. The public functions each
 * pick a shape and ask one shared, lock-guarded store for its formatter, which is built on first
 * use and then kept for the life of the process. Counts bypass the store.
 */
#include "TandroApp/kit/today_words.hpp"

#include "base/text/date_formatter.hpp"

#include <map>
#include <mutex>
#include <string_view>
#include <tuple>

namespace tandro {

namespace {

// Part of the store's key: a new shape also needs its own branch in `formatter`, or it falls
// through to the date skeleton.
enum class Shape { clock, dateLine, shortTime, hour, bareHour };

// The hour alone: the locale's own hour pattern, with its day-period field (and the space before it) taken
// out when the marker is not wanted.
text::DateFormatter hourFormatter(bool marker, const text::Locale& locale, const std::string& zone) {
    auto full = text::DateFormatter::fromSkeleton("j", locale, zone);
    const std::string& pattern = full.pattern();
    // The letters a, b and B are the day-period fields of an ICU pattern. A 24-hour pattern has
    // none, so it comes back whole whether or not the marker is wanted.
    const auto at = pattern.find_first_of("abB");
    if (marker || at == std::string::npos)
        return full;
    // The width of a space (plain, no-break or narrow no-break) that ends at `end`, or 0.
    const auto spaceBefore = [&](std::size_t end) -> std::size_t {
        // The three spaces take one, two and three bytes in UTF-8, so the width found is what the
        // caller must step by.
        for (std::string_view space :
             {std::string_view(" "), std::string_view("\xC2\xA0"), std::string_view("\xE2\x80\xAF")})
            if (end >= space.size() &&
                std::string_view(pattern).substr(end - space.size(), space.size()) == space)
                return space.size();
        return 0;
    };
    const auto spaceAfter = [&](std::size_t start) -> std::size_t {
        for (std::string_view space :
             {std::string_view(" "), std::string_view("\xC2\xA0"), std::string_view("\xE2\x80\xAF")})
            if (std::string_view(pattern).substr(start).starts_with(space))
                return space.size();
        return 0;
    };
    // The cut runs from `from` up to `to` and grows over the spaces on both sides. For "h a" it
    // starts as 2 to 3, the space before moves `from` to 1, and "h" is left; for "a h" the space
    // after moves `to` to 2, which also leaves "h".
    std::size_t from = at;
    std::size_t to = pattern.find_first_not_of(pattern[at], at);
    if (to == std::string::npos)
        to = pattern.size();
    while (std::size_t n = spaceAfter(to))
        to += n;
    while (std::size_t n = spaceBefore(from))
        from -= n;
    return text::DateFormatter::fromPattern(pattern.substr(0, from) + pattern.substr(to), locale, zone);
}

// Building an ICU formatter costs far more than formatting with it, and Home formats a clock text per block
// at every rebuild: keep one per shape, locale and zone.
const text::DateFormatter& formatter(Shape shape, const TimeZone& zone, const text::Locale& locale) {
    static std::mutex lock;
    static std::map<std::tuple<Shape, std::string, std::string>, text::DateFormatter> kept;
    std::scoped_lock hold(lock);
    auto key = std::make_tuple(shape, locale.identifier(), zone.identifier());
    auto found = kept.find(key);
    if (found == kept.end()) {
        auto made = shape == Shape::hour || shape == Shape::bareHour
                        ? hourFormatter(shape == Shape::hour, locale, zone.identifier())
                    : shape == Shape::shortTime
                        ? text::DateFormatter::fromStyles(text::DateStyle::none, text::DateStyle::short_,
                                                          locale, zone.identifier())
                        : text::DateFormatter::fromSkeleton(shape == Shape::clock ? "jmm" : "EEEdMMM", locale,
                                                            zone.identifier());
        found = kept.emplace(std::move(key), std::move(made)).first;
    }
    // The reference stays valid after the lock is released: std::map does not move its entries
    // when others are added, and none is erased.
    return found->second;
}

} // namespace

std::string TodayWords::clock(WallTime date, const TimeZone& zone, const text::Locale& locale) {
    return formatter(Shape::clock, zone, locale).format(date);
}

std::string TodayWords::shortTime(WallTime date, const TimeZone& zone, const text::Locale& locale) {
    return formatter(Shape::shortTime, zone, locale).format(date);
}

// The marker selects a shape of its own, so the two forms are stored side by side and neither
// replaces the other.
std::string TodayWords::hour(WallTime date, const TimeZone& zone, const text::Locale& locale, bool marker) {
    return formatter(marker ? Shape::hour : Shape::bareHour, zone, locale).format(date);
}

std::string TodayWords::dateLine(WallTime date, const TimeZone& zone, const text::Locale& locale) {
    return formatter(Shape::dateLine, zone, locale).format(date);
}

// Only exactly 1 takes the singular, so 0 and -1 both take the plural.
std::string TodayWords::plural(std::int64_t count, const std::string& singular, const std::string& plural) {
    return std::to_string(count) + " " + (count == 1 ? singular : plural);
}

} // namespace tandro
