#include "base/icu/icu_time_zone.hpp"

#include "base/icu/icu_support.hpp"

#include <stdexcept>
#include <string>

namespace tandro::icu_support {

std::unique_ptr<icu::TimeZone> timeZone(std::string_view id) {
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(fromUtf8(id)));
    // "Etc/Unknown" is how ICU names a zone it could not find; it is no zone.
    icu::UnicodeString found;
    if (!zone || *zone == icu::TimeZone::getUnknown() ||
        zone->getID(found) == UNICODE_STRING_SIMPLE("Etc/Unknown")) {
        return nullptr;
    }
    return zone;
}

std::unique_ptr<icu::TimeZone> requireTimeZone(std::string_view id) {
    auto zone = timeZone(id);
    if (!zone) {
        throw std::invalid_argument("unknown time zone \"" + std::string(id) + "\"");
    }
    return zone;
}

} // namespace tandro::icu_support
