#include "platform/crypto/crypto_backend.hpp"
#include "platform/lazy/lazy_library.hpp"
#include "platform/websocket/web_socket_task.hpp"

#include <mutex>

namespace tandro::platform {

namespace {

// A task of a connector whose module could not be loaded: it completes with that error on resume.
class UnavailableTask final : public WebSocketTask, public std::enable_shared_from_this<UnavailableTask> {
public:
    UnavailableTask(rt::Executor& executor, Events events, std::string why)
        : executor_(executor), events_(std::move(events)), why_(std::move(why)) {}
    void resume() override {
        executor_.post([self = shared_from_this()] { self->complete(); });
    }
    void send(WebSocketMessage, Completion done) override { later(std::move(done)); }
    void sendPing(Completion pong) override { later(std::move(pong)); }
    void cancel(std::uint16_t, std::string) override { resume(); }
    std::optional<int> responseStatus() const override { return std::nullopt; }
    std::size_t queuedBytes() const override { return 0; }

private:
    void complete() {
        std::lock_guard lock(mutex_);
        if (std::exchange(done_, true))
            return;
        Events events = std::move(events_);
        if (events.completed)
            events.completed(WebSocketError{WebSocketError::Code::cannotConnect, why_});
    }
    void later(Completion done) {
        if (done)
            executor_.post([self = shared_from_this(), done = std::move(done)] {
                std::lock_guard lock(self->mutex_);
                done(false);
            });
    }
    rt::Executor& executor_;
    std::mutex mutex_; // events one at a time: the pool may run two of its jobs at once
    Events events_;
    std::string why_;
    bool done_ = false;
};

// The connector of the crypto module, which is loaded with the first task (a start makes the connector but
// connects nothing).
class ModuleConnector final : public WebSocketConnector {
public:
    ModuleConnector(rt::Executor* timers, LazyLibrary* module) : timers_(timers), module_(module) {}

    std::shared_ptr<WebSocketTask> makeTask(WebSocketRequest request, WebSocketTask::Events events) override {
        std::call_once(loaded_, [this] {
            const CryptoBackend* backend = module_ ? cryptoBackendIn(*module_, &why_) : cryptoBackend(&why_);
            if (backend)
                inner_ = backend->webSocketConnector(cryptoHost(timers_));
        });
        if (!inner_) {
            rt::Executor& executor = timers_ ? *timers_ : rt::pool();
            return std::make_shared<UnavailableTask>(executor, std::move(events),
                                                     "WebSocket connections are not available: " + why_);
        }
        return inner_->makeTask(std::move(request), std::move(events));
    }

private:
    rt::Executor* timers_;
    LazyLibrary* module_;
    std::once_flag loaded_;
    std::shared_ptr<WebSocketConnector> inner_;
    std::string why_;
};

} // namespace

std::shared_ptr<WebSocketConnector> makeBeastWebSocketConnector(rt::Executor* timers, LazyLibrary* module) {
    return std::make_shared<ModuleConnector>(timers, module);
}

} // namespace tandro::platform
