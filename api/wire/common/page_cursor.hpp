#pragma once

#include <optional>
#include <string>

namespace tandro {

/// The cursor to ask the next page with: none when the service gave none or an empty one, as either ends
/// the paging (asking with "cursor=" would start the list over or loop).
inline std::optional<std::string> nextPageCursor(std::optional<std::string> cursor) {
    if (!cursor || cursor->empty())
        return std::nullopt;
    return cursor;
}

} // namespace tandro
