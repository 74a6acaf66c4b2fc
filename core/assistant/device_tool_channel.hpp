#pragma once

#include "core/assistant/device_tool_call.hpp"
#include "core/assistant/device_tool_result.hpp"

#include <functional>

namespace tandro {

/// Carries the assistant's tool calls to this device and the results back.
class DeviceToolChannel {
public:
    using CallHandler = std::function<void(const DeviceToolCall&)>;

    virtual ~DeviceToolChannel() = default;
    /// Called for every tool call that arrives; may be empty.
    virtual const CallHandler& onCall() const = 0;
    virtual void setOnCall(CallHandler handler) = 0;
    virtual void send(const DeviceToolResult& result) = 0;
};

} // namespace tandro
