#include "device/calls/call_detector.hpp"

#include <algorithm>

namespace tandro::device {

std::vector<CallDetector::Event> CallDetector::update(const Ids& running, const Ids& playing, double now) {
    std::vector<Event> events;
    for (const std::string& id : running) {
        const double first = firstSeen_.try_emplace(id, now).first->second;
        lastSeen_[id] = now;
        if (!active_.contains(id) && now - first >= startAfter) {
            active_.insert(id);
            events.push_back(Event::started(id));
        }
    }
    for (auto it = firstSeen_.begin(); it != firstSeen_.end();) {
        const std::string& id = it->first;
        const auto last = lastSeen_.find(id);
        if (running.contains(id) || last == lastSeen_.end()) {
            ++it;
            continue;
        }
        const double limit = active_.contains(id) && playing.contains(id) ? mutedAfter : endAfter;
        if (now - last->second >= limit) {
            lastSeen_.erase(last);
            if (active_.erase(id) > 0) {
                events.push_back(Event::ended(id));
            }
            it = firstSeen_.erase(it);
        } else {
            ++it;
        }
    }
    // "ended(...)" sorts before "started(...)"; within a kind the ids ascend.
    std::sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        if (a.kind != b.kind) {
            return a.kind == Event::Kind::ended;
        }
        return a.id < b.id;
    });
    return events;
}

std::vector<CallDetector::Event> CallDetector::changed(const Ids& running, const Ids& playing, double now) {
    std::vector<Event> events = update(running_, playing_, now);
    running_ = running;
    playing_ = playing;
    std::vector<Event> next = update(running_, playing_, now);
    events.insert(events.end(), next.begin(), next.end());
    return events;
}

std::vector<CallDetector::Event> CallDetector::tick(double now) {
    return update(running_, playing_, now);
}

std::optional<double> CallDetector::nextDue(double after) const {
    std::optional<double> earliest;
    const auto consider = [&](double t) { earliest = earliest ? std::min(*earliest, t) : t; };
    for (const std::string& id : running_) {
        const auto first = firstSeen_.find(id);
        if (!active_.contains(id) && first != firstSeen_.end()) {
            consider(first->second + startAfter);
        }
    }
    for (const auto& [id, first] : firstSeen_) {
        const auto last = lastSeen_.find(id);
        if (running_.contains(id) || last == lastSeen_.end()) {
            continue;
        }
        consider(last->second + (active_.contains(id) && playing_.contains(id) ? mutedAfter : endAfter));
    }
    if (!earliest) {
        return std::nullopt;
    }
    return std::max(*earliest, after);
}

} // namespace tandro::device
