#include "platform/permissions/desktop_facts.hpp"
#include "platform/permissions/linux_permissions.hpp"
#include "platform/pim/calendar_store.hpp"
#include "platform/pim/eds_connect_wait.hpp"
#include "platform/pim/ical_reading.hpp"

#include <libecal/libecal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <thread>

namespace tandro::platform {

namespace {

/// One read of the calendars (or task lists) shares this limit, however many there are: each is read on its
/// own thread, all at once, and they take turns only at libical's own work, a component at a time (see
/// `Turns`). At the limit the read ends with the sources read by then, without waiting for the others.
constexpr auto readLimit = std::chrono::seconds(20);

/// What one book read hands back, kept when it ended within the limit.
template <class T> struct Slot {
    std::vector<T> found;
    bool done = false;
};

/// How a book read learns that the read is over: `cancel` for the service's calls, `stop` for work of its
/// own.
struct Reading {
    GCancellable* cancel;
    std::function<bool()> stop;
    std::chrono::steady_clock::time_point deadline;
    /// Set by a book read that stopped short of what it reads.
    std::atomic<bool>* cut;
};

template <class T>
using Visit = std::function<std::vector<T>(ECalClient*, const std::string& uid, const std::string& title,
                                           const Reading& reading)>;

/// What one read's threads share; the last of them to end (the caller or a reader) frees it, so that the
/// caller need not wait for a reader still inside the service or libical at the limit.
template <class T> struct SourcesRead {
    SourcesRead(ESourceRegistry* registry, GList* sources, Visit<T> visit,
                std::chrono::steady_clock::time_point deadline)
        : registry(registry), sources(sources), cancel(g_cancellable_new()),
          visit(std::move(visit)), reading{cancel,
                                           [cancel = cancel, deadline] {
                                               return g_cancellable_is_cancelled(cancel) ||
                                                      std::chrono::steady_clock::now() >= deadline;
                                           },
                                           deadline, &cut},
          slots(g_list_length(sources)) {}
    ~SourcesRead() {
        g_object_unref(cancel);
        g_list_free_full(sources, g_object_unref);
        g_object_unref(registry);
    }
    SourcesRead(const SourcesRead&) = delete;
    SourcesRead& operator=(const SourcesRead&) = delete;

    ESourceRegistry* registry;
    GList* sources;
    GCancellable* cancel;
    const Visit<T> visit;
    const Reading reading;
    std::mutex mutex;
    std::condition_variable ended;
    std::vector<Slot<T>> slots;
    /// The read has ended: what a reader finds from now on is dropped.
    bool over = false;
    std::atomic<bool> cut = false;
};

/// Each enabled source of the kind (calendars or task lists), connected, read by `visit` with its uid and
/// title, all at once; the results in the sources' order. A source that does not connect, or whose read
/// has not ended when the limit is reached, gives nothing: the read is cancelled, `stop` turns true, and
/// the read ends without waiting for it. `cut`, when given, says whether a source gave nothing so (or did
/// not open, or no registry answered), or stopped short of what it reads.
template <class T>
std::vector<T> eachSource(const char* extension, ECalClientSourceType type, Visit<T> visit,
                          bool* cut = nullptr) {
    const auto deadline = std::chrono::steady_clock::now() + readLimit;
    GError* error = nullptr;
    ESourceRegistry* registry = e_source_registry_new_sync(nullptr, &error);
    if (!registry) {
        // No calendar was read at all: nothing found is no proof of nothing.
        g_clear_error(&error);
        if (cut)
            *cut = true;
        return {};
    }
    auto read = std::make_shared<SourcesRead<T>>(
        registry, e_source_registry_list_enabled(registry, extension), std::move(visit), deadline);
    std::size_t index = 0;
    for (GList* at = read->sources; at; at = at->next, ++index) {
        std::thread([read, extension, type, source = E_SOURCE(at->data), index] {
            GError* failure = nullptr;
            auto* backend = static_cast<ESourceBackend*>(e_source_get_extension(source, extension));
            const char* name = backend ? e_source_backend_get_backend_name(backend) : nullptr;
            const guint32 wait =
                eds::connectWait(name ? name : "", read->reading.deadline - std::chrono::steady_clock::now());
            EClient* client = e_cal_client_connect_sync(source, type, wait, read->cancel, &failure);
            g_clear_error(&failure);
            std::vector<T> found;
            if (client) {
                const char* uid = e_source_get_uid(source);
                const char* title = e_source_get_display_name(source);
                found = read->visit(E_CAL_CLIENT(client), uid ? uid : "", title ? title : "", read->reading);
                g_object_unref(client);
            } else {
                // A calendar the service did not open (a busy machine's service answering late, one
                // that failed): the read is partial, never an empty calendar.
                read->cut = true;
            }
            std::lock_guard lock(read->mutex);
            if (!read->over)
                read->slots[index] = {std::move(found), true};
            read->ended.notify_all();
        }).detach();
    }
    std::vector<T> out;
    std::unique_lock lock(read->mutex);
    const bool all = read->ended.wait_until(lock, deadline, [&] {
        return std::all_of(read->slots.begin(), read->slots.end(),
                           [](const Slot<T>& slot) { return slot.done; });
    });
    read->over = true;
    if (!all)
        g_cancellable_cancel(read->cancel);
    if (cut)
        *cut = !all || read->cut;
    for (auto& slot : read->slots)
        if (slot.done)
            out.insert(out.end(), std::make_move_iterator(slot.found.begin()),
                       std::make_move_iterator(slot.found.end()));
    return out;
}

/// libical loads its built-in zones lazily, into tables every thread shares, without a lock of its own: the
/// calendars' readers take turns at libical's own work, one component (or one piece of an event's expansion)
/// at a time and in the order they asked, so that no calendar waits long behind another's, and each read
/// keeps its own share of its limit whatever other reads do. Calls into the service hold no turn.
class Turns {
public:
    /// Waits for the turn until the deadline; false then.
    bool take(std::chrono::steady_clock::time_point deadline) {
        std::unique_lock lock(mutex_);
        return wait(lock, deadline);
    }
    void give() {
        {
            std::lock_guard lock(mutex_);
            held_ = false;
        }
        changed_.notify_all();
    }
    /// Gives the turn held to those waiting, if any, and waits for it again behind them; false when the
    /// deadline came first (the turn is then not held).
    bool pass(std::chrono::steady_clock::time_point deadline) {
        std::unique_lock lock(mutex_);
        if (waiting_.empty())
            return true;
        held_ = false;
        changed_.notify_all();
        return wait(lock, deadline);
    }

private:
    bool wait(std::unique_lock<std::mutex>& lock, std::chrono::steady_clock::time_point deadline) {
        const std::uint64_t ticket = next_++;
        waiting_.insert(ticket);
        const bool mine =
            changed_.wait_until(lock, deadline, [&] { return !held_ && *waiting_.begin() == ticket; });
        waiting_.erase(ticket);
        if (!mine) {
            changed_.notify_all();
            return false;
        }
        held_ = true;
        return true;
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::set<std::uint64_t> waiting_;
    std::uint64_t next_ = 0;
    bool held_ = false;
};

Turns& componentTurns() {
    // Never destroyed: a reader the read stopped waiting for may still take its turn as the program ends.
    static Turns* turns = new Turns;
    return *turns;
}

/// One turn at libical, given back when it goes; none when the read ended before it came.
class Turn {
public:
    explicit Turn(const Reading& reading) : mine_(componentTurns().take(reading.deadline)) {}
    ~Turn() {
        if (mine_)
            componentTurns().give();
    }
    Turn(const Turn&) = delete;
    Turn& operator=(const Turn&) = delete;
    explicit operator bool() const { return mine_; }
    /// Lets the readers waiting go first, and takes the turn again; false when the read ended first.
    bool pass(const Reading& reading) {
        mine_ = mine_ && componentTurns().pass(reading.deadline);
        return mine_;
    }

private:
    bool mine_;
};

/// The components a calendar gave, released with it.
class Objects {
public:
    Objects(ECalClient* client, const Reading& reading) {
        GError* error = nullptr;
        read_ = e_cal_client_get_object_list_sync(client, "#t", &list_, reading.cancel, &error);
        if (!read_)
            list_ = nullptr;
        g_clear_error(&error);
    }
    ~Objects() { g_slist_free_full(list_, g_object_unref); }
    Objects(const Objects&) = delete;
    Objects& operator=(const Objects&) = delete;
    GSList* list() const { return list_; }
    /// Whether the service gave the list: none given is no empty calendar.
    bool read() const { return read_; }

private:
    GSList* list_ = nullptr;
    bool read_ = false;
};

/// How long one zone lookup waits for the service: a zone not answered by then reads as unknown.
constexpr auto zoneLookupLimit = std::chrono::seconds(2);

/// Bounds a read's zone lookups, made one at a time, from one thread of its own however many there are: each
/// lookup's call is cancelled with the read, or at its own bound.
class LookupWatch {
public:
    explicit LookupWatch(const Reading& reading)
        : readCancel_(reading.cancel), deadline_(reading.deadline), thread_([this] { watch(); }) {}
    ~LookupWatch() {
        {
            const std::lock_guard lock(mutex_);
            ending_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }
    LookupWatch(const LookupWatch&) = delete;
    LookupWatch& operator=(const LookupWatch&) = delete;

    /// One lookup's call, watched while it lives.
    class Call {
    public:
        Call(LookupWatch& watch, std::chrono::steady_clock::duration bound)
            : watch_(watch), cancel_(g_cancellable_new()) {
            linked_ = g_cancellable_connect(watch_.readCancel_, G_CALLBACK(+[](GCancellable*, gpointer own) {
                                                g_cancellable_cancel(G_CANCELLABLE(own));
                                            }),
                                            cancel_, nullptr);
            {
                const std::lock_guard lock(watch_.mutex_);
                watch_.current_ = cancel_;
                watch_.until_ = std::min(watch_.deadline_, std::chrono::steady_clock::now() + bound);
                ++watch_.calls_;
            }
            watch_.changed_.notify_all();
        }
        ~Call() {
            {
                const std::lock_guard lock(watch_.mutex_);
                watch_.current_ = nullptr;
                ++watch_.calls_;
            }
            watch_.changed_.notify_all();
            g_cancellable_disconnect(watch_.readCancel_, linked_);
            g_object_unref(cancel_);
        }
        Call(const Call&) = delete;
        Call& operator=(const Call&) = delete;
        GCancellable* cancellable() const { return cancel_; }

    private:
        LookupWatch& watch_;
        GCancellable* cancel_;
        gulong linked_ = 0;
    };

private:
    void watch() {
        std::unique_lock lock(mutex_);
        while (!ending_) {
            const std::uint64_t call = calls_;
            const auto moved = [&] { return ending_ || calls_ != call; };
            if (!current_) {
                changed_.wait(lock, moved);
                continue;
            }
            if (changed_.wait_until(lock, until_, moved))
                continue;
            // Cancelled outside the lock (its handlers run at once); the call holds it until it ends.
            GCancellable* due = G_CANCELLABLE(g_object_ref(current_));
            lock.unlock();
            g_cancellable_cancel(due);
            g_object_unref(due);
            lock.lock();
            changed_.wait(lock, moved);
        }
    }

    GCancellable* readCancel_;
    std::chrono::steady_clock::time_point deadline_;
    std::mutex mutex_;
    std::condition_variable changed_;
    GCancellable* current_ = nullptr;
    std::chrono::steady_clock::time_point until_;
    std::uint64_t calls_ = 0;
    bool ending_ = false;
    std::thread thread_;
};

/// The zones the components name that only the service knows, asked of it once for the read, each lookup
/// outside the turns (holding libical's built-in zone list shared) and bounded by `zoneLookupLimit` (and the
/// read), all watched by one thread; false when the read ended first.
bool learnZones(ECalClient* client, const Objects& objects, ical::ReadZones& zones, const Reading& reading) {
    std::vector<std::string> unknown;
    for (GSList* at = objects.list(); at; at = at->next) {
        const Turn turn(reading);
        if (!turn || reading.stop())
            return false;
        for (auto& name : zones.unknownNames(static_cast<ICalComponent*>(at->data)))
            unknown.push_back(std::move(name));
    }
    if (unknown.empty())
        return true;
    LookupWatch watch(reading);
    for (const auto& name : unknown) {
        if (reading.stop())
            return false;
        ICalTimezone* zone = nullptr;
        GError* error = nullptr;
        {
            // The client looks among libical's built-in zones first, outside the turns.
            const ical::ReadingBuiltInZones names(reading.deadline);
            if (!names)
                return false;
            const LookupWatch::Call call(watch, zoneLookupLimit);
            if (!e_cal_client_get_timezone_sync(client, name.c_str(), &zone, call.cancellable(), &error))
                zone = nullptr;
        }
        g_clear_error(&error);
        zones.learn(name, zone);
    }
    return true;
}

/// At most this many occurrences from one calendar in one read.
constexpr std::size_t occurrencesKept = 5000;

/// Each event's share of what is left of a read: one whose rules the library walks slowly keeps what it found
/// by then, and every event after it still has a share within the read's limit.
constexpr int eventShare = 8;

/// The occurrences of a calendar's events in [from, to], each event's recurrences expanded only inside the
/// window and within the bounds; an occurrence moved or changed on its own (a detached one, with a
/// RECURRENCE-ID) stands in place of the one its rule gives.
std::vector<CalendarEvent> calendarEvents(ECalClient* client, const std::string& title, WallTime from,
                                          WallTime to, const Reading& reading) {
    const auto& stop = reading.stop;
    std::vector<CalendarEvent> out;
    const Objects objects(client, reading);
    ical::ReadZones zones;
    // Whatever ends the read before its last event is read cuts it.
    bool cut = true;
    const struct Said {
        const bool& cut;
        std::atomic<bool>* to;
        ~Said() {
            if (cut)
                *to = true;
        }
    } said{cut, reading.cut};
    if (!objects.read() || !learnZones(client, objects, zones, reading))
        return out;
    // The starts that detached occurrences replace, by the event's uid; and the detached components.
    std::map<std::string, std::set<time_t>> replaced;
    std::set<ICalComponent*> detached;
    for (GSList* at = objects.list(); at; at = at->next) {
        auto* object = static_cast<ICalComponent*>(at->data);
        const Turn turn(reading);
        if (!turn || stop())
            return out;
        if (const auto id = ical::recurrenceSeconds(object, &zones)) {
            const char* uid = i_cal_component_get_uid(object);
            replaced[uid ? uid : ""].insert(static_cast<time_t>(*id));
            detached.insert(object);
        }
    }
    bool eventCut = false;
    GSList* at = objects.list();
    for (; at && out.size() < occurrencesKept && !stop(); at = at->next) {
        auto* object = static_cast<ICalComponent*>(at->data);
        Turn turn(reading);
        if (!turn)
            break;
        if (i_cal_component_isa(object) != I_CAL_VEVENT_COMPONENT)
            continue;
        const char* uid = i_cal_component_get_uid(object);
        const auto moved = replaced.find(uid ? uid : "");
        const bool isDetached = detached.contains(object);
        const auto now = std::chrono::steady_clock::now();
        const auto share = now + (std::max(reading.deadline, now) - now) / eventShare;
        auto found =
            ical::occurrences(object, title, from, to,
                              {.cap = occurrencesKept - out.size(),
                               .stop = stop,
                               .zones = &zones,
                               .spent = [share] { return std::chrono::steady_clock::now() >= share; },
                               .pause = [&turn, &reading] { return turn.pass(reading); },
                               .cut = &eventCut});
        for (auto& event : found) {
            const time_t start =
                std::chrono::duration_cast<std::chrono::seconds>(event.start.time_since_epoch()).count();
            if (!isDetached && moved != replaced.end() && moved->second.contains(start))
                continue;
            out.push_back(std::move(event));
        }
    }
    cut = at || eventCut;
    return out;
}

class EdsCalendarStore final : public CalendarStore {
public:
    explicit EdsCalendarStore(std::shared_ptr<DesktopFacts> facts) : facts_(std::move(facts)) {}

    bool eventsAuthorized() override { return facts_->busNameReachable(PermissionBus::calendar); }
    bool remindersAuthorized() override { return facts_->busNameReachable(PermissionBus::calendar); }

    std::vector<CalendarEvent> events(WallTime from, WallTime to, bool* cut) override {
        return eachSource<CalendarEvent>(
            E_SOURCE_EXTENSION_CALENDAR, E_CAL_CLIENT_SOURCE_TYPE_EVENTS,
            [from, to](ECalClient* client, const std::string&, const std::string& title,
                       const Reading& reading) { return calendarEvents(client, title, from, to, reading); },
            cut);
    }

    std::vector<ReminderList> reminderLists() override {
        return eachSource<ReminderList>(
            E_SOURCE_EXTENSION_TASK_LIST, E_CAL_CLIENT_SOURCE_TYPE_TASKS,
            [](ECalClient*, const std::string& uid, const std::string& title, const Reading&) {
                return std::vector<ReminderList>{{uid, title}};
            });
    }

    std::vector<Reminder> reminders(const std::vector<std::string>& listIds, bool includeCompleted) override {
        return eachSource<Reminder>(
            E_SOURCE_EXTENSION_TASK_LIST, E_CAL_CLIENT_SOURCE_TYPE_TASKS,
            [listIds, includeCompleted](ECalClient* client, const std::string& uid, const std::string& title,
                                        const Reading& reading) {
                std::vector<Reminder> out;
                if (std::find(listIds.begin(), listIds.end(), uid) == listIds.end())
                    return out;
                const Objects tasks(client, reading);
                ical::ReadZones zones;
                if (!learnZones(client, tasks, zones, reading))
                    return out;
                for (GSList* at = tasks.list(); at; at = at->next) {
                    const Turn turn(reading);
                    if (!turn || reading.stop())
                        break;
                    auto read = ical::reminder(static_cast<ICalComponent*>(at->data), title, &zones);
                    if (includeCompleted || !read.completed)
                        out.push_back(std::move(read));
                }
                return out;
            });
    }

private:
    std::shared_ptr<DesktopFacts> facts_;
};

} // namespace

std::shared_ptr<CalendarStore> makeEdsCalendarStore(std::shared_ptr<DesktopFacts> facts) {
    return std::make_shared<EdsCalendarStore>(std::move(facts));
}

} // namespace tandro::platform
