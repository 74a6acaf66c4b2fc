#pragma once

#include "TandroApp/app/web_page.hpp"
#include "TandroApp/bookings/bookings_model.hpp"
#include "core/problem.hpp"
#include "ui/ui.hpp"

#include <memory>
#include <optional>
#include <string>

namespace tandro {

/// The selected booking beside the calendar: who booked what with whom and when, its state, the customer's
/// answers, where it happens and its price; moving and cancelling while it is still to come, and its page on
/// the web.
struct BookingDetailView {
    std::shared_ptr<BookingsModel> model;
    app::WebPage webPage;

    ui::Node body(ui::Context& context) const;

    /// "Friday, June 5, 9:00 AM – 10:30 AM": the start's day only, also when the end falls on a later one.
    static std::string when(const BookingsModel::Detail& detail, const BookingsModel& model);
    /// Where it takes place: the meeting link, the phone number, the place, or their fallbacks.
    static std::string place(const BookingsModel::Detail& detail);
    /// The note of a cancelled booking or of a customer who did not come; none otherwise.
    static std::optional<Problem> stateNote(const BookingsModel::Detail& detail);
    /// The web app's page of the booking, its id one path segment.
    static std::string pagePath(const BookingsModel::Detail& detail);
};

} // namespace tandro
