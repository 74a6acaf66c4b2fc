/*
 * Serves scripted HTTP/1.1 replies over blocking sockets, with one thread accepting and one
 * further thread for each connection. A connection thread reads a request, records it, picks the
 * reply (queue first, then handler, then a 404) and writes it, looping while the connection stays
 * usable. Scripts, records and counters sit behind one mutex, and one condition variable announces
 * both new requests and client departures to waiting tests. Stopping sets a flag that the pauses,
 * gate waits and holds poll, then shuts the sockets down to wake blocked calls before joining the
 * threads.
 */
#include "tests/support/loopback_server.hpp"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>

#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <thread>

namespace tandro::test {

namespace asio = boost::asio;
namespace http = boost::beast::http;
using asio::ip::tcp;

namespace {

// The size test must come first: std::equal gets no end for `b` and would read past a shorter one.
// The casts matter because std::tolower is undefined for negative char values.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

bool hasHeader(const HeaderList& headers, std::string_view name) {
    return std::any_of(headers.begin(), headers.end(),
                       [&](const auto& h) { return equalsIgnoringCase(h.first, name); });
}

} // namespace

// With duplicate names the earliest in arrival order wins; the value is returned as a copy.
std::optional<std::string> RecordedRequest::header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        if (equalsIgnoringCase(key, name)) {
            return value;
        }
    }
    return std::nullopt;
}

void Gate::open() {
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex so that a waiter between its check and its sleep cannot miss the
        // change. Nothing resets it, so later waits on this gate return at once.
        open_ = true;
    }
    cv_.notify_all();
}

// Wakes every 10 ms to ask `stopping`, since stopping the server does not notify the gate. An open
// gate wins over a stop because `open_` is tested first. `stopping` runs with the gate's mutex
// held, so it must not call back into the same gate.
bool Gate::wait(const std::function<bool()>& stopping) {
    std::unique_lock lock(mutex_);
    while (!open_) {
        if (stopping()) {
            return false;
        }
        cv_.wait_for(lock, std::chrono::milliseconds(10));
    }
    return true;
}

Reply Reply::json(int status, std::string body, HeaderList headers) {
    Reply reply;
    reply.status = status;
    reply.headers = std::move(headers);
    reply.headers.emplace_back("Content-Type", "application/json");
    reply.body = std::move(body);
    return reply;
}

Reply Reply::text(int status, std::string body, std::string contentType) {
    Reply reply;
    reply.status = status;
    reply.headers.emplace_back("Content-Type", std::move(contentType));
    reply.body = std::move(body);
    return reply;
}

Reply Reply::events(std::vector<Chunk> chunks, bool cut) {
    Reply reply;
    reply.headers.emplace_back("Content-Type", "text/event-stream");
    reply.headers.emplace_back("Cache-Control", "no-cache");
    // Setting `chunks`, even to an empty vector, is what makes write() use chunked encoding and
    // ignore `body`.
    reply.chunks = std::move(chunks);
    reply.cut = cut;
    return reply;
}

Reply Reply::silent() {
    Reply reply;
    // The status and headers stay at their defaults unused, as serve() tests this flag before it
    // would write anything.
    reply.neverAnswer = true;
    return reply;
}

Reply Reply::dropped() {
    Reply reply;
    reply.drop = true;
    return reply;
}

// State shared by the accept thread, the connection threads and the test's thread. The atomics are
// read without a lock; `mutex` guards the queue, handler, records, thread and socket lists and
// both counters. `io` is never run, as all socket calls block, but it must be declared before
// `acceptor`, which is built from it.
struct LoopbackServer::Impl {
    asio::io_context io;
    tcp::acceptor acceptor{io};
    std::thread acceptThread;
    std::atomic<bool> stopping{false};
    std::atomic<std::chrono::milliseconds::rep> readPause{0};
    std::atomic<int> pausedReads{0};

    mutable std::mutex mutex;
    // Signals a change in either `recorded` or `closures`, so waiters need a predicate and
    // notifiers must wake all of them.
    mutable std::condition_variable requestArrived;
    std::deque<Reply> queue;
    Handler handler;
    std::vector<RecordedRequest> recorded;
    // Finished threads stay here too, until stop() joins them.
    std::vector<std::thread> connections;
    // Open connections, so that stop() can cut them; a closed one is marked under the mutex so that its
    // descriptor number, which the system may reuse at once, is never touched again.
    struct Connection {
        int fd = -1;
        bool open = true;
    };
    std::vector<std::shared_ptr<Connection>> sockets;
    std::size_t accepted = 0;
    std::size_t closures = 0;

    void acceptLoop() {
        while (!stopping) {
            tcp::socket socket(io);
            boost::system::error_code ec;
            acceptor.accept(socket, ec);
            // Tested again because stop() may have begun while accept was blocking; such a
            // connection is dropped unserved and uncounted.
            if (ec || stopping) {
                break;
            }
            socket.set_option(tcp::no_delay(true), ec);
            std::lock_guard lock(mutex);
            ++accepted;
            auto connection = std::make_shared<Connection>();
            // Must be taken before the socket is moved into the thread below, which leaves this
            // one without a descriptor.
            connection->fd = socket.native_handle();
            sockets.push_back(connection);
            // The thread's lambda shares ownership of the Connection, so the reference given to
            // serve() stays valid while it runs. The mutex is still held, so the socket and its
            // thread are registered together.
            connections.emplace_back(
                [this, connection, s = std::move(socket)]() mutable { serve(std::move(s), *connection); });
        }
    }

    // Sleeps in slices of at most 5 ms so that a stop is noticed soon: 12 ms becomes roughly 5, 5
    // and 2. Returns false when the server is stopping, which callers take as a reason to give up.
    bool pause(std::chrono::milliseconds duration) const {
        auto until = std::chrono::steady_clock::now() + duration;
        while (std::chrono::steady_clock::now() < until) {
            if (stopping) {
                return false;
            }
            std::this_thread::sleep_for(std::min<std::chrono::milliseconds>(
                std::chrono::milliseconds(5), std::chrono::duration_cast<std::chrono::milliseconds>(
                                                  until - std::chrono::steady_clock::now())));
        }
        return !stopping;
    }

    Reply next(const RecordedRequest& request) {
        std::unique_lock lock(mutex);
        if (!queue.empty()) {
            Reply reply = std::move(queue.front());
            queue.pop_front();
            return reply;
        }
        // The handler is copied and then called without the lock, so it may itself use enqueue()
        // or requests() without deadlock. Handlers can therefore run on several connection threads
        // at once.
        Handler h = handler;
        lock.unlock();
        if (h) {
            return h(request);
        }
        return Reply::text(404, "no scripted reply");
    }

    // Marking and closing happen under one lock, so stop() sees either an open descriptor it may
    // shut down or a closed one it skips. Errors are ignored, as the peer may already be gone.
    void cutConnection(tcp::socket& socket, Connection& connection) {
        std::lock_guard lock(mutex);
        connection.open = false;
        boost::system::error_code ec;
        socket.shutdown(tcp::socket::shutdown_both, ec);
        socket.close(ec);
    }

    void serve(tcp::socket socket, Connection& connection) {
        // Lives as long as the connection, because a read may take in bytes of the following
        // request, which the next round must find here.
        boost::beast::flat_buffer buffer;
        boost::system::error_code ec;
        while (!stopping) {
            // A parser handles a single message, so each request gets a new one. The raised limits
            // admit requests beyond Beast's defaults of 1 MiB for the body and 8 KiB for the
            // header.
            http::request_parser<http::string_body> parser;
            parser.body_limit(256 * 1024 * 1024);
            parser.header_limit(1024 * 1024);
            if (!readRequest(socket, buffer, parser)) {
                break;
            }
            auto& message = parser.get();
            RecordedRequest request;
            request.method = std::string(message.method_string());
            request.target = std::string(message.target());
            for (const auto& field : message) {
                request.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
            }
            request.body = message.body();
            bool keepAlive = message.keep_alive();
            {
                std::lock_guard lock(mutex);
                // Recorded before the reply is chosen, so a handler already finds the current
                // request in requests(), and a test can wait for a request that is never answered.
                recorded.push_back(request);
            }
            requestArrived.notify_all();

            Reply reply = next(request);
            if (reply.drop) {
                cutConnection(socket, connection);
                return;
            }
            if (reply.neverAnswer) {
                holdUntilPeerLeaves(socket);
                cutConnection(socket, connection);
                return;
            }
            // False covers deliberate endings as well as failed writes: a cut body or a stream
            // held until the client left also ends the connection here.
            if (!write(socket, reply)) {
                cutConnection(socket, connection);
                return;
            }
            if (reply.close || !keepAlive) {
                socket.shutdown(tcp::socket::shutdown_send, ec);
                cutConnection(socket, connection);
                return;
            }
        }
        cutConnection(socket, connection);
    }

    // Returns false on any read error, including the client's ordinary close between requests.
    // With a pause of 20 ms and 3 reads, the head is read at once, up to three body reads each
    // wait 20 ms, and the remainder is read at full speed. The settings are loaded once per call,
    // so a change during a request affects only later ones.
    bool readRequest(tcp::socket& socket, boost::beast::flat_buffer& buffer,
                     http::request_parser<http::string_body>& parser) {
        boost::system::error_code ec;
        const std::chrono::milliseconds slow(readPause.load());
        int slowReads = pausedReads.load();
        if (slow.count() == 0 || slowReads <= 0) {
            http::read(socket, buffer, parser, ec);
            return !ec;
        }
        http::read_header(socket, buffer, parser, ec);
        // Beast sizes a read by the buffer's spare capacity, so without this room the paused reads
        // would take much smaller pieces.
        buffer.reserve(64 * 1024);
        for (; !ec && !parser.is_done() && slowReads > 0; --slowReads) {
            if (!pause(slow)) {
                return false;
            }
            http::read_some(socket, buffer, parser, ec);
        }
        if (!ec && !parser.is_done()) {
            http::read(socket, buffer, parser, ec);
        }
        return !ec;
    }

    // Waits until the client closes its side (or the server stops).
    void holdUntilPeerLeaves(tcp::socket& socket) {
        while (!stopping) {
            char probe = 0;
            // Peeks without blocking or consuming: 0 means the client closed its side, EAGAIN that
            // it is still there and quiet. Unread bytes from the client give a positive result and
            // keep the hold going.
            auto n = ::recv(socket.native_handle(), &probe, 1, MSG_PEEK | MSG_DONTWAIT);
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) {
                {
                    std::lock_guard lock(mutex);
                    ++closures;
                }
                requestArrived.notify_all();
                return;
            }
            pause(std::chrono::milliseconds(5));
        }
    }

    // Returns true only when the reply went out complete and the connection can carry another
    // request. `chunks` takes precedence over `body`.
    bool write(tcp::socket& socket, const Reply& reply) {
        boost::system::error_code ec;
        std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " ";
        head += reply.reason.empty()
                    ? std::string(http::obsolete_reason(static_cast<http::status>(reply.status)))
                    : reply.reason;
        head += "\r\n";
        for (const auto& [key, value] : reply.headers) {
            head += key + ": " + value + "\r\n";
        }
        if (reply.chunks) {
            head += "Transfer-Encoding: chunked\r\n";
        } else if (!hasHeader(reply.headers, "Content-Length")) {
            // A cut reply promises more than it sends: a 10-byte body is announced as 36. The
            // added 16 keeps the promise too large even for an empty body.
            std::size_t announced = reply.cut ? reply.body.size() * 2 + 16 : reply.body.size();
            head += "Content-Length: " + std::to_string(announced) + "\r\n";
        }
        if (reply.close) {
            head += "Connection: close\r\n";
        }
        head += "\r\n";
        if (!reply.chunks) {
            head += reply.body;
            asio::write(socket, asio::buffer(head), ec);
            return !ec && !reply.cut;
        }
        asio::write(socket, asio::buffer(head), ec);
        if (ec) {
            return false;
        }
        for (const auto& chunk : *reply.chunks) {
            if (chunk.pauseBefore.count() > 0 && !pause(chunk.pauseBefore)) {
                return false;
            }
            if (chunk.gate && !chunk.gate->wait([this] { return stopping.load(); })) {
                return false;
            }
            // A chunk of size zero would end the body in chunked encoding, so empty data is never
            // written. Its pause and gate have already been honoured, which lets an empty chunk
            // serve as a pure delay.
            if (chunk.data.empty()) {
                continue;
            }
            char size[32];
            // Chunk sizes are hexadecimal: 26 bytes of data are announced as "1a".
            std::snprintf(size, sizeof size, "%zx\r\n", chunk.data.size());
            std::string framed = size + chunk.data + "\r\n";
            asio::write(socket, asio::buffer(framed), ec);
            if (ec) {
                return false;
            }
        }
        // Tested before `cut`, so a reply with both set is held until the client leaves.
        if (reply.holdOpen) {
            holdUntilPeerLeaves(socket);
            return false;
        }
        if (reply.cut) {
            return false;
        }
        asio::write(socket, asio::buffer(std::string_view("0\r\n\r\n")), ec);
        return !ec;
    }
};

// Port 0 lets the system choose, and the choice is read back once bound. The socket listens before
// the thread starts, so a client may connect as soon as the constructor returns.
LoopbackServer::LoopbackServer() : impl_(std::make_unique<Impl>()) {
    tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), 0);
    impl_->acceptor.open(endpoint.protocol());
    impl_->acceptor.set_option(tcp::acceptor::reuse_address(true));
    impl_->acceptor.bind(endpoint);
    impl_->acceptor.listen();
    port_ = impl_->acceptor.local_endpoint().port();
    impl_->acceptThread = std::thread([this] { impl_->acceptLoop(); });
}

LoopbackServer::~LoopbackServer() {
    stop();
}

// The exchange lets only the first call do the work; later ones, such as the destructor's after an
// explicit stop, return at once.
void LoopbackServer::stop() {
    if (!impl_ || impl_->stopping.exchange(true)) {
        return;
    }
    ::shutdown(impl_->acceptor.native_handle(), SHUT_RDWR);
    // Joined first, so that no connection can be added after the lists are walked below.
    if (impl_->acceptThread.joinable()) {
        impl_->acceptThread.join();
    }
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(impl_->mutex);
        for (const auto& connection : impl_->sockets) {
            if (connection->open) {
                ::shutdown(connection->fd, SHUT_RDWR);
            }
        }
        // Moved out so that the joins run without the mutex, which the connection threads still
        // need in order to record, pick replies and close. A handler that is still running delays
        // those joins.
        threads = std::move(impl_->connections);
    }
    for (auto& thread : threads) {
        thread.join();
    }
    boost::system::error_code ec;
    impl_->acceptor.close(ec);
}

std::string LoopbackServer::url() const {
    return "http://127.0.0.1:" + std::to_string(port_);
}

// Each queued reply serves one request, on whichever connection asks first.
void LoopbackServer::enqueue(Reply reply) {
    std::lock_guard lock(impl_->mutex);
    impl_->queue.push_back(std::move(reply));
}

void LoopbackServer::setHandler(Handler handler) {
    std::lock_guard lock(impl_->mutex);
    impl_->handler = std::move(handler);
}

void LoopbackServer::setReadPause(std::chrono::milliseconds pause, int reads) {
    impl_->readPause = pause.count();
    impl_->pausedReads = reads;
}

std::vector<RecordedRequest> LoopbackServer::requests() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->recorded;
}

std::size_t LoopbackServer::requestCount() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->recorded.size();
}

// Counts requests since the server started, not since this call, so it returns true at once if `n`
// are already recorded, and false if the limit passes first.
bool LoopbackServer::waitForRequests(std::size_t n, std::chrono::milliseconds limit) const {
    std::unique_lock lock(impl_->mutex);
    return impl_->requestArrived.wait_for(lock, limit, [&] { return impl_->recorded.size() >= n; });
}

std::size_t LoopbackServer::peerClosures() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->closures;
}

bool LoopbackServer::waitForPeerClosures(std::size_t n, std::chrono::milliseconds limit) const {
    std::unique_lock lock(impl_->mutex);
    return impl_->requestArrived.wait_for(lock, limit, [&] { return impl_->closures >= n; });
}

// Can be lower than the request count, as a kept-alive connection carries several requests.
std::size_t LoopbackServer::connectionCount() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->accepted;
}

} // namespace tandro::test
