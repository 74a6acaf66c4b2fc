// links: tandro_platform tandro_test_support tandro_base
// The WebSocket layer on loopback beside a bare Boost.Beast client doing the same: 100,000 binary messages
// of 3,200 bytes (one voice uplink block each) one way, and the round trip of a small text message.
#include "bench/support/ratios.hpp"
#include "platform/websocket/web_socket_task.hpp"
#include "tests/support/web_socket_server.hpp"

#include <benchmark/benchmark.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace {

using namespace tandro;
namespace beast = boost::beast;
namespace asio = boost::asio;

constexpr std::size_t kMessages = 100'000;
// One pass moves 100,000 × 3,200 = 320,000,000 payload bytes.
constexpr std::size_t kBlock = 3'200;
constexpr int kRoundTrips = 1'000;

// Hands events from the task's callbacks to the benchmark thread, which sleeps until the state it
// needs is reached. The callbacks keep a bare pointer to the inbox, so it has to outlive their
// last call.
struct Inbox {
    std::mutex mutex;
    std::condition_variable cv;
    std::size_t messages = 0;
    bool open = false;

    platform::WebSocketTask::Events events() {
        return {.opened = [this](const std::string&) { bump(true); },
                .received = [this](platform::WebSocketMessage) { bump(false); }};
    }
    // Opening sets a flag that stays set; anything else adds one to the count. Notifying under the
    // lock keeps a woken waiter from returning, and perhaps destroying the inbox, while notify_all
    // still runs.
    void bump(bool opened) {
        std::lock_guard lock(mutex);
        open = open || opened;
        messages += opened ? 0 : 1;
        cv.notify_all();
    }
    void waitOpen() {
        std::unique_lock lock(mutex);
        cv.wait(lock, [&] { return open; });
    }
    // The count is never reset, so `n` is a total since construction. A message that came before
    // the call counts too, and the wait then returns at once.
    void waitMessages(std::size_t n) {
        std::unique_lock lock(mutex);
        cv.wait(lock, [&] { return messages >= n; });
    }
};

// The bare client: Beast's own TCP stream, connected and upgraded synchronously.
std::unique_ptr<beast::websocket::stream<beast::tcp_stream>> bareClient(asio::io_context& io,
                                                                        const test::WebSocketServer& server) {
    auto ws = std::make_unique<beast::websocket::stream<beast::tcp_stream>>(io);
    asio::ip::tcp::resolver resolver(io);
    beast::get_lowest_layer(*ws).connect(resolver.resolve("127.0.0.1", std::to_string(server.port())));
    // Without this, Nagle's algorithm could hold a small message back until earlier data is
    // acknowledged, which would distort the round trip.
    beast::get_lowest_layer(*ws).socket().set_option(asio::ip::tcp::no_delay(true));
    ws->handshake("127.0.0.1:" + std::to_string(server.port()), "/");
    return ws;
}

void oneWayLayer(benchmark::State& state) {
    auto connector = platform::makeBeastWebSocketConnector();
    for (auto _ : state) {
        // A new server for each pass starts the message count at zero. Its start, the connection
        // and the handshake are therefore timed, here and in the bare client's loop alike.
        test::WebSocketServer server({.keepPayloads = false});
        Inbox inbox;
        auto task = connector->makeTask({.url = server.url()}, inbox.events());
        task->resume();
        inbox.waitOpen();
        const std::string block(kBlock, '\x5a');
        // Sends 99,999 blocks; the last goes out separately below because it alone carries a
        // completion handler.
        for (std::size_t i = 0; i + 1 < kMessages; ++i) {
            task->send(platform::WebSocketMessage::binary(block), {});
        }
        // The last write's completion first, as the bare client's last write returns first.
        task->send(platform::WebSocketMessage::binary(block), [&](bool) { inbox.bump(false); });
        // The completion is counted as a message, so one is enough. It tells only of the sending
        // side; the wait on the server below covers arrival.
        inbox.waitMessages(1);
        server.waitFor(
            0, [](const test::WebSocketRecord& r) { return r.messages >= kMessages; },
            std::chrono::minutes(5));
        task->cancel(1000, "done");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kMessages * kBlock));
}

void oneWayBareBeast(benchmark::State& state) {
    for (auto _ : state) {
        test::WebSocketServer server({.keepPayloads = false});
        asio::io_context io;
        auto ws = bareClient(io, server);
        ws->binary(true);
        const std::string block(kBlock, '\x5a');
        for (std::size_t i = 0; i < kMessages; ++i) {
            ws->write(asio::buffer(block));
        }
        server.waitFor(
            0, [](const test::WebSocketRecord& r) { return r.messages >= kMessages; },
            std::chrono::minutes(5));
        ws->close(beast::websocket::close_code::normal);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kMessages * kBlock));
}

// Each echo sends the next message from the task's own callback, as the voice engine answers on the I/O
// thread; the bare client does the same on its one thread.
void roundTripLayer(benchmark::State& state) {
    auto connector = platform::makeBeastWebSocketConnector();
    test::WebSocketServer server({.keepPayloads = false});
    server.setDefault({.echo = true});
    Inbox inbox;
    std::shared_ptr<platform::WebSocketTask> task;
    std::atomic<int> left = 0;
    const std::string ping = R"({"type":"ping"})";
    auto events = inbox.events();
    // Replaces the inbox's own handler so that the inbox counts finished rounds, not single
    // echoes. With `left` at 1,000, the first 999 echoes each send another ping and the last
    // brings it to 0 and wakes the benchmark thread.
    events.received = [&](platform::WebSocketMessage) {
        if (--left > 0) {
            task->send(platform::WebSocketMessage::text(ping), {});
        } else {
            inbox.bump(false);
        }
    };
    task = connector->makeTask({.url = server.url()}, events);
    task->resume();
    inbox.waitOpen();
    std::size_t rounds = 0;
    for (auto _ : state) {
        // Set before the first ping, since its echo may be handled on another thread before send
        // returns.
        left = kRoundTrips;
        task->send(platform::WebSocketMessage::text(ping), {});
        // The total grows by one per pass: the first waits for 1, the second for 2.
        inbox.waitMessages(++rounds);
    }
    state.SetItemsProcessed(state.iterations() * kRoundTrips);
    task->cancel(1000, "done");
}

void roundTripBareBeast(benchmark::State& state) {
    test::WebSocketServer server({.keepPayloads = false});
    server.setDefault({.echo = true});
    asio::io_context io;
    auto ws = bareClient(io, server);
    ws->text(true);
    beast::flat_buffer buffer;
    for (auto _ : state) {
        for (int i = 0; i < kRoundTrips; ++i) {
            ws->write(asio::buffer(std::string_view(R"({"type":"ping"})")));
            ws->read(buffer);
            // A read appends to the buffer, so without this it would grow with every echo.
            buffer.consume(buffer.size());
        }
    }
    state.SetItemsProcessed(state.iterations() * kRoundTrips);
    ws->close(beast::websocket::close_code::normal);
}

} // namespace

// Real time, because much of the work runs off the benchmark thread, whose CPU time would miss it.
BENCHMARK(oneWayLayer)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(oneWayBareBeast)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(roundTripLayer)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(roundTripBareBeast)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

int main(int argc, char** argv) {
    // The pairs use bare function names, since the full names also carry the iteration and
    // real-time suffixes.
    return tandro::bench::runWithRatios(
        argc, argv, {{"oneWayLayer", "oneWayBareBeast"}, {"roundTripLayer", "roundTripBareBeast"}});
}
