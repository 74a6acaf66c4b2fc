#pragma once

#include "TandroApp/cards/card_types.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace tandro {

/// The sentences the person at the till sees about card payments. Pure; any thread.
struct ReaderWords {
    /// The message for a failure; never empty.
    static std::string problem(ReaderFailure failure);
    /// The Bluetooth card reader's one-line status; every state has one.
    static std::optional<std::string> line(const MobileReaderState& state);
    /// A fraction as a whole percentage, halves away from zero. NaN counts as 0 and values beyond the
    /// integer range saturate, since converting them is undefined.
    static std::int64_t percent(double fraction);
};

} // namespace tandro
