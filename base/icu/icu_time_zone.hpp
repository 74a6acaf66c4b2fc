#pragma once

// Internal to base/: the ICU zone behind a time-zone identifier.
#include <unicode/timezone.h>

#include <memory>
#include <string>
#include <string_view>

namespace tandro::icu_support {

/// The zone, or null when ICU does not know the identifier (nor was it given one by nameZone).
std::unique_ptr<icu::TimeZone> timeZone(std::string_view id);
/// From now on, `id` names `zone` (a zone of the host's that ICU has no name for), before ICU's own names.
void nameZone(const std::string& id, std::unique_ptr<icu::TimeZone> zone);
/// Whether ICU's zone list names the identifier (a zone or a link to one), read from its zone table alone,
/// without the zone classes: cheap enough for the start.
bool zoneListNames(std::string_view id);
/// The zone; throws std::invalid_argument when ICU does not know the identifier.
std::unique_ptr<icu::TimeZone> requireTimeZone(std::string_view id);

} // namespace tandro::icu_support
