#pragma once

// A layer under Beast's WebSocket stream that carries out each write as a whole, in the order they were
// started: the writes Beast starts itself (the upgrade, control frames, the answer to a ping) and the batches
// of data frames the connection writes on its own. So frames written beside Beast's never interleave. Only
// for beast_web_socket.cpp.

#include <boost/asio/write.hpp>
#include <boost/beast/core/error.hpp>
#include <boost/beast/core/role.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <boost/beast/websocket/teardown.hpp>

#include <deque>
#include <memory>
#include <utility>

namespace tandro::platform {

template <class Next> class WholeWrites {
public:
    using next_layer_type = Next;
    using executor_type = typename Next::executor_type;

    template <class... Args> explicit WholeWrites(Args&&... args) : next_(std::forward<Args>(args)...) {}

    Next& next_layer() { return next_; }
    const Next& next_layer() const { return next_; }
    executor_type get_executor() { return next_.get_executor(); }

    template <class Buffers, class Handler> void async_read_some(const Buffers& buffers, Handler&& handler) {
        next_.async_read_some(buffers, std::forward<Handler>(handler));
    }

    /// Writes all of `buffers` once the writes started before have ended; completes with every byte written
    /// or an error. The buffers stay valid until then.
    template <class Buffers, class Handler> void async_write_some(const Buffers& buffers, Handler&& handler) {
        pending_.push_back(
            std::make_unique<Write<Buffers, std::decay_t<Handler>>>(buffers, std::forward<Handler>(handler)));
        if (!busy_) {
            startNext();
        }
    }

private:
    struct Pending {
        virtual ~Pending() = default;
        virtual void start(WholeWrites& layer) = 0;
    };

    template <class Buffers, class Handler> struct Write final : Pending {
        Write(const Buffers& b, Handler h) : buffers(b), handler(std::move(h)) {}
        void start(WholeWrites& layer) override {
            boost::asio::async_write(
                layer.next_, buffers,
                [&layer, handler = std::move(handler)](boost::beast::error_code ec, std::size_t n) mutable {
                    layer.busy_ = false;
                    std::move(handler)(ec, n);
                    if (!layer.busy_) {
                        layer.startNext();
                    }
                });
        }
        Buffers buffers;
        Handler handler;
    };

    void startNext() {
        if (pending_.empty()) {
            return;
        }
        busy_ = true;
        std::unique_ptr<Pending> next = std::move(pending_.front());
        pending_.pop_front();
        next->start(*this);
    }

    Next next_;
    std::deque<std::unique_ptr<Pending>> pending_;
    bool busy_ = false;
};

template <class Next>
void teardown(boost::beast::role_type role, WholeWrites<Next>& s, boost::beast::error_code& ec) {
    using boost::beast::teardown;            // TLS streams
    using boost::beast::websocket::teardown; // sockets
    teardown(role, s.next_layer(), ec);
}

template <class Next, class Handler>
void async_teardown(boost::beast::role_type role, WholeWrites<Next>& s, Handler&& handler) {
    using boost::beast::async_teardown;            // TLS streams
    using boost::beast::websocket::async_teardown; // sockets
    async_teardown(role, s.next_layer(), std::forward<Handler>(handler));
}

} // namespace tandro::platform
