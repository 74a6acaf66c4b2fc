#pragma once

#include "TandroApp/bookings/bookings_model.hpp"
#include "base/time/wall_time.hpp"

#include <string>
#include <vector>

namespace tandro {

/// The clock time and day title of the bookings screens, in the business's zone and the user's locale.
namespace BookingFormat {
/// "9:05 AM", "09:05".
std::string time(BookingsModel::Instant date, const BookingsModel& model);
/// "Tue, Mar 3"; "Today · Tue, Mar 3" on today in the business's zone.
std::string dayTitle(WallTime day, const BookingsModel& model);
/// The day title and the shorter forms it gives way to where it does not fit, longest first: "Tue, Mar 3",
/// "Tue 3", "3"; today's all say so: "Today · Tue, Mar 3", "Today · Tue 3", "Today · 3", "Today 3", "Today".
std::vector<std::string> dayTitles(WallTime day, const BookingsModel& model);

/// `date` with the symbols of an ICU skeleton ("EEEEMMMMd"), in the model's zone and locale.
std::string pattern(WallTime date, const char* skeleton, const BookingsModel& model);
/// A booking time as the calendar takes it; the distant past is held to the earliest it knows.
WallTime wall(BookingsModel::Instant time);
} // namespace BookingFormat

} // namespace tandro
