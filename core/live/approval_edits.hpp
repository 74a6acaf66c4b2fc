#pragma once

#include "core/json_value.hpp"

#include <optional>
#include <string>

namespace tandro {

/// The person's changes to a message's subject and body before approving it.
struct ApprovalEdits {
    std::optional<std::string> subject;
    std::optional<std::string> body;

    bool operator==(const ApprovalEdits&) const = default;

    /// "subject" and "body", each only when present (empty when both are absent).
    JSONObject json() const {
        JSONObject out;
        if (subject) {
            out.emplace("subject", *subject);
        }
        if (body) {
            out.emplace("body", *body);
        }
        return out;
    }
};

} // namespace tandro
