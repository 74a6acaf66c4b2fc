/*
 * Checks an identifier before it reaches the constructor, which throws for unknown ones, and falls
 * back to the host's zone, then to UTC.
 */
#include "TandroApp/app/time_zone.hpp"

#include "base/time/time_zone.hpp"

namespace tandro {

TimeZone TimeZone::orCurrent(std::string_view identifier) {
    if (isKnownTimeZone(identifier))
        return TimeZone(identifier);
    return current();
}

TimeZone TimeZone::current() {
    // Held in a local because the view made from it below points into this string.
    const std::string id = systemTimeZoneId();
    return TimeZone(isKnownTimeZone(id) ? std::string_view(id) : std::string_view("UTC"));
}

} // namespace tandro
