/*
 * Runs one voice WebSocket on a platform task and turns the task's events into the caller's
 * callbacks. make() ties the two together and starts the task, opened() starts the ping loop, and
 * every ending (a local or remote close, a failed ping, the task's completion) goes through
 * finish(). The mutex guards the task pointer, the byte count, the flags and the pinger handle. It
 * is released before the task or a caller's callback is called, so either may call back into the
 * socket without deadlock.
 */
#include "api/adapters/voice_socket.hpp"

#include "base/async/sleep.hpp"

#include <algorithm>

namespace tandro {

using platform::WebSocketMessage;

std::shared_ptr<URLSessionVoiceSocket> URLSessionVoiceSocket::make(platform::WebSocketConnector& connector,
                                                                   platform::WebSocketRequest request,
                                                                   VoiceSocketEvents events) {
    auto socket = std::make_shared<URLSessionVoiceSocket>(std::move(events));
    request.maxMessageSize = maximumMessageSize;
    // The task holds the socket (as a session holds its delegate) until it completes.
    platform::WebSocketTask::Events taskEvents{
        .opened = [socket](const std::string&) { socket->opened(); },
        .received = [socket](WebSocketMessage message) { socket->received(std::move(message)); },
        .closed = [socket](std::uint16_t, const std::string&) { socket->finish(std::nullopt); },
        .completed =
            [socket](const std::optional<platform::WebSocketError>&) { socket->finish(socket->refusal()); },
    };
    auto task = connector.makeTask(std::move(request), std::move(taskEvents));
    {
        std::lock_guard guard(socket->lock_);
        socket->task_ = task;
    }
    // Started only once task_ is stored: an event arriving earlier would find no task, so a send()
    // from the open callback would be dropped and refusal() would see no status.
    task->resume();
    return socket;
}

std::int64_t URLSessionVoiceSocket::queued() const {
    std::lock_guard guard(lock_);
    return pending_;
}

void URLSessionVoiceSocket::send(std::string text) {
    sendMessage(WebSocketMessage::text(std::move(text)));
}

void URLSessionVoiceSocket::send(Bytes data) {
    sendMessage(WebSocketMessage::binary(std::string(data.begin(), data.end())));
}

void URLSessionVoiceSocket::sendMessage(WebSocketMessage message) {
    const auto bytes = static_cast<std::int64_t>(message.data.size());
    std::shared_ptr<platform::WebSocketTask> task;
    {
        std::lock_guard guard(lock_);
        // A message sent after the end is dropped without notice and never counted.
        if (done_ || !task_) {
            return;
        }
        task = task_;
        // Counted before the task gets the message, so a completion that runs at once subtracts
        // bytes already added. With 1000 and 500 bytes under way queued() gives 1500, and 500 once
        // the first completes.
        pending_ += bytes;
    }
    // Failed sends lower the count as well. The weak pointer keeps a pending send from prolonging
    // the socket's life.
    task->send(std::move(message), [weak = weak_from_this(), bytes](bool) {
        if (auto self = weak.lock()) {
            std::lock_guard guard(self->lock_);
            self->pending_ = std::max<std::int64_t>(0, self->pending_ - bytes);
        }
    });
}

void URLSessionVoiceSocket::close() {
    // Cancels the task with 1000 "done" (once: a second close finds the socket done) and reports `closed`.
    finish(std::nullopt);
}

void URLSessionVoiceSocket::opened() {
    {
        std::lock_guard guard(lock_);
        if (done_ || opened_) {
            return;
        }
        opened_ = true;
    }
    auto pinger = rt::spawn(rt::pool(), URLSessionVoiceSocket::pinger(weak_from_this()));
    bool late = false;
    {
        std::lock_guard guard(lock_);
        pinger_ = pinger;
        // finish() may run after opened_ is set but before pinger_ is stored; it then cancels an
        // empty handle and the new loop would be missed. Reading done_ under the same lock as the
        // store catches this, and the loop is cancelled here.
        late = done_;
    }
    if (late) {
        pinger.cancel();
    }
    if (events_.open) {
        events_.open();
    }
}

void URLSessionVoiceSocket::received(WebSocketMessage message) {
    {
        // Nothing reaches the caller after `closed`, not even a message already on its way in.
        std::lock_guard guard(lock_);
        if (done_) {
            return;
        }
    }
    if (message.kind == WebSocketMessage::Kind::text) {
        if (events_.text) {
            events_.text(std::move(message.data));
        }
    } else if (events_.binary) {
        events_.binary(Bytes(message.data.begin(), message.data.end()));
    }
}

void URLSessionVoiceSocket::finish(std::optional<VoiceRefusal> refusal) {
    std::shared_ptr<platform::WebSocketTask> task;
    rt::TaskHandle<void> pinger;
    {
        std::lock_guard guard(lock_);
        if (done_) {
            return;
        }
        // Set under the lock, so of several endings arriving together only the first goes on and
        // `closed` is called once.
        done_ = true;
        // The task's callbacks own the socket and the socket owns the task; moving task_ out
        // breaks that cycle.
        task = std::move(task_);
        pinger = std::move(pinger_);
    }
    pinger.cancel();
    if (task) {
        // Events that this cancel sets off come back to finish() and return at done_.
        task->cancel(closeCode, closeReason);
    }
    if (events_.closed) {
        events_.closed(std::move(refusal));
    }
}

std::optional<VoiceRefusal> URLSessionVoiceSocket::refusal() {
    std::shared_ptr<platform::WebSocketTask> task;
    {
        std::lock_guard guard(lock_);
        // Once the upgrade has succeeded, no later ending is a refusal.
        if (opened_) {
            return std::nullopt;
        }
        task = task_;
    }
    const auto status = task ? task->responseStatus() : std::nullopt;
    // A status of 403 gives a refusal with 403. Without a status no response came, as when the
    // host was unreachable, and that is no refusal.
    if (status && *status != 101) {
        return VoiceRefusal{*status, std::nullopt};
    }
    return std::nullopt;
}

// Holds only a weak pointer while it sleeps, so the loop does not keep the socket alive. The first
// ping goes out 20 seconds after opening.
rt::Task<void> URLSessionVoiceSocket::pinger(std::weak_ptr<URLSessionVoiceSocket> socket) {
    while (!rt::cancelled()) {
        const bool slept = co_await rt::sleepFor(rt::secs(pingSeconds));
        (void)slept; // cut short by cancellation: the check below stops
        if (rt::cancelled()) {
            co_return;
        }
        std::shared_ptr<platform::WebSocketTask> task;
        {
            // The strong reference lives only in this block. Being declared before the guard, it
            // is released after the unlock, so the mutex cannot be destroyed while still held.
            auto self = socket.lock();
            if (!self) {
                co_return;
            }
            std::lock_guard guard(self->lock_);
            if (self->done_ || !self->task_) {
                co_return;
            }
            task = self->task_;
        }
        // A failed ping ends the call like a lost connection, with no refusal.
        task->sendPing([socket](bool ok) {
            if (!ok) {
                if (auto self = socket.lock()) {
                    self->finish(std::nullopt);
                }
            }
        });
    }
}

} // namespace tandro
