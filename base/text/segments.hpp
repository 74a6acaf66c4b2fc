#pragma once

#include "base/text/locale.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace tandro::text {

/// The user-perceived characters (extended grapheme clusters) of a text, in order.
std::vector<std::string> graphemes(std::string_view utf8);

/// The sentences of a text by the locale's sentence-break rules (abbreviations such as "Mr." end none), each
/// with the spaces and line breaks that follow it; joined they give the text back.
std::vector<std::string> sentences(std::string_view utf8, const Locale& locale);

/// Whether a character is a letter or a number of any script (general categories L* and N*).
bool isLetterOrDigit(char32_t c);
/// Whether the text holds at least one letter or number.
bool containsLetterOrDigit(std::string_view utf8);
/// Whether a user-perceived character stands for a number: its first code point has a numeric value
/// (decimal digits of any script, and other numerals such as "½" or "Ⅻ").
bool isNumber(std::string_view character);

} // namespace tandro::text
