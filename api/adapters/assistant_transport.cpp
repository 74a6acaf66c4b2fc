/*
 * Posts a message and relays its answer stream to the event handler as accepted, started, text,
 * ended or failed events. Each send spawns a reading task stamped with the current generation;
 * after every wait the task locks its weak pointer and compares generations, so a superseded
 * reader falls silent. The conversation id learned from the stream is carried into the next
 * message, and the turn id is what stop sends to the service.
 */
#include "api/adapters/assistant_transport.hpp"

#include "api/contract/endpoints/assistant_endpoints.hpp"
#include "base/async/executor.hpp"

namespace tandro {

// Shared ownership is required: send hands weak_from_this to the reader, which would end without
// delivering anything if no shared pointer owned the transport.
std::shared_ptr<TandroAssistantTransport>
TandroAssistantTransport::create(std::shared_ptr<const APIClient> client,
                                 std::optional<std::string> conversationId) {
    return std::make_shared<TandroAssistantTransport>(std::move(client), std::move(conversationId));
}

void TandroAssistantTransport::send(const AssistantMessage& message) {
    running_.cancel();
    // Cancelling alone is not enough, since the old reader may already hold an event; the new
    // number makes it drop that event.
    ++generation_;
    AssistantAskStreamBody body{.text = message.text,
                                .conversationId = conversationId_,
                                .page = std::nullopt,
                                .attachmentIds = std::nullopt};
    if (!message.attachments.empty()) {
        body.attachmentIds = message.attachments;
    }
    auto stream = client_->events<API::AssistantAskStream>(std::move(body), {.idempotencyKey = message.id});
    running_ = rt::spawn(rt::mainQueue(), read(weak_from_this(), std::move(stream), message, generation_));
}

void TandroAssistantTransport::stop() {
    running_.cancel();
    ++generation_;
    // Before the service has announced a turn there is no id to name, so stopping is then purely
    // local.
    if (turnId_) {
        rt::spawn(rt::mainQueue(), postStop(client_, *turnId_));
    }
}

void TandroAssistantTransport::emit(const AssistantEvent& event) const {
    if (onEvent_) {
        EventHandler handler = onEvent_; // the handler may replace itself
        handler(event);
    }
}

rt::Task<void> TandroAssistantTransport::read(std::weak_ptr<TandroAssistantTransport> transport,
                                              std::shared_ptr<EventStream<AssistantAskStreamEvent>> stream,
                                              AssistantMessage message, std::uint64_t generation) {
    std::string text;
    std::exception_ptr failure;
    try {
        while (true) {
            auto next = stream->events().next();
            std::optional<AssistantAskStreamEvent> event = co_await std::move(next);
            if (!event) {
                co_return;
            }
            // The strong reference lasts for one event only, so a reader waiting on a quiet stream
            // does not keep the transport alive.
            auto self = transport.lock();
            if (!self || self->generation_ != generation) {
                co_return;
            }
            using Stream = AssistantAskStreamEvent;
            if (const auto* asked = event->as<Stream::Asked>()) {
                self->conversationId_ = asked->data.conversationId;
                self->emit(AssistantEvent::Accepted{message.id});
            } else if (const auto* start = event->as<Stream::Start>()) {
                self->conversationId_ = start->data.conversationId;
                self->turnId_ = start->data.turnId;
                // A new turn starts from empty text, so nothing of an earlier turn in the same
                // stream leaks into it.
                text.clear();
                self->emit(AssistantEvent::TurnStarted{start->data.turnId});
            } else if (const auto* piece = event->as<Stream::Text>()) {
                // Handlers receive the whole text so far, not the piece: deltas "Hel" and "lo" are
                // emitted as "Hel" and then "Hello".
                text += piece->data.delta;
                self->emit(AssistantEvent::TurnText{piece->data.turnId, text});
            } else if (const auto* done = event->as<Stream::Done>()) {
                self->emit(AssistantEvent::TurnEnded{done->data.turnId, text});
                self->turnId_.reset();
            } else if (const auto* error = event->as<Stream::ErrorValue>()) {
                self->emit(AssistantEvent::Failed{message.id, error->data.message});
            }
        }
    } catch (const rt::Cancelled&) {
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    auto self = transport.lock();
    // Checked again because the failure may surface after a newer send or a stop, whose state it
    // must not disturb.
    if (self && self->generation_ == generation && !rt::cancelled()) {
        self->emit(AssistantEvent::Failed{message.id, reason(failure)});
    }
}

rt::Task<void> TandroAssistantTransport::postStop(std::shared_ptr<const APIClient> client,
                                                  std::string turnId) {
    try {
        auto call = client->send<API::AssistantStop>(AssistantStopBody{std::move(turnId)});
        co_await std::move(call);
    } catch (...) {
        // A stop that did not reach the service changes nothing here.
    }
}

// Rethrows to sort the error by type: a server error gives its own message, being offline a fixed
// sentence, and anything else, including a null pointer, the general one at the end.
std::string TandroAssistantTransport::reason(std::exception_ptr error) {
    try {
        if (error) {
            std::rethrow_exception(error);
        }
    } catch (const APIError& e) {
        if (e.is<APIError::server>()) {
            return e.as<APIError::server>().message;
        }
        if (e.is<APIError::offline>()) {
            return "You\u2019re offline. It sends when you\u2019re back.";
        }
    } catch (...) {
    }
    return "That didn\u2019t go through. Try again.";
}

} // namespace tandro
