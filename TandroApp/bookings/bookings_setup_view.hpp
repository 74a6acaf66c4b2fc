#pragma once

#include "TandroApp/bookings/bookings_setup_model.hpp"
#include "core/problem.hpp"
#include "ui/ui.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tandro {

/// What customers can book, one business: its services, each member's weekly hours and the time off to
/// come, each opening its sheet. The presenting screen carries the title and the closing control.
struct BookingsSetupView {
    enum class Part { services, hours, timeOff };
    static constexpr Part parts[] = {Part::services, Part::hours, Part::timeOff};
    /// "Services", "Hours", "Time off": also the segment titles.
    static std::string_view rawValue(Part part);

    std::shared_ptr<BookingsSetupModel> model;
    /// The list a new screen shows first.
    Part opensOn = Part::services;

    ui::Node body(ui::Context& context) const;
};

/// One service's name, length, price and whether customers can book it.
struct ServiceSheet {
    std::shared_ptr<BookingsSetupModel> model;
    BookingsSetupModel::Service service;
    std::function<void()> close;

    /// The lengths offered, in minutes.
    static constexpr std::int64_t lengths[] = {15, 20, 30, 45, 60, 75, 90, 120, 180, 240};

    /// A typed price read as cents: commas count as points, everything but digits and the point is dropped,
    /// halves round away from zero. No number is no price; `tooHigh` when the cents do not fit 64 bits.
    struct Price {
        std::optional<std::int64_t> cents;
        bool tooHigh = false;
        bool operator==(const Price&) const = default;
    };
    static Price price(std::string_view text);
    /// Cents as the field shows them: "65.00", "0.05"; empty for no price.
    static std::string priceText(std::optional<std::int64_t> cents);

    ui::Node body(ui::Context& context) const;
};

/// One member's weekly hours: for each day whether they work, and from when until when in quarter hours.
struct HoursSheet {
    std::shared_ptr<BookingsSetupModel> model;
    BookingsSetupModel::Member member;
    std::function<void()> close;

    /// The quarter hours a day may start at (0 to 23:45) and end at (0:15 to 24:00): no span can be pushed
    /// past either end of the day.
    static std::vector<std::int64_t> starts();
    static std::vector<std::int64_t> ends();
    /// The member's first span of each weekday.
    static BookingsSetupModel::Week weekOf(const BookingsSetupModel::Member& member);
    /// The day with its start moved to `start`, keeping at least 15 minutes before its end.
    static BookingsSetupModel::Span withStart(BookingsSetupModel::Span span, std::int64_t start);
    static BookingsSetupModel::Span withEnd(BookingsSetupModel::Span span, std::int64_t end);

    ui::Node body(ui::Context& context) const;
};

/// Whole days off for one member or the whole business.
struct TimeOffSheet {
    std::shared_ptr<BookingsSetupModel> model;
    std::function<void()> close;

    ui::Node body(ui::Context& context) const;
};

} // namespace tandro
