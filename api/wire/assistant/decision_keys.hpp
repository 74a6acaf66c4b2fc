#pragma once

#include "base/time/wall_time.hpp"

#include <string>
#include <string_view>

// The idempotency keys of the assistant's decision, edit-link and report calls. Every attempt of one decision
// on one action carries the same key, so a retry after a lost answer is not taken as a second decision.

namespace tandro::assistant_keys {

/// "approve-" and the action id.
[[nodiscard]] std::string approve(std::string_view actionId);
/// "deny-" and the action id.
[[nodiscard]] std::string deny(std::string_view actionId);
/// "undo-" and the action id.
[[nodiscard]] std::string undo(std::string_view actionId);
/// "edit-", the action id, "-" and the whole minutes since 1970 at `now` (truncated toward zero): the same
/// key within one minute, a new one in the next.
[[nodiscard]] std::string editLink(std::string_view actionId, WallTime now);
/// "report-" and the reply message's id.
[[nodiscard]] std::string report(std::string_view messageId);

} // namespace tandro::assistant_keys
