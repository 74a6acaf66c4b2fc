#pragma once

#include "base/time/iso8601.hpp"

#include <string_view>

namespace tandro::app {

/// Whether the time written `a` is before the time written `b`, as the service writes them (ISO 8601 with
/// any offset and fraction): by their instants, for "…10:30:00+02:00" is before "…09:38:00Z" and
/// "…09:38:00.5Z" after it. A text that does not read comes after every one that does; such texts, and
/// texts of one instant, go by their letters, so that the order is one a sort can take.
inline bool writtenBefore(std::string_view a, std::string_view b) {
    const auto first = iso8601::parse(a);
    const auto second = iso8601::parse(b);
    if (first.has_value() != second.has_value())
        return first.has_value();
    if (first && *first != *second)
        return *first < *second;
    return a < b;
}

} // namespace tandro::app
