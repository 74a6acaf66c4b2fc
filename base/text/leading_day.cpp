/*
 * Cutting the text first keeps a trailing time or zone from the day parser.
 */
#include "base/text/leading_day.hpp"

#include "base/text/unicode.hpp"

namespace tandro::text {

std::optional<Day> leadingDay(std::string_view text) {
    return calendar_day::read(graphemePrefix(text, 10));
}

} // namespace tandro::text
