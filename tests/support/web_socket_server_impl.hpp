/*
 * Accepts connections on one thread and serves each on a thread of its own, where an `io_context`
 * runs the reads, writes and scripted steps, so that their state needs no lock. Other threads
 * reach a running connection by posting jobs to that `io_context`. Scripts, records and the lists
 * of connections and threads are shared under one mutex, and `changed` wakes the waiters when a
 * record changes. `stop()` ends the accepting first and the connections after it.
 */
#pragma once

// The server's inside, shared by web_socket_server.cpp and web_socket_server_tls.cpp, which compile the
// connection over TCP and over TLS apart.

#include "tests/support/web_socket_server.hpp"

#include "tests/support/loopback_listener.hpp"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace tandro::test {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using asio::ip::tcp;

struct WebSocketServer::Impl : std::enable_shared_from_this<Impl> {
    struct Connection {
        asio::io_context io{1};
        // The number that `stop()` shuts down from its own thread, and only while `open` is true.
        // The stream made in serving owns the descriptor.
        int fd = -1;
        // Guarded by the server's mutex, unlike the steps.
        bool open = true;
        std::size_t index = 0;
        // Steps still to run, and whether one is running (both on the connection's own thread).
        std::deque<WebSocketStep> steps;
        bool stepping = false;
        // Set by `run()` for as long as its stream lives, null before and after. They are called
        // only from jobs on the connection's `io_context`.
        std::function<void()> cut;
        std::function<void()> kick;
    };

    Options options;
    asio::io_context acceptIo;
    tcp::acceptor acceptor{acceptIo};
    asio::ssl::context tls{asio::ssl::context::tls_server};
    std::thread acceptThread;
    std::atomic<bool> stopping{false};

    // Guards the members below it, and `open` in each connection.
    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    std::deque<WebSocketScript> queue;
    WebSocketScript fallback;
    std::vector<WebSocketRecord> records;
    // Runs parallel to `records`: the same index names the same connection in both, and neither
    // shrinks.
    std::vector<std::shared_ptr<Connection>> live;
    std::vector<std::thread> threads;
    std::vector<std::string> serverNames;

    // Changes one record under the lock and wakes the waiters after letting go of it. `change`
    // must not take the mutex itself.
    template <class F> void update(std::size_t index, F change) {
        {
            std::lock_guard lock(mutex);
            change(records[index]);
        }
        changed.notify_all();
    }

    void acceptLoop() {
        acceptUntilStopped(acceptor, stopping, [this](tcp::socket socket) {
            auto connection = std::make_shared<Connection>();
            connection->fd = socket.native_handle();
            WebSocketScript script;
            {
                std::lock_guard lock(mutex);
                // The index is the size before the record is added, so the third connection gets
                // 2. The record and the `live` entry are added under one lock to keep the two
                // lists in step.
                connection->index = records.size();
                records.emplace_back();
                live.push_back(connection);
                if (!queue.empty()) {
                    script = std::move(queue.front());
                    queue.pop_front();
                } else {
                    script = fallback;
                }
                // The thread starts with the lock held, so it cannot touch the records before this
                // block is done. `release()` hands the descriptor over, and the accepted socket no
                // longer closes it.
                threads.emplace_back(
                    [self = shared_from_this(), connection, script = std::move(script),
                     fd = socket.release()]() mutable { self->serve(*connection, std::move(script), fd); });
            }
            changed.notify_all();
        });
    }

    void ended(Connection& connection) {
        {
            std::lock_guard lock(mutex);
            connection.open = false;
            records[connection.index].ended = true;
        }
        changed.notify_all();
    }

    // Blocks until the peer goes or the server stops.
    void holdUntilPeerLeaves(int fd) {
        char probe[256];
        while (!stopping) {
            // What arrives is thrown away. Zero means that the peer closed or that `stop()` shut
            // the descriptor down, and a negative result is an error; both end the wait.
            auto n = ::recv(fd, probe, sizeof probe, 0);
            if (n <= 0) {
                return;
            }
        }
    }

    void serve(Connection& connection, WebSocketScript script, int fd) {
        // A silent script takes the plain path even with TLS on, since a handshake would already
        // be an answer.
        if (options.tls && !script.silent) {
            return serveSecure(connection, script, fd);
        }
        tcp::socket socket(connection.io, tcp::v4(), fd);
        if (script.silent) {
            holdUntilPeerLeaves(fd);
        } else {
            run(connection, script, socket);
        }
        over(connection, fd);
    }

    // Marks the connection closed while the descriptor is still ours (the caller's stream owns it).
    void over(Connection& connection, int fd) {
        {
            std::lock_guard lock(mutex);
            connection.open = false;
        }
        ::shutdown(fd, SHUT_RDWR);
        ended(connection);
    }

    // In web_socket_server_tls.cpp, which alone compiles the TLS stream.
    void useTls();
    void serveSecure(Connection& connection, WebSocketScript& script, int fd);

    template <class Stream> void run(Connection& connection, WebSocketScript& script, Stream& stream) {
        beast::flat_buffer buffer;
        http::request<http::string_body> request;
        boost::system::error_code ec;
        // On an error the record keeps `opened` false, and the caller still marks it ended.
        http::read(stream, buffer, request, ec);
        if (ec) {
            return;
        }
        update(connection.index, [&](WebSocketRecord& r) {
            r.target = std::string(request.target());
            // For "/chat?x=1" the mark is 5, which gives the path "/chat" and the query "x=1".
            // Without a "?" the mark is `npos`, and `substr(0, npos)` takes the whole target as
            // the path.
            const auto mark = r.target.find('?');
            r.path = r.target.substr(0, mark);
            r.query = mark == std::string::npos ? std::string() : r.target.substr(mark + 1);
            for (const auto& field : request) {
                r.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
            }
        });
        if (script.refuse) {
            http::response<http::string_body> answer{static_cast<http::status>(*script.refuse),
                                                     request.version()};
            answer.body() = script.refuseBody;
            answer.set(http::field::content_type, "text/plain");
            answer.keep_alive(false);
            // Sets the length header from the body, so it has to come after the body is in place.
            answer.prepare_payload();
            http::write(stream, answer, ec);
            return;
        }
        websocket::stream<Stream&> ws(stream);
        // Messages of up to 64 MiB are read; a larger one fails the read and ends the connection.
        ws.read_message_max(64 * 1024 * 1024);
        // Sends each message as a single frame, whatever its size.
        ws.auto_fragment(false);
        ws.accept(request, ec);
        if (ec) {
            return;
        }
        update(connection.index, [](WebSocketRecord& r) { r.opened = true; });
        // Beast answers pings itself while a read is under way; this only counts them.
        ws.control_callback([this, &connection](websocket::frame_type kind, beast::string_view) {
            if (kind == websocket::frame_type::ping) {
                update(connection.index, [](WebSocketRecord& r) { ++r.pings; });
            }
        });
        // The handlers below capture these locals by reference. That holds because they run inside
        // `io.run()`, further down in this same call.
        bool done = false;
        std::deque<std::pair<bool, std::string>> echoes;
        bool writing = false;
        auto& io = connection.io;
        std::function<void()> next;
        // Writes (steps and echoes) one at a time.
        auto write = [&](bool text, std::string data, std::function<void()> then) {
            writing = true;
            // The handler shares the payload, which keeps the bytes alive until the asynchronous
            // write is over.
            auto payload = std::make_shared<std::string>(std::move(data));
            ws.text(text);
            ws.async_write(asio::buffer(*payload),
                           [&, payload, then](boost::system::error_code e, std::size_t) {
                               // Cleared before `then()`, because `next()` returns at once while a
                               // write is marked as running.
                               writing = false;
                               if (e) {
                                   done = true;
                                   return;
                               }
                               then();
                           });
        };
        // Sends one echo, and its completion starts the following one. The `next()` after that
        // returns early while a write runs, and goes on to the steps once the echoes are out.
        std::function<void()> flushEchoes = [&] {
            if (writing || echoes.empty() || done) {
                return;
            }
            auto [text, data] = std::move(echoes.front());
            echoes.pop_front();
            write(text, std::move(data), [&] {
                flushEchoes();
                next();
            });
        };
        auto received = [&]() -> std::size_t {
            std::lock_guard lock(mutex);
            return records[connection.index].messages;
        };
        // Starts the next piece of work if nothing is being written. It may be called at any
        // moment on the connection's thread: after a write, a message or an added step. Waiting
        // echoes go before steps.
        next = [&] {
            if (done || writing) {
                return;
            }
            if (!echoes.empty()) {
                return flushEchoes();
            }
            if (connection.steps.empty()) {
                return;
            }
            WebSocketStep& step = connection.steps.front();
            switch (step.kind) {
            case WebSocketStep::Kind::text:
            case WebSocketStep::Kind::binary: {
                // Taken out of the queue before the write begins, since `step` refers to the front
                // element and the completion looks at the front again.
                WebSocketStep taken = std::move(step);
                connection.steps.pop_front();
                write(taken.kind == WebSocketStep::Kind::text, std::move(taken.data), [&] { next(); });
                return;
            }
            case WebSocketStep::Kind::close: {
                WebSocketStep taken = std::move(step);
                connection.steps.pop_front();
                // Holds back other writes while the close is under way. The handler only clears
                // the flag and does not itself start a further step.
                writing = true;
                auto reason = std::make_shared<std::string>(std::move(taken.data));
                ws.async_close(
                    websocket::close_reason(static_cast<websocket::close_code>(taken.code), *reason),
                    [&, reason](boost::system::error_code) { writing = false; });
                return;
            }
            case WebSocketStep::Kind::cut:
                // Drops the remaining steps and closes the TCP socket with no close frame. The
                // pending read then fails, which leaves `io.run()` without work.
                connection.steps.clear();
                done = true;
                beast::get_lowest_layer(ws).shutdown(tcp::socket::shutdown_both, ec);
                beast::get_lowest_layer(ws).close(ec);
                return;
            case WebSocketStep::Kind::waitForMessages:
                // If too few messages are in, the step stays at the front and is tried again after
                // each message. With a count of 2, the first message leaves it waiting and the
                // second lets it go. Messages that came before the step was reached count too.
                if (received() >= step.count) {
                    connection.steps.pop_front();
                    next();
                }
                return;
            }
        };
        connection.kick = [&] { next(); };
        // Queued before `io.run()`, so steps from `perform()`, which are added by jobs of that
        // `io_context`, come after the script's own.
        for (auto& step : script.steps) {
            connection.steps.push_back(std::move(step));
        }
        connection.cut = [&] {
            done = true;
            boost::system::error_code ignored;
            beast::get_lowest_layer(ws).shutdown(tcp::socket::shutdown_both, ignored);
            beast::get_lowest_layer(ws).close(ignored);
        };
        beast::flat_buffer incoming;
        asio::steady_timer pause(io);
        // Keeps one read outstanding; the handler starts the next one. Steps and echoes are
        // written in between on the same thread.
        std::function<void()> read = [&] {
            ws.async_read(incoming, [&](boost::system::error_code e, std::size_t) {
                if (e) {
                    if (e == websocket::error::closed) {
                        update(connection.index, [&](WebSocketRecord& r) {
                            r.closeCode = static_cast<std::uint16_t>(ws.reason().code);
                            r.closeReason = std::string(ws.reason().reason.data(), ws.reason().reason.size());
                        });
                    }
                    done = true;
                    return;
                }
                const bool text = ws.got_text();
                std::string data = beast::buffers_to_string(incoming.data());
                // The buffer must be emptied, as the next read appends to it.
                incoming.consume(incoming.size());
                // Counted before `next()` below, so a step waiting for messages sees this one.
                update(connection.index, [&](WebSocketRecord& r) {
                    ++r.messages;
                    r.bytes += data.size();
                    if (options.keepPayloads) {
                        (text ? r.texts : r.binaries).push_back(data);
                    }
                });
                if (script.echo) {
                    // The payload is moved only here, after the record has taken its size and
                    // copy.
                    echoes.emplace_back(text, std::move(data));
                }
                next();
                if (script.readPause.count() == 0) {
                    return read();
                }
                // Only reading waits: `next()` has already run, and writes go on during the pause.
                // With a pause of 50 ms the first message is read at once and the second read
                // starts 50 ms after it.
                pause.expires_after(script.readPause);
                pause.async_wait([&](boost::system::error_code) { read(); });
            });
        };
        read();
        asio::post(io, [&] { next(); });
        // If `stop()` has already been called, none of the queued work is run. Otherwise this
        // blocks until no read, write, timer or posted job is left.
        if (!stopping) {
            io.run();
        }
        // Both closures refer to locals of this call and must not outlive it. Jobs from
        // `perform()` and `stop()` check for null before they call them.
        connection.kick = nullptr;
        connection.cut = nullptr;
    }

    // An index with no connection is ignored. The step is added on the connection's own thread, so
    // `steps` needs no lock.
    void perform(std::size_t index, WebSocketStep step) {
        std::shared_ptr<Connection> connection;
        {
            std::lock_guard lock(mutex);
            if (index >= live.size()) {
                return;
            }
            connection = live[index];
        }
        // Held weakly: a job left in the queue of a connection that is over would otherwise keep it alive.
        asio::post(connection->io, [weak = std::weak_ptr(connection), step = std::move(step)]() mutable {
            if (auto connection = weak.lock()) {
                connection->steps.push_back(std::move(step));
                if (connection->kick) {
                    connection->kick();
                }
            }
        });
    }

    void stop() {
        // The first call does the work; a later one, such as the destructor's after an explicit
        // stop, returns here.
        if (stopping.exchange(true)) {
            return;
        }
        ::shutdown(acceptor.native_handle(), SHUT_RDWR);
        if (acceptThread.joinable()) {
            // Joined before the lists are read, so that no connection or thread is added to them
            // afterwards.
            acceptThread.join();
        }
        std::vector<std::thread> joined;
        {
            std::lock_guard lock(mutex);
            for (auto& connection : live) {
                // `cut` touches the stream and so has to run on the connection's thread. The
                // direct shutdown below is for a thread that blocks in a plain read outside
                // `io.run()`, where a posted job would not be reached.
                asio::post(connection->io, [weak = std::weak_ptr(connection)] {
                    if (auto connection = weak.lock(); connection && connection->cut) {
                        connection->cut();
                    }
                });
                if (connection->open) {
                    ::shutdown(connection->fd, SHUT_RDWR);
                }
            }
            // Moved out so that the joins happen without the mutex: a connection's thread needs it
            // to mark its record ended, and joining under the lock would deadlock.
            joined = std::move(threads);
        }
        for (auto& thread : joined) {
            thread.join();
        }
        boost::system::error_code ec;
        acceptor.close(ec);
    }
};

} // namespace tandro::test
