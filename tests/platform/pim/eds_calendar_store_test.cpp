#include "base/time/iso8601.hpp"
#include "platform/pim/calendar_store.hpp"
#include "tests/platform/eds_local_source.hpp"
#include "tests/platform/reachable_facts.hpp"

#include <libecal/libecal.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <map>
#include <set>
#include <thread>

namespace tandro::platform {
namespace {

// The computer's zone is none the calendars name, and half an hour off each of them: a time read in the
// computer's zone instead of its own shows.
const bool computerZone = [] {
    setenv("TZ", "Asia/Kolkata", 1);
    tzset();
    return true;
}();

WallTime at(const char* text) {
    return *iso8601::parse(text);
}

std::string shown(WallTime time) {
    return iso8601::format(time, iso8601::Fraction::none);
}

/// A zone of one offset, as a calendar writes its own.
std::string fixedZone(const char* id, const char* offset) {
    return std::string("BEGIN:VTIMEZONE\r\nTZID:") + id +
           "\r\nBEGIN:STANDARD\r\nDTSTART:16010101T000000\r\n" + "TZOFFSETFROM:" + offset +
           "\r\nTZOFFSETTO:" + offset + "\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n";
}

/// Each calendar's occurrences one read gave: their titles and starts.
using ReadByCalendar = std::map<std::string, std::multiset<std::pair<std::string, std::string>>>;

/// What reads made at once gave: each events read's occurrences and how long it took, and how many reminders
/// each reminders read gave.
struct ReadsAtOnce {
    std::vector<ReadByCalendar> events;
    std::vector<std::chrono::steady_clock::duration> took;
    std::vector<std::size_t> reminders;
};

/// `reads` reads of the events in [from, to] and `reminderReads` of the open reminders of `lists`, all at
/// once.
ReadsAtOnce readAtOnce(CalendarStore& store, int reads, WallTime from, WallTime to, int reminderReads = 0,
                       const std::vector<std::string>& lists = {}) {
    ReadsAtOnce out{std::vector<ReadByCalendar>(reads),
                    std::vector<std::chrono::steady_clock::duration>(reads),
                    std::vector<std::size_t>(reminderReads)};
    std::vector<std::thread> readers;
    for (int i = 0; i < reads; ++i)
        readers.emplace_back([&, i] {
            const auto started = std::chrono::steady_clock::now();
            bool cut = false;
            for (const auto& event : store.events(from, to, &cut))
                out.events[i][event.calendar].insert({event.title.value_or(""), shown(event.start)});
            out.took[i] = std::chrono::steady_clock::now() - started;
        });
    for (int i = 0; i < reminderReads; ++i)
        readers.emplace_back([&, i] { out.reminders[i] = store.reminders(lists, false).size(); });
    for (auto& reader : readers)
        reader.join();
    return out;
}

/// An event of each case, its uid and its title the case's, with the case's lines.
template <class Case> std::vector<std::string> caseEvents(const std::vector<Case>& cases) {
    std::vector<std::string> events;
    for (const auto& c : cases)
        events.push_back("BEGIN:VEVENT\r\nUID:" + c.uid + "\r\nDTSTAMP:20261201T000000Z\r\nSUMMARY:" + c.uid +
                         "\r\n" + c.lines + "END:VEVENT\r\n");
    return events;
}

// The calendar store against a real Evolution Data Server on the test's private session bus (scripts/test
// gives every run one with a fresh home): a calendar and a task list of its own are made, filled, read and
// removed again.
struct EdsCalendarStoreTest : ::testing::Test {
    ESourceRegistry* registry = nullptr;
    std::vector<ESource*> made;

    void SetUp() override {
        GError* error = nullptr;
        registry = e_source_registry_new_sync(nullptr, &error);
        if (!registry) {
            const std::string why = error ? error->message : "unknown";
            g_clear_error(&error);
            GTEST_SKIP() << "no Evolution Data Server registry on this session bus: " << why;
        }
    }
    void TearDown() override {
        for (ESource* source : made) {
            GError* error = nullptr;
            EXPECT_TRUE(e_source_remove_sync(source, nullptr, &error))
                << "a test source was left behind: " << (error ? error->message : "?");
            g_clear_error(&error);
            g_object_unref(source);
        }
        if (registry)
            g_object_unref(registry);
    }

    /// A new local calendar or task list holding the components; none when the registry refuses it.
    ESource* source(const char* extension, const char* title, const char* backend = "local") {
        ESource* source = test::madeLocalSource(registry, extension, title, backend);
        if (source)
            made.push_back(source);
        return source;
    }
    bool add(ESource* source, ECalClientSourceType type, const char* component) {
        GError* error = nullptr;
        EClient* client = connect(source, type, &error);
        if (!client) {
            g_clear_error(&error);
            return false;
        }
        ICalComponent* parsed = i_cal_component_new_from_string(component);
        const bool added =
            parsed && e_cal_client_create_object_sync(E_CAL_CLIENT(client), parsed, E_CAL_OPERATION_FLAG_NONE,
                                                      nullptr, nullptr, &error);
        g_clear_error(&error);
        if (parsed)
            g_object_unref(parsed);
        g_object_unref(client);
        return added;
    }
    /// Adds the time zones (VTIMEZONE texts), then makes the components and the changes of one occurrence
    /// each (with a RECURRENCE-ID), over one connection.
    static bool fill(ESource* source, ECalClientSourceType type, const std::vector<std::string>& zones,
                     const std::vector<std::string>& created, const std::vector<std::string>& changed = {}) {
        GError* error = nullptr;
        EClient* client = connect(source, type, &error);
        g_clear_error(&error);
        if (!client)
            return false;
        bool done = true;
        for (const auto& text : zones) {
            ICalComponent* component = i_cal_component_new_from_string(text.c_str());
            ICalTimezone* zone = i_cal_timezone_new();
            done = done && component && i_cal_timezone_set_component(zone, component) &&
                   e_cal_client_add_timezone_sync(E_CAL_CLIENT(client), zone, nullptr, &error);
            g_clear_error(&error);
            g_object_unref(zone);
            if (component)
                g_object_unref(component);
        }
        for (const auto* texts : {&created, &changed})
            for (const auto& text : *texts) {
                ICalComponent* component = i_cal_component_new_from_string(text.c_str());
                done = done && component &&
                       (texts == &created ? e_cal_client_create_object_sync(E_CAL_CLIENT(client), component,
                                                                            E_CAL_OPERATION_FLAG_NONE,
                                                                            nullptr, nullptr, &error)
                                          : e_cal_client_modify_object_sync(
                                                E_CAL_CLIENT(client), component, E_CAL_OBJ_MOD_THIS,
                                                E_CAL_OPERATION_FLAG_NONE, nullptr, &error));
                g_clear_error(&error);
                if (component)
                    g_object_unref(component);
            }
        g_object_unref(client);
        return done;
    }
    /// Fills a task list with one open task, and gives its id as the store lists it (none when it does not).
    static std::vector<std::string> oneTaskList(ESource* tasks, CalendarStore& store, const char* title) {
        if (!fill(tasks, E_CAL_CLIENT_SOURCE_TYPE_TASKS, {},
                  {"BEGIN:VTODO\r\nUID:milk\r\nDTSTAMP:20261201T000000Z\r\nSUMMARY:Milk\r\n"
                   "DUE:20261203T180000Z\r\nEND:VTODO\r\n"}))
            return {};
        std::vector<std::string> ids;
        for (const auto& list : store.reminderLists())
            if (list.title == title)
                ids.push_back(list.id);
        return ids;
    }
    /// A client of a calendar or task list just made. A local one has nothing to connect to: no wait for
    /// it (its wait would run to the end).
    static EClient* connect(ESource* source, ECalClientSourceType type, GError** error) {
        return test::connectedOnceKnown(
            [&](GError** failure) {
                return e_cal_client_connect_sync(source, type, static_cast<guint32>(-1), nullptr, failure);
            },
            error);
    }
};

TEST_F(EdsCalendarStoreTest, EventInstancesInARangeAndTheTasksOfAList) {
    ESource* calendar = source(E_SOURCE_EXTENSION_CALENDAR, "tandro test calendar");
    ESource* tasks = source(E_SOURCE_EXTENSION_TASK_LIST, "tandro test tasks");
    if (!calendar || !tasks)
        GTEST_SKIP() << "the registry would not make a test calendar";
    ASSERT_TRUE(add(calendar, E_CAL_CLIENT_SOURCE_TYPE_EVENTS,
                    "BEGIN:VEVENT\r\nUID:standup\r\nDTSTAMP:20261201T000000Z\r\nSUMMARY:Stand-up\r\n"
                    "DTSTART:20261201T090000Z\r\nDTEND:20261201T091500Z\r\nRRULE:FREQ=DAILY;COUNT=3\r\n"
                    "LOCATION:Back room\r\nEND:VEVENT\r\n"));
    ASSERT_TRUE(add(tasks, E_CAL_CLIENT_SOURCE_TYPE_TASKS,
                    "BEGIN:VTODO\r\nUID:milk\r\nDTSTAMP:20261201T000000Z\r\nSUMMARY:Milk\r\n"
                    "DUE:20261203T180000Z\r\nEND:VTODO\r\n"));
    ASSERT_TRUE(
        add(tasks, E_CAL_CLIENT_SOURCE_TYPE_TASKS,
            "BEGIN:VTODO\r\nUID:rent\r\nDTSTAMP:20261201T000000Z\r\nSUMMARY:Rent\r\nSTATUS:COMPLETED\r\n"
            "END:VTODO\r\n"));
    auto store = makeEdsCalendarStore(std::make_shared<test::Reachable>());
    EXPECT_TRUE(store->eventsAuthorized());
    const WallTime from(std::chrono::seconds(1796083200));
    std::vector<CalendarEvent> mine;
    bool cut = false;
    for (auto& event : store->events(from, from + std::chrono::hours(48), &cut))
        if (event.calendar == "tandro test calendar")
            mine.push_back(std::move(event));
    // Whether the read was whole depends on every enabled source of the service (its own among them)
    // answering within the read's limit, which a slow machine does not promise: only a cut is asserted.
    ASSERT_EQ(mine.size(), 2u) << "the first two of three daily occurrences";
    EXPECT_EQ(mine[0].title, "Stand-up");
    EXPECT_EQ(mine[0].location, "Back room");
    EXPECT_EQ(mine[1].start - mine[0].start, std::chrono::hours(24));
    EXPECT_EQ(mine[0].end - mine[0].start, std::chrono::minutes(15));

    std::vector<std::string> ids;
    for (const auto& list : store->reminderLists())
        if (list.title == "tandro test tasks")
            ids.push_back(list.id);
    ASSERT_EQ(ids.size(), 1u);
    const auto open = store->reminders(ids, false);
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open[0].title, "Milk");
    EXPECT_TRUE(open[0].due.has_value());
    EXPECT_EQ(store->reminders(ids, true).size(), 2u);
}

// Mended: a calendar the service did not open (as a busy machine's service does when it answers after the
// read's wait) gave nothing and the read said it was whole, so the person was told of an empty calendar. The
// read gives what it read, and says it is partial.
TEST_F(EdsCalendarStoreTest, ACalendarTheServiceDoesNotOpenMakesTheReadPartialNotEmpty) {
    ESource* calendar = source(E_SOURCE_EXTENSION_CALENDAR, "tandro partial read");
    ESource* unopened = source(E_SOURCE_EXTENSION_CALENDAR, "tandro never opened", "tandro-no-such-backend");
    if (!calendar || !unopened)
        GTEST_SKIP() << "the registry would not make the test calendars";
    ASSERT_TRUE(add(calendar, E_CAL_CLIENT_SOURCE_TYPE_EVENTS,
                    "BEGIN:VEVENT\r\nUID:count\r\nDTSTAMP:20261201T000000Z\r\nSUMMARY:Count\r\n"
                    "DTSTART:20261201T090000Z\r\nDTEND:20261201T091500Z\r\nEND:VEVENT\r\n"));
    auto store = makeEdsCalendarStore(std::make_shared<test::Reachable>());
    const WallTime from = at("2026-12-01T00:00:00Z");
    bool cut = false;
    std::vector<std::string> read;
    for (const auto& event : store->events(from, from + std::chrono::hours(48), &cut))
        read.push_back(event.calendar + ": " + event.title.value_or(""));
    EXPECT_NE(std::find(read.begin(), read.end(), "tandro partial read: Count"), read.end());
    EXPECT_TRUE(cut) << "a calendar was not read";
}

// Every calendar is read, all of them at once; an occurrence moved on its own stands in place of the one
// its rule gives, and an event that recurs every second is read inside the window only.
TEST_F(EdsCalendarStoreTest, EveryCalendarIsReadAndMovedOccurrencesReplaceTheirRulesOnes) {
    std::vector<ESource*> calendars;
    for (const char* title : {"tandro test one", "tandro test two", "tandro test three"})
        if (ESource* made = source(E_SOURCE_EXTENSION_CALENDAR, title))
            calendars.push_back(made);
    if (calendars.size() != 3)
        GTEST_SKIP() << "the registry would not make the test calendars";
    const auto put = [](ESource* calendar, const std::vector<std::string>& created, const char* moved) {
        return fill(calendar, E_CAL_CLIENT_SOURCE_TYPE_EVENTS, {}, created,
                    moved ? std::vector<std::string>{moved} : std::vector<std::string>{});
    };
    const auto lunch = [](std::size_t i) {
        return "BEGIN:VEVENT\r\nUID:lunch" + std::to_string(i) +
               "\r\nDTSTAMP:20261201T000000Z\r\nSUMMARY:Lunch\r\nDTSTART:20261201T120000Z\r\n"
               "DTEND:20261201T130000Z\r\nRRULE:FREQ=DAILY;COUNT=2\r\nEND:VEVENT\r\n";
    };
    // The second lunch of the first calendar moves to 14:00; the second calendar also ticks every second.
    ASSERT_TRUE(
        put(calendars[0], {lunch(0)},
            "BEGIN:VEVENT\r\nUID:lunch0\r\nDTSTAMP:20261201T000000Z\r\nRECURRENCE-ID:20261202T120000Z\r\n"
            "SUMMARY:Late lunch\r\nDTSTART:20261202T140000Z\r\nDTEND:20261202T150000Z\r\nEND:VEVENT\r\n"));
    ASSERT_TRUE(put(calendars[1],
                    {lunch(1), "BEGIN:VEVENT\r\nUID:tick\r\nDTSTAMP:20261201T000000Z\r\nSUMMARY:Tick\r\n"
                               "DTSTART:20000101T000000Z\r\nDTEND:20000101T000001Z\r\nRRULE:FREQ=SECONDLY\r\n"
                               "END:VEVENT\r\n"},
                    nullptr));
    ASSERT_TRUE(put(calendars[2], {lunch(2)}, nullptr));
    auto store = makeEdsCalendarStore(std::make_shared<test::Reachable>());
    const WallTime from(std::chrono::seconds(1796083200)); // 2026-12-01T00:00:00Z
    std::map<std::string, std::vector<CalendarEvent>> byCalendar;
    bool cut = false;
    for (auto& event : store->events(from, from + std::chrono::hours(48), &cut))
        byCalendar[event.calendar].push_back(std::move(event));
    EXPECT_TRUE(cut) << "the calendar with the ticks was read only in part";
    // The calendar with the ticks reaches its cap of occurrences first, so only the others count lunches.
    for (const char* title : {"tandro test one", "tandro test three"}) {
        const auto lunches = std::count_if(byCalendar[title].begin(), byCalendar[title].end(),
                                           [](const CalendarEvent& e) { return e.title != "Tick"; });
        EXPECT_EQ(lunches, 2) << title;
    }
    const auto& first = byCalendar["tandro test one"];
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0].start, from + std::chrono::hours(12));
    const bool moved = std::any_of(first.begin(), first.end(), [&](const CalendarEvent& e) {
        return e.title == "Late lunch" && e.start == from + std::chrono::hours(24 + 14);
    });
    const bool ruled = std::any_of(first.begin(), first.end(), [&](const CalendarEvent& e) {
        return e.start == from + std::chrono::hours(24 + 12);
    });
    EXPECT_TRUE(moved);
    EXPECT_FALSE(ruled) << "the rule's second lunch is not read beside its moved one";
    const auto ticks =
        std::count_if(byCalendar["tandro test two"].begin(), byCalendar["tandro test two"].end(),
                      [](const CalendarEvent& e) { return e.title == "Tick"; });
    EXPECT_GT(ticks, 1000);
    EXPECT_LE(ticks, 5000) << "the cap of one calendar's read";
}

// Through the calendar service, with the calendars' own VTIMEZONEs, in a computer zone none of them is: every
// time (DTSTART, DTEND, RDATE, EXDATE, RECURRENCE-ID, DUE) is read in the zone its TZID names, east and west,
// built in or the calendar's own; an event without an end or a duration is a point in time.
TEST_F(EdsCalendarStoreTest, TimesAreReadInTheZonesTheyName) {
    ASSERT_TRUE(computerZone);
    ESource* calendar = source(E_SOURCE_EXTENSION_CALENDAR, "tandro zoned calendar");
    ESource* tasks = source(E_SOURCE_EXTENSION_TASK_LIST, "tandro zoned tasks");
    if (!calendar || !tasks)
        GTEST_SKIP() << "the registry would not make a test calendar";
    const std::string sydney = "Canberra, Melbourne, Sydney";
    const std::string yekaterinburg =
        "\u0415\u043a\u0430\u0442\u0435\u0440\u0438\u043d\u0431\u0443\u0440\u0433";
    const std::vector<std::string> zones = {
        fixedZone(sydney.c_str(), "+1000"), fixedZone(yekaterinburg.c_str(), "+0500"),
        fixedZone("Etc/GMT-10", "+1000"), fixedZone("Etc/GMT+10", "-1000")};
    const auto vevent = [](const std::string& uid, const std::string& lines) {
        return "BEGIN:VEVENT\r\nUID:" + uid + "\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:" + uid + "\r\n" +
               lines + "END:VEVENT\r\n";
    };
    struct Case {
        std::string uid;
        std::string lines;
        // Each occurrence's start and end.
        std::vector<std::pair<std::string, std::string>> read;
    };
    std::vector<Case> cases = {
        {"new-york",
         "DTSTART;TZID=America/New_York:20260310T170000\r\nDTEND;TZID=America/New_York:20260310T180000\r\n",
         {{"2026-03-10T21:00:00Z", "2026-03-10T22:00:00Z"}}},
        {"outlook",
         "DTSTART;TZID=\"" + sydney + "\":20260310T090000\r\n",
         {{"2026-03-09T23:00:00Z", "2026-03-09T23:00:00Z"}}},
        {"cyrillic",
         "DTSTART;TZID=" + yekaterinburg + ":20260310T090000\r\n",
         {{"2026-03-10T04:00:00Z", "2026-03-10T04:00:00Z"}}},
        {"east",
         "DTSTART;TZID=Etc/GMT-10:20260310T090000\r\nDTEND;TZID=Etc/GMT-10:20260310T100000\r\n",
         {{"2026-03-09T23:00:00Z", "2026-03-10T00:00:00Z"}}},
        {"west",
         "DTSTART;TZID=Etc/GMT+10:20260310T090000\r\nDURATION:PT30M\r\n",
         {{"2026-03-10T19:00:00Z", "2026-03-10T19:30:00Z"}}},
        {"two-zones",
         "DTSTART;TZID=Europe/Berlin:20260310T090000\r\nDTEND;TZID=America/New_York:20260310T090000\r\n",
         {{"2026-03-10T08:00:00Z", "2026-03-10T13:00:00Z"}}},
        {"weekly",
         "DTSTART;TZID=\"" + sydney + "\":20260303T090000\r\nRRULE:FREQ=WEEKLY;COUNT=3\r\nEXDATE;TZID=\"" +
             sydney + "\":20260310T090000\r\nRDATE;TZID=Etc/GMT-10:20260311T120000\r\n",
         {{"2026-03-02T23:00:00Z", "2026-03-02T23:00:00Z"},
          {"2026-03-11T02:00:00Z", "2026-03-11T02:00:00Z"},
          {"2026-03-16T23:00:00Z", "2026-03-16T23:00:00Z"}}},
        {"moved",
         "DTSTART;TZID=" + yekaterinburg + ":20260311T090000\r\nDTEND;TZID=" + yekaterinburg +
             ":20260311T100000\r\nRRULE:FREQ=DAILY;COUNT=2\r\n",
         {{"2026-03-11T04:00:00Z", "2026-03-11T05:00:00Z"},
          {"2026-03-12T06:00:00Z", "2026-03-12T07:00:00Z"}}},
        // On the night the clocks go on, 02:30 is read with the offset before (07:30Z), and the next day's
        // is 02:30 again; that night's, moved, is named by its RECURRENCE-ID as the rule gives it (and
        // comes last, from a component of its own).
        {"spring",
         "DTSTART;TZID=America/New_York:20260307T023000\r\nDURATION:PT1H\r\nRRULE:FREQ=DAILY;COUNT=3\r\n",
         {{"2026-03-07T07:30:00Z", "2026-03-07T08:30:00Z"},
          {"2026-03-09T06:30:00Z", "2026-03-09T07:30:00Z"},
          {"2026-03-08T09:00:00Z", "2026-03-08T10:00:00Z"}}},
    };
    // Every zone a whole number of hours east and west of UTC, by its built-in name (the calendar defines two
    // of them), in events, and in tasks under a vendor's prefix: ten o'clock there.
    std::vector<std::string> etcTasks;
    std::map<std::string, std::string> etcDue;
    for (int hours = 1; hours <= 14; ++hours)
        for (const int sign : {-1, 1}) {
            if (sign > 0 && hours > 12)
                continue;
            const std::string zone = "Etc/GMT" + std::string(sign < 0 ? "-" : "+") + std::to_string(hours);
            const std::string uid = "etc" + std::to_string(sign * hours);
            const auto utc = at("2026-03-10T10:00:00Z") + std::chrono::hours(sign * hours);
            cases.push_back(
                {uid, "DTSTART;TZID=" + zone + ":20260310T100000\r\n", {{shown(utc), shown(utc)}}});
            etcTasks.push_back(
                "BEGIN:VTODO\r\nUID:" + uid + "\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:" + uid +
                "\r\nDUE;TZID=/mozilla.org/20070129_1/" + zone + ":20260310T100000\r\nEND:VTODO\r\n");
            etcDue[uid] = shown(utc);
        }
    std::vector<std::string> created;
    for (const auto& c : cases)
        created.push_back(vevent(c.uid, c.lines));
    // The second day's occurrence of "moved" is two hours later, named by its RECURRENCE-ID in its own zone.
    const std::string moved =
        vevent("moved", "RECURRENCE-ID;TZID=" + yekaterinburg + ":20260312T090000\r\n" +
                            "DTSTART;TZID=" + yekaterinburg +
                            ":20260312T110000\r\nDTEND;TZID=" + yekaterinburg + ":20260312T120000\r\n");
    const std::string spring = vevent("spring", "RECURRENCE-ID;TZID=America/New_York:20260308T023000\r\n"
                                                "DTSTART:20260308T090000Z\r\nDURATION:PT1H\r\n");
    ASSERT_TRUE(fill(calendar, E_CAL_CLIENT_SOURCE_TYPE_EVENTS, zones, created, {moved, spring}));
    ASSERT_TRUE(fill(tasks, E_CAL_CLIENT_SOURCE_TYPE_TASKS, zones,
                     {"BEGIN:VTODO\r\nUID:report\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:Report\r\n"
                      "DUE;TZID=America/New_York:20260310T170000\r\nEND:VTODO\r\n",
                      "BEGIN:VTODO\r\nUID:call\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:Call\r\nDUE;TZID=\"" +
                          sydney + "\":20260310T170000\r\nEND:VTODO\r\n",
                      "BEGIN:VTODO\r\nUID:post\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:Post\r\n"
                      "DUE;TZID=Etc/GMT-10:20260310T080000\r\nEND:VTODO\r\n"}));
    ASSERT_TRUE(fill(tasks, E_CAL_CLIENT_SOURCE_TYPE_TASKS, {}, etcTasks));
    auto store = makeEdsCalendarStore(std::make_shared<test::Reachable>());
    std::map<std::string, std::vector<std::pair<std::string, std::string>>> byEvent;
    bool cut = false;
    for (const auto& event : store->events(at("2026-03-01T00:00:00Z"), at("2026-03-20T00:00:00Z"), &cut))
        if (event.calendar == "tandro zoned calendar")
            byEvent[event.title.value_or("")].emplace_back(shown(event.start), shown(event.end));
    for (const auto& c : cases) {
        EXPECT_EQ(byEvent[c.uid], c.read) << c.uid;
    }
    std::vector<std::string> ids;
    for (const auto& list : store->reminderLists())
        if (list.title == "tandro zoned tasks")
            ids.push_back(list.id);
    ASSERT_EQ(ids.size(), 1u);
    std::map<std::string, std::string> due;
    for (const auto& task : store->reminders(ids, false))
        due[task.title.value_or("")] = task.due ? shown(*task.due) : "none";
    etcDue.insert({{"Call", "2026-03-10T07:00:00Z"},
                   {"Post", "2026-03-09T22:00:00Z"},
                   {"Report", "2026-03-10T21:00:00Z"}});
    EXPECT_EQ(due, etcDue);
}

// A server's calendar (as one exports it) names each whole-hour zone under its own prefix and holds the
// zone's definition: an event, a weekly one, one without an end, and a task due at noon there, in each of
// them.
TEST_F(EdsCalendarStoreTest, AServersOwnWholeHourZonesAreReadAtTheirOffsets) {
    ASSERT_TRUE(computerZone);
    ESource* calendar = source(E_SOURCE_EXTENSION_CALENDAR, "tandro server calendar");
    ESource* tasks = source(E_SOURCE_EXTENSION_TASK_LIST, "tandro server tasks");
    if (!calendar || !tasks)
        GTEST_SKIP() << "the registry would not make a test calendar";
    std::vector<std::string> zones, events, todos;
    std::map<std::string, std::vector<std::pair<std::string, std::string>>> expected;
    std::map<std::string, std::string> due;
    for (int hours = 1; hours <= 14; ++hours)
        for (const int sign : {-1, 1}) {
            if (sign > 0 && hours > 12)
                continue;
            const std::string location =
                "Etc/GMT" + std::string(sign < 0 ? "-" : "+") + std::to_string(hours);
            const std::string tzid = "/citadel.org/20260108_1/" + location;
            // Etc/GMT-1 is an hour east of UTC.
            const std::string offset =
                std::string(sign < 0 ? "+" : "-") + (hours < 10 ? "0" : "") + std::to_string(hours) + "00";
            zones.push_back("BEGIN:VTIMEZONE\r\nTZID:" + tzid + "\r\nX-LIC-LOCATION:" + location +
                            "\r\nBEGIN:STANDARD\r\nTZOFFSETFROM:" + offset + "\r\nTZOFFSETTO:" + offset +
                            "\r\nTZNAME:" + location +
                            "\r\nDTSTART:16010101T000000\r\nEND:STANDARD\r\n"
                            "END:VTIMEZONE\r\n");
            const auto noon = [&](int day) {
                return shown(at(("2026-03-" + std::to_string(day) + "T12:00:00Z").c_str()) +
                             std::chrono::hours(sign * hours));
            };
            const auto hourLater = [&](int day) {
                return shown(at(("2026-03-" + std::to_string(day) + "T13:00:00Z").c_str()) +
                             std::chrono::hours(sign * hours));
            };
            const std::string id = std::to_string(-sign * hours);
            const auto event = [&](const std::string& uid, const std::string& lines) {
                events.push_back("BEGIN:VEVENT\r\nUID:" + uid + "\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:" +
                                 uid + "\r\n" + lines + "END:VEVENT\r\n");
            };
            event("once" + id,
                  "DTSTART;TZID=" + tzid + ":20260310T120000\r\nDTEND;TZID=" + tzid + ":20260310T130000\r\n");
            expected["once" + id] = {{noon(10), hourLater(10)}};
            event("weekly" + id, "DTSTART;TZID=" + tzid +
                                     ":20260311T120000\r\nDURATION:PT1H\r\n"
                                     "RRULE:FREQ=WEEKLY;COUNT=2\r\n");
            expected["weekly" + id] = {{noon(11), hourLater(11)}, {noon(18), hourLater(18)}};
            event("open" + id, "DTSTART;TZID=" + tzid + ":20260312T120000\r\n");
            expected["open" + id] = {{noon(12), noon(12)}};
            todos.push_back("BEGIN:VTODO\r\nUID:due" + id + "\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:due" +
                            id + "\r\nDUE;TZID=" + tzid + ":20260313T120000\r\nEND:VTODO\r\n");
            due["due" + id] = noon(13);
        }
    ASSERT_TRUE(fill(calendar, E_CAL_CLIENT_SOURCE_TYPE_EVENTS, zones, events));
    ASSERT_TRUE(fill(tasks, E_CAL_CLIENT_SOURCE_TYPE_TASKS, zones, todos));
    auto store = makeEdsCalendarStore(std::make_shared<test::Reachable>());
    std::map<std::string, std::vector<std::pair<std::string, std::string>>> read;
    bool cut = false;
    for (const auto& event : store->events(at("2026-03-01T00:00:00Z"), at("2026-03-25T00:00:00Z"), &cut))
        if (event.calendar == "tandro server calendar")
            read[event.title.value_or("")].emplace_back(shown(event.start), shown(event.end));
    EXPECT_EQ(read, expected);
    std::vector<std::string> ids;
    for (const auto& list : store->reminderLists())
        if (list.title == "tandro server tasks")
            ids.push_back(list.id);
    ASSERT_EQ(ids.size(), 1u);
    std::map<std::string, std::string> readDue;
    for (const auto& task : store->reminders(ids, false))
        readDue[task.title.value_or("")] = task.due ? shown(*task.due) : "none";
    EXPECT_EQ(readDue, due);
}

// Calendars read together, and several reads at once from their own threads: each calendar's readers take
// turns at libical only, so a calendar whose zones only the service knows (asked of it one lookup at a time,
// each in a turn of its own), one whose rules never fall (every second, minute or hour of a 30 February) or
// seldom fall (every second of a 29 February, walked on its share), and those in built-in zones each loaded
// on first use, all come back, and every read ends within the limit.
TEST_F(EdsCalendarStoreTest, CalendarsReadTogetherComeBackWithinTheLimit) {
    ASSERT_TRUE(computerZone);
    const char* titles[] = {"tandro together zones", "tandro together never", "tandro together east",
                            "tandro together west"};
    std::vector<ESource*> calendars;
    for (const char* title : titles)
        if (ESource* made = source(E_SOURCE_EXTENSION_CALENDAR, title))
            calendars.push_back(made);
    if (calendars.size() != std::size(titles))
        GTEST_SKIP() << "the registry would not make the test calendars";
    const auto vevent = [](const std::string& uid, const std::string& lines) {
        return "BEGIN:VEVENT\r\nUID:" + uid + "\r\nDTSTAMP:20261201T000000Z\r\nSUMMARY:" + uid + "\r\n" +
               lines + "END:VEVENT\r\n";
    };
    // What each calendar should give: each event's title and start.
    std::map<std::string, std::multiset<std::pair<std::string, std::string>>> expected;
    // Zones of names no zone database knows, an hour apart from eleven west to twelve east: only the
    // service can say what they are.
    std::vector<std::string> zones, zoned;
    for (int hours = -11; hours <= 12; ++hours) {
        const std::string name = "Tandro Together " + std::to_string(hours);
        const std::string offset = std::string(hours < 0 ? "-" : "+") + (std::abs(hours) < 10 ? "0" : "") +
                                   std::to_string(std::abs(hours)) + "00";
        zones.push_back(fixedZone(name.c_str(), offset.c_str()));
        const std::string uid = "zone" + std::to_string(hours);
        zoned.push_back(vevent(uid, "DTSTART;TZID=\"" + name + "\":20261201T120000\r\nDURATION:PT30M\r\n"));
        expected[titles[0]].insert({uid, shown(at("2026-12-01T12:00:00Z") - std::chrono::hours(hours))});
    }
    ASSERT_TRUE(fill(calendars[0], E_CAL_CLIENT_SOURCE_TYPE_EVENTS, zones, zoned));
    std::vector<std::string> never;
    for (const char* frequency : {"SECONDLY", "MINUTELY", "HOURLY"}) {
        const std::string rule = std::string("RRULE:FREQ=") + frequency + ";BYMONTH=2;BYMONTHDAY=30\r\n";
        never.push_back(vevent(std::string("since-") + frequency, "DTSTART:20000101T000000Z\r\n" + rule));
        never.push_back(vevent(std::string("from-") + frequency, "DTSTART:20261201T080000Z\r\n" + rule));
        expected[titles[1]].insert({std::string("from-") + frequency, "2026-12-01T08:00:00Z"});
    }
    never.push_back(vevent(
        "seldom",
        "DTSTART;TZID=Europe/Berlin:20251201T000000\r\nRRULE:FREQ=SECONDLY;BYMONTH=2;BYMONTHDAY=29\r\n"));
    never.push_back(
        vevent("lunch", "DTSTART:20261201T120000Z\r\nDTEND:20261201T130000Z\r\nRRULE:FREQ=DAILY\r\n"));
    expected[titles[1]].insert({{"lunch", "2026-12-01T12:00:00Z"}, {"lunch", "2026-12-02T12:00:00Z"}});
    ASSERT_TRUE(fill(calendars[1], E_CAL_CLIENT_SOURCE_TYPE_EVENTS, {}, never));
    // Built-in zones, a different few in each calendar, loaded as the readers first use them.
    const struct {
        std::size_t calendar;
        const char* zone;
        const char* first;
    } builtIn[] = {
        {2, "Europe/Berlin", "2026-12-01T09:00:00Z"},     {2, "Asia/Tokyo", "2026-12-01T01:00:00Z"},
        {2, "Asia/Kathmandu", "2026-12-01T04:15:00Z"},    {2, "Pacific/Auckland", "2026-12-01T21:00:00Z"},
        {3, "America/New_York", "2026-12-01T15:00:00Z"},  {3, "America/Sao_Paulo", "2026-12-01T13:00:00Z"},
        {3, "America/Anchorage", "2026-12-01T19:00:00Z"}, {3, "Pacific/Honolulu", "2026-12-01T20:00:00Z"},
    };
    std::map<std::size_t, std::vector<std::string>> inZones;
    for (const auto& b : builtIn) {
        const bool dayAhead = std::string(b.zone) == "Pacific/Auckland";
        inZones[b.calendar].push_back(
            vevent(b.zone, std::string("DTSTART;TZID=") + b.zone +
                               (dayAhead ? ":20261202T100000" : ":20261201T100000") +
                               "\r\nRRULE:FREQ=DAILY;COUNT=2\r\n"));
        expected[titles[b.calendar]].insert({b.zone, b.first});
        expected[titles[b.calendar]].insert({b.zone, shown(at(b.first) + std::chrono::hours(24))});
    }
    for (const auto& [calendar, events] : inZones)
        ASSERT_TRUE(fill(calendars[calendar], E_CAL_CLIENT_SOURCE_TYPE_EVENTS, {}, events));

    auto store = makeEdsCalendarStore(std::make_shared<test::Reachable>());
    const WallTime from = at("2026-12-01T00:00:00Z");
    constexpr int reads = 3;
    std::vector<std::map<std::string, std::multiset<std::pair<std::string, std::string>>>> read(reads);
    std::vector<std::chrono::steady_clock::duration> took(reads);
    std::vector<std::thread> readers;
    for (int i = 0; i < reads; ++i)
        readers.emplace_back([&, i] {
            const auto started = std::chrono::steady_clock::now();
            bool cut = false;
            for (const auto& event : store->events(from, from + std::chrono::hours(48), &cut))
                read[i][event.calendar].insert({event.title.value_or(""), shown(event.start)});
            took[i] = std::chrono::steady_clock::now() - started;
        });
    for (auto& reader : readers)
        reader.join();
    for (int i = 0; i < reads; ++i) {
        for (const char* title : titles)
            EXPECT_EQ(read[i][title], expected[title]) << title << ", read " << i;
        // The read's limit, and a little for the threads to be started and the results gathered.
        EXPECT_LT(took[i], std::chrono::seconds(21)) << "read " << i;
    }
}

// Six reads at once (as the device layer's calendar bridge makes them for its tools): a calendar whose rules
// never fall (told before any walk) or seldom fall (every second of a 29 February, walked on each event's
// share) beside seven ordinary ones. Each read has turns of its own at libical, a piece of an expansion at a
// time, so every ordinary calendar comes back whole, within the limit, whatever the other reads walk.
TEST_F(EdsCalendarStoreTest, SixReadsAtOnceEachGetEveryOrdinaryCalendarWhole) {
    ASSERT_TRUE(computerZone);
    std::vector<std::string> titles = {"tandro six never"};
    for (int i = 1; i <= 7; ++i)
        titles.push_back("tandro six " + std::to_string(i));
    std::vector<ESource*> calendars;
    for (const auto& title : titles)
        if (ESource* made = source(E_SOURCE_EXTENSION_CALENDAR, title.c_str()))
            calendars.push_back(made);
    if (calendars.size() != titles.size())
        GTEST_SKIP() << "the registry would not make the test calendars";
    const auto vevent = [](const std::string& uid, const std::string& lines) {
        return "BEGIN:VEVENT\r\nUID:" + uid + "\r\nDTSTAMP:20261201T000000Z\r\nSUMMARY:" + uid + "\r\n" +
               lines + "END:VEVENT\r\n";
    };
    // Rules the quick test tells (the 366th day is in December), and more whose walks each take their whole
    // share.
    std::vector<std::string> never;
    for (int i = 0; i < 4; ++i)
        never.push_back(
            vevent("never" + std::to_string(i),
                   "DTSTART:20000101T000000Z\r\nRRULE:FREQ=SECONDLY;BYYEARDAY=366;BYMONTH=1\r\n"));
    for (int i = 0; i < 8; ++i)
        never.push_back(
            vevent("seldom" + std::to_string(i),
                   "DTSTART:20000101T000000Z\r\nRRULE:FREQ=SECONDLY;BYMONTH=2;BYMONTHDAY=29;BYDAY=-1TH\r\n"));
    ASSERT_TRUE(fill(calendars[0], E_CAL_CLIENT_SOURCE_TYPE_EVENTS, {}, never));
    std::map<std::string, std::multiset<std::pair<std::string, std::string>>> expected;
    for (std::size_t c = 1; c < calendars.size(); ++c) {
        std::vector<std::string> events;
        auto& mine = expected[titles[c]];
        for (int copy = 0; copy < 4; ++copy) {
            const std::string n = std::to_string(c) + "-" + std::to_string(copy);
            events.push_back(vevent("lunch" + n, "DTSTART:20261201T120000Z\r\nDTEND:20261201T130000Z\r\n"
                                                 "RRULE:FREQ=DAILY;COUNT=2\r\n"));
            events.push_back(vevent(
                "berlin" + n, "DTSTART;TZID=Europe/Berlin:20261201T100000\r\nRRULE:FREQ=WEEKLY;COUNT=3\r\n"));
            events.push_back(vevent(
                "second" + n,
                "DTSTART:20261202T090000Z\r\nRRULE:FREQ=WEEKLY;BYDAY=MO,WE,FR;BYSETPOS=2;COUNT=3\r\n"));
            for (const char* start : {"2026-12-01T12:00:00Z", "2026-12-02T12:00:00Z"})
                mine.insert({"lunch" + n, start});
            for (const char* start : {"2026-12-01T09:00:00Z", "2026-12-08T09:00:00Z", "2026-12-15T09:00:00Z"})
                mine.insert({"berlin" + n, start});
            for (const char* start : {"2026-12-02T09:00:00Z", "2026-12-09T09:00:00Z", "2026-12-16T09:00:00Z"})
                mine.insert({"second" + n, start});
        }
        ASSERT_TRUE(fill(calendars[c], E_CAL_CLIENT_SOURCE_TYPE_EVENTS, {}, events));
    }
    auto store = makeEdsCalendarStore(std::make_shared<test::Reachable>());
    const WallTime from = at("2026-12-01T00:00:00Z");
    constexpr int reads = 6;
    std::vector<std::map<std::string, std::multiset<std::pair<std::string, std::string>>>> read(reads);
    std::vector<std::chrono::steady_clock::duration> took(reads);
    std::vector<std::thread> readers;
    for (int i = 0; i < reads; ++i)
        readers.emplace_back([&, i] {
            const auto started = std::chrono::steady_clock::now();
            bool cut = false;
            for (const auto& event : store->events(from, from + std::chrono::days(400), &cut))
                read[i][event.calendar].insert({event.title.value_or(""), shown(event.start)});
            took[i] = std::chrono::steady_clock::now() - started;
        });
    for (auto& reader : readers)
        reader.join();
    for (int i = 0; i < reads; ++i) {
        for (std::size_t c = 1; c < titles.size(); ++c)
            EXPECT_EQ(read[i][titles[c]], expected[titles[c]]) << titles[c] << ", read " << i;
        EXPECT_TRUE(read[i][titles[0]].empty()) << "read " << i;
        // The read's limit, and a little for the threads to be started and the results gathered.
        EXPECT_LT(took[i], std::chrono::seconds(21)) << "read " << i;
    }
}

// Names the service's client matches to a zone the system has under an old name, which it adds to libical's
// list of built-in zones as it looks (outside the turns): two reads at once of two calendars naming them,
// each read in its zone, while the other reads' expansions look in that list.
TEST_F(EdsCalendarStoreTest, ZonesTheClientAddsToTheBuiltInListAreReadByReadsAtOnce) {
    ASSERT_TRUE(computerZone);
    const char* titles[] = {"tandro old names one", "tandro old names two"};
    std::vector<ESource*> calendars;
    for (const char* title : titles)
        if (ESource* made = source(E_SOURCE_EXTENSION_CALENDAR, title))
            calendars.push_back(made);
    if (calendars.size() != std::size(titles))
        GTEST_SKIP() << "the registry would not make the test calendars";
    const struct {
        const char* tzid;
        const char* first;
    } named[] = {{"US/Eastern 1", "2026-12-01T14:00:00Z"},
                 {"/mozilla.org/20050126_1/US/Pacific 2", "2026-12-01T17:00:00Z"},
                 {"Asia/Calcutta 1", "2026-12-01T03:30:00Z"}};
    std::multiset<std::pair<std::string, std::string>> expected;
    std::vector<std::string> events;
    for (const auto& n : named) {
        events.push_back("BEGIN:VEVENT\r\nUID:" + std::string(n.tzid) +
                         "\r\nDTSTAMP:20261201T000000Z\r\nSUMMARY:" + n.tzid + "\r\nDTSTART;TZID=\"" +
                         n.tzid + "\":20261201T090000\r\nRRULE:FREQ=DAILY;COUNT=2\r\nEND:VEVENT\r\n");
        expected.insert({n.tzid, n.first});
        expected.insert({n.tzid, shown(at(n.first) + std::chrono::hours(24))});
    }
    for (ESource* calendar : calendars)
        ASSERT_TRUE(fill(calendar, E_CAL_CLIENT_SOURCE_TYPE_EVENTS, {}, events));
    auto store = makeEdsCalendarStore(std::make_shared<test::Reachable>());
    const WallTime from = at("2026-12-01T00:00:00Z");
    constexpr int reads = 2;
    std::vector<std::map<std::string, std::multiset<std::pair<std::string, std::string>>>> read(reads);
    std::vector<std::thread> readers;
    for (int i = 0; i < reads; ++i)
        readers.emplace_back([&, i] {
            bool cut = false;
            for (const auto& event : store->events(from, from + std::chrono::hours(48), &cut))
                read[i][event.calendar].insert({event.title.value_or(""), shown(event.start)});
        });
    for (auto& reader : readers)
        reader.join();
    for (int i = 0; i < reads; ++i)
        for (const char* title : titles)
            EXPECT_EQ(read[i][title], expected) << title << ", read " << i;
}

// Rule forms read through the service, each against its RFC 5545 reading (3.3.10, 3.8.5.3; EXRULE as RFC
// 2445 4.8.5.2 gives it): exceptions by rule left out of every rule's occurrences, however each is expanded;
// BYSETPOS in rules of minutes and seconds and among the times of a month's or year's; a count whose start is
// no occurrence of its rule; a negative BYYEARDAY in a rule of hours or minutes; a rule that names its
// second, over a long window and on the days the clocks change.
TEST_F(EdsCalendarStoreTest, RuleFormsAreReadAsRfc5545ReadsThem) {
    ASSERT_TRUE(computerZone);
    ESource* calendar = source(E_SOURCE_EXTENSION_CALENDAR, "tandro rule forms");
    if (!calendar)
        GTEST_SKIP() << "the registry would not make a test calendar";
    struct Case {
        std::string uid;
        std::string lines;
        std::vector<std::string> starts;
    };
    // Every Monday at 09:00 from 7 December 2026, to the end of the window.
    const WallTime from = at("2026-11-30T00:00:00Z");
    const WallTime to = at("2028-01-05T00:00:00Z");
    std::vector<std::string> mondays;
    for (WallTime monday = at("2026-12-07T09:00:00Z"); monday <= to; monday += std::chrono::days(7))
        mondays.push_back(shown(monday));
    const std::vector<Case> cases = {
        // Walked (the rule) and left to libical (the start and the RDATEs), both without the exceptions'
        // Wednesdays and Fridays of every other week.
        {"exrule-both",
         "DTSTART:20261202T090000Z\r\nRRULE:FREQ=WEEKLY;BYDAY=WE;COUNT=4\r\n"
         "RDATE:20261204T090000Z,20261211T090000Z,20261218T090000Z\r\n"
         "EXRULE:FREQ=WEEKLY;INTERVAL=2;BYDAY=WE,FR\r\n",
         {"2026-12-09T09:00:00Z", "2026-12-11T09:00:00Z", "2026-12-23T09:00:00Z"}},
        {"exrule-count",
         "DTSTART:20261201T090000Z\r\nRRULE:FREQ=DAILY;COUNT=6\r\nEXRULE:FREQ=DAILY;COUNT=2\r\n",
         {"2026-12-03T09:00:00Z", "2026-12-04T09:00:00Z", "2026-12-05T09:00:00Z", "2026-12-06T09:00:00Z"}},
        {"exrule-weekend",
         "DTSTART:20261201T090000Z\r\nRRULE:FREQ=DAILY;COUNT=5\r\nEXRULE:FREQ=DAILY;BYDAY=SA,SU\r\n",
         {"2026-12-01T09:00:00Z", "2026-12-02T09:00:00Z", "2026-12-03T09:00:00Z", "2026-12-04T09:00:00Z"}},
        {"exrule-until",
         "DTSTART:20261201T090000Z\r\nRRULE:FREQ=DAILY;COUNT=4\r\nEXRULE:FREQ=DAILY;UNTIL="
         "20261202T090000Z\r\n",
         {"2026-12-03T09:00:00Z", "2026-12-04T09:00:00Z"}},
        // In its zone, across the change (the skipped 02:30 left out), and of whole days (in the computer's
        // zone).
        {"exrule-spring",
         "DTSTART;TZID=America/New_York:20270312T023000\r\nRRULE:FREQ=DAILY;COUNT=4\r\n"
         "EXRULE:FREQ=DAILY;BYMONTHDAY=14\r\n",
         {"2027-03-12T07:30:00Z", "2027-03-13T07:30:00Z", "2027-03-15T06:30:00Z"}},
        {"exrule-days",
         "DTSTART;VALUE=DATE:20261201\r\nRRULE:FREQ=DAILY;COUNT=4\r\nEXRULE:FREQ=WEEKLY;BYDAY=WE\r\n",
         {"2026-11-30T18:30:00Z", "2026-12-02T18:30:00Z", "2026-12-03T18:30:00Z"}},
        // A minute's set is that minute alone.
        {"setpos-minutes",
         "DTSTART:20261207T090000Z\r\nRRULE:FREQ=MINUTELY;BYDAY=MO;BYSETPOS=6\r\n",
         {"2026-12-07T09:00:00Z"}},
        {"setpos-quarters",
         "DTSTART:20261201T090000Z\r\nRRULE:FREQ=MINUTELY;INTERVAL=15;BYHOUR=9;BYSETPOS=1;COUNT=6\r\n",
         {"2026-12-01T09:00:00Z", "2026-12-01T09:15:00Z", "2026-12-01T09:30:00Z", "2026-12-01T09:45:00Z",
          "2026-12-02T09:00:00Z", "2026-12-02T09:15:00Z"}},
        {"setpos-seconds",
         "DTSTART:20261201T090000Z\r\nRRULE:FREQ=SECONDLY;INTERVAL=20;BYMINUTE=0;BYHOUR=9;BYSETPOS=-1;"
         "COUNT=4\r\n",
         {"2026-12-01T09:00:00Z", "2026-12-01T09:00:20Z", "2026-12-01T09:00:40Z", "2026-12-02T09:00:00Z"}},
        {"setpos-month-times",
         "DTSTART:20261228T170000Z\r\nRRULE:FREQ=MONTHLY;BYDAY=MO;BYHOUR=9,17;BYSETPOS=-1;COUNT=3\r\n",
         {"2026-12-28T17:00:00Z", "2027-01-25T17:00:00Z", "2027-02-22T17:00:00Z"}},
        {"setpos-year-times",
         "DTSTART:20261231T090000Z\r\nRRULE:FREQ=YEARLY;BYMONTH=12;BYMONTHDAY=31;BYHOUR=9,12;BYSETPOS=1;"
         "COUNT=2\r\n",
         {"2026-12-31T09:00:00Z", "2027-12-31T09:00:00Z"}},
        // The start counts as the first, an occurrence or not.
        {"count-setpos",
         "DTSTART:20261203T090000Z\r\nRRULE:FREQ=MONTHLY;BYDAY=TU;BYSETPOS=1;COUNT=3\r\n",
         {"2026-12-03T09:00:00Z", "2027-01-05T09:00:00Z", "2027-02-02T09:00:00Z"}},
        {"count-fortnights",
         "DTSTART:20261202T090000Z\r\nRRULE:FREQ=WEEKLY;INTERVAL=2;BYDAY=MO;COUNT=3\r\n",
         {"2026-12-02T09:00:00Z", "2026-12-14T09:00:00Z", "2026-12-28T09:00:00Z"}},
        {"yearday-hours",
         "DTSTART:20261231T010000Z\r\nRRULE:FREQ=HOURLY;INTERVAL=8;BYYEARDAY=-1;COUNT=4\r\n",
         {"2026-12-31T01:00:00Z", "2026-12-31T09:00:00Z", "2026-12-31T17:00:00Z", "2027-12-31T01:00:00Z"}},
        {"yearday-minutes",
         "DTSTART:20261231T230000Z\r\nRRULE:FREQ=MINUTELY;INTERVAL=30;BYYEARDAY=-1;BYHOUR=23;COUNT=3\r\n",
         {"2026-12-31T23:00:00Z", "2026-12-31T23:30:00Z", "2027-12-31T23:00:00Z"}},
        {"second-weekly",
         "DTSTART:20261207T090000Z\r\nRRULE:FREQ=WEEKLY;BYDAY=MO;BYHOUR=9;BYMINUTE=0;BYSECOND=0\r\n",
         mondays},
        // The skipped 02:30 is read with the offset before the change; the repeated 01:30:30 is the first.
        {"second-spring",
         "DTSTART;TZID=America/New_York:20270312T023000\r\nRRULE:FREQ=DAILY;BYSECOND=0;COUNT=4\r\n",
         {"2027-03-12T07:30:00Z", "2027-03-13T07:30:00Z", "2027-03-14T07:30:00Z", "2027-03-15T06:30:00Z"}},
        {"second-autumn",
         "DTSTART;TZID=America/New_York:20271106T013030\r\nRRULE:FREQ=DAILY;BYSECOND=30;COUNT=3\r\n",
         {"2027-11-06T05:30:30Z", "2027-11-07T05:30:30Z", "2027-11-08T06:30:30Z"}},
    };
    ASSERT_TRUE(fill(calendar, E_CAL_CLIENT_SOURCE_TYPE_EVENTS, {}, caseEvents(cases)));
    auto store = makeEdsCalendarStore(std::make_shared<test::Reachable>());
    std::map<std::string, std::vector<std::string>> read;
    bool cut = false;
    for (const auto& event : store->events(from, to, &cut))
        if (event.calendar == "tandro rule forms")
            read[event.title.value_or("")].push_back(shown(event.start));
    for (const auto& c : cases)
        EXPECT_EQ(read[c.uid], c.starts) << c.uid;
}

// Reads at once (events and reminders) beside a calendar of counted rules that never fall (a month has no
// sixth Monday): each rule's walk passes the turn and ends where it has passed the window, so every read
// keeps its share and gives every calendar whole.
TEST_F(EdsCalendarStoreTest, ReadsAtOnceKeepTheirSharesBesideCountedRulesThatNeverFall) {
    ASSERT_TRUE(computerZone);
    ESource* never = source(E_SOURCE_EXTENSION_CALENDAR, "tandro counted never");
    ESource* ordinary = source(E_SOURCE_EXTENSION_CALENDAR, "tandro counted ordinary");
    ESource* tasks = source(E_SOURCE_EXTENSION_TASK_LIST, "tandro counted tasks");
    if (!never || !ordinary || !tasks)
        GTEST_SKIP() << "the registry would not make the test calendars";
    const auto vevent = [](const std::string& uid, const std::string& lines) {
        return "BEGIN:VEVENT\r\nUID:" + uid + "\r\nDTSTAMP:20261201T000000Z\r\nSUMMARY:" + uid + "\r\n" +
               lines + "END:VEVENT\r\n";
    };
    std::vector<std::string> counted, lunches;
    std::multiset<std::pair<std::string, std::string>> neverRead, ordinaryRead;
    for (int i = 0; i < 8; ++i) {
        const std::string n = std::to_string(i);
        counted.push_back(vevent("never" + n, "DTSTART:20261201T090000Z\r\n"
                                              "RRULE:FREQ=MONTHLY;BYDAY=MO;BYSETPOS=6;COUNT=12\r\n"));
        neverRead.insert({"never" + n, "2026-12-01T09:00:00Z"});
        lunches.push_back(vevent("lunch" + n, "DTSTART:20261201T120000Z\r\nDTEND:20261201T130000Z\r\n"
                                              "RRULE:FREQ=DAILY;COUNT=2\r\n"));
        ordinaryRead.insert({{"lunch" + n, "2026-12-01T12:00:00Z"}, {"lunch" + n, "2026-12-02T12:00:00Z"}});
    }
    ASSERT_TRUE(fill(never, E_CAL_CLIENT_SOURCE_TYPE_EVENTS, {}, counted));
    ASSERT_TRUE(fill(ordinary, E_CAL_CLIENT_SOURCE_TYPE_EVENTS, {}, lunches));
    auto store = makeEdsCalendarStore(std::make_shared<test::Reachable>());
    const auto ids = oneTaskList(tasks, *store, "tandro counted tasks");
    ASSERT_EQ(ids.size(), 1u);
    const WallTime from = at("2026-12-01T00:00:00Z");
    auto read = readAtOnce(*store, 8, from, from + std::chrono::days(400), 4, ids);
    for (std::size_t i = 0; i < read.events.size(); ++i) {
        EXPECT_EQ(read.events[i]["tandro counted never"], neverRead) << "read " << i;
        EXPECT_EQ(read.events[i]["tandro counted ordinary"], ordinaryRead) << "read " << i;
    }
    for (std::size_t i = 0; i < read.reminders.size(); ++i)
        EXPECT_EQ(read.reminders[i], 1u) << "reminder read " << i;
}

// Forms of RFC 7529's RSCALE, of exceptions and of counts read through the service, each against its reading
// (RFC 5545 3.3.10, 3.8.5.1; EXRULE as RFC 2445 4.8.5.2 gives it), each in a window of its own:
// RSCALE=GREGORIAN is the rule without it (an exception rule that never falls leaves nothing out, and ends),
// another calendar's rule is left out; every exception is asked of every occurrence, however it was expanded;
// a whole day left out is the event's day whatever the window; a count is read to its end past its 10,000th
// occurrence.
TEST_F(EdsCalendarStoreTest, RscaleExceptionAndCountFormsAreReadAsTheirRfcsReadThem) {
    ASSERT_TRUE(computerZone);
    ESource* calendar = source(E_SOURCE_EXTENSION_CALENDAR, "tandro rscale forms");
    if (!calendar)
        GTEST_SKIP() << "the registry would not make a test calendar";
    struct Case {
        std::string uid;
        std::string lines;
        const char* from;
        const char* to;
        std::vector<std::string> starts;
    };
    const std::string daily = "DTSTART:20251201T090000Z\r\nRRULE:FREQ=DAILY\r\n";
    const std::vector<std::string> march = {"2026-03-01T09:00:00Z", "2026-03-02T09:00:00Z",
                                            "2026-03-03T09:00:00Z"};
    const std::string dayLeftOut = "DTSTART:20260307T153000Z\r\nRRULE:FREQ=DAILY;COUNT=3\r\n"
                                   "RDATE:20260307T100000Z\r\nEXDATE;VALUE=DATE:20260307\r\n";
    const std::vector<std::string> afterTheDay = {"2026-03-08T15:30:00Z", "2026-03-09T15:30:00Z"};
    const std::vector<Case> cases = {
        {"never-minutes", daily + "EXRULE:RSCALE=GREGORIAN;FREQ=MINUTELY;BYMONTH=2;BYMONTHDAY=30\r\n",
         "2026-03-01T00:00:00Z", "2026-03-04T00:00:00Z", march},
        {"never-seconds", daily + "EXRULE:RSCALE=GREGORIAN;FREQ=SECONDLY;BYMONTH=2;BYMONTHDAY=30\r\n",
         "2026-03-01T00:00:00Z", "2026-03-04T00:00:00Z", march},
        {"never-april-31", daily + "EXRULE:RSCALE=GREGORIAN;FREQ=MINUTELY;BYMONTHDAY=31;BYMONTH=4\r\n",
         "2026-03-01T00:00:00Z", "2026-03-04T00:00:00Z", march},
        {"gregorian-monthly",
         "DTSTART:20241022T090000Z\r\nRRULE:RSCALE=GREGORIAN;FREQ=MONTHLY\r\n",
         "2025-06-01T00:00:00Z",
         "2025-10-01T00:00:00Z",
         {"2025-06-22T09:00:00Z", "2025-07-22T09:00:00Z", "2025-08-22T09:00:00Z", "2025-09-22T09:00:00Z"}},
        {"gregorian-exrule",
         "DTSTART:20260302T090000Z\r\nRRULE:FREQ=DAILY;COUNT=10\r\n"
         "EXRULE:RSCALE=GREGORIAN;FREQ=WEEKLY;BYDAY=MO,TH\r\n",
         "2026-03-01T00:00:00Z",
         "2026-03-15T00:00:00Z",
         {"2026-03-03T09:00:00Z", "2026-03-04T09:00:00Z", "2026-03-06T09:00:00Z", "2026-03-07T09:00:00Z",
          "2026-03-08T09:00:00Z", "2026-03-10T09:00:00Z", "2026-03-11T09:00:00Z"}},
        {"hebrew",
         "DTSTART:20260301T090000Z\r\nRRULE:RSCALE=HEBREW;FREQ=MONTHLY\r\n",
         "2026-03-01T00:00:00Z",
         "2026-06-01T00:00:00Z",
         {"2026-03-01T09:00:00Z"}},
        {"day-from-midnight", dayLeftOut, "2026-03-07T00:00:00Z", "2026-03-10T00:00:00Z", afterTheDay},
        {"day-from-noon", dayLeftOut, "2026-03-07T12:00:00Z", "2026-03-10T00:00:00Z", afterTheDay},
        {"count-15000",
         "DTSTART:20000101T090000Z\r\nRRULE:FREQ=DAILY;COUNT=15000\r\n",
         "2041-01-22T00:00:00Z",
         "2041-01-28T00:00:00Z",
         {"2041-01-22T09:00:00Z", "2041-01-23T09:00:00Z", "2041-01-24T09:00:00Z"}},
    };
    ASSERT_TRUE(fill(calendar, E_CAL_CLIENT_SOURCE_TYPE_EVENTS, {}, caseEvents(cases)));
    auto store = makeEdsCalendarStore(std::make_shared<test::Reachable>());
    for (const auto& c : cases) {
        std::vector<std::string> read;
        bool cut = false;
        for (const auto& event : store->events(at(c.from), at(c.to), &cut))
            if (event.calendar == "tandro rscale forms" && event.title == c.uid)
                read.push_back(shown(event.start));
        EXPECT_EQ(read, c.starts) << c.uid;
    }
}

// Eight calendars read at once, events and reminders, round after round, one of them holding events whose
// RSCALE=GREGORIAN exception rules never fall: each such rule leaves nothing out and is never searched, so
// every read gives every calendar whole within its limit, and no thread is left behind in the library.
TEST_F(EdsCalendarStoreTest, EightCalendarsReadWholeBesideExceptionRulesThatNeverFall) {
    ASSERT_TRUE(computerZone);
    std::vector<std::string> titles;
    for (int i = 0; i < 8; ++i)
        titles.push_back("tandro eight " + std::to_string(i));
    std::vector<ESource*> calendars;
    for (const auto& title : titles)
        if (ESource* made = source(E_SOURCE_EXTENSION_CALENDAR, title.c_str()))
            calendars.push_back(made);
    ESource* tasks = source(E_SOURCE_EXTENSION_TASK_LIST, "tandro eight tasks");
    if (calendars.size() != titles.size() || !tasks)
        GTEST_SKIP() << "the registry would not make the test calendars";
    const auto vevent = [](const std::string& uid, const std::string& lines) {
        return "BEGIN:VEVENT\r\nUID:" + uid + "\r\nDTSTAMP:20261201T000000Z\r\nSUMMARY:" + uid + "\r\n" +
               lines + "END:VEVENT\r\n";
    };
    std::map<std::string, std::multiset<std::pair<std::string, std::string>>> expected;
    std::vector<std::string> never;
    for (const char* exception :
         {"FREQ=MINUTELY;BYMONTH=2;BYMONTHDAY=30", "FREQ=SECONDLY;BYMONTH=2;BYMONTHDAY=30",
          "FREQ=MINUTELY;BYMONTHDAY=31;BYMONTH=4"}) {
        const std::string uid = std::string("never ") + exception;
        never.push_back(
            vevent(uid, "DTSTART:20251201T090000Z\r\nRRULE:FREQ=DAILY\r\nEXRULE:RSCALE=GREGORIAN;" +
                            std::string(exception) + "\r\n"));
        expected[titles[0]].insert({{uid, "2026-12-01T09:00:00Z"}, {uid, "2026-12-02T09:00:00Z"}});
    }
    ASSERT_TRUE(fill(calendars[0], E_CAL_CLIENT_SOURCE_TYPE_EVENTS, {}, never));
    for (std::size_t c = 1; c < calendars.size(); ++c) {
        const std::string n = std::to_string(c);
        ASSERT_TRUE(fill(calendars[c], E_CAL_CLIENT_SOURCE_TYPE_EVENTS, {},
                         {vevent("lunch" + n, "DTSTART:20261201T120000Z\r\nDTEND:20261201T130000Z\r\n"
                                              "RRULE:FREQ=DAILY;COUNT=2\r\n"),
                          vevent("berlin" + n, "DTSTART;TZID=Europe/Berlin:20261201T100000\r\n")}));
        expected[titles[c]] = {{"lunch" + n, "2026-12-01T12:00:00Z"},
                               {"lunch" + n, "2026-12-02T12:00:00Z"},
                               {"berlin" + n, "2026-12-01T09:00:00Z"}};
    }
    auto store = makeEdsCalendarStore(std::make_shared<test::Reachable>());
    const auto ids = oneTaskList(tasks, *store, "tandro eight tasks");
    ASSERT_EQ(ids.size(), 1u);
    const WallTime from = at("2026-12-01T00:00:00Z");
    for (int round = 0; round < 2; ++round) {
        auto read = readAtOnce(*store, 6, from, from + std::chrono::hours(48), 2, ids);
        for (std::size_t i = 0; i < read.events.size(); ++i) {
            for (const auto& title : titles)
                EXPECT_EQ(read.events[i][title], expected[title])
                    << title << ", round " << round << ", read " << i;
            // The read's limit, and a little for the threads to be started and the results gathered.
            EXPECT_LT(read.took[i], std::chrono::seconds(21)) << "round " << round << ", read " << i;
        }
        for (std::size_t i = 0; i < read.reminders.size(); ++i)
            EXPECT_EQ(read.reminders[i], 1u) << "round " << round << ", reminder read " << i;
    }
}

// Rules whose occurrences lie far into a window, behind a million or more of them the read leaves out, are
// read within the store's own bounds: a count of seconds at nine each day, counted on to November; every
// second of a year but those an exception rule leaves out, eleven months of them. (The calendars of the tests
// run beside this one are read too, so whether the read was cut is told by the reading's own test.)
TEST_F(EdsCalendarStoreTest, OccurrencesFarBehindThoseLeftOutAreReadWhole) {
    ASSERT_TRUE(computerZone);
    ESource* calendar = source(E_SOURCE_EXTENSION_CALENDAR, "tandro far rules");
    if (!calendar)
        GTEST_SKIP() << "the registry would not make a test calendar";
    struct Case {
        std::string uid;
        std::string lines;
        const char* from;
        const char* to;
        std::vector<std::string> starts;
    };
    const std::vector<Case> cases = {
        {"nine-seconds",
         "DTSTART:20260101T090000Z\r\nRRULE:FREQ=SECONDLY;BYHOUR=9;COUNT=2000000\r\n",
         "2026-11-01T00:00:00Z",
         "2026-11-01T09:00:02Z",
         {"2026-11-01T09:00:00Z", "2026-11-01T09:00:01Z", "2026-11-01T09:00:02Z"}},
        {"december-seconds",
         "DTSTART:20290101T000000Z\r\nRRULE:FREQ=SECONDLY\r\n"
         "EXRULE:FREQ=SECONDLY;BYMONTH=1,2,3,4,5,6,7,8,9,10,11\r\n",
         "2029-01-01T00:00:00Z",
         "2029-12-01T00:00:02Z",
         {"2029-12-01T00:00:00Z", "2029-12-01T00:00:01Z", "2029-12-01T00:00:02Z"}},
    };
    ASSERT_TRUE(fill(calendar, E_CAL_CLIENT_SOURCE_TYPE_EVENTS, {}, caseEvents(cases)));
    auto store = makeEdsCalendarStore(std::make_shared<test::Reachable>());
    for (const auto& c : cases) {
        std::vector<std::string> read;
        bool cut = false;
        for (const auto& event : store->events(at(c.from), at(c.to), &cut))
            if (event.calendar == "tandro far rules" && event.title == c.uid)
                read.push_back(shown(event.start));
        EXPECT_EQ(read, c.starts) << c.uid;
    }
}

} // namespace
} // namespace tandro::platform
