#pragma once

#include "TandroVoice/live/live_echo_monitor.hpp"
#include "base/async/time.hpp"

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace tandro {
class SettingsStore;
}

namespace tandro::voice {

/// Remembers the echo verdict of each audio route for a week, so that a new session on a route known to be
/// good starts in full duplex at once. Shared between sessions; safe from any thread.
class LiveEchoMemory {
public:
    /// How long a remembered verdict is believed.
    static constexpr rt::Duration trustFor = std::chrono::seconds(604800);

    /// Verdicts go to `defaults` under "liveEcho.<route>"; without a store they live in memory only.
    explicit LiveEchoMemory(std::shared_ptr<SettingsStore> defaults = nullptr);

    LiveEchoMonitor::Verdict verdict(const std::optional<std::string>& route, rt::WallTime now) const;
    /// Stores a `good` or `leaking` verdict; `unknown` is never stored.
    void remember(LiveEchoMonitor::Verdict verdict, const std::optional<std::string>& route,
                  rt::WallTime now);

    static std::string key(const std::optional<std::string>& route);

private:
    struct Entry {
        LiveEchoMonitor::Verdict verdict;
        rt::WallTime at;
    };
    std::shared_ptr<SettingsStore> defaults_;
    mutable std::mutex lock_;
    std::map<std::string, Entry> memory_;
};

} // namespace tandro::voice
