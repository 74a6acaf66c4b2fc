#pragma once

#include "TandroApp/app/time_zone.hpp"
#include "api/wire/inbox/inbox_list.hpp"
#include "base/text/locale.hpp"
#include "base/time/wall_time.hpp"
#include "ui/ui.hpp"

#include <string>

namespace tandro {

/// One conversation of the inbox list: who, when, the subject and preview, the channel and its pills, an
/// unread dot on the avatar, and one sentence for screen readers.
struct InboxRowView {
    InboxListResponse::Item row;
    /// The moment the time is reckoned from, and the zone and locale it is written in.
    WallTime now;
    TimeZone zone;
    text::Locale locale;

    bool operator==(const InboxRowView&) const = default;

    /// "Unread. Ann Lee, 9:41 AM. Subject. Preview. Draft ready".
    [[nodiscard]] std::string spoken() const;
    ui::Node body(ui::Context& context) const;
};

} // namespace tandro
