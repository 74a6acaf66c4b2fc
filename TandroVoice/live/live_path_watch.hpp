#pragma once

#include "TandroVoice/live/live_path_policy.hpp"

#include <functional>
#include <memory>

namespace tandro::platform {
class PathMonitor;
}

namespace tandro::voice {

/// Hands each new network path of a monitor to its owner on the main queue. Starts at once.
class LivePathWatch {
public:
    LivePathWatch(std::unique_ptr<platform::PathMonitor> monitor,
                  std::function<void(LivePathPolicy::Path)> onChange);
    /// Makes a watch for each owner on a monitor of `monitors` (the composition root's path monitor).
    using Maker = std::function<std::unique_ptr<LivePathWatch>(std::function<void(LivePathPolicy::Path)>)>;
    static Maker on(std::function<std::unique_ptr<platform::PathMonitor>()> monitors);
    ~LivePathWatch();
    LivePathWatch(const LivePathWatch&) = delete;
    LivePathWatch& operator=(const LivePathWatch&) = delete;

    /// Stops the monitor; paths already on their way to the main queue are dropped.
    void cancel();

private:
    struct Relay;
    std::shared_ptr<Relay> relay_;
    std::unique_ptr<platform::PathMonitor> monitor_;
};

} // namespace tandro::voice
