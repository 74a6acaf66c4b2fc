#pragma once

#include "TandroApp/bookings/bookings_model.hpp"
#include "ui/ui.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tandro {

/// Moves a booking to another free time of its service; the service e-mails the customer the new time.
struct MoveBookingSheet {
    std::shared_ptr<BookingsModel> model;
    BookingsModel::Detail detail;
    std::function<void()> close;

    ui::Node body(ui::Context& context) const;

    /// "Move to 9:30 AM" with a time chosen, else "Move".
    static std::string moveTitle(const std::optional<BookingsModel::Slot>& slot, const BookingsModel& model);
};

/// Cancels a booking with an optional reason, which the service passes on in its e-mail.
struct CancelBookingSheet {
    std::shared_ptr<BookingsModel> model;
    BookingsModel::Detail detail;
    std::function<void()> close;

    ui::Node body(ui::Context& context) const;
};

namespace booking_sheet {
/// The idempotency key of one opening of a write sheet: a new UUID in upper case.
std::string newKey();
/// Runs a write of a sheet: keeps its answer as the sheet's problem and closes the sheet when there is none.
rt::Task<void> closeUnless(rt::Task<std::optional<Problem>> write, ui::State<std::optional<Problem>> problem,
                           std::function<void()> close);
/// A sheet's title, marked as a header.
ui::Node title(std::string text);
/// A sheet's items, leading, 14 points apart inside 20 points of margin.
ui::Node sheet(std::vector<ui::Node> items, double minWidth);
} // namespace booking_sheet

} // namespace tandro
