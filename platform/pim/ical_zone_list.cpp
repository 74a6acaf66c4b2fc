/*
 * Lets many readers or a single lookup hold the zone list: the mutex guards the counts and is let
 * go while the list itself is used. A lookup that waits keeps new readers out, so a steady flow of
 * them cannot hold it off.
 */
#include "platform/pim/ical_zone_list.hpp"

#include <libecal/libecal.h>

namespace tandro::platform::ical {

bool BuiltInZoneList::readUntil(std::chrono::steady_clock::time_point deadline) {
    std::unique_lock lock(mutex_);
    if (!changed_.wait_until(lock, deadline, [this] { return !writing_ && writersWaiting_ == 0; }))
        return false;
    ++readers_;
    return true;
}

void BuiltInZoneList::doneReading() {
    {
        const std::lock_guard lock(mutex_);
        --readers_;
    }
    changed_.notify_all();
}

_ICalTimezone* BuiltInZoneList::found(const std::string& key, const std::function<_ICalTimezone*()>& look) {
    std::unique_lock lock(mutex_);
    if (const auto at = found_.find(key); at != found_.end())
        return at->second;
    ++writersWaiting_;
    changed_.wait(lock, [this] { return !writing_ && readers_ == 0; });
    --writersWaiting_;
    // Another thread may have filled the key during the wait; readers held back by this waiter are
    // then woken here.
    if (const auto at = found_.find(key); at != found_.end()) {
        changed_.notify_all();
        return at->second;
    }
    writing_ = true;
    lock.unlock();
    ICalTimezone* zone = look();
    lock.lock();
    // A null answer is kept too.
    found_.emplace(key, zone);
    writing_ = false;
    lock.unlock();
    changed_.notify_all();
    return zone;
}

BuiltInZoneList& builtInZoneList() {
    static auto* list = new BuiltInZoneList;
    return *list;
}

} // namespace tandro::platform::ical
