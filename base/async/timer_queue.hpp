#pragma once

#include "base/async/executor.hpp"

#include <map>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tandro::rt::detail {

/// Timers ordered by deadline, then by the order they were set. Not thread-safe: its owner locks.
template <class Payload> class TimerQueue {
public:
    TimerId add(Instant when, Payload payload) {
        const TimerId id = nextTimerId();
        timers_.emplace(Key{when, id}, std::move(payload));
        deadlines_.emplace(id, when);
        return id;
    }

    bool cancel(TimerId id) {
        const auto it = deadlines_.find(id);
        if (it == deadlines_.end()) {
            return false;
        }
        timers_.erase(Key{it->second, id});
        deadlines_.erase(it);
        return true;
    }

    std::optional<Instant> earliest() const {
        if (timers_.empty()) {
            return std::nullopt;
        }
        return timers_.begin()->first.first;
    }

    /// The earliest timer due at or before `now`, removed from the queue.
    std::optional<Payload> popDue(Instant now) {
        if (timers_.empty() || timers_.begin()->first.first > now) {
            return std::nullopt;
        }
        auto node = timers_.extract(timers_.begin());
        deadlines_.erase(node.key().second);
        return std::move(node.mapped());
    }

    /// Removes the timers whose payload matches, in deadline order.
    template <class Pred> std::vector<Payload> extractIf(Pred matches) {
        std::vector<Payload> out;
        for (auto it = timers_.begin(); it != timers_.end();) {
            if (matches(it->second)) {
                deadlines_.erase(it->first.second);
                out.push_back(std::move(it->second));
                it = timers_.erase(it);
            } else {
                ++it;
            }
        }
        return out;
    }

    bool empty() const { return timers_.empty(); }
    void clear() {
        timers_.clear();
        deadlines_.clear();
    }

private:
    using Key = std::pair<Instant, TimerId>;
    std::map<Key, Payload> timers_;
    std::unordered_map<TimerId, Instant> deadlines_;
};

} // namespace tandro::rt::detail
