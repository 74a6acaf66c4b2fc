/*
 * Runs EventKitBridge against a fake store filled with iCalendar text and checks the exact
 * sentences and values it answers with. The helpers build the text and matching times, all in
 * December 2026; the time zone is set to UTC while statics are initialised, so printed times equal
 * the stamps. The fixture shares its store with the bridge, so a test changes calendars, access or
 * the occurrence cap between calls and the next answer must reflect it. Later tests cover reads
 * cut short, long lists and reminders.
 */
#include "device/bridges/calendar_bridge.hpp"

#include "core/kit_brand.hpp"
#include "platform/pim/fake_calendar_store.hpp"
#include "tests/device/bridges/bridge_support.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace tandro::device {
namespace {

// The stamps of these tests are read in UTC, whatever the machine's zone.
const bool utc = [] { return ::setenv("TZ", "UTC", 1) == 0; }();

using platform::FakeCalendarStore;

// Counts seconds from the start of 1 December, with days numbered from 1: at(2, 9, 0) is the base
// plus 86400 plus 32400. Nothing is range-checked; a minute of 60 simply becomes the next hour.
WallTime at(int day, int hour, int minute, int second = 0) {
    // December 2026, UTC.
    return WallTime(
        std::chrono::seconds(1796083200 + (day - 1) * 86400 + hour * 3600 + minute * 60 + second));
}

// The iCalendar form of at() for whole minutes: stamp(2, 23, 0) gives "20261202T230000Z". Each
// number must keep to two digits, or the text is no longer a valid stamp.
std::string stamp(int day, int hour, int minute) {
    char text[32];
    std::snprintf(text, sizeof text, "202612%02dT%02d%02d00Z", day, hour, minute);
    return text;
}

// Builds one VEVENT without the calendar around it. start and end bring their own separator, ":"
// for a timed stamp or ";VALUE=DATE:" for an all-day date, because they are joined directly to the
// property name. An empty summary leaves the SUMMARY line out, which is how the tests get an
// untitled event. Lines in extra must each end in CRLF.
std::string event(const std::string& uid, const std::string& summary, const std::string& start,
                  const std::string& end, const std::string& extra = {}) {
    return "BEGIN:VEVENT\r\nUID:" + uid + "\r\nDTSTAMP:20261201T000000Z\r\n" +
           (summary.empty() ? "" : "SUMMARY:" + summary + "\r\n") + "DTSTART" + start + "\r\nDTEND" + end +
           "\r\n" + extra + "END:VEVENT\r\n";
}

// Puts any number of events into a single VCALENDAR, as the fixture does for its one calendar.
std::string calendar(const std::vector<std::string>& events) {
    std::string text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//tandro//tests//EN\r\n";
    for (const auto& e : events)
        text += e;
    return text + "END:VCALENDAR\r\n";
}

// Unlike event(), gives a complete VCALENDAR for each task, since a task list in the store holds
// one such text per reminder.
std::string task(const std::string& uid, const std::string& summary, const std::string& extra = {}) {
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//tandro//tests//EN\r\nBEGIN:VTODO\r\nUID:" + uid +
           "\r\nDTSTAMP:20261201T000000Z\r\nSUMMARY:" + summary + "\r\n" + extra +
           "END:VTODO\r\nEND:VCALENDAR\r\n";
}

// The store is declared before the bridge because members are initialised in that order and the
// bridge is built from it. The name n goes into the refusal sentences, so the tests hold under any
// brand.
struct CalendarBridgeTest : ::testing::Test {
    std::shared_ptr<FakeCalendarStore> store = std::make_shared<FakeCalendarStore>();
    EventKitBridge bridge{store};
    const std::string n = KitBrand::current().name;

    // Replaces all calendars with a single one titled "Work", so events of an earlier call are
    // gone.
    void events(std::vector<std::string> list) { store->calendars = {{"work", "Work", {calendar(list)}}}; }
};

TEST_F(CalendarBridgeTest, ARangeIsCheckedAfterTheAccess) {
    EXPECT_EQ(test::messageOf([&] { (void)bridge.events(at(2, 9, 0), at(2, 9, 0)); }),
              "Pick a range of at most about a year.");
    EXPECT_EQ(test::messageOf([&] { (void)bridge.events(at(2, 9, 0), at(1, 9, 0)); }),
              "Pick a range of at most about a year.");
    // 9600 hours are 400 days, the longest range accepted; one second more is refused below.
    EXPECT_EQ(
        test::messageOf([&] { (void)bridge.events(at(1, 0, 0), at(1, 0, 0) + std::chrono::hours(9600)); }),
        "no error");
    EXPECT_EQ(test::messageOf([&] {
                  (void)bridge.events(at(1, 0, 0),
                                      at(1, 0, 0) + std::chrono::hours(9600) + std::chrono::seconds(1));
              }),
              "Pick a range of at most about a year.");
    store->eventsAllowed = false;
    // The same empty range that was refused above now gets the access sentence, which shows that
    // access is checked first.
    EXPECT_EQ(test::messageOf([&] { (void)bridge.events(at(2, 9, 0), at(2, 9, 0)); }),
              n + " can't read Apple Calendar yet. Allow it in the " + n + " app: Settings, Permissions.");
    // A glance does not throw without access: it returns the default value, the same as having
    // nothing to show.
    EXPECT_EQ(bridge.nextEvent(at(2, 9, 0)), EventKitBridge::Glance<EventKitBridge::NextEvent>{});
}

TEST_F(CalendarBridgeTest, EventLines) {
    // Seven named attendees: the line spells out six and counts Gus as "1 more". The attendee
    // without a name, added below, is not counted.
    std::string attendees;
    for (const char* name : {"Ann", "Bo", "Cy", "Di", "Ed", "Flo", "Gus"})
        attendees += std::string("ATTENDEE;CN=") + name + ":mailto:" + name + "@example.com\r\n";
    // The events are given out of order to show that the answer sorts them by start. "Stock count"
    // runs past the end of the range and is still listed, with its own end time. The 85-character
    // location is cut to 80 and an ellipsis.
    events({event("late", "Stock count", ":" + stamp(2, 23, 0), ":" + stamp(3, 1, 0)),
            event("a", "Delivery", ":" + stamp(2, 9, 0), ":" + stamp(2, 9, 30),
                  "LOCATION:" + std::string(85, 'x') + "\r\nATTENDEE:mailto:nameless@example.com\r\n" +
                      attendees),
            event("b", "", ":" + stamp(2, 9, 0), ":" + stamp(2, 10, 0)),
            event("day", "Market", ";VALUE=DATE:20261202", ";VALUE=DATE:20261203")});
    EXPECT_EQ(bridge.events(at(2, 0, 0), at(3, 0, 0)),
              "- 2026-12-02 (all day) \u00B7 Market \u00B7 Work\n"
              "- 2026-12-02 09:00\u201309:30 \u00B7 Delivery \u00B7 Work \u00B7 " +
                  std::string(80, 'x') +
                  "\u2026 \u00B7 with Ann, Bo, Cy, Di, Ed, Flo and 1 more\n"
                  "- 2026-12-02 09:00\u201310:00 \u00B7 (no title) \u00B7 Work\n"
                  "- 2026-12-02 23:00\u201301:00 \u00B7 Stock count \u00B7 Work");
    EXPECT_EQ(bridge.events(at(10, 0, 0), at(11, 0, 0)),
              "No events between 2026-12-10 00:00 and 2026-12-11 00:00.");
}

TEST_F(CalendarBridgeTest, TheNextAndTheCurrentEventOfToday) {
    events({event("done", "Ended", ":" + stamp(2, 8, 0), ":" + stamp(2, 9, 0)),
            event("under", "Stand-up", ":" + stamp(2, 8, 30), ":" + stamp(2, 9, 15)),
            event("later", "", ":" + stamp(2, 8, 45), ":" + stamp(2, 9, 30)),
            event("day", "Market", ";VALUE=DATE:20261202", ";VALUE=DATE:20261203")});
    EXPECT_EQ(bridge.nextEventStart(at(2, 9, 0)).answer,
              (EventKitBridge::NextStart{"Stand-up", at(2, 8, 30)}))
        << "under way counts; an event ending now does not";
    // Both running events qualify here, and the one that started last decides. It has no title, so
    // the answer is empty instead of falling back to "Stand-up".
    EXPECT_EQ(bridge.currentEventTitle(at(2, 9, 0)).answer, std::nullopt) << "the later one has no title";
    EXPECT_EQ(bridge.currentEventTitle(at(2, 9, 15)).answer, std::nullopt);
    // At 08:40 the untitled event has not begun, and "Stand-up" started later than "Ended", which
    // is still running.
    EXPECT_EQ(bridge.currentEventTitle(at(2, 8, 40)),
              (EventKitBridge::Glance<std::string>{"Stand-up", false}));
    const auto next = bridge.nextEvent(at(2, 9, 0)).answer;
    ASSERT_TRUE(next);
    EXPECT_TRUE(next->when.starts_with("Now, until ")) << next->when;
}

TEST_F(CalendarBridgeTest, WhenTextsAndTheMeetingLink) {
    const std::string place = "Room 4\n" + std::string(40, 'r');
    // The line break is written as the two characters "\n", as iCalendar text requires; a real one
    // would end the property.
    events({event("soon", "Call", ":" + stamp(2, 10, 0), ":" + stamp(2, 10, 30),
                  "LOCATION:" + place.substr(0, 6) + "\\n" + place.substr(7) +
                      "\r\nDESCRIPTION:Join https://acme.zoom.us/j/123?pwd=x.\r\n")});
    // Thirty seconds before the start is rounded up to a minute rather than shown as zero.
    auto next = bridge.nextEvent(at(2, 9, 59, 30)).answer;
    ASSERT_TRUE(next);
    EXPECT_TRUE(next->when.starts_with("In 1 min \u00B7 ")) << next->when;
    // The place is limited to 40 characters here: "Room 4", the break sign with its spaces makes
    // 9, and 31 more fit before the ellipsis.
    EXPECT_TRUE(next->when.ends_with(" \u00B7 Room 4 \u23CE " + std::string(31, 'r') + "\u2026"))
        << next->when;
    // The full stop that ends the sentence is not part of the link, while the query is kept.
    EXPECT_EQ(next->join, "https://acme.zoom.us/j/123?pwd=x");
    EXPECT_TRUE(bridge.nextEvent(at(2, 9, 1)).answer->when.starts_with("In 59 min \u00B7 "));
    EXPECT_FALSE(bridge.nextEvent(at(2, 9, 0)).answer->when.starts_with("In "))
        << "an hour away: the time alone";
}

// Mended: a read cut short (an event past its share, the most occurrences an event gives) answered as if the
// calendar had been read whole: "No events between" where events were left out, or a part as the whole.
TEST_F(CalendarBridgeTest, EveryAnswerOfAReadCutShortSaysSo) {
    // Every minute of the day: a read of more than three of its occurrences is cut.
    events({event("ticks", "Tick", ":" + stamp(2, 0, 0), ":" + stamp(2, 0, 1), "RRULE:FREQ=MINUTELY\r\n"),
            event("day", "Market", ";VALUE=DATE:20261202", ";VALUE=DATE:20261203")});
    // Leaves the ticks at 00:00, 00:01 and 00:02. The all-day event is listed as well, sorted by
    // its start at midnight among them.
    store->occurrenceCap = 3;
    const std::string inPart = EventKitBridge::readInPartLine;
    EXPECT_EQ(bridge.events(at(2, 0, 0), at(2, 1, 0)),
              "- 2026-12-02 00:00\u201300:01 \u00B7 Tick \u00B7 Work\n"
              "- 2026-12-02 (all day) \u00B7 Market \u00B7 Work\n"
              "- 2026-12-02 00:01\u201300:02 \u00B7 Tick \u00B7 Work\n"
              "- 2026-12-02 00:02\u201300:03 \u00B7 Tick \u00B7 Work\n" +
                  inPart);
    // The cap counts from the time being asked about, not from midnight, or three occurrences
    // would never reach the tick of 09:00.
    const auto next = bridge.nextEventStart(at(2, 9, 0, 30));
    EXPECT_TRUE(next.readInPart);
    EXPECT_EQ(next.answer, (EventKitBridge::NextStart{"Tick", at(2, 9, 0)}));
    EXPECT_TRUE(bridge.nextEvent(at(2, 9, 0, 30)).readInPart);
    EXPECT_TRUE(bridge.currentEventTitle(at(2, 9, 0, 30)).readInPart);

    // Nothing found in a read cut short is no proof of nothing: the answer says what it is.
    events({event("ticks", "Tick", ":" + stamp(1, 0, 0), ":" + stamp(1, 0, 1),
                  "RRULE:FREQ=MINUTELY;UNTIL=" + stamp(1, 0, 10) + "\r\n")});
    // The ticks end on 1 December, so a read of 3 December meets none of them and is whole despite
    // the low cap.
    store->occurrenceCap = 1;
    const auto plain = bridge.events(at(3, 0, 0), at(4, 0, 0));
    EXPECT_EQ(plain, "No events between 2026-12-03 00:00 and 2026-12-04 00:00.") << "a whole read says none";
    // With a cap of 0 nothing is kept although there are ticks in the range, so the answer must
    // not claim that there are none.
    store->occurrenceCap = 0;
    EXPECT_EQ(bridge.events(at(1, 0, 0), at(1, 1, 0)),
              "No events found between 2026-12-01 00:00 and 2026-12-01 01:00, but the calendar was read only "
              "in part: some events may be missing.");
    const auto none = bridge.nextEventStart(at(1, 0, 0));
    EXPECT_EQ(none.answer, std::nullopt);
    EXPECT_TRUE(none.readInPart);

    // A whole read says nothing of the kind.
    store->occurrenceCap = 5000;
    // The eleven ticks, 00:00 to 00:10 with UNTIL included, are far below this cap.
    EXPECT_FALSE(bridge.nextEventStart(at(1, 0, 0)).readInPart);
    EXPECT_FALSE(bridge.events(at(1, 0, 0), at(1, 1, 0)).ends_with(inPart));
}

// Mended: an answer listed its first 200 events and said nothing of those it left out (300 read, 200 listed).
TEST_F(CalendarBridgeTest, AnAnswerOfMoreThanItListsSaysHowManyWereLeftOut) {
    // 200 is the last length listed in full and 201 the first that leaves one out. The last case
    // is also cut by the store, so both notes must appear.
    const struct {
        int read;
        bool cut;
    } cases[] = {{200, false}, {201, false}, {300, false}, {300, true}};
    const std::string inPart = EventKitBridge::readInPartLine;
    for (const auto& c : cases) {
        // One event a minute from midnight: `read` of them in the range, or, cut, the first `read` of
        // every minute of the day.
        const std::string until = stamp(2, (c.read - 1) / 60, (c.read - 1) % 60);
        events({event("ticks", "Tick", ":" + stamp(2, 0, 0), ":" + stamp(2, 0, 1),
                      "RRULE:FREQ=MINUTELY" + (c.cut ? std::string() : ";UNTIL=" + until) + "\r\n")});
        // In the cut case the rule has no end, and the cap alone brings the number read down to
        // 300.
        store->occurrenceCap = c.cut ? static_cast<std::size_t>(c.read) : 5000;
        const std::string answer = bridge.events(at(2, 0, 0), at(3, 0, 0));
        // The answer has no newline at its end, so there is one line more than there are newlines.
        const auto lines = std::count(answer.begin(), answer.end(), '\n') + 1;
        const std::string name = std::to_string(c.read) + (c.cut ? " cut" : "");
        const std::string leftOut = "Only the first 200 of " + std::to_string(c.read) +
                                    " events are listed: " + std::to_string(c.read - 200) +
                                    " more were left out.";
        EXPECT_EQ(answer.find("- 2026-12-02 00:00\u201300:01 \u00B7 Tick \u00B7 Work\n"), 0u) << name;
        if (c.read <= 200) {
            EXPECT_EQ(lines, c.read) << name;
            EXPECT_EQ(answer.find("left out"), std::string::npos) << name;
        } else if (!c.cut) {
            EXPECT_EQ(lines, 201) << name;
            EXPECT_TRUE(answer.ends_with("\n" + leftOut))
                << name << ": " << answer.substr(answer.rfind('\n'));
        } else {
            // 200 events, then the count left out, then the note about the partial read, in that
            // order.
            EXPECT_EQ(lines, 202) << name;
            EXPECT_TRUE(answer.ends_with("\n" + leftOut + "\n" + inPart)) << name;
        }
    }

    // Reminders the same way.
    std::vector<std::string> tasks;
    for (int i = 0; i < 250; ++i)
        tasks.push_back(task("t" + std::to_string(i), "Task " + std::to_string(i)));
    store->taskLists = {{"home", "Home", tasks}};
    const std::string reminders = bridge.reminders(std::nullopt, false);
    // 200 reminders and the closing note make 201 lines, which is 200 newlines.
    EXPECT_EQ(std::count(reminders.begin(), reminders.end(), '\n'), 200);
    EXPECT_TRUE(
        reminders.ends_with("\nOnly the first 200 of 250 reminders are listed: 50 more were left out."));
}

TEST_F(CalendarBridgeTest, RemindersByDueDateUndatedLast) {
    store->taskLists = {
        {"home",
         "Home",
         {task("milk", "Milk"), task("bins", "Bins", "DUE:20261203T180000Z\r\n"),
          task("paid", "Rent", "STATUS:COMPLETED\r\nDUE:20261201T090000Z\r\n")}},
        {"shop", "Shop errands", {task("flour", "Flour", "DESCRIPTION:Rye\\nand spelt\r\n")}}};
    // No list name means all lists. The completed rent is left out, the dated "Bins" comes first,
    // and the undated ones follow in the order of their lists. The line break in the notes becomes
    // a visible sign so that each reminder stays on one line.
    EXPECT_EQ(bridge.reminders(std::nullopt, false), "- Bins \u00B7 Home \u00B7 due 2026-12-03 18:00\n- Milk "
                                                     "\u00B7 Home\n- Flour \u00B7 Shop errands \u00B7 "
                                                     "Rye \u23CE and spelt");
    // Passing true brings in completed reminders, marked "[done]" and sorted by due date with the
    // others. The lower-case "home" still finds "Home".
    EXPECT_EQ(
        bridge.reminders("home", true),
        "- [done] Rent \u00B7 Home \u00B7 due 2026-12-01 09:00\n- Bins \u00B7 Home \u00B7 due 2026-12-03 "
        "18:00\n- Milk \u00B7 Home");
    EXPECT_EQ(bridge.reminders("RAND", false), "- Flour \u00B7 Shop errands \u00B7 Rye \u23CE and spelt")
        << "inside a longer word, any case";
    // A name that matches nothing is answered with the lists that exist, not with an exception.
    EXPECT_EQ(bridge.reminders("Work", false),
              "No Reminders list called \u201CWork\u201D. Lists: Home, Shop errands.");
    store->taskLists = {{"empty", "Empty", {}}};
    EXPECT_EQ(bridge.reminders("Empty", false), "No reminders in Empty.");
    store->taskLists = {};
    EXPECT_EQ(bridge.reminders("Home", false), "No Reminders list called \u201CHome\u201D. Lists: .");
    // Access to reminders has its own switch, and unlike an unknown list, a refusal is thrown.
    store->remindersAllowed = false;
    EXPECT_EQ(test::messageOf([&] { (void)bridge.reminders(std::nullopt, false); }),
              n + " can't read Apple Reminders yet. Allow it in the " + n + " app: Settings, Permissions.");
}

} // namespace
} // namespace tandro::device
