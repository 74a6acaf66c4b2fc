#pragma once

#include <string>

namespace tandro {

/// The answer to a DeviceToolCall, echoing its `callId`.
struct DeviceToolResult {
    std::string callId;
    bool ok = false;
    /// The tool's output, or its error text.
    std::string content;

    bool operator==(const DeviceToolResult&) const = default;
};

} // namespace tandro
