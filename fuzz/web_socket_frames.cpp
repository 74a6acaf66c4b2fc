// What the server sends after the upgrade, as the client reads it: frames of any shape (fragments, control
// frames between them, masks, bad lengths, bad UTF-8, close frames) under a small message limit. However
// the bytes are cut into reads, the messages and the ending are the same; no message is above the limit
// and every text is valid UTF-8.
#include "fuzz/support/input.hpp"
#include "fuzz/support/target.hpp"
#include "platform/websocket/beast_receive.hpp"

#include <boost/asio/io_context.hpp>
#include <boost/beast/_experimental/test/stream.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/detail/utf8_checker.hpp>

#include <vector>

using namespace tandro;
using namespace tandro::platform;
namespace beast = boost::beast;
namespace websocket = beast::websocket;

namespace {

constexpr std::size_t kLimit = 256;

std::vector<beast_receive::Received> readAll(std::string_view bytes, std::size_t readSize) {
    boost::asio::io_context io;
    websocket::stream<beast::test::stream> client(io);
    websocket::stream<beast::test::stream> server(io);
    client.next_layer().connect(server.next_layer());
    client.async_handshake("localhost", "/", [](beast::error_code) {});
    server.async_accept([](beast::error_code) {});
    io.run();
    io.restart();
    if (!client.is_open()) {
        return {};
    }
    client.read_message_max(kLimit);
    client.next_layer().read_size(readSize);
    server.next_layer().write_some(boost::asio::buffer(bytes.data(), bytes.size()));
    server.next_layer().close();
    std::vector<beast_receive::Received> out;
    beast::flat_buffer buffer;
    while (true) {
        beast::error_code ec;
        client.read(buffer, ec);
        out.push_back(beast_receive::take(client, buffer, ec));
        if (!std::holds_alternative<WebSocketMessage>(out.back())) {
            return out;
        }
    }
}

} // namespace

TANDRO_FUZZ_TARGET(web_socket_frames) {
    fuzz::Input in(input);
    const auto cut = in.take<std::uint8_t>();
    const std::string_view bytes = in.rest();
    const auto whole = readAll(bytes, std::size_t(-1));
    if (whole.empty()) {
        return;
    }
    fuzz::require(readAll(bytes, 1 + cut % 13) == whole, "any cut of the frames gives the same messages");
    for (const auto& received : whole) {
        if (const auto* message = std::get_if<WebSocketMessage>(&received)) {
            fuzz::require(message->data.size() <= kLimit, "no message above the limit");
            if (message->kind == WebSocketMessage::Kind::text) {
                fuzz::require(websocket::detail::check_utf8(message->data.data(), message->data.size()),
                              "texts are UTF-8");
            }
        }
    }
}
