#pragma once

#include "TandroApp/app/time_zone.hpp"
#include "TandroApp/kit/pill.hpp"
#include "api/wire/studio/studio_runner.hpp"
#include "api/wire/studio/studio_sites.hpp"
#include "base/text/locale.hpp"
#include "base/time/wall_time.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace tandro {

/// The studio's words: a site's status, times of saves and publishes, and the month's help left.
namespace WebsiteFormat {

/// The pill of a site's status: exactly "live" or "live_with_changes" is "Live", and so on; anything else
/// is "Draft".
std::pair<std::string, Pill::Tone> status(const StudioSiteResponse& site);
/// "today at 2:05 PM" on the day of `now` in `zone`, else "Mar 1, 2:05 PM"; empty when the text is not an
/// internet date-time.
std::string when(std::string_view text, WallTime now, const TimeZone& zone, const text::Locale& locale);
/// The sentence of the help left this month, or none without a budget or a count.
std::optional<std::string> help(const std::optional<studio::Budget>& budget, const text::Locale& locale);

} // namespace WebsiteFormat

} // namespace tandro
