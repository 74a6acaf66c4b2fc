#pragma once

#include "TandroApp/bookings/booking_format.hpp"
#include "TandroApp/bookings/bookings_model.hpp"
#include "ui/ui.hpp"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tandro {

/// The bookings section of a business: a day, a week or two weeks of its bookings, the team filter and the
/// setup of services and hours.
struct BookingsView {
    std::shared_ptr<BookingsModel> model;
    /// A page of the service's web app.
    std::function<std::string(const std::string&)> webPage;

    ui::Node body(ui::Context& context) const;

    /// The subtitle: the day with its count, or the first and last day of the window.
    static std::string rangeTitle(const BookingsModel& model);
};

/// The days of the window in columns, an hour to a row, overlapping bookings side by side.
struct DayGrid {
    std::shared_ptr<BookingsModel> model;
    std::vector<WallTime> days;
    double hourHeight = 48;
    double gutter = 52;

    ui::Node body(ui::Context& context) const;

    /// The first and last hour row: at least 8 to 18, widened to every shown booking.
    static std::pair<int, int> hours(const BookingsModel& model);
    static std::pair<int, int> hours(const BookingsModel& model,
                                     const std::vector<BookingsModel::Booking>& shown);
    /// Each booking's (lane, lanes): overlapping bookings share lanes of one group, by start.
    static std::map<std::string, std::pair<int, int>>
    lanesFor(const std::vector<BookingsModel::Booking>& bookings);
};

} // namespace tandro
