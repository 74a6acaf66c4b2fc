#include "TandroVoice/live/live_path_watch.hpp"

#include "base/async/executor.hpp"
#include "platform/live_system/path_monitor.hpp"

#include <atomic>

namespace tandro::voice {

struct LivePathWatch::Relay {
    std::function<void(LivePathPolicy::Path)> onChange;
    std::atomic<bool> live = true;
};

LivePathWatch::LivePathWatch(std::unique_ptr<platform::PathMonitor> monitor,
                             std::function<void(LivePathPolicy::Path)> onChange)
    : relay_(std::make_shared<Relay>()), monitor_(std::move(monitor)) {
    relay_->onChange = std::move(onChange);
    monitor_->start([relay = relay_](platform::NetworkPath path) {
        rt::mainQueue().post([relay, path = std::move(path)]() mutable {
            if (relay->live && relay->onChange) {
                relay->onChange(LivePathPolicy::Path{path.satisfied, std::move(path.interfaces)});
            }
        });
    });
}

LivePathWatch::Maker LivePathWatch::on(std::function<std::unique_ptr<platform::PathMonitor>()> monitors) {
    return [monitors = std::move(monitors)](std::function<void(LivePathPolicy::Path)> onChange) {
        return std::make_unique<LivePathWatch>(monitors(), std::move(onChange));
    };
}

LivePathWatch::~LivePathWatch() {
    // The monitor's thread must not outlive the watch that owns it.
    cancel();
}

void LivePathWatch::cancel() {
    relay_->live = false;
    if (monitor_) {
        monitor_->cancel();
    }
}

} // namespace tandro::voice
