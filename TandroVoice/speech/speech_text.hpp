#pragma once

#include "base/text/locale.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tandro::voice {

/// Makes chat markdown speakable: `clean` rewrites it as plain sentences, `sentences` cuts it into pieces
/// short enough to speak one at a time. Lengths count user-perceived characters.
namespace SpeechText {

/// Code, links, tables and markup rewritten or removed; line ends without punctuation get a full stop.
std::string clean(std::string_view text);

/// The text's sentences (by the locale's rules), trimmed; one longer than `max` is packed by its commas.
std::vector<std::string> sentences(std::string_view text, std::int64_t max, const text::Locale& locale);
/// The same in the user's locale.
std::vector<std::string> sentences(std::string_view text, std::int64_t max);

} // namespace SpeechText

} // namespace tandro::voice
