#pragma once

#include "base/async/executor.hpp"
#include "base/async/time.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// One WebSocket connection (client side), shared by every live connection of the app and the voice engine.
//
//     auto task = connector->makeTask(request, {.opened = ..., .received = ..., .completed = ...});
//     task->resume();                                  // connects; events follow on the connector's thread
//     task->send(WebSocketMessage::text("hi"), {});    // queued in order, one write in flight
//     task->cancel(1000, "done");                      // completed(cancelled) follows at once

namespace tandro::platform {

using WebSocketHeaders = std::vector<std::pair<std::string, std::string>>;

struct WebSocketRequest {
    /// "ws://" or "wss://" URL; wss is always verified against the system's trust store, with SNI.
    std::string url;
    /// Sent with the upgrade, in order; a value with CR, LF or NUL fails the task before anything is sent.
    WebSocketHeaders headers{};
    /// Name lookup, TCP and TLS, on the runtime clock.
    rt::Duration connectTimeout = rt::secs(60);
    /// The upgrade request until its answer, on the runtime clock.
    rt::Duration handshakeTimeout = rt::secs(60);
    /// How long a cancelled task waits for the peer's close frame before it cuts the connection.
    rt::Duration closeTimeout = rt::secs(5);
    /// A received message above this many bytes fails the task (the peer is sent close code 1009).
    std::size_t maxMessageSize = 4 * 1024 * 1024;
};

struct WebSocketMessage {
    enum class Kind { text, binary };
    Kind kind = Kind::text;
    /// UTF-8 for text, any bytes for binary.
    std::string data{};

    static WebSocketMessage text(std::string data) { return {Kind::text, std::move(data)}; }
    static WebSocketMessage binary(std::string data) { return {Kind::binary, std::move(data)}; }
    bool operator==(const WebSocketMessage&) const = default;
};

/// Why a task ended other than by a clean close from the peer.
struct WebSocketError {
    enum class Code {
        cancelled,      // cancel() was called
        badRequest,     // not a ws/wss URL, or an unsafe header value
        cannotConnect,  // name lookup or TCP failed
        tls,            // the TLS handshake failed (certificate not trusted, wrong host...)
        timedOut,       // connect or handshake took too long
        refused,        // the upgrade was answered with another status (see responseStatus())
        protocol,       // the peer broke the protocol
        messageTooBig,  // a received message was above the limit
        connectionLost, // the connection ended without a close frame
    };
    Code code = Code::connectionLost;
    std::string detail{};

    bool operator==(const WebSocketError&) const = default;
};

class WebSocketTask {
public:
    /// Called on the connector's I/O thread, one at a time. `completed` comes last and exactly once; nothing
    /// follows it. A message is delivered before the next one is read.
    struct Events {
        /// The upgrade was accepted; the protocol the peer chose (empty when none).
        std::function<void(const std::string& protocol)> opened{};
        std::function<void(WebSocketMessage message)> received{};
        /// The peer closed the connection with this code and reason; `completed` with none follows.
        std::function<void(std::uint16_t code, const std::string& reason)> closed{};
        std::function<void(const std::optional<WebSocketError>& error)> completed{};
    };
    /// Called once, on the I/O thread: true when the message was written (or, for a ping, the pong came).
    using Completion = std::function<void(bool ok)>;

    virtual ~WebSocketTask() = default;

    /// Starts connecting; only the first call counts.
    virtual void resume() = 0;
    /// Queues a message; messages and pings go out in the order given, one write at a time.
    virtual void send(WebSocketMessage message, Completion done) = 0;
    /// Queues a ping; `pong` is true when the peer's pong arrives, false when the connection ends first.
    virtual void sendPing(Completion pong) = 0;
    /// Ends the task: `completed` with `cancelled` follows at once (unless it has completed already). An
    /// open connection sends a close frame with the code and reason after the write in flight, waits up to
    /// the close timeout for the peer's, then closes.
    virtual void cancel(std::uint16_t code, std::string reason) = 0;
    /// The HTTP status of the answer to the upgrade (101 when accepted), none before an answer came.
    [[nodiscard]] virtual std::optional<int> responseStatus() const = 0;
    /// Bytes handed to send() whose writing has not completed yet.
    [[nodiscard]] virtual std::size_t queuedBytes() const = 0;
};

/// Makes tasks. Every task of one connector shares its I/O thread.
class WebSocketConnector {
public:
    virtual ~WebSocketConnector() = default;
    virtual std::shared_ptr<WebSocketTask> makeTask(WebSocketRequest request,
                                                    WebSocketTask::Events events) = 0;
};

class LazyLibrary;

/// Boost.Beast over TCP, with OpenSSL for wss. Timeouts run as timers on `timers` (the runtime's pool by
/// default), so they follow the runtime clock. A task's connection keeps it alive until it completes. It
/// lives in the crypto module (`module`, the program's by default), loaded with the first task; when that
/// cannot be loaded, every task completes with `cannotConnect` saying why.
std::shared_ptr<WebSocketConnector> makeBeastWebSocketConnector(rt::Executor* timers = nullptr,
                                                                LazyLibrary* module = nullptr);

/// Whether the host names this machine: "localhost" (any case), 127.0.0.0/8 or ::1 (with or without
/// brackets).
[[nodiscard]] bool isLoopbackHost(std::string_view host);

} // namespace tandro::platform
