#include "platform/permissions/desktop_facts.hpp"
#include "platform/permissions/linux_permissions.hpp"
#include "platform/pim/calendar_store.hpp"
#include "platform/pim/ical_reading.hpp"

#include <libecal/libecal.h>

#include <functional>

namespace tandro::platform {

namespace {

constexpr guint32 connectSeconds = 5;

time_t toTimeT(WallTime time) {
    return static_cast<time_t>(
        std::chrono::duration_cast<std::chrono::seconds>(time.time_since_epoch()).count());
}

/// Each enabled source of the kind (calendars or task lists), connected, with its uid and title.
void eachSource(
    const char* extension, ECalClientSourceType type,
    const std::function<void(ECalClient*, const std::string& uid, const std::string& title)>& visit) {
    GError* error = nullptr;
    ESourceRegistry* registry = e_source_registry_new_sync(nullptr, &error);
    if (!registry) {
        g_clear_error(&error);
        return;
    }
    GList* sources = e_source_registry_list_enabled(registry, extension);
    for (GList* at = sources; at; at = at->next) {
        ESource* source = E_SOURCE(at->data);
        EClient* client = e_cal_client_connect_sync(source, type, connectSeconds, nullptr, &error);
        if (!client) {
            g_clear_error(&error);
            continue;
        }
        const char* uid = e_source_get_uid(source);
        const char* title = e_source_get_display_name(source);
        visit(E_CAL_CLIENT(client), uid ? uid : "", title ? title : "");
        g_object_unref(client);
    }
    g_list_free_full(sources, g_object_unref);
    g_object_unref(registry);
}

struct Collecting {
    const std::string* calendar;
    std::vector<CalendarEvent>* out;
};

gboolean collect(ICalComponent* event, ICalTime* start, ICalTime* end, gpointer data, GCancellable*,
                 GError**) {
    auto* collecting = static_cast<Collecting*>(data);
    collecting->out->push_back(ical::occurrence(event, *collecting->calendar, start, end));
    return TRUE;
}

class EdsCalendarStore final : public CalendarStore {
public:
    explicit EdsCalendarStore(std::shared_ptr<DesktopFacts> facts) : facts_(std::move(facts)) {}

    bool eventsAuthorized() override { return facts_->busNameReachable(PermissionBus::calendar); }
    bool remindersAuthorized() override { return facts_->busNameReachable(PermissionBus::calendar); }

    std::vector<CalendarEvent> events(WallTime from, WallTime to) override {
        std::vector<CalendarEvent> out;
        eachSource(E_SOURCE_EXTENSION_CALENDAR, E_CAL_CLIENT_SOURCE_TYPE_EVENTS,
                   [&](ECalClient* client, const std::string&, const std::string& title) {
                       Collecting collecting{&title, &out};
                       e_cal_client_generate_instances_sync(client, toTimeT(from), toTimeT(to), nullptr,
                                                            collect, &collecting);
                   });
        return out;
    }

    std::vector<ReminderList> reminderLists() override {
        std::vector<ReminderList> out;
        eachSource(E_SOURCE_EXTENSION_TASK_LIST, E_CAL_CLIENT_SOURCE_TYPE_TASKS,
                   [&](ECalClient*, const std::string& uid, const std::string& title) {
                       out.push_back({uid, title});
                   });
        return out;
    }

    std::vector<Reminder> reminders(const std::vector<std::string>& listIds, bool includeCompleted) override {
        std::vector<Reminder> out;
        eachSource(E_SOURCE_EXTENSION_TASK_LIST, E_CAL_CLIENT_SOURCE_TYPE_TASKS,
                   [&](ECalClient* client, const std::string& uid, const std::string& title) {
                       if (std::find(listIds.begin(), listIds.end(), uid) == listIds.end())
                           return;
                       GSList* tasks = nullptr;
                       GError* error = nullptr;
                       if (!e_cal_client_get_object_list_sync(client, "#t", &tasks, nullptr, &error)) {
                           g_clear_error(&error);
                           return;
                       }
                       for (GSList* at = tasks; at; at = at->next) {
                           auto read = ical::reminder(static_cast<ICalComponent*>(at->data), title);
                           if (includeCompleted || !read.completed)
                               out.push_back(std::move(read));
                       }
                       g_slist_free_full(tasks, g_object_unref);
                   });
        return out;
    }

private:
    std::shared_ptr<DesktopFacts> facts_;
};

} // namespace

std::shared_ptr<CalendarStore> makeEdsCalendarStore(std::shared_ptr<DesktopFacts> facts) {
    return std::make_shared<EdsCalendarStore>(std::move(facts));
}

} // namespace tandro::platform
