/*
 * Keeps one spare line open to the service so that a conversation can take it instead of waiting
 * for a connection. An open asks for the configuration, connects, sends the standby message and
 * waits for the first reply; an accepted line is then kept alive with pings. A refused open or a
 * failed ping leads to a growing wait and another open. The coroutines run on the main queue with
 * a weak reference and the generation they started with, and withdraw once a newer open or a stop
 * has moved that number on.
 */
#include "TandroVoice/live/live_standby.hpp"

#include "TandroVoice/basics/live_log.hpp"
#include "TandroVoice/live/live_client_message.hpp"
#include "TandroVoice/live/live_voice_session.hpp"
#include "base/async/one_shot.hpp"
#include "base/async/sleep.hpp"

#include <algorithm>
#include <cmath>

namespace tandro::voice {

using platform::WebSocketMessage;

std::shared_ptr<LiveStandby> LiveStandby::make(ConfigSource config,
                                               std::shared_ptr<platform::WebSocketConnector> connector) {
    // Shared ownership is required: the weak references handed to the coroutines come from
    // weak_from_this, which is empty for an object no shared_ptr owns.
    return std::make_shared<LiveStandby>(std::move(config), std::move(connector));
}

LiveStandby::LiveStandby(ConfigSource config, std::shared_ptr<platform::WebSocketConnector> connector)
    : config_(std::move(config)), connector_(std::move(connector)) {}

// Waiting coroutines need no signal here, because their weak references no longer lock.
LiveStandby::~LiveStandby() {
    pingTask_.cancel();
    if (pathWatch_) {
        pathWatch_->cancel();
    }
    if (task_) {
        task_->cancel();
    }
}

void LiveStandby::start() {
    if (state_ != State::off) {
        return;
    }
    if (makePathWatch) {
        std::weak_ptr<LiveStandby> weak = weak_from_this();
        // The callback holds a weak reference, since the watch belongs to this object and a strong
        // one could keep it alive through its own member.
        pathWatch_ = makePathWatch([weak](LivePathPolicy::Path path) {
            if (auto self = weak.lock()) {
                self->pathChanged(std::move(path));
            }
        });
    }
    openNow();
}

void LiveStandby::openNow() {
    // Raised before the spawn, which makes every earlier open, wait and ping loop stale at once.
    generation_ += 1;
    state_ = State::connecting;
    rt::spawn(rt::mainQueue(), open(weak_from_this(), generation_));
}

void LiveStandby::dropTask() {
    if (task_) {
        // Emptied before the cancel, so whatever the cancel sets off already finds no current
        // line.
        auto line = std::exchange(task_, nullptr);
        line->cancel();
    }
}

// Static, and it locks `weak` only in short scopes between the waits, so a slow configuration or
// reply does not keep the standby alive.
rt::Task<void> LiveStandby::open(std::weak_ptr<LiveStandby> weak, std::int64_t generation) {
    ConfigSource source;
    {
        auto self = weak.lock();
        if (!self) {
            co_return;
        }
        // Copied into the coroutine, so the callable survives the wait below even if the standby
        // is destroyed meanwhile.
        source = self->config_;
    }
    Config config;
    std::exception_ptr failure;
    try {
        if (!source) {
            throw LiveVoiceSession::Failure::closed("no configuration");
        }
        auto asking = source();
        config = co_await std::move(asking);
    } catch (...) {
        failure = std::current_exception();
    }
    {
        auto self = weak.lock();
        if (!self) {
            co_return;
        }
        // Comes before the generation test because `failed` makes that test itself.
        if (failure) {
            self->failed(generation, failure, nullptr);
            co_return;
        }
        if (self->generation_ != generation) {
            co_return;
        }
    }
    std::shared_ptr<LiveLine> line;
    rt::OneShot<WebSocketMessage> reply;
    {
        auto self = weak.lock();
        line = LiveLine::make(*self->connector_, LiveLine::request(config.url, config.token));
        self->task_ = line;
        // The listener is set before the line is resumed, so an early reply or failure finds it in
        // place. Both callbacks settle the same `reply`: a message resolves it, and an end without
        // one makes the wait below throw.
        line->listenOnce({
            .received = [reply](WebSocketMessage message) { reply.resolve(std::move(message)); },
            .completed =
                [reply](const std::optional<platform::WebSocketError>& error) {
                    reply.fail(std::make_exception_ptr(LiveVoiceSession::Failure::closed(
                        error && !error->detail.empty() ? error->detail : "the line ended")));
                },
        });
        line->resume();
        line->send(WebSocketMessage::text(
            LiveClientMessage(LiveClientMessage::Standby{config.client, config.appVersion}).json()));
    }
    WebSocketMessage first;
    try {
        first = co_await reply.wait();
    } catch (...) {
        failure = std::current_exception();
    }
    auto self = weak.lock();
    if (!self) {
        line->cancel();
        co_return;
    }
    if (failure) {
        self->failed(generation, failure, line);
        co_return;
    }
    // A stop and a network change both drop the line themselves when they move the generation on,
    // so a stale open leaves it alone.
    if (self->generation_ != generation) {
        co_return;
    }
    // The reply is matched as raw text, not parsed. It has to contain "standby" in quotes and
    // "ok":true without a space after the colon.
    const bool accepted = first.kind == WebSocketMessage::Kind::text &&
                          first.data.find("\"standby\"") != std::string::npos &&
                          first.data.find("\"ok\":true") != std::string::npos;
    if (!accepted) {
        self->failed(generation,
                     std::make_exception_ptr(LiveVoiceSession::Failure::closed("standby refused")), line);
        co_return;
    }
    // Reset only once the service has accepted. A line that connects but is refused keeps
    // lengthening the wait.
    self->failures_ = 0;
    self->state_ = State::ready;
    liveNote("[standby] ready");
    self->pingTask_.cancel();
    self->pingTask_ = rt::spawn(rt::mainQueue(), keepAlive(weak, generation, line));
}

void LiveStandby::failed(std::int64_t generation, std::exception_ptr error,
                         const std::shared_ptr<LiveLine>& line) {
    if (generation_ != generation) {
        return;
    }
    liveError("[standby] didn't open:", error);
    // The failed line is closed, not left open until the next open replaces it.
    if (line && task_ == line) {
        dropTask();
    }
    backOff();
}

void LiveStandby::backOff() {
    const auto before = failures_;
    failures_ += 1;
    state_ = State::backingOff;
    // Doubles from one second: 1, 2, 4, 8, 16, then 30 because 32 is cut. The exponent is capped
    // at 16 so that a long run of failures cannot overflow the power.
    const double seconds =
        std::min(30.0, std::pow(2.0, static_cast<double>(std::min<std::int64_t>(before, 16))));
    rt::spawn(rt::mainQueue(), backOffWait(weak_from_this(), generation_, rt::secs(seconds)));
}

rt::Task<void> LiveStandby::backOffWait(std::weak_ptr<LiveStandby> weak, std::int64_t generation,
                                        rt::Duration wait) {
    const bool slept = co_await rt::sleepFor(wait);
    (void)slept; // an interrupted sleep counts as done
    auto self = weak.lock();
    // A stop or a network change during the wait has already decided what comes next, so this
    // wake-up then does nothing.
    if (self && self->generation_ == generation && self->state_ == State::backingOff) {
        self->openNow();
    }
}

rt::Task<void> LiveStandby::keepAlive(std::weak_ptr<LiveStandby> weak, std::int64_t generation,
                                      std::shared_ptr<LiveLine> line) {
    std::weak_ptr<LiveLine> weakLine = line;
    // Between pings the loop holds only a weak reference, so it does not keep alive a line that
    // its owner has let go.
    line.reset();
    while (!rt::cancelled()) {
        const bool slept = co_await rt::sleepFor(pingEvery);
        (void)slept;
        auto self = weak.lock();
        auto current = weakLine.lock();
        // Comparing the line matters as well as the generation: `take` empties `task_` but leaves
        // the generation as it is.
        if (!self || !current || self->generation_ != generation || self->task_ != current) {
            co_return;
        }
        current->sendPing([weak, generation, weakLine](bool ok) {
            if (ok) {
                return;
            }
            // Posted to the main queue and tested again there, because the line may be taken,
            // dropped or replaced before this runs.
            rt::mainQueue().post([weak, generation, weakLine] {
                auto self = weak.lock();
                auto line = weakLine.lock();
                if (!self || !line || self->generation_ != generation || self->task_ != line) {
                    return;
                }
                liveNote("[standby] dropped; reopening");
                self->dropTask();
                self->backOff();
            });
        });
        if (rt::cancelled()) {
            co_return;
        }
    }
}

// Hands the ready line over to the caller, who owns it from then on. None means the caller has to
// connect by itself; that counts as a miss only while the standby is on.
std::shared_ptr<LiveLine> LiveStandby::take() {
    if (state_ == State::off) {
        return nullptr;
    }
    if (state_ != State::ready || !task_) {
        misses_ += 1;
        return nullptr;
    }
    hits_ += 1;
    auto line = std::exchange(task_, nullptr);
    pingTask_.cancel();
    pingTask_ = {};
    // No open is running yet, but leaving `ready` makes another take before the reopening a miss.
    // The generation stays, so that `reopenLater` still recognises its own.
    state_ = State::connecting;
    liveNote("[standby] taken for a conversation");
    rt::spawn(rt::mainQueue(), reopenLater(weak_from_this(), generation_));
    return line;
}

rt::Task<void> LiveStandby::reopenLater(std::weak_ptr<LiveStandby> weak, std::int64_t generation) {
    const bool slept = co_await rt::sleepFor(reopenAfterTake);
    (void)slept;
    auto self = weak.lock();
    // A stop (or a network change, which reopens by itself) meanwhile moved the generation on.
    if (self && self->generation_ == generation) {
        self->openNow();
    }
}

void LiveStandby::prewarm(const std::string& trigger, std::int64_t ttlMs) {
    if (state_ != State::ready || !task_) {
        return;
    }
    const auto now = rt::clock().now();
    // Dropped calls do not renew the time. Calls every 0.6 s are therefore sent at 0, 1.2 and 2.4
    // s.
    if (lastPrewarmAt_ && now - *lastPrewarmAt_ <= std::chrono::seconds(1)) {
        return;
    }
    lastPrewarmAt_ = now;
    prewarms_ += 1;
    liveNote("[standby] prewarm (" + trigger + ")");
    task_->send(WebSocketMessage::text(LiveClientMessage(LiveClientMessage::Prewarm{trigger, ttlMs}).json()));
}

bool LiveStandby::recentlyPrewarmed() const {
    // Neither `take` nor `stop` clears the time, so this can hold after the line has been handed
    // over.
    return lastPrewarmAt_ && rt::clock().now() - *lastPrewarmAt_ < std::chrono::seconds(10);
}

void LiveStandby::pathChanged(LivePathPolicy::Path path) {
    // The policy is updated before the state is tested, so it sees each path even while the
    // standby is off.
    if (pathPolicy_.update(std::move(path)) != LivePathPolicy::Action::resumeNow || state_ == State::off) {
        return;
    }
    liveNote("[standby] the network changed; reopening on the new path");
    dropTask();
    pingTask_.cancel();
    // Failures on the old network should not lengthen the waits on the new one.
    failures_ = 0;
    openNow();
}

void LiveStandby::stop() {
    // Ends pending opens, waits and the delayed reopening, none of which is cancelled directly.
    // With the state back at `off`, `start` can be called again.
    generation_ += 1;
    state_ = State::off;
    pingTask_.cancel();
    pingTask_ = {};
    if (pathWatch_) {
        pathWatch_->cancel();
        pathWatch_.reset();
    }
    dropTask();
}

} // namespace tandro::voice
