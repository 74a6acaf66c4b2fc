#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace tandro::device {

/// The plain text of an archived attributed string (the `attributedBody` of a message): the first
/// length-prefixed UTF-8 string after the class name "NSString". Anything unexpected gives none; never reads
/// outside the blob.
namespace TypedStream {

std::optional<std::string> text(std::span<const std::uint8_t> blob);

/// The lowest position at which `needle` occurs in `haystack`; none when it is empty, longer, or absent.
std::optional<std::size_t> firstIndex(std::span<const std::uint8_t> needle,
                                      std::span<const std::uint8_t> haystack);

} // namespace TypedStream

} // namespace tandro::device
