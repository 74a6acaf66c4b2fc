#include "TandroApp/bookings/booking_format.hpp"

#include "base/text/date_formatter.hpp"
#include "base/time/calendar.hpp"

#include <chrono>
#include <string>
#include <unordered_map>

namespace tandro {

WallTime BookingFormat::wall(BookingsModel::Instant time) {
    const BookingsModel::Instant earliest = BookingsModel::instant(WallTime::min());
    return time <= earliest ? WallTime::min() : std::chrono::time_point_cast<std::chrono::nanoseconds>(time);
}

std::string BookingFormat::pattern(WallTime date, const char* skeleton, const BookingsModel& model) {
    // Building a formatter costs far more than formatting, and a week grid formats hundreds of times: keep
    // one per skeleton, locale and zone, so a change of either still takes effect at once.
    const std::string zone = model.timeZone.get().identifier();
    std::string key = std::string(skeleton) + '\n' + model.locale.identifier() + '\n' + zone;
    thread_local std::unordered_map<std::string, text::DateFormatter> made;
    auto found = made.find(key);
    if (found == made.end()) {
        if (made.size() > 64)
            made.clear();
        found = made.emplace(std::move(key), text::DateFormatter::fromSkeleton(skeleton, model.locale, zone))
                    .first;
    }
    return found->second.format(date);
}

std::string BookingFormat::time(BookingsModel::Instant date, const BookingsModel& model) {
    return pattern(wall(date), "jm", model);
}

std::string BookingFormat::dayTitle(WallTime day, const BookingsModel& model) {
    const std::string title = pattern(day, "EEEMMMd", model);
    if (model.timeZone.get().calendar().isSameDay(day, model.clock()))
        return "Today \u00b7 " + title;
    return title;
}

std::vector<std::string> BookingFormat::dayTitles(WallTime day, const BookingsModel& model) {
    // The short form reads as the whole one does, the weekday before the day ("Tue 3"), in any locale.
    const std::string number = pattern(day, "d", model);
    const std::string weekday = pattern(day, "EEE", model) + " " + number;
    if (!model.timeZone.get().calendar().isSameDay(day, model.clock()))
        return {dayTitle(day, model), weekday, number};
    // Today is named in every form, and keeps its number down to the tightest form; the word alone is left
    // only where that does not fit.
    const std::string today = "Today \u00b7 ";
    return {dayTitle(day, model), today + weekday, today + number, "Today " + number, "Today"};
}

} // namespace tandro
