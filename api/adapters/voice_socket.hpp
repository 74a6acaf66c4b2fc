#pragma once

#include "base/async/spawn.hpp"
#include "base/codec/bytes.hpp"
#include "platform/websocket/web_socket_task.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace tandro {

/// The service refused the upgrade of a voice socket.
struct VoiceRefusal {
    /// The HTTP status of the refused upgrade (never 101).
    std::int64_t status = 0;
    /// A refusal code; none in every refusal this socket makes.
    std::optional<std::string> code;

    bool operator==(const VoiceRefusal&) const = default;
};

/// The caller's callbacks; each may be called on a background thread.
struct VoiceSocketEvents {
    std::function<void()> open;
    std::function<void(std::string text)> text;
    std::function<void(Bytes data)> binary;
    /// Once, when the socket has ended: a refusal when the service refused the upgrade, else none.
    std::function<void(std::optional<VoiceRefusal> refusal)> closed;
};

/// The open (or opening) WebSocket of one live voice call. Usable from any thread.
class VoiceSocket {
public:
    virtual ~VoiceSocket() = default;
    /// Bytes handed to send() whose sending has not completed yet.
    [[nodiscard]] virtual std::int64_t queued() const = 0;
    /// One text message.
    virtual void send(std::string text) = 0;
    /// One binary message.
    virtual void send(Bytes data) = 0;
    virtual void close() = 0;
};

/// The voice socket on the platform's WebSocket task. It starts connecting when made; its connection keeps
/// it alive until it finishes, so a socket nobody closes lives as long as the connection.
class URLSessionVoiceSocket final : public VoiceSocket,
                                    public std::enable_shared_from_this<URLSessionVoiceSocket> {
public:
    static constexpr std::size_t maximumMessageSize = 4 * 1024 * 1024;
    static constexpr double pingSeconds = 20;
    static constexpr std::uint16_t closeCode = 1000;
    static constexpr const char* closeReason = "done";

    /// `request` carries the URL and headers; its size limit is set here.
    static std::shared_ptr<URLSessionVoiceSocket> make(platform::WebSocketConnector& connector,
                                                       platform::WebSocketRequest request,
                                                       VoiceSocketEvents events);

    std::int64_t queued() const override;
    void send(std::string text) override;
    void send(Bytes data) override;
    void close() override;

    /// Use make().
    explicit URLSessionVoiceSocket(VoiceSocketEvents events) : events_(std::move(events)) {}

private:
    void sendMessage(platform::WebSocketMessage message);
    void opened();
    void received(platform::WebSocketMessage message);
    /// The single way out.
    void finish(std::optional<VoiceRefusal> refusal);
    std::optional<VoiceRefusal> refusal();
    static rt::Task<void> pinger(std::weak_ptr<URLSessionVoiceSocket> socket);

    const VoiceSocketEvents events_;
    mutable std::mutex lock_;
    std::shared_ptr<platform::WebSocketTask> task_;
    std::int64_t pending_ = 0;
    bool opened_ = false;
    bool done_ = false;
    rt::TaskHandle<void> pinger_;
};

} // namespace tandro
