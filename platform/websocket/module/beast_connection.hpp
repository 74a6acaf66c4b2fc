#pragma once

// The connection under a Beast WebSocket task, over TCP or TLS, and the I/O thread its connector shares. Only
// for the crypto module's beast_web_socket.cpp and beast_web_socket_tls.cpp, which make one kind of
// connection each, so that the two compile apart. The runtime's clock and timers are the program's, through
// the host.

#include "platform/websocket/web_socket_task.hpp"

#include "platform/crypto/crypto_backend.hpp"
#include "platform/websocket/beast_receive.hpp"
#include "platform/websocket/client_frame.hpp"
#include "platform/websocket/web_socket_url.hpp"
#include "platform/websocket/whole_writes.hpp"

#include <boost/asio/connect.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <openssl/ssl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>
#include <vector>

namespace tandro::platform::beast_connection {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using asio::ip::tcp;
using Code = WebSocketError::Code;

// The I/O threads that run. A program that ends waits for them (a second at most) before the TLS library's
// own clean-up at exit, which they may still be using; each frees its thread's TLS state before it counts
// as ended.
class IOThreads {
public:
    // The wait is registered when the first thread starts, after the TLS library has, so it runs first.
    static IOThreads& get() {
        static IOThreads* const threads = [] {
            auto* made = new IOThreads; // never destroyed: threads may end during the exit
            std::atexit([] { get().waitForAll(std::chrono::seconds(1)); });
            return made;
        }();
        return *threads;
    }
    void started() {
        std::lock_guard lock(mutex_);
        ++live_;
    }
    // On the thread itself, as the last it does.
    void ended() {
        std::lock_guard lock(mutex_);
        --live_;
        changed_.notify_all();
    }
    static inline thread_local bool onIOThread = false;

private:
    void waitForAll(std::chrono::milliseconds limit) {
        if (onIOThread) {
            return;
        }
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, limit, [&] { return live_ == 0; });
    }
    std::mutex mutex_;
    std::condition_variable changed_;
    int live_ = 0;
};

// The I/O thread and the TLS settings shared by every task of a connector. The thread holds the engine until
// it runs out of work, so a connection outlives the connector that made it.
struct Engine : std::enable_shared_from_this<Engine> {
    asio::io_context io{1};
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work{io.get_executor()};
    // Made with the first task, like the thread: the TLS library starts when a connection is wanted.
    std::optional<asio::ssl::context> tls;
    CryptoHost host;
    std::thread thread;

    explicit Engine(CryptoHost host) : host(host) {}
    ~Engine() {
        if (thread.joinable()) {
            if (thread.get_id() == std::this_thread::get_id()) {
                thread.detach();
            } else {
                thread.join();
            }
        }
    }
    // The thread (and the TLS context) start with the first task.
    void start() {
        std::call_once(started, [this] {
            tls.emplace(asio::ssl::context::tls_client);
            tls->set_default_verify_paths();
            tls->set_verify_mode(asio::ssl::verify_peer);
            SSL_CTX_set_min_proto_version(tls->native_handle(), TLS1_2_VERSION);
            running = true;
            IOThreads::get().started();
            thread = std::thread([self = shared_from_this()]() mutable {
                IOThreads::onIOThread = true;
                self->io.run();
                self.reset();
                // The TLS library's state for this thread (its random generator, its error queue) goes now,
                // not in the thread's exit handlers, which a program that ends does not wait for.
                OPENSSL_thread_stop();
                IOThreads::get().ended();
            });
        });
    }
    std::once_flag started;
    std::atomic<bool> running{false};
};

inline bool isSafeValue(std::string_view value) {
    return value.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

using beast_receive::errorOf;

class TaskBase : public WebSocketTask {
public:
    virtual void start() = 0;
};

template <class Next>
class Connection final : public TaskBase, public std::enable_shared_from_this<Connection<Next>> {
public:
    using Stream = websocket::stream<WholeWrites<Next>>;

    Connection(std::shared_ptr<Engine> engine, WebSocketRequest request, Events events, WebSocketURL url)
        : engine_(std::move(engine)), request_(std::move(request)), events_(std::move(events)),
          url_(std::move(url)), resolver_(engine_->io), ws_(makeStream()) {}

    void resume() override {
        if (resumed_.exchange(true)) {
            return;
        }
        asio::post(engine_->io, [self = this->shared_from_this()] { self->start(); });
    }

    void send(WebSocketMessage message, Completion done) override {
        const std::size_t size = message.data.size();
        hand(Item{Item::message, std::move(message), std::move(done)}, size);
    }

    void sendPing(Completion pong) override { hand(Item{Item::ping, {}, std::move(pong)}, 0); }

    void cancel(std::uint16_t code, std::string reason) override {
        asio::post(engine_->io,
                   [self = this->shared_from_this(), code, reason = std::move(reason)]() mutable {
                       self->cancelNow(code, std::move(reason));
                   });
    }

    std::optional<int> responseStatus() const override {
        std::lock_guard lock(mutex_);
        return status_;
    }

    std::size_t queuedBytes() const override {
        std::lock_guard lock(mutex_);
        return queued_;
    }

    void start() override {
        if (completed_) {
            return;
        }
        phaseTimer(request_.connectTimeout);
        resolver_.async_resolve(
            url_.host, std::to_string(url_.port),
            [self = this->shared_from_this()](beast::error_code ec, tcp::resolver::results_type r) {
                self->resolved(ec, std::move(r));
            });
    }

private:
    struct Item {
        enum Kind { message, ping, close } kind;
        WebSocketMessage value;
        Completion done;
    };
    // Messages written together: their frame heads and the buffers of the one write.
    struct Batch {
        std::vector<Item> items;
        std::vector<ClientFrameHead> heads;
        std::vector<asio::const_buffer> buffers;
    };
    enum class Phase { connecting, handshaking, open, closing, over };

    Stream makeStream() {
        if constexpr (std::is_same_v<Next, tcp::socket>) {
            return Stream(engine_->io);
        } else {
            return Stream(engine_->io, *engine_->tls);
        }
    }

    tcp::socket& socket() { return beast::get_lowest_layer(ws_); }

    // Items handed over from any thread wait here; one posted drain takes every item there is, so a burst
    // of sends costs the I/O thread one wake-up.
    void hand(Item item, std::size_t bytes) {
        bool post = false;
        {
            std::lock_guard lock(mutex_);
            queued_ += bytes;
            handed_.push_back(std::move(item));
            post = !drainPosted_;
            drainPosted_ = true;
        }
        if (post) {
            asio::post(engine_->io, [self = this->shared_from_this()] { self->drain(); });
        }
    }

    void drain() {
        std::deque<Item> items;
        {
            std::lock_guard lock(mutex_);
            items.swap(handed_);
            drainPosted_ = false;
        }
        for (auto& item : items) {
            if (completed_) {
                finishItem(item, false);
            } else {
                queue_.push_back(std::move(item));
            }
        }
        pump();
    }

    // One timer at a time on the runtime clock; a newer phase or the end makes an older one void.
    void phaseTimer(rt::Duration limit) {
        struct Timer {
            std::weak_ptr<Connection> connection;
            std::uint64_t mark;
        };
        const CryptoHostJob fire{
            [](void* data) {
                const auto* timer = static_cast<Timer*>(data);
                if (auto self = timer->connection.lock()) {
                    asio::post(self->engine_->io, [self, mark = timer->mark] { self->timerFired(mark); });
                }
            },
            [](void* data) { delete static_cast<Timer*>(data); },
            new Timer{this->weak_from_this(), ++timerMark_},
        };
        const CryptoHost& host = engine_->host;
        host.at(host.timers, rt::after(host.now(), limit), fire);
    }

    void timerFired(std::uint64_t mark) {
        if (mark != timerMark_) {
            return;
        }
        if (phase_ == Phase::closing) {
            shut();
            return;
        }
        if (phase_ == Phase::connecting || phase_ == Phase::handshaking) {
            fail({Code::timedOut, phase_ == Phase::connecting ? "connect timed out" : "handshake timed out"});
        }
    }

    void resolved(beast::error_code ec, tcp::resolver::results_type results) {
        if (completed_) {
            return;
        }
        if (ec) {
            return fail({Code::cannotConnect, ec.message()});
        }
        asio::async_connect(socket(), results,
                            [self = this->shared_from_this()](beast::error_code ec, const tcp::endpoint&) {
                                self->connected(ec);
                            });
    }

    void connected(beast::error_code ec) {
        if (completed_) {
            return;
        }
        if (ec) {
            return fail({Code::cannotConnect, ec.message()});
        }
        beast::error_code ignored;
        socket().set_option(tcp::no_delay(true), ignored);
        if constexpr (std::is_same_v<Next, tcp::socket>) {
            handshake();
        } else {
            auto& tls = ws_.next_layer().next_layer();
            // SNI names a host, never an address.
            if (!url_.isAddress && !SSL_set_tlsext_host_name(tls.native_handle(), url_.host.c_str())) {
                return fail({Code::tls, "cannot set the server name"});
            }
            tls.set_verify_callback(asio::ssl::host_name_verification(url_.host));
            tls.async_handshake(asio::ssl::stream_base::client,
                                [self = this->shared_from_this()](beast::error_code ec) {
                                    if (self->completed_) {
                                        return;
                                    }
                                    if (ec) {
                                        return self->fail({Code::tls, ec.message()});
                                    }
                                    self->handshake();
                                });
        }
    }

    void handshake() {
        phase_ = Phase::handshaking;
        phaseTimer(request_.handshakeTimeout);
        ws_.set_option(
            websocket::stream_base::decorator([headers = request_.headers](websocket::request_type& req) {
                for (const auto& [name, value] : headers) {
                    req.set(name, value);
                }
            }));
        ws_.read_message_max(request_.maxMessageSize);
        ws_.control_callback([this](websocket::frame_type kind, beast::string_view) {
            if (kind == websocket::frame_type::pong && !pongs_.empty()) {
                const std::shared_ptr<Item> ping = std::move(pongs_.front());
                pongs_.pop_front();
                finishItem(*ping, true);
            }
        });
        ws_.async_handshake(response_, url_.hostHeader, url_.target,
                            [self = this->shared_from_this()](beast::error_code ec) { self->upgraded(ec); });
    }

    void upgraded(beast::error_code ec) {
        const int status = response_.result_int();
        if (status != 0) {
            std::lock_guard lock(mutex_);
            status_ = status;
        }
        if (completed_) {
            return;
        }
        if (ec) {
            if (ec == websocket::error::upgrade_declined && status != 0 && status != 101) {
                return fail({Code::refused, std::to_string(status)});
            }
            return fail(errorOf(ec));
        }
        phase_ = Phase::open;
        ++timerMark_;
        std::string protocol(response_[beast::http::field::sec_websocket_protocol]);
        response_ = {};
        if (events_.opened) {
            events_.opened(protocol);
        }
        read();
        pump();
    }

    void read() {
        if (phase_ == Phase::over) {
            return;
        }
        ws_.async_read(buffer_, [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
            self->receivedOne(ec);
        });
    }

    void receivedOne(beast::error_code ec) {
        auto received = beast_receive::take(ws_, buffer_, ec);
        if (auto* message = std::get_if<WebSocketMessage>(&received)) {
            if (!completed_ && events_.received) {
                events_.received(std::move(*message));
            }
            // After cancel() the reading goes on, unreported, until the peer's close frame.
            read();
            return;
        }
        if (auto* closed = std::get_if<beast_receive::PeerClosed>(&received); closed && !completed_) {
            if (events_.closed) {
                events_.closed(closed->code, closed->reason);
            }
            complete(std::nullopt);
        } else if (!completed_) {
            complete(std::get<WebSocketError>(received));
        }
        shut();
    }

    void finishItem(Item& item, bool ok) {
        if (item.kind == Item::message) {
            std::lock_guard lock(mutex_);
            queued_ -= std::min(queued_, item.value.data.size());
        }
        if (item.done) {
            Completion done = std::move(item.done);
            done(ok);
        }
    }

    // One write in flight; the rest wait in order.
    void pump() {
        if (writing_ || queue_.empty() || (phase_ != Phase::open && phase_ != Phase::closing)) {
            return;
        }
        writing_ = true;
        auto item = std::make_shared<Item>(std::move(queue_.front()));
        queue_.pop_front();
        auto self = this->shared_from_this();
        switch (item->kind) {
        case Item::message:
            writeMessages(std::move(item));
            break;
        case Item::ping:
            // Waits for its pong from before it is written: the pong can come in the same read as the one
            // before it, ahead of this write's completion.
            pongs_.push_back(item);
            ws_.async_ping({}, [self, item](beast::error_code ec) {
                self->writing_ = false;
                if (ec) {
                    std::erase(self->pongs_, item);
                    self->finishItem(*item, false);
                }
                self->pump();
            });
            break;
        case Item::close:
            ws_.async_close(closeReason_, [self](beast::error_code ec) {
                self->writing_ = false;
                if (ec) {
                    self->shut();
                }
            });
            break;
        }
    }

    // The message first in line and the messages queued right behind it go out together, in one write of
    // whole frames of our own (framed and masked here, as Beast would) under the stream.
    void writeMessages(std::shared_ptr<Item> first) {
        constexpr std::size_t maxMessages = 64;
        constexpr std::size_t maxBytes = 1 << 20;
        auto batch = std::make_shared<Batch>();
        batch->items.push_back(std::move(*first));
        std::size_t bytes = batch->items.front().value.data.size();
        while (!queue_.empty() && queue_.front().kind == Item::message && batch->items.size() < maxMessages &&
               bytes + queue_.front().value.data.size() <= maxBytes) {
            bytes += queue_.front().value.data.size();
            batch->items.push_back(std::move(queue_.front()));
            queue_.pop_front();
        }
        const std::size_t n = batch->items.size();
        std::vector<std::array<std::uint8_t, 4>> keys(n);
        if (RAND_bytes(keys.front().data(), static_cast<int>(4 * n)) != 1) {
            writing_ = false;
            for (auto& item : batch->items) {
                finishItem(item, false);
            }
            fail({Code::protocol, "no random masking key"});
            return;
        }
        batch->heads.reserve(n);
        batch->buffers.reserve(2 * n);
        for (std::size_t i = 0; i < n; ++i) {
            WebSocketMessage& m = batch->items[i].value;
            batch->heads.push_back(
                clientFrameHead(m.kind == WebSocketMessage::Kind::text, m.data.size(), keys[i]));
            maskPayload(m.data, keys[i]);
        }
        for (std::size_t i = 0; i < n; ++i) {
            batch->buffers.emplace_back(batch->heads[i].bytes.data(), batch->heads[i].size);
            batch->buffers.emplace_back(batch->items[i].value.data.data(), batch->items[i].value.data.size());
        }
        ws_.next_layer().async_write_some(
            batch->buffers, [self = this->shared_from_this(), batch](beast::error_code ec, std::size_t) {
                self->writing_ = false;
                for (auto& item : batch->items) {
                    self->finishItem(item, !ec);
                }
                self->pump();
            });
    }

    void cancelNow(std::uint16_t code, std::string reason) {
        drain();
        if (completed_) {
            return;
        }
        const Phase was = phase_;
        complete(WebSocketError{Code::cancelled, "cancelled"});
        if (was != Phase::open) {
            shut();
            return;
        }
        phase_ = Phase::closing;
        closeReason_ =
            websocket::close_reason(static_cast<websocket::close_code>(code), beast::string_view(reason));
        queue_.push_back(Item{Item::close, {}, {}});
        phaseTimer(request_.closeTimeout);
        pump();
    }

    void fail(WebSocketError error) {
        complete(std::move(error));
        shut();
    }

    // The single end as the caller sees it: pending work is failed, no event follows.
    void complete(std::optional<WebSocketError> error) {
        if (completed_) {
            return;
        }
        completed_ = true;
        std::deque<Item> dropped;
        dropped.swap(queue_);
        for (auto& item : dropped) {
            finishItem(item, false);
        }
        Events events = std::move(events_);
        events_ = {};
        if (events.completed) {
            events.completed(error);
        }
    }

    void shut() {
        if (phase_ == Phase::over) {
            return;
        }
        phase_ = Phase::over;
        ++timerMark_;
        beast::error_code ignored;
        resolver_.cancel();
        socket().shutdown(tcp::socket::shutdown_both, ignored);
        socket().close(ignored);
        auto pongs = std::move(pongs_);
        pongs_.clear();
        for (auto& ping : pongs) {
            finishItem(*ping, false);
        }
    }

    std::shared_ptr<Engine> engine_;
    WebSocketRequest request_;
    Events events_;
    WebSocketURL url_;
    tcp::resolver resolver_;
    Stream ws_;
    websocket::response_type response_;
    beast::flat_buffer buffer_;
    std::deque<Item> queue_;
    // Pings written or being written, waiting for their pongs in order.
    std::deque<std::shared_ptr<Item>> pongs_;
    websocket::close_reason closeReason_;
    std::atomic<bool> resumed_{false};
    // Below: touched on the I/O thread only.
    Phase phase_ = Phase::connecting;
    bool completed_ = false;
    bool writing_ = false;
    std::uint64_t timerMark_ = 0;
    // Read from any thread.
    mutable std::mutex mutex_;
    std::optional<int> status_;
    std::size_t queued_ = 0;
    std::deque<Item> handed_;
    bool drainPosted_ = false;
};

/// The task of a ws:// connection (made in beast_web_socket.cpp).
std::shared_ptr<TaskBase> makePlain(std::shared_ptr<Engine> engine, WebSocketRequest request,
                                    WebSocketTask::Events events, WebSocketURL url);
/// The task of a wss:// connection (made in beast_web_socket_tls.cpp).
std::shared_ptr<TaskBase> makeSecure(std::shared_ptr<Engine> engine, WebSocketRequest request,
                                     WebSocketTask::Events events, WebSocketURL url);

} // namespace tandro::platform::beast_connection
