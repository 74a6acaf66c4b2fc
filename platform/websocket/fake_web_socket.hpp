#pragma once

#include "platform/websocket/web_socket_task.hpp"

#include <deque>
#include <mutex>
#include <vector>

namespace tandro::platform {

/// An in-memory task for logic tests: it records what the caller does, and the test plays the peer by
/// calling the events in by hand (on the test's thread).
class FakeWebSocketTask final : public WebSocketTask {
public:
    FakeWebSocketTask(WebSocketRequest request, Events events)
        : request(std::move(request)), events_(std::move(events)) {}

    const WebSocketRequest request;

    void resume() override {
        std::lock_guard lock(mutex_);
        ++resumes_;
    }
    void send(WebSocketMessage message, Completion done) override {
        std::lock_guard lock(mutex_);
        queued_ += message.data.size();
        writes_.push_back({std::move(message), std::move(done)});
    }
    void sendPing(Completion pong) override {
        std::lock_guard lock(mutex_);
        pings_.push_back(std::move(pong));
    }
    /// Recorded only: like a real task, this one completes later (see completeCancel), and a message
    /// already on its way may still arrive meanwhile.
    void cancel(std::uint16_t code, std::string reason) override {
        std::lock_guard lock(mutex_);
        cancels_.emplace_back(code, std::move(reason));
    }
    std::optional<int> responseStatus() const override {
        std::lock_guard lock(mutex_);
        return status_;
    }
    std::size_t queuedBytes() const override {
        std::lock_guard lock(mutex_);
        return queued_;
    }

    // The peer's side.
    void open(std::string protocol = {}) {
        setStatus(101);
        if (events_.opened && !completed_) {
            events_.opened(protocol);
        }
    }
    void receive(WebSocketMessage message) {
        if (events_.received && !completed_) {
            events_.received(std::move(message));
        }
    }
    /// The peer's close frame, then the clean end.
    void closeFromPeer(std::uint16_t code, std::string reason) {
        if (events_.closed && !completed_) {
            events_.closed(code, reason);
        }
        complete(std::nullopt);
    }
    /// The upgrade answered with `status` (none: no answer), then the end with `error`.
    void fail(WebSocketError error, std::optional<int> status = std::nullopt) {
        if (status) {
            setStatus(*status);
        }
        complete(std::move(error));
    }
    /// The completion that follows cancel().
    void completeCancel() { complete(WebSocketError{WebSocketError::Code::cancelled, "cancelled"}); }
    /// Completes the oldest write (or every one) with `ok`.
    void completeWrite(bool ok = true) {
        Write write;
        {
            std::lock_guard lock(mutex_);
            if (writes_.empty()) {
                return;
            }
            write = std::move(writes_.front());
            writes_.pop_front();
            queued_ -= write.message.data.size();
            written_.push_back(write.message);
        }
        if (write.done) {
            write.done(ok);
        }
    }
    void answerPing(bool ok = true) {
        Completion pong;
        {
            std::lock_guard lock(mutex_);
            if (pings_.empty()) {
                return;
            }
            pong = std::move(pings_.front());
            pings_.pop_front();
            ++pongs_;
        }
        if (pong) {
            pong(ok);
        }
    }

    // What the caller did.
    int resumes() const {
        std::lock_guard lock(mutex_);
        return resumes_;
    }
    /// Handed to send(), written or not, in order.
    std::vector<WebSocketMessage> sent() const {
        std::lock_guard lock(mutex_);
        std::vector<WebSocketMessage> out = written_;
        for (const auto& w : writes_) {
            out.push_back(w.message);
        }
        return out;
    }
    std::size_t pendingPings() const {
        std::lock_guard lock(mutex_);
        return pings_.size();
    }
    std::vector<std::pair<std::uint16_t, std::string>> cancels() const {
        std::lock_guard lock(mutex_);
        return cancels_;
    }
    bool completed() const { return completed_; }

private:
    struct Write {
        WebSocketMessage message;
        Completion done;
    };
    void setStatus(int status) {
        std::lock_guard lock(mutex_);
        status_ = status;
    }
    void complete(std::optional<WebSocketError> error) {
        if (std::exchange(completed_, true)) {
            return;
        }
        Events events = std::move(events_);
        events_ = {};
        if (events.completed) {
            events.completed(error);
        }
    }

    Events events_;
    bool completed_ = false;
    mutable std::mutex mutex_;
    int resumes_ = 0;
    std::optional<int> status_;
    std::size_t queued_ = 0;
    std::deque<Write> writes_;
    std::vector<WebSocketMessage> written_;
    std::deque<Completion> pings_;
    int pongs_ = 0;
    std::vector<std::pair<std::uint16_t, std::string>> cancels_;
};

/// Hands out fake tasks and keeps them for the test.
class FakeWebSocketConnector final : public WebSocketConnector {
public:
    std::shared_ptr<WebSocketTask> makeTask(WebSocketRequest request, WebSocketTask::Events events) override {
        auto task = std::make_shared<FakeWebSocketTask>(std::move(request), std::move(events));
        std::lock_guard lock(mutex_);
        tasks_.push_back(task);
        return task;
    }
    std::vector<std::shared_ptr<FakeWebSocketTask>> tasks() const {
        std::lock_guard lock(mutex_);
        return tasks_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<FakeWebSocketTask>> tasks_;
};

} // namespace tandro::platform
