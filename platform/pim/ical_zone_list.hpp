#pragma once

// The lock on libical's list of built-in zones. Owned by the process (never destroyed); held by every
// calendar read: alone by the reading's own lookups (ical_reading.cpp), shared around the calendar service's
// client's (eds_calendar_store.cpp).
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>

struct _ICalTimezone;

namespace tandro::platform::ical {

/// libical's list of built-in zones, which every thread shares and libical guards by no lock of its own: a
/// lookup by a name it lacks lengthens it (a zone found on the system under that name), which may free the
/// table another lookup is scanning, and a zone's first use loads it. Every lookup made here that may change
/// it holds it alone, once for each name in the process; a lookup made elsewhere (the calendar service's
/// client looks there before it asks the service) holds it shared, after the same lookup was made here, so
/// that it only reads what is there.
///
/// Held through a mutex and a condition variable waited on with a steady clock: ThreadSanitizer sees both (it
/// does not see the clock-deadline read-write locks libstdc++ takes for a shared_timed_mutex), and a change
/// of the system's clock moves no deadline.
class BuiltInZoneList {
public:
    /// Holds the list shared until `deadline` at the latest; false when a change in hand outlasts it.
    bool readUntil(std::chrono::steady_clock::time_point deadline);
    void doneReading();
    /// What `look` found in the list for `key`, looked up once in the process, with the list held alone
    /// (waiting for the shared holds in hand, each bounded by the one who holds it).
    _ICalTimezone* found(const std::string& key, const std::function<_ICalTimezone*()>& look);

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int readers_ = 0;
    int writersWaiting_ = 0;
    bool writing_ = false;
    std::map<std::string, _ICalTimezone*, std::less<>> found_;
};

/// The process's one list (never destroyed: a reader the read stopped waiting for may still look up a zone
/// as the program ends).
BuiltInZoneList& builtInZoneList();

/// The list held shared for as long as it lives, if it could be taken by the deadline.
class ReadingBuiltInZones {
public:
    explicit ReadingBuiltInZones(std::chrono::steady_clock::time_point deadline)
        : held_(builtInZoneList().readUntil(deadline)) {}
    ~ReadingBuiltInZones() {
        if (held_)
            builtInZoneList().doneReading();
    }
    ReadingBuiltInZones(const ReadingBuiltInZones&) = delete;
    ReadingBuiltInZones& operator=(const ReadingBuiltInZones&) = delete;
    explicit operator bool() const { return held_; }

private:
    bool held_;
};

} // namespace tandro::platform::ical
