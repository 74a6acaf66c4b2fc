#pragma once

#include <string>
#include <string_view>

namespace tandro::text {

/// Space separators (general category Zs) and U+0009 TAB.
bool isSpaceOrTab(char32_t c);
/// isSpaceOrTab, plus the line breaks U+000A-U+000D, U+0085, U+2028 and U+2029.
bool isWhitespaceOrNewline(char32_t c);

/// Removes spaces and tabs (isSpaceOrTab) from both ends.
std::string trimSpacesAndTabs(std::string_view utf8);
/// Removes white space and line breaks (isWhitespaceOrNewline) from both ends.
std::string trimWhitespaceAndNewlines(std::string_view utf8);

/// Another program's text on one line: a carriage return as a space, a line feed as " ⏎ ".
std::string oneLine(std::string_view utf8);

} // namespace tandro::text
