#include "TandroApp/home/today_words.hpp"

#include "base/text/date_formatter.hpp"

#include <map>
#include <mutex>
#include <tuple>

namespace tandro {

namespace {

enum class Shape { clock, dateLine };

// Building an ICU formatter costs far more than formatting with it, and Home formats a clock text per block
// at every rebuild: keep one per shape, locale and zone.
const text::DateFormatter& formatter(Shape shape, const TimeZone& zone, const text::Locale& locale) {
    static std::mutex lock;
    static std::map<std::tuple<Shape, std::string, std::string>, text::DateFormatter> kept;
    std::scoped_lock hold(lock);
    auto key = std::make_tuple(shape, locale.identifier(), zone.identifier());
    auto found = kept.find(key);
    if (found == kept.end()) {
        auto made = text::DateFormatter::fromSkeleton(shape == Shape::clock ? "jmm" : "EEEdMMM", locale,
                                                      zone.identifier());
        found = kept.emplace(std::move(key), std::move(made)).first;
    }
    return found->second;
}

} // namespace

std::string TodayWords::clock(WallTime date, const TimeZone& zone, const text::Locale& locale) {
    return formatter(Shape::clock, zone, locale).format(date);
}

std::string TodayWords::dateLine(WallTime date, const TimeZone& zone, const text::Locale& locale) {
    return formatter(Shape::dateLine, zone, locale).format(date);
}

std::string TodayWords::plural(std::int64_t count, const std::string& singular, const std::string& plural) {
    return std::to_string(count) + " " + (count == 1 ? singular : plural);
}

} // namespace tandro
