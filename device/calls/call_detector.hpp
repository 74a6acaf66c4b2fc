#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tandro::device {

/// Decides when a call starts and ends from the call apps using the microphone and those playing audio,
/// reported over time. A plain value: no clock or timer; the owner calls `tick` at `nextDue`.
/// Times are wall-clock seconds.
class CallDetector {
public:
    struct Event {
        enum class Kind { started, ended };
        Kind kind;
        std::string id;
        bool operator==(const Event&) const = default;
        static Event started(std::string id) { return {Kind::started, std::move(id)}; }
        static Event ended(std::string id) { return {Kind::ended, std::move(id)}; }
    };
    using Ids = std::set<std::string>;

    CallDetector(double startAfter, double endAfter, double mutedAfter)
        : startAfter(startAfter), endAfter(endAfter), mutedAfter(mutedAfter) {}

    double startAfter;
    double endAfter;
    double mutedAfter;

    const Ids& active() const { return active_; }
    const Ids& running() const { return running_; }
    const Ids& playing() const { return playing_; }

    /// New facts: the old ones settled up to `now`, then the new ones; the events of both steps, each
    /// step's sorted.
    std::vector<Event> changed(const Ids& running, const Ids& playing, double now);
    /// The stored facts again at `now`.
    std::vector<Event> tick(double now);
    /// When `tick` can next change anything; `after` itself when a deadline has passed.
    std::optional<double> nextDue(double after) const;
    /// One evaluation step; the sets are not stored. Ended events come first, then ids ascend.
    std::vector<Event> update(const Ids& running, const Ids& playing, double now);

private:
    std::map<std::string, double> firstSeen_;
    std::map<std::string, double> lastSeen_;
    Ids active_;
    Ids running_;
    Ids playing_;
};

} // namespace tandro::device
