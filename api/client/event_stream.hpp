#pragma once

#include "base/async/async_stream.hpp"
#include "base/async/executor.hpp"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace tandro {

/// The id of the last event a stream received, shared by the stream and its producer; it outlives the
/// stream so that a caller can resume with a new one.
class LastEventId {
public:
    explicit LastEventId(std::optional<std::string> initial) : id_(std::move(initial)) {}

    [[nodiscard]] std::optional<std::string> get() const {
        std::lock_guard guard(lock_);
        return id_;
    }
    /// Only a present id can be stored: there is no way back to none.
    void set(std::string id) {
        std::lock_guard guard(lock_);
        id_ = std::move(id);
    }

private:
    mutable std::mutex lock_;
    std::optional<std::string> id_;
};

/// What a streaming call returns at once: the decoded events as they arrive, and the id of the last one.
/// The producer starts with the stream and is cancelled when the stream ends for any reason: it finished,
/// the consumer's task was cancelled while waiting, or the consumer let go of the stream.
template <class Element> class EventStream final {
public:
    using Continuation = typename rt::AsyncStream<Element>::Continuation;
    /// The producer: gets the shared last-event id and the stream's producer handle.
    using Run = std::function<rt::Task<void>(std::shared_ptr<LastEventId>, Continuation)>;

    EventStream(std::optional<std::string> lastEventId, Run run)
        : cursor_(std::make_shared<LastEventId>(std::move(lastEventId))),
          events_(rt::AsyncStream<Element>::withProducer(
              rt::pool(),
              [cursor = cursor_, run = std::move(run)](Continuation out) { return run(cursor, out); })) {}

    EventStream(const EventStream&) = delete;
    EventStream& operator=(const EventStream&) = delete;

    /// co_await events().next(): the next element, none at the end; throws the producer's error.
    rt::AsyncStream<Element>& events() { return events_; }

    [[nodiscard]] std::optional<std::string> lastEventId() const { return cursor_->get(); }
    void setLastEventId(std::string id) { cursor_->set(std::move(id)); }

private:
    std::shared_ptr<LastEventId> cursor_;
    rt::AsyncStream<Element> events_;
};

} // namespace tandro
