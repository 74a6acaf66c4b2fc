/*
 * Checks how the owner's private day is read from JSON into a MeState, and how small text values
 * map to enums and ids. fromOverview decodes the JSON as the overview's part and converts it,
 * giving nothing when no state can be made of it. The shared day text mixes readable and
 * unreadable dates, and later tests alter copies of it.
 */
#include "TandroApp/home/me_day.hpp"

#include "api/wire/account/me_space.hpp"
#include "base/json/json.hpp"
#include "base/time/iso8601.hpp"
#include "base/time/time_zone.hpp"

#include <gtest/gtest.h>

using namespace tandro;

namespace {

std::optional<MeState> fromOverview(const std::string& me) {
    return MeState::from(json::decode<TodayOverviewResponse::Me>(me));
}

// The unreadable values are later, soon, today, never and yesterday, placed so that each tests a
// different fallback: an empty field, a dropped entry or a substitute time.
const std::string day =
    R"({"open":true,"timeZone":"Europe/Zurich","day":"2026-12-17","evening":false,"staleSince":"later","due":2,)"
    R"("events":[{"id":"kept","title":"A","start":"2026-12-17T09:00:00Z","end":"2026-12-17T10:00:00.250Z","allDay":false,"closed":{"from":"2026-12-17T08:00:00Z","to":"soon"},"opened":true},)"
    R"({"id":"dropped","title":"B","start":"today","end":"2026-12-17T10:00:00Z","allDay":false,"closed":null,"opened":false}],)"
    R"("reminders":[{"id":"r1","text":"Call","dueAt":"2026-12-17T09:30:00.250+01:00","createdAt":"yesterday"},)"
    R"({"id":"r2","text":"Gone","dueAt":"never","createdAt":"2026-12-16T09:00:00Z"}]})";

} // namespace

TEST(MeState, AnOpenDayKeepsWhatReadsAndDropsOnlyWhatDoesNot) {
    const auto state = fromOverview(day);
    ASSERT_TRUE(state && state->day());
    const MeDay& d = *state->day();
    EXPECT_EQ(d.timeZone.identifier(), "Europe/Zurich");
    ASSERT_EQ(d.events.size(), 1u);
    EXPECT_EQ(d.events[0].end, *iso8601::parse("2026-12-17T10:00:00.250Z"));
    EXPECT_FALSE(d.events[0].closed); // its closing span did not read
    EXPECT_TRUE(d.events[0].opened);
    EXPECT_FALSE(d.staleSince);
    ASSERT_EQ(d.reminders.size(), 1u);
    // An unreadable creation time does not cost the reminder, as the due time stands in for it.
    EXPECT_EQ(d.reminders[0].createdAt, d.reminders[0].dueAt);

    // "me/today" with the same content gives the same state.
    EXPECT_EQ(MeState::from(json::decode<MeTodayResponse>(day)), state);
}

TEST(MeState, ClosedNotOpenUnknownAndAnUnknownZone) {
    EXPECT_EQ(fromOverview(R"({"open":false,"reason":"work_address"})"),
              (MeState{MeState::Closed{"work_address"}}));
    // A reason without any day content gives the closed state even though open is true, and an
    // unfamiliar reason is kept as text.
    EXPECT_EQ(fromOverview(R"({"open":true,"reason":"new_reason"})"),
              (MeState{MeState::Closed{"new_reason"}}));
    EXPECT_NE(fromOverview(R"({"open":false,"reason":"no_key"})"),
              fromOverview(R"({"open":false,"reason":"work_address"})"));
    std::string notOpen = day;
    // The 11 characters replaced are the whole open key with its value. A day marked not open and
    // carrying no reason yields no state.
    notOpen.replace(notOpen.find(R"("open":true)"), 11, R"("open":false)");
    EXPECT_FALSE(fromOverview(notOpen));
    EXPECT_FALSE(fromOverview(R"({"something":"else"})"));

    std::string nowhere = day;
    nowhere.replace(nowhere.find("Europe/Zurich"), 13, "Mars/Olympus");
    // An unknown zone falls back to the device's zone and the day is kept.
    EXPECT_EQ(fromOverview(nowhere)->day()->timeZone, TimeZone::current());
}

TEST(DayItem, IdsKeepABookingAndAnEventApart) {
    // Both share the raw id 7, so only the prefix keeps them distinct in one list.
    const DayItem booking{DayBooking{"7", {}, {}, "Ann", "Cut"}};
    const DayItem event{MeDay::Event{"7", "Dentist", {}, {}, false, std::nullopt, false}};
    EXPECT_EQ(booking.id(), "b-7");
    EXPECT_EQ(event.id(), "m-7");
    EXPECT_EQ(todayShowFrom("all"), TodayShow::all);
    // Matching is case-sensitive.
    EXPECT_FALSE(todayShowFrom("All"));
    EXPECT_EQ(remindWhenFrom("evening"), RemindWhen::evening);
    EXPECT_EQ(words(RemindWhen::tomorrow), "Tomorrow morning");
}
