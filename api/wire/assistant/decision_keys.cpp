/*
 * Builds idempotency keys from a fixed prefix and the caller's id, keeping no state, so equal
 * arguments give equal keys.
 */
#include "api/wire/assistant/decision_keys.hpp"

#include <chrono>

namespace tandro::assistant_keys {

namespace {

// The id goes in unchanged and unchecked; an empty one leaves the bare prefix.
std::string joined(std::string_view prefix, std::string_view id) {
    std::string key;
    key.reserve(prefix.size() + id.size());
    key.append(prefix).append(id);
    return key;
}

} // namespace

std::string approve(std::string_view actionId) {
    return joined("approve-", actionId);
}

std::string deny(std::string_view actionId) {
    return joined("deny-", actionId);
}

std::string undo(std::string_view actionId) {
    return joined("undo-", actionId);
}

// The caller supplies the time: "a7" at 125 s after 1970 gives "edit-a7-2", at 180 s "edit-a7-3".
std::string editLink(std::string_view actionId, WallTime now) {
    // Integer division of the durations truncates toward zero, also before 1970.
    const auto minutes = now.time_since_epoch() / std::chrono::minutes(1);
    return joined("edit-", actionId) + "-" + std::to_string(minutes);
}

std::string report(std::string_view messageId) {
    return joined("report-", messageId);
}

} // namespace tandro::assistant_keys
