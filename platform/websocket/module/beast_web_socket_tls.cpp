#include "platform/websocket/module/beast_connection.hpp"

// The TLS connection compiles here, beside the TCP one in beast_web_socket.cpp.
namespace tandro::platform::beast_connection {

std::shared_ptr<TaskBase> makeSecure(std::shared_ptr<Engine> engine, WebSocketRequest request,
                                     WebSocketTask::Events events, WebSocketURL url) {
    return std::make_shared<Connection<asio::ssl::stream<tcp::socket>>>(std::move(engine), std::move(request),
                                                                        std::move(events), std::move(url));
}

} // namespace tandro::platform::beast_connection
