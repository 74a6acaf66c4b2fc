#pragma once

#include "tests/support/loopback_server.hpp"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tandro::test {

/// One thing a scripted connection does after the open. Steps run in order; the server keeps reading (and
/// answering pings and the client's close) all along.
struct WebSocketStep {
    enum class Kind { text, binary, close, cut, waitForMessages };
    Kind kind = Kind::text;
    std::string data{};
    std::uint16_t code = 1000;
    /// waitForMessages: until this many messages (of both kinds) have come in since the open.
    std::size_t count = 0;

    static WebSocketStep text(std::string data) { return {Kind::text, std::move(data)}; }
    static WebSocketStep binary(std::string data) { return {Kind::binary, std::move(data)}; }
    /// A close frame with this code and reason; the server then waits for the client's.
    static WebSocketStep close(std::uint16_t code, std::string reason) {
        return {Kind::close, std::move(reason), code};
    }
    /// Cuts the TCP connection without a close frame.
    static WebSocketStep cut() { return {Kind::cut}; }
    static WebSocketStep waitForMessages(std::size_t n) { return {Kind::waitForMessages, {}, 1000, n}; }
};

/// What the server does with one connection.
struct WebSocketScript {
    /// Answer the upgrade with this status (and body) instead of 101.
    std::optional<int> refuse{};
    std::string refuseBody{};
    /// Accept the TCP connection and never answer anything (no TLS, no upgrade).
    bool silent = false;
    /// Send every received message straight back.
    bool echo = false;
    /// A slow reader: wait this long (real time) before reading each message after the first.
    std::chrono::milliseconds readPause{0};
    std::vector<WebSocketStep> steps{};
};

/// One connection as the server saw it.
struct WebSocketRecord {
    std::string target{};
    std::string path{};
    /// The raw query (without "?"), empty when none.
    std::string query{};
    HeaderList headers{};
    /// The Server Name Indication of a TLS connection.
    std::string serverName{};
    bool opened = false;
    std::vector<std::string> texts{};
    std::vector<std::string> binaries{};
    std::size_t messages = 0;
    std::size_t bytes = 0;
    std::size_t pings = 0;
    /// The client's close frame.
    std::optional<std::uint16_t> closeCode{};
    std::string closeReason{};
    /// The connection is over (either side).
    bool ended = false;

    [[nodiscard]] std::optional<std::string> header(std::string_view name) const;
};

/// A WebSocket server on 127.0.0.1 on an ephemeral port; each connection runs its script on its own thread.
/// It knows no protocol: it plays steps and records what comes in.
class WebSocketServer {
public:
    struct Options {
        /// wss with a self-signed certificate for "localhost", made afresh (no client trusts it).
        bool tls = false;
        /// Keep the payloads of received messages (counts and byte totals are always kept).
        bool keepPayloads = true;
    };

    WebSocketServer();
    explicit WebSocketServer(Options options);
    ~WebSocketServer();
    WebSocketServer(const WebSocketServer&) = delete;
    WebSocketServer& operator=(const WebSocketServer&) = delete;

    [[nodiscard]] std::uint16_t port() const { return port_; }
    /// "ws://127.0.0.1:<port>" ("wss://" with TLS).
    [[nodiscard]] std::string url() const;

    /// Scripts are taken in order, one per connection; without one the default runs (open, then read).
    void enqueue(WebSocketScript script);
    void setDefault(WebSocketScript script);
    /// Adds a step to a live connection (by order of arrival) after its script's steps.
    void perform(std::size_t connection, WebSocketStep step);

    [[nodiscard]] std::vector<WebSocketRecord> connections() const;
    /// With TLS: the server name of every client hello, in order ("" when the client sent none).
    [[nodiscard]] std::vector<std::string> serverNames() const;
    bool waitForServerNames(std::size_t n, std::chrono::milliseconds limit = std::chrono::seconds(10)) const;
    [[nodiscard]] WebSocketRecord connection(std::size_t index) const;
    /// Waits (real time, bounded) until the records satisfy `done`.
    bool waitUntil(const std::function<bool(const std::vector<WebSocketRecord>&)>& done,
                   std::chrono::milliseconds limit = std::chrono::seconds(10)) const;
    /// Waits until connection `index` exists and satisfies `done`.
    bool waitFor(std::size_t index, const std::function<bool(const WebSocketRecord&)>& done,
                 std::chrono::milliseconds limit = std::chrono::seconds(10)) const;

    void stop();

    struct Impl;

private:
    std::shared_ptr<Impl> impl_;
    std::uint16_t port_ = 0;
};

} // namespace tandro::test
