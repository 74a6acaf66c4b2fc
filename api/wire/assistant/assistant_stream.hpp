#pragma once

#include "api/wire/assistant/stream_events.hpp"
#include "base/json/json.hpp"

#include <optional>
#include <string>

// Re-attaching to the answer stream of one conversation (its events are in stream_events.hpp), and stopping a
// running turn.

namespace tandro {

/// Absent optionals are left out, so they give no query item.
struct AssistantStreamQuery {
    std::string conversationId;
    std::optional<std::string> turnId;
    std::optional<std::string> lastEventId;

    bool operator==(const AssistantStreamQuery&) const = default;
};

struct AssistantStopBody {
    std::string turnId;

    bool operator==(const AssistantStopBody&) const = default;
};

struct AssistantStopResponse {
    bool stopped;

    bool operator==(const AssistantStopResponse&) const = default;
};

BOOST_DESCRIBE_STRUCT(AssistantStreamQuery, (), (conversationId, turnId, lastEventId))
BOOST_DESCRIBE_STRUCT(AssistantStopBody, (), (turnId))
BOOST_DESCRIBE_STRUCT(AssistantStopResponse, (), (stopped))

} // namespace tandro
