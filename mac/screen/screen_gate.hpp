#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tandro::mac {

/// Whether the screen readers must leave an app alone: its id is present and equals, ignoring case, one the
/// computer-use gate never touches or one on the person's off-limits list.
bool screenAppBlocked(const std::optional<std::string>& appId, const std::vector<std::string>& offLimits);

} // namespace tandro::mac
