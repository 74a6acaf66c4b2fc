#pragma once

#include <optional>
#include <string>
#include <string_view>

// The one ICU spoof checker of the program (UTS 39): configured once, then only read, which ICU allows from
// any number of threads at once.
namespace tandro::text::spoof {

/// Whether the text keeps to ICU's highly restrictive level (one script, or Latin with the scripts of one
/// language that writes them together), with no invisible character and no digits of two systems. False
/// where the checker cannot say.
bool restricted(std::u16string_view text);

/// The text's skeleton (UTS 39): what it looks like, each look-alike as the character it passes for; none
/// where the checker cannot say.
std::optional<std::u16string> skeleton(std::u16string_view text);

} // namespace tandro::text::spoof
