#include "TandroApp/bookings/booking_format.hpp"

#include "base/text/date_formatter.hpp"
#include "base/time/calendar.hpp"

#include <chrono>

namespace tandro {

WallTime BookingFormat::wall(BookingsModel::Instant time) {
    const BookingsModel::Instant earliest = BookingsModel::instant(WallTime::min());
    return time <= earliest ? WallTime::min() : std::chrono::time_point_cast<std::chrono::nanoseconds>(time);
}

std::string BookingFormat::pattern(WallTime date, const char* skeleton, const BookingsModel& model) {
    return text::formatDate(date, skeleton, model.locale, model.timeZone.get().identifier());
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

} // namespace tandro
