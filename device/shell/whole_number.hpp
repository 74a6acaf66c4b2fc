#pragma once

#include <cstdint>
#include <optional>

namespace tandro::device {

/// The one conversion of a rounded duration to a whole number: none when the value is not finite or lies
/// beyond what 64 bits hold, so that callers fall back to their zero case instead of undefined behaviour.
std::optional<std::int64_t> wholeNumber(double rounded);

/// `wholeNumber`, with 0 for a value it cannot convert.
inline std::int64_t wholeOrZero(double rounded) {
    return wholeNumber(rounded).value_or(0);
}

} // namespace tandro::device
