#include "platform/pim/ical_reading.hpp"

#include "base/time/time_zone.hpp"

#include <libecal/libecal.h>

namespace tandro::platform::ical {

namespace {

WallTime fromTimeT(time_t seconds) {
    return WallTime(std::chrono::seconds(seconds));
}

time_t toTimeT(WallTime time) {
    return static_cast<time_t>(
        std::chrono::duration_cast<std::chrono::seconds>(time.time_since_epoch()).count());
}

ICalTimezone* localZone() {
    static ICalTimezone* zone = [] {
        ICalTimezone* found = i_cal_timezone_get_builtin_timezone(systemTimeZoneId().c_str());
        return found ? found : i_cal_timezone_get_utc_timezone();
    }();
    return zone;
}

WallTime instant(ICalTime* time) {
    ICalTimezone* zone = i_cal_time_get_timezone(time);
    const bool own = zone != nullptr;
    const time_t seconds = i_cal_time_as_timet_with_zone(time, own ? zone : localZone());
    if (own)
        g_object_unref(zone);
    return fromTimeT(seconds);
}

std::optional<std::string> text(const char* value) {
    if (!value)
        return std::nullopt;
    return std::string(value);
}

std::optional<std::string> propertyText(ICalComponent* component, ICalPropertyKind kind,
                                        const char* (*read)(ICalProperty*)) {
    ICalProperty* property = i_cal_component_get_first_property(component, kind);
    if (!property)
        return std::nullopt;
    auto out = text(read(property));
    g_object_unref(property);
    return out;
}

struct Expanding {
    const std::string* calendar;
    std::vector<CalendarEvent>* out;
};

gboolean addOccurrence(ICalComponent* event, ICalTime* start, ICalTime* end, gpointer data, GCancellable*,
                       GError**) {
    auto* expanding = static_cast<Expanding*>(data);
    expanding->out->push_back(occurrence(event, *expanding->calendar, start, end));
    return TRUE;
}

} // namespace

CalendarEvent occurrence(_ICalComponent* event, const std::string& calendar, _ICalTime* start,
                         _ICalTime* end) {
    CalendarEvent base;
    base.title = text(i_cal_component_get_summary(event));
    base.calendar = calendar;
    if (ICalTime* first = i_cal_component_get_dtstart(event)) {
        base.allDay = i_cal_time_is_date(first);
        g_object_unref(first);
    }
    base.location = text(i_cal_component_get_location(event));
    base.notes = text(i_cal_component_get_description(event));
    base.url =
        propertyText(event, I_CAL_URL_PROPERTY, [](ICalProperty* p) { return i_cal_property_get_url(p); });
    for (ICalProperty* attendee = i_cal_component_get_first_property(event, I_CAL_ATTENDEE_PROPERTY);
         attendee;) {
        std::optional<std::string> name;
        if (ICalParameter* cn = i_cal_property_get_first_parameter(attendee, I_CAL_CN_PARAMETER)) {
            name = text(i_cal_parameter_get_cn(cn));
            g_object_unref(cn);
        }
        base.attendees.push_back(std::move(name));
        g_object_unref(attendee);
        attendee = i_cal_component_get_next_property(event, I_CAL_ATTENDEE_PROPERTY);
    }
    base.start = instant(start);
    base.end = instant(end);
    return base;
}

std::vector<CalendarEvent> occurrences(_ICalComponent* event, const std::string& calendar, WallTime from,
                                       WallTime to) {
    std::vector<CalendarEvent> out;
    Expanding expanding{&calendar, &out};
    ICalTime* start =
        i_cal_time_new_from_timet_with_zone(toTimeT(from), FALSE, i_cal_timezone_get_utc_timezone());
    ICalTime* end =
        i_cal_time_new_from_timet_with_zone(toTimeT(to), FALSE, i_cal_timezone_get_utc_timezone());
    e_cal_recur_generate_instances_sync(event, start, end, addOccurrence, &expanding, nullptr, nullptr,
                                        localZone(), nullptr, nullptr);
    g_object_unref(start);
    g_object_unref(end);
    return out;
}

Reminder reminder(_ICalComponent* task, const std::string& list) {
    Reminder out;
    out.title = text(i_cal_component_get_summary(task));
    out.list = list;
    out.notes = text(i_cal_component_get_description(task));
    out.completed = i_cal_component_get_status(task) == I_CAL_STATUS_COMPLETED;
    if (ICalProperty* completed = i_cal_component_get_first_property(task, I_CAL_COMPLETED_PROPERTY)) {
        out.completed = true;
        g_object_unref(completed);
    }
    if (ICalProperty* due = i_cal_component_get_first_property(task, I_CAL_DUE_PROPERTY)) {
        ICalTime* time = i_cal_property_get_due(due);
        if (time && !i_cal_time_is_null_time(time) && i_cal_time_is_valid_time(time))
            out.due = instant(time);
        if (time)
            g_object_unref(time);
        g_object_unref(due);
    }
    return out;
}

void eachComponent(const std::string& text, bool tasks, const std::function<void(_ICalComponent*)>& visit) {
    ICalComponent* top = i_cal_component_new_from_string(text.c_str());
    if (!top)
        return;
    const ICalComponentKind kind = tasks ? I_CAL_VTODO_COMPONENT : I_CAL_VEVENT_COMPONENT;
    if (i_cal_component_isa(top) == kind) {
        visit(top);
    } else {
        for (ICalComponent* inner = i_cal_component_get_first_component(top, kind); inner;) {
            visit(inner);
            g_object_unref(inner);
            inner = i_cal_component_get_next_component(top, kind);
        }
    }
    g_object_unref(top);
}

} // namespace tandro::platform::ical
