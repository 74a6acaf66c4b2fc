/*
 * Passes the public calls of the server on to a shared `Impl`, which holds the scripts, the
 * records and the threads. The constructor prepares TLS, binds a port and starts accepting. Tests
 * then queue scripts and read or wait for records, all under the `Impl`'s one mutex. What they
 * read comes back as copies, so it does not change as connections go on.
 */
#include "tests/support/web_socket_server_impl.hpp"

namespace tandro::test {

// Borrows the lookup of `RecordedRequest` by building one from this record on each call.
std::optional<std::string> WebSocketRecord::header(std::string_view name) const {
    RecordedRequest request{"GET", target, headers};
    return request.header(name);
}

WebSocketServer::WebSocketServer() : WebSocketServer(Options{}) {}

WebSocketServer::WebSocketServer(Options options) : impl_(std::make_shared<Impl>()) {
    impl_->options = options;
    if (options.tls) {
        impl_->useTls();
    }
    // The port is bound before the thread starts, so clients can connect as soon as the
    // constructor returns.
    port_ = listenOnLoopback(impl_->acceptor);
    impl_->acceptThread = std::thread([impl = impl_.get()] { impl->acceptLoop(); });
}

WebSocketServer::~WebSocketServer() {
    stop();
}

void WebSocketServer::stop() {
    impl_->stop();
}

std::string WebSocketServer::url() const {
    return std::string(impl_->options.tls ? "wss" : "ws") + "://127.0.0.1:" + std::to_string(port_);
}

void WebSocketServer::enqueue(WebSocketScript script) {
    std::lock_guard lock(impl_->mutex);
    impl_->queue.push_back(std::move(script));
}

void WebSocketServer::setDefault(WebSocketScript script) {
    std::lock_guard lock(impl_->mutex);
    impl_->fallback = std::move(script);
}

void WebSocketServer::perform(std::size_t connection, WebSocketStep step) {
    impl_->perform(connection, std::move(step));
}

std::vector<std::string> WebSocketServer::serverNames() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->serverNames;
}

bool WebSocketServer::waitForServerNames(std::size_t n, std::chrono::milliseconds limit) const {
    std::unique_lock lock(impl_->mutex);
    return impl_->changed.wait_for(lock, limit, [&] { return impl_->serverNames.size() >= n; });
}

std::vector<WebSocketRecord> WebSocketServer::connections() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->records;
}

WebSocketRecord WebSocketServer::connection(std::size_t index) const {
    std::lock_guard lock(impl_->mutex);
    // An index with no connection yet gives an empty record.
    return index < impl_->records.size() ? impl_->records[index] : WebSocketRecord{};
}

bool WebSocketServer::waitUntil(const std::function<bool(const std::vector<WebSocketRecord>&)>& done,
                                std::chrono::milliseconds limit) const {
    std::unique_lock lock(impl_->mutex);
    // `done` runs with the mutex held: it must look only at the records it is given, as calling
    // this server's other readers from it would deadlock.
    return impl_->changed.wait_for(lock, limit, [&] { return done(impl_->records); });
}

bool WebSocketServer::waitFor(std::size_t index, const std::function<bool(const WebSocketRecord&)>& done,
                              std::chrono::milliseconds limit) const {
    return waitUntil(
        [&](const std::vector<WebSocketRecord>& records) {
            return index < records.size() && done(records[index]);
        },
        limit);
}

} // namespace tandro::test
