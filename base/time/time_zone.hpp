#pragma once

#include <string>
#include <string_view>

namespace tandro {

/// Whether ICU knows the time-zone identifier ("Europe/Paris", "UTC", "GMT+02:00").
bool isKnownTimeZone(std::string_view id);
/// The host's time zone ($TZ, else the system setting); "UTC" when it cannot be told.
std::string systemTimeZoneId();

} // namespace tandro
