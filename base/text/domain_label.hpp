#pragma once

#include <string_view>

namespace tandro::text {

/// Whether a label of a domain name, in its own letters (UTF-8, already converted from its "xn--" form), can
/// be shown so without passing for another: one script as a name of one language writes it (ICU's highly
/// restrictive level), nothing that draws nothing, no mixed digits, no kana or Han letter drawn as a stroke
/// beside or with a letter of another script ("goo丨e"), no Hangul jamo left out of a syllable ("googᅵe"),
/// and not a label whose letters all look like plain ones, whatever its script ("аррӏе" in
/// Cyrillic, "ɡoogle" in Latin). Anything else is shown in its "xn--" form.
bool showsAsItself(std::string_view label);

} // namespace tandro::text
