#include "device/messages/message_text.hpp"

#include "base/text/trim.hpp"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace tandro::device {

std::string cleanMessageText(std::string_view text) {
    static constexpr std::string_view objectReplacement = "\xEF\xBF\xBC";
    std::string kept;
    kept.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (text.substr(i, objectReplacement.size()) == objectReplacement) {
            i += objectReplacement.size();
            continue;
        }
        kept += text[i++];
    }
    return text::trimWhitespaceAndNewlines(kept);
}

std::vector<std::string> scalarsIn(std::string_view text, std::uint32_t categories) {
    std::vector<std::string> out;
    std::int32_t i = 0;
    const auto length = static_cast<std::int32_t>(text.size());
    while (i < length) {
        const std::int32_t start = i;
        UChar32 c = 0;
        U8_NEXT(text.data(), i, length, c);
        if (c >= 0 && (U_GET_GC_MASK(c) & categories) != 0)
            out.emplace_back(
                text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(i - start)));
    }
    return out;
}

} // namespace tandro::device
