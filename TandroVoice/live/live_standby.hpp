#pragma once

#include "TandroVoice/live/live_line.hpp"
#include "TandroVoice/live/live_path_policy.hpp"
#include "TandroVoice/live/live_path_watch.hpp"
#include "base/async/spawn.hpp"
#include "base/async/task.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

// Keeps one live line open and idle ahead of the next conversation, which adopts it instead of dialling
// (hand `[standby] { return standby->take(); }` to LiveFoundationOptions::adoptSocket). Main thread only;
// make it with make().
//
//     auto standby = LiveStandby::make([]() -> rt::Task<LiveStandby::Config> { co_return config; },
//     connector); standby->start();                          // opens, sends "standby", waits for its ok
//     standby->prewarm("wake", 8000);            // tells the service a conversation is coming
//     auto line = standby->take();               // the ready line, or null; a fresh one opens 0.5 s later
//     standby->stop();
//
// A failed open backs off 1, 2, 4, 8, 16, then 30 s; a ready line is pinged every 15 s; a network change
// reopens at once. Every line it gives up is closed with 1001.
namespace tandro::voice {

class LiveStandby : public std::enable_shared_from_this<LiveStandby> {
public:
    struct Config {
        std::string url;
        std::string token;
        std::string client;
        std::string appVersion;
        bool operator==(const Config&) const = default;
    };
    enum class State { off, connecting, ready, backingOff };
    /// Asked afresh before every open; may throw.
    using ConfigSource = std::function<rt::Task<Config>()>;
    using PathWatchMaker = LivePathWatch::Maker;

    static constexpr rt::Duration pingEvery = std::chrono::seconds(15);
    static constexpr rt::Duration reopenAfterTake = std::chrono::milliseconds(500);

    static std::shared_ptr<LiveStandby> make(ConfigSource config,
                                             std::shared_ptr<platform::WebSocketConnector> connector);
    /// Use make().
    LiveStandby(ConfigSource config, std::shared_ptr<platform::WebSocketConnector> connector);
    ~LiveStandby();

    /// `LivePathWatch::on` the composition root's path monitor; none: no network watch.
    PathWatchMaker makePathWatch;

    void start();
    void stop();
    std::shared_ptr<LiveLine> take();
    void prewarm(const std::string& trigger, std::int64_t ttlMs);
    bool recentlyPrewarmed() const;
    /// One path from the network watch.
    void pathChanged(LivePathPolicy::Path path);

    State state() const { return state_; }
    std::int64_t hits() const { return hits_; }
    std::int64_t misses() const { return misses_; }
    std::int64_t prewarms() const { return prewarms_; }
    std::int64_t failures() const { return failures_; }
    const std::shared_ptr<LiveLine>& task() const { return task_; }

private:
    static rt::Task<void> open(std::weak_ptr<LiveStandby> weak, std::int64_t generation);
    static rt::Task<void> keepAlive(std::weak_ptr<LiveStandby> weak, std::int64_t generation,
                                    std::shared_ptr<LiveLine> line);
    static rt::Task<void> backOffWait(std::weak_ptr<LiveStandby> weak, std::int64_t generation,
                                      rt::Duration wait);
    static rt::Task<void> reopenLater(std::weak_ptr<LiveStandby> weak, std::int64_t generation);
    void openNow();
    void failed(std::int64_t generation, std::exception_ptr error, const std::shared_ptr<LiveLine>& line);
    void backOff();
    void dropTask();

    ConfigSource config_;
    std::shared_ptr<platform::WebSocketConnector> connector_;
    State state_ = State::off;
    std::int64_t hits_ = 0;
    std::int64_t misses_ = 0;
    std::int64_t prewarms_ = 0;
    std::shared_ptr<LiveLine> task_;
    std::int64_t generation_ = 0;
    std::int64_t failures_ = 0;
    std::optional<rt::Instant> lastPrewarmAt_;
    rt::TaskHandle<void> pingTask_;
    std::unique_ptr<LivePathWatch> pathWatch_;
    LivePathPolicy pathPolicy_;
};

} // namespace tandro::voice
