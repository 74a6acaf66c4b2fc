#include "device/messages/typed_stream.hpp"

#include "base/text/utf8.hpp"
#include "device/messages/message_text.hpp"

#include <algorithm>
#include <array>

namespace tandro::device::TypedStream {

namespace {

constexpr std::array<std::uint8_t, 8> kMarker{'N', 'S', 'S', 't', 'r', 'i', 'n', 'g'};
constexpr std::uint8_t kStringStart = 0x2B;
constexpr std::size_t kWindow = 32;

} // namespace

std::optional<std::size_t> firstIndex(std::span<const std::uint8_t> needle,
                                      std::span<const std::uint8_t> haystack) {
    if (needle.empty() || needle.size() > haystack.size())
        return std::nullopt;
    const auto found = std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end());
    if (found == haystack.end())
        return std::nullopt;
    return static_cast<std::size_t>(found - haystack.begin());
}

std::optional<std::string> text(std::span<const std::uint8_t> blob) {
    const std::size_t count = blob.size();
    const auto marker = firstIndex(kMarker, blob);
    if (!marker)
        return std::nullopt;
    const std::size_t start = *marker + kMarker.size();
    const std::size_t end = std::min(start + kWindow, count);
    std::optional<std::size_t> p;
    for (std::size_t i = start; i < end; ++i) {
        if (blob[i] == kStringStart) {
            p = i;
            break;
        }
    }
    if (!p || *p + 1 >= count)
        return std::nullopt;
    // Lengths stay in 64 bits and are compared with what is left, so no sum can wrap.
    std::uint64_t length = 0;
    std::size_t begin = 0;
    const std::uint8_t first = blob[*p + 1];
    if (first <= 0x7F) {
        length = first;
        begin = *p + 2;
    } else if (first == 0x81) {
        if (*p + 3 >= count)
            return std::nullopt;
        length = std::uint64_t(blob[*p + 2]) | std::uint64_t(blob[*p + 3]) << 8;
        begin = *p + 4;
    } else if (first == 0x82) {
        if (*p + 5 >= count)
            return std::nullopt;
        length = std::uint64_t(blob[*p + 2]) | std::uint64_t(blob[*p + 3]) << 8 |
                 std::uint64_t(blob[*p + 4]) << 16 | std::uint64_t(blob[*p + 5]) << 24;
        begin = *p + 6;
    } else {
        return std::nullopt;
    }
    if (length == 0 || begin > count || length > count - begin)
        return std::nullopt;
    std::string bytes(reinterpret_cast<const char*>(blob.data() + begin), static_cast<std::size_t>(length));
    if (!text::isWellFormedUtf8(bytes))
        return std::nullopt;
    std::string trimmed = cleanMessageText(bytes);
    if (trimmed.empty())
        return std::nullopt;
    return trimmed;
}

} // namespace tandro::device::TypedStream
