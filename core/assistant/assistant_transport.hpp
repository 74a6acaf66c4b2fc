#pragma once

#include "core/assistant/assistant_event.hpp"
#include "core/assistant/assistant_message.hpp"

#include <functional>

namespace tandro {

/// Sends messages to the assistant; the events come back through the handler.
class AssistantTransport {
public:
    using EventHandler = std::function<void(const AssistantEvent&)>;

    virtual ~AssistantTransport() = default;
    /// Called for every event; may be empty.
    virtual const EventHandler& onEvent() const = 0;
    virtual void setOnEvent(EventHandler handler) = 0;
    /// Starts sending; events follow through the handler.
    virtual void send(const AssistantMessage& message) = 0;
    /// Stops the running exchange, if any.
    virtual void stop() = 0;
};

} // namespace tandro
