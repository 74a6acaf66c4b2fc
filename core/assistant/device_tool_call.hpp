#pragma once

#include "core/json_value.hpp"

#include <string>

namespace tandro {

/// The assistant's request to run a tool on this device.
struct DeviceToolCall {
    std::string callId;
    std::string tool;
    JSONObject input;

    bool operator==(const DeviceToolCall&) const = default;
};

} // namespace tandro
