#pragma once

#include "base/async/time.hpp"

namespace tandro::voice {

/// The keep-alive decision of the live line: a ping every 5 s, the line given up after 15 s of silence.
struct LiveLiveness {
    enum class Action { none, ping, dead };

    static constexpr rt::Duration pingEvery = std::chrono::seconds(5);
    static constexpr rt::Duration deadAfter = std::chrono::seconds(15);

    rt::Instant lastHeard;
    rt::Instant lastPing;

    explicit LiveLiveness(rt::Instant now) : lastHeard(now), lastPing(now) {}
    bool operator==(const LiveLiveness&) const = default;

    void heard(rt::Instant at) { lastHeard = at; }
    /// Received traffic does not put off pings.
    Action tick(rt::Instant now) {
        if (now - lastHeard >= deadAfter) {
            return Action::dead;
        }
        if (now - lastPing >= pingEvery) {
            lastPing = now;
            return Action::ping;
        }
        return Action::none;
    }
};

} // namespace tandro::voice
