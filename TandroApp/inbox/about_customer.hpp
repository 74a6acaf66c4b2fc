#pragma once

#include "TandroApp/app/time_zone.hpp"
#include "api/wire/inbox/inbox_about.hpp"
#include "base/text/locale.hpp"
#include "ui/ui.hpp"

#include <string>

namespace tandro {

/// What the business knows of a conversation's customer: name and whether they come back, visits, money
/// spent and the last visit, the addresses to reach them, and their open order.
struct AboutCustomer {
    inbox::About about;
    /// The conversation's name, shown when the facts carry none.
    std::string name;
    TimeZone zone;
    text::Locale locale;

    bool operator==(const AboutCustomer&) const = default;

    ui::Node body(ui::Context& context) const;
};

} // namespace tandro
