#pragma once

// How one read of a Beast WebSocket stream turns into what the task reports. Shared by the connection and the
// fuzz target over received frames.

#include "platform/websocket/web_socket_task.hpp"

#include <boost/asio/ssl/error.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/websocket/error.hpp>
#include <boost/beast/websocket/rfc6455.hpp>

#include <variant>

namespace tandro::platform::beast_receive {

/// The peer's close frame.
struct PeerClosed {
    std::uint16_t code = 0;
    std::string reason;
    bool operator==(const PeerClosed&) const = default;
};

using Received = std::variant<WebSocketMessage, PeerClosed, WebSocketError>;

inline WebSocketError errorOf(const boost::system::error_code& ec) {
    namespace websocket = boost::beast::websocket;
    using Code = WebSocketError::Code;
    if (ec == websocket::error::message_too_big || ec == boost::beast::http::error::body_limit) {
        return {Code::messageTooBig, ec.message()};
    }
    if (ec.category() == boost::asio::error::get_ssl_category() ||
        ec == boost::asio::ssl::error::stream_truncated) {
        return {Code::tls, ec.message()};
    }
    if (ec == websocket::condition::protocol_violation || ec == websocket::condition::handshake_failed) {
        return {Code::protocol, ec.message()};
    }
    return {Code::connectionLost, ec.message()};
}

/// The outcome of a finished read on `ws` into `buffer` (emptied when a message is taken).
template <class Stream>
Received take(Stream& ws, boost::beast::flat_buffer& buffer, const boost::system::error_code& ec) {
    if (ec == boost::beast::websocket::error::closed) {
        const auto& why = ws.reason();
        return PeerClosed{static_cast<std::uint16_t>(why.code),
                          std::string(why.reason.data(), why.reason.size())};
    }
    if (ec) {
        return errorOf(ec);
    }
    WebSocketMessage message{ws.got_text() ? WebSocketMessage::Kind::text : WebSocketMessage::Kind::binary,
                             boost::beast::buffers_to_string(buffer.data())};
    buffer.consume(buffer.size());
    return message;
}

} // namespace tandro::platform::beast_receive
