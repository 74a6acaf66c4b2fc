#include "platform/permissions/desktop_facts.hpp"
#include "platform/permissions/linux_permissions.hpp"
#include "platform/pim/calendar_store.hpp"
#include "platform/pim/eds_connect_wait.hpp"
#include "platform/pim/ical_reading.hpp"

#include <libecal/libecal.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <thread>

namespace tandro::platform {

namespace {

/// One read of the calendars (or task lists) shares this limit, however many there are: they are read at
/// once, each on its own thread.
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
};

/// Each enabled source of the kind (calendars or task lists), connected, read by `visit` with its uid and
/// title, all at once; the results in the sources' order. A source that does not connect, or whose read
/// has not ended when the limit is reached, gives nothing: the read is cancelled and `stop` turns true.
template <class T>
std::vector<T>
eachSource(const char* extension, ECalClientSourceType type,
           const std::function<std::vector<T>(ECalClient*, const std::string& uid, const std::string& title,
                                              const Reading& reading)>& visit) {
    const auto deadline = std::chrono::steady_clock::now() + readLimit;
    GError* error = nullptr;
    ESourceRegistry* registry = e_source_registry_new_sync(nullptr, &error);
    if (!registry) {
        g_clear_error(&error);
        return {};
    }
    GList* sources = e_source_registry_list_enabled(registry, extension);
    GCancellable* cancel = g_cancellable_new();
    const Reading reading{cancel,
                          [cancel, deadline] {
                              return g_cancellable_is_cancelled(cancel) ||
                                     std::chrono::steady_clock::now() >= deadline;
                          },
                          deadline};
    std::mutex mutex;
    std::condition_variable ended;
    std::vector<Slot<T>> slots(g_list_length(sources));
    std::vector<std::thread> readers;
    std::size_t index = 0;
    for (GList* at = sources; at; at = at->next, ++index) {
        readers.emplace_back([&, source = E_SOURCE(at->data), index] {
            GError* failure = nullptr;
            auto* backend = static_cast<ESourceBackend*>(e_source_get_extension(source, extension));
            const char* name = backend ? e_source_backend_get_backend_name(backend) : nullptr;
            const guint32 wait =
                eds::connectWait(name ? name : "", deadline - std::chrono::steady_clock::now());
            EClient* client = e_cal_client_connect_sync(source, type, wait, cancel, &failure);
            g_clear_error(&failure);
            std::vector<T> found;
            if (client) {
                const char* uid = e_source_get_uid(source);
                const char* title = e_source_get_display_name(source);
                found = visit(E_CAL_CLIENT(client), uid ? uid : "", title ? title : "", reading);
                g_object_unref(client);
            }
            std::lock_guard lock(mutex);
            if (!g_cancellable_is_cancelled(cancel))
                slots[index] = {std::move(found), true};
            ended.notify_all();
        });
    }
    {
        std::unique_lock lock(mutex);
        const bool all = ended.wait_until(lock, deadline, [&] {
            return std::all_of(slots.begin(), slots.end(), [](const Slot<T>& slot) { return slot.done; });
        });
        if (!all)
            g_cancellable_cancel(cancel);
    }
    for (auto& reader : readers)
        reader.join();
    std::vector<T> out;
    for (auto& slot : slots)
        if (slot.done)
            out.insert(out.end(), std::make_move_iterator(slot.found.begin()),
                       std::make_move_iterator(slot.found.end()));
    g_object_unref(cancel);
    g_list_free_full(sources, g_object_unref);
    g_object_unref(registry);
    return out;
}

/// libical loads its built-in zones lazily, into tables every thread shares, without a lock of its own: the
/// calendars' readers take turns at reading their components.
std::mutex& componentTurns() {
    static std::mutex turns;
    return turns;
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
    GSList* objects = nullptr;
    GError* error = nullptr;
    if (!e_cal_client_get_object_list_sync(client, "#t", &objects, reading.cancel, &error)) {
        g_clear_error(&error);
        return out;
    }
    const std::lock_guard turn(componentTurns());
    // The starts that detached occurrences replace, by the event's uid.
    std::map<std::string, std::set<time_t>> replaced;
    for (GSList* at = objects; at; at = at->next) {
        auto* object = static_cast<ICalComponent*>(at->data);
        if (const auto id = ical::recurrenceSeconds(object, client)) {
            const char* uid = i_cal_component_get_uid(object);
            replaced[uid ? uid : ""].insert(static_cast<time_t>(*id));
        }
    }
    for (GSList* at = objects; at && out.size() < occurrencesKept && !stop(); at = at->next) {
        auto* object = static_cast<ICalComponent*>(at->data);
        if (i_cal_component_isa(object) != I_CAL_VEVENT_COMPONENT)
            continue;
        const char* uid = i_cal_component_get_uid(object);
        const auto moved = replaced.find(uid ? uid : "");
        const bool detached = ical::recurrenceSeconds(object, client).has_value();
        const auto now = std::chrono::steady_clock::now();
        const auto share = now + (std::max(reading.deadline, now) - now) / eventShare;
        auto found = ical::occurrences(
            object, title, from, to,
            {.cap = occurrencesKept - out.size(), .stop = stop, .calendarClient = client, .spent = [share] {
                 return std::chrono::steady_clock::now() >= share;
             }});
        for (auto& event : found) {
            const time_t start =
                std::chrono::duration_cast<std::chrono::seconds>(event.start.time_since_epoch()).count();
            if (!detached && moved != replaced.end() && moved->second.contains(start))
                continue;
            out.push_back(std::move(event));
        }
    }
    g_slist_free_full(objects, g_object_unref);
    return out;
}

class EdsCalendarStore final : public CalendarStore {
public:
    explicit EdsCalendarStore(std::shared_ptr<DesktopFacts> facts) : facts_(std::move(facts)) {}

    bool eventsAuthorized() override { return facts_->busNameReachable(PermissionBus::calendar); }
    bool remindersAuthorized() override { return facts_->busNameReachable(PermissionBus::calendar); }

    std::vector<CalendarEvent> events(WallTime from, WallTime to) override {
        return eachSource<CalendarEvent>(
            E_SOURCE_EXTENSION_CALENDAR, E_CAL_CLIENT_SOURCE_TYPE_EVENTS,
            [&](ECalClient* client, const std::string&, const std::string& title, const Reading& reading) {
                return calendarEvents(client, title, from, to, reading);
            });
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
            [&](ECalClient* client, const std::string& uid, const std::string& title,
                const Reading& reading) {
                std::vector<Reminder> out;
                if (std::find(listIds.begin(), listIds.end(), uid) == listIds.end())
                    return out;
                GSList* tasks = nullptr;
                GError* error = nullptr;
                if (!e_cal_client_get_object_list_sync(client, "#t", &tasks, reading.cancel, &error)) {
                    g_clear_error(&error);
                    return out;
                }
                const std::lock_guard turn(componentTurns());
                for (GSList* at = tasks; at; at = at->next) {
                    auto read = ical::reminder(static_cast<ICalComponent*>(at->data), title, client);
                    if (includeCompleted || !read.completed)
                        out.push_back(std::move(read));
                }
                g_slist_free_full(tasks, g_object_unref);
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
