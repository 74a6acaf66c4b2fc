#pragma once

#include "base/text/locale.hpp"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace tandro {

/// A calendar day as the service writes it ("yyyy-MM-dd"), read the same in every zone.
namespace ServiceDay {

/// The year, month and day of a day text: its first 10 characters split at "-", empty pieces and pieces
/// that are not base-10 integers dropped; none unless exactly three numbers are left. The numbers are not
/// range-checked ("2026-02-30" reads).
std::optional<std::array<int, 3>> parts(std::string_view text);

/// The day as the abbreviated month and day number in the locale ("Dec 9"), read at noon in UTC; the text
/// unchanged when it is no day, and empty when there is none.
std::string shortDay(const std::optional<std::string>& text, const text::Locale& locale);

} // namespace ServiceDay

} // namespace tandro
