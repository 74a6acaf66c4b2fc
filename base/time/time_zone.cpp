#include "base/time/time_zone.hpp"

#include "base/icu/icu_support.hpp"
#include "base/icu/icu_time_zone.hpp"

#include <unicode/timezone.h>

#include <memory>

namespace tandro {

bool isKnownTimeZone(std::string_view id) {
    return icu_support::timeZone(id) != nullptr;
}

std::string systemTimeZoneId() {
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::detectHostTimeZone());
    if (!zone || *zone == icu::TimeZone::getUnknown()) {
        return "UTC";
    }
    icu::UnicodeString id;
    zone->getID(id);
    return icu_support::toStd(id);
}

} // namespace tandro
