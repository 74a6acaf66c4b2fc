#include "TandroVoice/live/live_line.hpp"

#include "platform/websocket/web_socket_url.hpp"

namespace tandro::voice {

using platform::WebSocketMessage;
using platform::WebSocketTask;

struct LiveLine::Relay {
    struct Event {
        /// A message or the end: what a listener for the first reply waits for.
        bool reply = false;
        std::function<void(const WebSocketTask::Events&)> call;
    };

    // Held through each delivery, so a listener handed over meanwhile never sees events out of order.
    std::mutex delivery;
    mutable std::mutex lock;
    std::optional<WebSocketTask::Events> listener;
    bool once = false;
    std::vector<Event> held;
    std::optional<std::pair<std::uint16_t, std::string>> closeFrame;

    void deliver(Event event) {
        std::lock_guard order(delivery);
        WebSocketTask::Events to;
        {
            std::lock_guard guard(lock);
            if (!listener) {
                held.push_back(std::move(event));
                return;
            }
            to = *listener;
            if (once && event.reply) {
                listener.reset();
                once = false;
            }
        }
        event.call(to);
    }
};

platform::WebSocketRequest LiveLine::request(const std::string& url, const std::string& token) {
    platform::WebSocketRequest request{.url = url};
    request.connectTimeout = rt::secs(10);
    request.handshakeTimeout = rt::secs(10);
    request.maxMessageSize = maxMessageSize;
    const auto parsed = platform::WebSocketURL::parse(url);
    // A bearer token in the clear goes nowhere but this machine.
    if (parsed && (parsed->secure || platform::isLoopbackHost(parsed->host))) {
        request.headers.emplace_back("Authorization", "Bearer " + token);
    }
    return request;
}

std::shared_ptr<LiveLine> LiveLine::make(platform::WebSocketConnector& connector,
                                         platform::WebSocketRequest request) {
    auto relay = std::make_shared<Relay>();
    WebSocketTask::Events events{
        .opened =
            [relay](const std::string& protocol) {
                relay->deliver({false, [protocol](const WebSocketTask::Events& e) {
                                    if (e.opened) {
                                        e.opened(protocol);
                                    }
                                }});
            },
        .received =
            [relay](WebSocketMessage message) {
                relay->deliver({true, [message = std::move(message)](const WebSocketTask::Events& e) {
                                    if (e.received) {
                                        e.received(message);
                                    }
                                }});
            },
        .closed =
            [relay](std::uint16_t code, const std::string& reason) {
                {
                    std::lock_guard guard(relay->lock);
                    relay->closeFrame.emplace(code, reason);
                }
                relay->deliver({false, [code, reason](const WebSocketTask::Events& e) {
                                    if (e.closed) {
                                        e.closed(code, reason);
                                    }
                                }});
            },
        .completed =
            [relay](const std::optional<platform::WebSocketError>& error) {
                relay->deliver({true, [error](const WebSocketTask::Events& e) {
                                    if (e.completed) {
                                        e.completed(error);
                                    }
                                }});
            },
    };
    request.maxMessageSize = maxMessageSize;
    auto task = connector.makeTask(std::move(request), std::move(events));
    return std::make_shared<LiveLine>(std::move(task), std::move(relay));
}

void LiveLine::listen(WebSocketTask::Events events) {
    attach(std::move(events), false);
}

void LiveLine::listenOnce(WebSocketTask::Events events) {
    attach(std::move(events), true);
}

void LiveLine::attach(WebSocketTask::Events events, bool once) {
    std::lock_guard order(relay_->delivery);
    std::vector<Relay::Event> held;
    {
        std::lock_guard guard(relay_->lock);
        held.swap(relay_->held);
        std::size_t used = 0;
        if (once) {
            // Only what comes up to the first reply is this listener's; the rest stays held.
            while (used < held.size() && !held[used].reply) {
                ++used;
            }
            if (used < held.size()) {
                ++used;
                relay_->held.assign(std::make_move_iterator(held.begin() + static_cast<std::ptrdiff_t>(used)),
                                    std::make_move_iterator(held.end()));
                held.resize(used);
            } else {
                relay_->listener = events;
                relay_->once = true;
            }
        } else {
            relay_->listener = events;
            relay_->once = false;
        }
    }
    for (auto& event : held) {
        event.call(events);
    }
}

void LiveLine::send(WebSocketMessage message, WebSocketTask::Completion done) {
    task_->send(std::move(message), std::move(done));
}

std::optional<std::pair<std::uint16_t, std::string>> LiveLine::closeFrame() const {
    std::lock_guard guard(relay_->lock);
    return relay_->closeFrame;
}

} // namespace tandro::voice
