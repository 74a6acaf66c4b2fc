#pragma once

#include <string>
#include <vector>

namespace tandro {

/// A message the client sends to the assistant.
struct AssistantMessage {
    std::string id;
    std::string text;
    bool spoken = false;
    std::vector<std::string> attachments;

    bool operator==(const AssistantMessage&) const = default;
};

} // namespace tandro
