/*
 * Turns each connection request into a task, and reports a bad one through the task instead of
 * failing the call. makeTask starts the shared engine, parses the URL and checks the headers, then
 * returns a TLS connection, a plain TCP one or a FailedTask. The caller handles all three alike:
 * resume() sets things going and the outcome comes through the events. The connector and its tasks
 * share one Engine.
 */
#include "platform/crypto/module/crypto_module.hpp"
#include "platform/websocket/module/beast_connection.hpp"

namespace tandro::platform {

namespace beast_connection {

std::shared_ptr<TaskBase> makePlain(std::shared_ptr<Engine> engine, WebSocketRequest request,
                                    WebSocketTask::Events events, WebSocketURL url) {
    return std::make_shared<Connection<tcp::socket>>(std::move(engine), std::move(request), std::move(events),
                                                     std::move(url));
}

} // namespace beast_connection

namespace {

using namespace beast_connection;

// A task that failed before it could start (a bad URL or header): it completes with that error on resume.
class FailedTask final : public TaskBase, public std::enable_shared_from_this<FailedTask> {
public:
    FailedTask(std::shared_ptr<Engine> engine, Events events, WebSocketError error)
        : engine_(std::move(engine)), events_(std::move(events)), error_(std::move(error)) {}
    void resume() override {
        // Posted, so completed never runs inside the caller's resume(); self keeps the task alive
        // until the handler runs.
        asio::post(engine_->io, [self = shared_from_this()] { self->start(); });
    }
    void start() override {
        // Two calls to resume(), or resume() and then cancel(), post start() twice; the second
        // finds done_ set and reports nothing.
        if (std::exchange(done_, true)) {
            return;
        }
        // Moved to a local so the callbacks are released when start() returns, even if they hold
        // the task itself.
        Events events = std::move(events_);
        if (events.completed) {
            events.completed(error_);
        }
    }
    void send(WebSocketMessage, Completion done) override { later(std::move(done)); }
    void sendPing(Completion pong) override { later(std::move(pong)); }
    void cancel(std::uint16_t, std::string) override { resume(); }
    std::optional<int> responseStatus() const override { return std::nullopt; }
    std::size_t queuedBytes() const override { return 0; }

private:
    void later(Completion done) {
        // A caller may pass no completion, and calling an empty std::function throws.
        if (done) {
            asio::post(engine_->io, [done = std::move(done)] { done(false); });
        }
    }
    std::shared_ptr<Engine> engine_;
    Events events_;
    WebSocketError error_;
    bool done_ = false;
};

class BeastConnector final : public WebSocketConnector {
public:
    explicit BeastConnector(CryptoHost host) : engine_(std::make_shared<Engine>(host)) {}
    ~BeastConnector() override {
        if (engine_->running) {
            // The handler holds its own reference, so the engine outlives the connector at least
            // until work is reset.
            asio::post(engine_->io, [engine = engine_] { engine->work.reset(); });
        }
    }

    std::shared_ptr<WebSocketTask> makeTask(WebSocketRequest request, WebSocketTask::Events events) override {
        engine_->start();
        // The result owns its strings, so request can be moved into the task later.
        auto url = WebSocketURL::parse(request.url);
        if (!url) {
            return std::make_shared<FailedTask>(engine_, std::move(events),
                                                WebSocketError{Code::badRequest, "not a ws or wss URL"});
        }
        for (const auto& [name, value] : request.headers) {
            if (!isSafeValue(name) || !isSafeValue(value) || name.empty()) {
                return std::make_shared<FailedTask>(
                    engine_, std::move(events), WebSocketError{Code::badRequest, "unsafe header " + name});
            }
        }
        if (url->secure) {
            return makeSecure(engine_, std::move(request), std::move(events), std::move(*url));
        }
        return makePlain(engine_, std::move(request), std::move(events), std::move(*url));
    }

private:
    std::shared_ptr<Engine> engine_;
};

} // namespace

namespace crypto_module {

std::shared_ptr<WebSocketConnector> webSocketConnector(CryptoHost host) {
    return std::make_shared<BeastConnector>(host);
}

} // namespace crypto_module

} // namespace tandro::platform
