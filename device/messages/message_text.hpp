#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tandro::device {

/// A message text as the readers keep it: every U+FFFC (where an attachment sat) removed, then trimmed of
/// white space and line breaks at both ends.
std::string cleanMessageText(std::string_view text);

/// The Unicode scalars of `text` whose general category is in `categories` (a mask of ICU's U_GC_*_MASK
/// values: U_GC_N_MASK for numbers), each as its UTF-8 bytes, in order.
std::vector<std::string> scalarsIn(std::string_view text, std::uint32_t categories);

} // namespace tandro::device
