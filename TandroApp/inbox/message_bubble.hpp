#pragma once

#include "TandroApp/app/time_zone.hpp"
#include "api/wire/inbox/inbox_messages.hpp"
#include "base/text/locale.hpp"
#include "ui/ui.hpp"

#include <string>

namespace tandro {

/// One message of a conversation: the customer's on the leading side, the business's on the trailing side,
/// events and notes as full-width cards, each with its line of small print.
struct MessageBubble {
    inbox::Message message;
    /// The zone and locale its time is written in.
    TimeZone zone;
    text::Locale locale;

    bool operator==(const MessageBubble&) const = default;

    /// The channel, for the business's messages who wrote it, the time ("sends " and the time for a queued
    /// one), and "didn’t send" for a failed one, joined with " · ".
    [[nodiscard]] std::string meta() const;
    /// The symbol of a card.
    [[nodiscard]] std::string icon() const;

    ui::Node body(ui::Context& context) const;
};

} // namespace tandro
