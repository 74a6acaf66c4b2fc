#pragma once

#include "base/text/locale.hpp"

#include <optional>
#include <string>

namespace tandro {

/// A calendar day as the service writes it ("yyyy-MM-dd", read as text::leadingDay), the same in every
/// zone.
namespace ServiceDay {

/// The day as the abbreviated month and day number in the locale ("Dec 9"), in any year; the text unchanged
/// when it is no day that exists (text::leadingDay), and empty when there is none.
std::string shortDay(const std::optional<std::string>& text, const text::Locale& locale);

} // namespace ServiceDay

} // namespace tandro
