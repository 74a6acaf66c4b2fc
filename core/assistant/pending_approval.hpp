#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tandro {

/// An action waiting for the owner's decision.
struct PendingApproval {
    std::string id;
    std::string kind;
    std::string title;
    std::optional<std::string> reason;
    std::int64_t tier = 0;
    std::string status;
    /// Milliseconds since 1970 (0 when unknown).
    double createdAt = 0;

    bool operator==(const PendingApproval&) const = default;
};

} // namespace tandro
