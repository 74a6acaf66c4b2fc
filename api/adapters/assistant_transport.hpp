#pragma once

#include "api/client/api_client.hpp"
#include "api/wire/assistant/stream_events.hpp"
#include "base/async/spawn.hpp"
#include "core/assistant/assistant_transport.hpp"

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>

namespace tandro {

/// The assistant's streamed answers through the service client: each message is posted to
/// "assistant/ask/stream" and the answer's events come back through `onEvent`. Main thread only; the
/// reading tasks run there and hold the transport weakly.
class TandroAssistantTransport final : public AssistantTransport,
                                       public std::enable_shared_from_this<TandroAssistantTransport> {
public:
    static std::shared_ptr<TandroAssistantTransport> create(std::shared_ptr<const APIClient> client,
                                                            std::optional<std::string> conversationId);

    const EventHandler& onEvent() const override { return onEvent_; }
    void setOnEvent(EventHandler handler) override { onEvent_ = std::move(handler); }
    /// Cancels the answer being read, if any, and starts this one; returns at once.
    void send(const AssistantMessage& message) override;
    /// Stops reading and, while a turn is being answered, asks the service to stop it.
    void stop() override;

    [[nodiscard]] const std::optional<std::string>& conversationId() const { return conversationId_; }
    /// The sentence a failed answer stream is reported with.
    static std::string reason(std::exception_ptr error);

    /// Use create().
    TandroAssistantTransport(std::shared_ptr<const APIClient> client,
                             std::optional<std::string> conversationId)
        : conversationId_(std::move(conversationId)), client_(std::move(client)) {}

private:
    static rt::Task<void> read(std::weak_ptr<TandroAssistantTransport> transport,
                               std::shared_ptr<EventStream<AssistantAskStreamEvent>> stream,
                               AssistantMessage message, std::uint64_t generation);
    static rt::Task<void> postStop(std::shared_ptr<const APIClient> client, std::string turnId);
    void emit(const AssistantEvent& event) const;

    EventHandler onEvent_;
    std::optional<std::string> conversationId_;
    std::shared_ptr<const APIClient> client_;
    rt::TaskHandle<void> running_;
    std::optional<std::string> turnId_;
    // Raised by every send and stop: a reading task of an earlier one delivers nothing more, not even events
    // it already holds.
    std::uint64_t generation_ = 0;
};

} // namespace tandro
