/*
 * Keeps a mutex-guarded queue of posted events in posting order; a lookup first drops entries past
 * the age limit, then consumes the queue up to and including its first match.
 */
#include "platform/input/own_events.hpp"

namespace tandro::platform::input {

void OwnEvents::posted(Kind kind, std::uint32_t detail, rt::Instant at) {
    std::lock_guard lock(mutex_);
    fifo_.push_back({kind, detail, at});
}

bool OwnEvents::match(Kind kind, std::uint32_t detail, rt::Instant now) {
    std::lock_guard lock(mutex_);
    while (!fifo_.empty() && now - fifo_.front().at > kLost)
        fifo_.pop_front();
    for (auto it = fifo_.begin(); it != fifo_.end(); ++it) {
        if (it->kind == kind && it->detail == detail) {
            // With key 38, key 40 and button 1 queued, matching button 1 empties the queue.
            fifo_.erase(fifo_.begin(), it + 1);
            return true;
        }
    }
    return false;
}

std::size_t OwnEvents::pending() const {
    std::lock_guard lock(mutex_);
    return fifo_.size();
}

} // namespace tandro::platform::input
