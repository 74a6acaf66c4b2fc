#pragma once

#include "base/time/calendar.hpp"
#include "base/time/time_zone.hpp"

#include <string>
#include <string_view>

namespace tandro {

/// A time zone with the Gregorian calendar set to it: every day rule of Home counts in one of these. Copies
/// share the calendar; equal when they name the same zone.
class TimeZone {
public:
    /// Throws std::invalid_argument for an identifier ICU does not know.
    explicit TimeZone(std::string_view identifier) : calendar_(identifier) {}
    /// The zone of that identifier, or the host's own zone when the identifier is not a known zone.
    static TimeZone orCurrent(std::string_view identifier);
    /// The host's own zone.
    static TimeZone current();

    const std::string& identifier() const { return calendar_.timeZoneId(); }
    /// The identifier the service is sent: a zone of ICU's list, also for a zone made from the host's rule.
    std::string listedIdentifier() const { return listedTimeZoneId(identifier()); }
    const Calendar& calendar() const { return calendar_; }

    bool operator==(const TimeZone& other) const { return identifier() == other.identifier(); }

private:
    Calendar calendar_;
};

} // namespace tandro
