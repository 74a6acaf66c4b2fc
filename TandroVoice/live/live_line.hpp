#pragma once

#include "platform/websocket/web_socket_task.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tandro::voice {

/// One live WebSocket line whose listener can change hands: the standby line opens it and listens for the
/// first reply, then a session adopts it and listens from there on. Whatever the line delivers while nobody
/// listens waits, in order, for the next listener. Usable from any thread.
class LiveLine {
public:
    /// The largest message either side of a live line accepts.
    static constexpr std::size_t maxMessageSize = 4 * 1024 * 1024;
    /// The close code when the client gives up or replaces a line.
    static constexpr std::uint16_t goingAway = 1001;

    /// The request of a live line: the URL, "Authorization: Bearer <token>" and a 10 s open. The token goes
    /// only over wss, or over plain ws to this machine; elsewhere the line opens without it.
    static platform::WebSocketRequest request(const std::string& url, const std::string& token);
    /// Makes the line's task (not started: see resume()).
    static std::shared_ptr<LiveLine> make(platform::WebSocketConnector& connector,
                                          platform::WebSocketRequest request);

    void resume() { task_->resume(); }
    /// Replaces the listener; events held meanwhile are delivered to it first, on this thread.
    void listen(platform::WebSocketTask::Events events);
    /// Listens up to the first message or the end of the line only; what follows is held for the next
    /// listener.
    void listenOnce(platform::WebSocketTask::Events events);
    void send(platform::WebSocketMessage message, platform::WebSocketTask::Completion done = {});
    void sendPing(platform::WebSocketTask::Completion pong) { task_->sendPing(std::move(pong)); }
    /// Closes with 1001 and no reason.
    void cancel() { task_->cancel(goingAway, {}); }
    [[nodiscard]] std::optional<int> responseStatus() const { return task_->responseStatus(); }
    /// The peer's close frame, once it came.
    [[nodiscard]] std::optional<std::pair<std::uint16_t, std::string>> closeFrame() const;
    [[nodiscard]] const std::shared_ptr<platform::WebSocketTask>& task() const { return task_; }

    struct Relay;
    LiveLine(std::shared_ptr<platform::WebSocketTask> task, std::shared_ptr<Relay> relay)
        : task_(std::move(task)), relay_(std::move(relay)) {}

private:
    void attach(platform::WebSocketTask::Events events, bool once);

    std::shared_ptr<platform::WebSocketTask> task_;
    std::shared_ptr<Relay> relay_;
};

} // namespace tandro::voice
