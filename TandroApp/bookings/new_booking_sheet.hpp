#pragma once

#include "TandroApp/bookings/bookings_model.hpp"
#include "api/wire/customers/customer_list.hpp"
#include "ui/ui.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tandro {

/// Books one of the business's services at a free time, for a walk-in (name and e-mail typed in) or for a
/// known customer; the service sends them the confirmation e-mail. Every attempt from one opening goes under
/// the same idempotency key.
struct NewBookingSheet {
    std::shared_ptr<BookingsModel> model;
    /// The customer to book for; none for a walk-in.
    std::optional<CustomersResponse::Item> customer;
    std::function<void()> close;

    ui::Node body(ui::Context& context) const;

    /// What Book needs: a service, a time, and a customer or else a name and an e-mail with "@".
    static bool valid(const std::string& typeId, bool slotChosen,
                      const std::optional<CustomersResponse::Item>& customer, const std::string& name,
                      const std::string& email);
    /// "Book 9:30 AM" with a time chosen, else "Book".
    static std::string bookTitle(const std::optional<BookingsModel::Slot>& slot, const BookingsModel& model);
    /// The sheet's size.
    static ui::SheetOptions options();
};

/// Shows the new-booking sheet over `content` while `shown` is true; it closes by turning `shown` off. The
/// bookings screen opens it empty; a customer's page opens it with that customer.
ui::Node& presentingNewBooking(ui::Node& content, ui::State<bool> shown, std::shared_ptr<BookingsModel> model,
                               std::optional<CustomersResponse::Item> customer = std::nullopt);

} // namespace tandro
