#pragma once

#include <boost/asio/ip/tcp.hpp>

#include <atomic>
#include <cstdint>
#include <functional>

namespace tandro::test {

/// Opens `acceptor` on 127.0.0.1 on an ephemeral port and returns the port.
inline std::uint16_t listenOnLoopback(boost::asio::ip::tcp::acceptor& acceptor) {
    using boost::asio::ip::tcp;
    tcp::endpoint endpoint(boost::asio::ip::make_address("127.0.0.1"), 0);
    acceptor.open(endpoint.protocol());
    acceptor.set_option(tcp::acceptor::reuse_address(true));
    acceptor.bind(endpoint);
    acceptor.listen();
    return acceptor.local_endpoint().port();
}

/// Accepts until `stopping` or a failed accept (a shut-down acceptor), handing each connection, with Nagle's
/// delay off, to `serve`.
inline void acceptUntilStopped(boost::asio::ip::tcp::acceptor& acceptor, const std::atomic<bool>& stopping,
                               const std::function<void(boost::asio::ip::tcp::socket)>& serve) {
    using boost::asio::ip::tcp;
    while (!stopping) {
        tcp::socket socket(acceptor.get_executor());
        boost::system::error_code ec;
        acceptor.accept(socket, ec);
        if (ec || stopping) {
            return;
        }
        socket.set_option(tcp::no_delay(true), ec);
        serve(std::move(socket));
    }
}

} // namespace tandro::test
