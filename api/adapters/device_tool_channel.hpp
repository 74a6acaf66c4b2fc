#pragma once

#include "api/client/api_error.hpp"
#include "core/assistant/device_tool_channel.hpp"
#include "core/voice/voice_transport.hpp"

namespace tandro {

/// Holds the handler for tool calls to this device. No call arrives through it, and results sent to it go
/// nowhere.
class TandroDeviceToolChannel final : public DeviceToolChannel {
public:
    const CallHandler& onCall() const override { return onCall_; }
    void setOnCall(CallHandler handler) override { onCall_ = std::move(handler); }
    void send(const DeviceToolResult&) override {}

private:
    CallHandler onCall_;
};

/// Offers no live line: every request fails with APIError notAvailable, without network traffic.
class TandroVoiceTransport final : public VoiceTransport {
public:
    rt::Task<LiveLine> liveLine() override;
};

} // namespace tandro
