#pragma once

#include "api/wire/assistant/action_record.hpp"
#include "base/json/json.hpp"

#include <string>

// Approving, denying and undoing an action: the bodies, and the answers that carry the action in its new
// state. The idempotency keys of these calls are in decision_keys.hpp.

namespace tandro {

struct AssistantApproveBody {
    /// The action's `hash` exactly as last received.
    std::string hash;

    bool operator==(const AssistantApproveBody&) const = default;
};

/// Written as {}, read from any JSON.
struct AssistantDenyBody {
    bool operator==(const AssistantDenyBody&) const = default;
};

/// Written as {}, read from any JSON.
struct AssistantUndoBody {
    bool operator==(const AssistantUndoBody&) const = default;
};

struct AssistantApproveResponse {
    using Action = assistant_wire::ActionRecord;

    Action action;

    bool operator==(const AssistantApproveResponse&) const = default;
};

struct AssistantDenyResponse {
    using Action = assistant_wire::ActionRecord;

    Action action;

    bool operator==(const AssistantDenyResponse&) const = default;
};

struct AssistantUndoResponse {
    using Action = assistant_wire::ActionRecord;

    Action action;

    bool operator==(const AssistantUndoResponse&) const = default;
};

BOOST_DESCRIBE_STRUCT(AssistantApproveBody, (), (hash))
BOOST_DESCRIBE_STRUCT(AssistantDenyBody, (), ())
BOOST_DESCRIBE_STRUCT(AssistantUndoBody, (), ())
BOOST_DESCRIBE_STRUCT(AssistantApproveResponse, (), (action))
BOOST_DESCRIBE_STRUCT(AssistantDenyResponse, (), (action))
BOOST_DESCRIBE_STRUCT(AssistantUndoResponse, (), (action))

} // namespace tandro
