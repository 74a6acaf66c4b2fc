#include "core/glance/brief_rating.hpp"
#include "core/glance/glance.hpp"
#include "core/glance/waiting_icon.hpp"
#include "core/glance/widget_refresh.hpp"
#include "core/ms_date.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace tandro;
using namespace std::chrono_literals;

namespace {

constexpr double kMinute = 60'000;
constexpr double kHour = 60 * kMinute;
// 2024-03-05 09:00:00 UTC in milliseconds.
constexpr double kNine = 1709629200000;

WallTime at(double ms) {
    return msDate(ms);
}

} // namespace

TEST(Glance, NextPrefersAnEventUnderWayOverALaterReminder) {
    Glance g;
    g.events = {{"Stand-up", kNine - kHour, kNine + kHour, false}};
    g.reminders = {{"r1", "Call Ana", kNine + 10 * kMinute}};
    auto next = g.next(at(kNine));
    ASSERT_TRUE(next);
    EXPECT_FALSE(next->isReminder());
    EXPECT_EQ(next->title(), "Stand-up");
    EXPECT_EQ(next->date(), at(kNine - kHour));
}

TEST(Glance, NextTable) {
    using E = Glance::Event;
    using R = Glance::Reminder;
    struct Case {
        const char* name;
        std::vector<E> events;
        std::vector<R> reminders;
        std::optional<std::string> title;
        bool reminder = false;
        bool allDay = false;
    };
    const Case cases[] = {
        {"tie goes to the event",
         {{"E", kNine + kHour, kNine + 2 * kHour, false}},
         {{"r", "R", kNine + kHour}},
         "E"},
        {"earlier reminder wins",
         {{"E", kNine + kHour, kNine + 2 * kHour, false}},
         {{"r", "R", kNine + 1}},
         "R",
         true},
        {"earliest start among events, first on equal starts",
         {{"B", kNine + 2 * kHour, kNine + 3 * kHour, false},
          {"A", kNine + kHour, kNine + 3 * kHour, false},
          {"A2", kNine + kHour, kNine + 4 * kHour, false}},
         {},
         "A"},
        {"ended events and past reminders do not count",
         {{"Past", kNine - 2 * kHour, kNine, false}},
         {{"r", "Past", kNine}},
         std::nullopt},
        {"all-day fallback",
         {{"Holiday", kNine - 9 * kHour, kNine + 15 * kHour, true},
          {"Past", kNine - kHour, kNine - 1, false}},
         {},
         "Holiday",
         false,
         true},
        {"timed beats all-day",
         {{"Holiday", kNine - 9 * kHour, kNine + 15 * kHour, true},
          {"Lunch", kNine + 3 * kHour, kNine + 4 * kHour, false}},
         {},
         "Lunch"},
        {"nothing", {}, {}, std::nullopt},
    };
    for (const auto& c : cases) {
        Glance g;
        g.events = c.events;
        g.reminders = c.reminders;
        auto next = g.next(at(kNine));
        ASSERT_EQ(next.has_value(), c.title.has_value()) << c.name;
        if (next) {
            EXPECT_EQ(next->title(), *c.title) << c.name;
            EXPECT_EQ(next->isReminder(), c.reminder) << c.name;
            EXPECT_EQ(next->allDay(), c.allDay) << c.name;
        }
    }
}

TEST(Glance, ChangesAreDistinctFutureTimesOneSecondLate) {
    Glance g;
    g.events = {{"Meeting", kNine + kHour, kNine + 2 * kHour, false},
                {"Old", kNine - 2 * kHour, kNine - kHour, false}};
    g.reminders = {{"r", "Call", kNine + kHour}};
    auto changes = g.changes(at(kNine), 5);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0], at(kNine + kHour + 1000));
    EXPECT_EQ(changes[1], at(kNine + 2 * kHour + 1000));
    EXPECT_TRUE(g.changes(at(kNine), 0).empty());
    EXPECT_EQ(g.changes(at(kNine), 1).size(), 1u);
    // A time exactly at now is not later than now.
    EXPECT_EQ(g.changes(at(kNine + kHour), 5).size(), 1u);
}

TEST(Glance, WaitingItemsFollowTheApprovals) {
    Glance g;
    g.approvals = {"Refund", "Invoice", "Quote"};
    g.waiting = std::vector<Glance::Waiting>{{"Invoice", "money"}, {"Refund", "email"}};
    auto items = g.waitingItems();
    EXPECT_EQ(items,
              (std::vector<Glance::Waiting>{{"Refund", "email"}, {"Invoice", "money"}, {"Quote", "other"}}));

    g.waiting = std::vector<Glance::Waiting>{{"Refund", "email"}, {"Invoice", "x"}, {"Quote", "sms"}};
    EXPECT_EQ(g.waitingItems(), *g.waiting);

    g.waiting.reset();
    EXPECT_EQ(g.waitingItems(),
              (std::vector<Glance::Waiting>{{"Refund", "other"}, {"Invoice", "other"}, {"Quote", "other"}}));
    g.approvals.clear();
    g.waiting = std::vector<Glance::Waiting>{};
    EXPECT_TRUE(g.waitingItems().empty());
}

TEST(Glance, JsonRoundTripAndRequiredKeys) {
    const std::string text =
        R"({"events":[{"title":"A","start":1.5,"end":2,"allDay":false}],"reminders":[{"id":"r","text":"T","dueAt":3}],)"
        R"("pending":2,"approvals":["x"],"at":10})";
    auto g = json::decode<Glance>(text);
    EXPECT_EQ(g.events.size(), 1u);
    EXPECT_EQ(g.events[0].start, 1.5);
    EXPECT_FALSE(g.waiting);
    EXPECT_EQ(json::encode(g), text);
    EXPECT_EQ(json::decode<Glance>(json::encode(g)), g);

    auto withNull = json::decode<Glance>(std::string(text).insert(text.size() - 1, R"(,"waiting":null)"));
    EXPECT_FALSE(withNull.waiting);
    g.waiting = std::vector<Glance::Waiting>{{"x", "mail"}};
    EXPECT_NE(json::encode(g).find(R"("waiting":[{"title":"x","kind":"mail"}])"), std::string::npos);

    EXPECT_THROW(json::decode<Glance>(R"({"events":[],"reminders":[],"approvals":[],"at":1})"),
                 json::DecodeError);
    EXPECT_THROW(
        json::decode<Glance>(R"({"events":[{"title":"A","start":1,"end":2}],"reminders":[],"pending":0,)"
                             R"("approvals":[],"at":1})"),
        json::DecodeError);
}

TEST(WaitingIcon, FromKind) {
    struct Case {
        const char* kind;
        WaitingIcon::Case icon;
    };
    const Case cases[] = {
        {"Email", WaitingIcon::Case::email},
        {"gmail.thread", WaitingIcon::Case::email},
        {".sms", WaitingIcon::Case::text},
        {"", WaitingIcon::Case::other},
        {"whatsappbusiness", WaitingIcon::Case::other},
        {"..", WaitingIcon::Case::other},
        {"MEETBOT", WaitingIcon::Case::calendar},
        {"call", WaitingIcon::Case::call},
        {"money", WaitingIcon::Case::money},
        {"code.review", WaitingIcon::Case::code},
        {"computer", WaitingIcon::Case::mac},
        {"imessage", WaitingIcon::Case::text},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WaitingIcon(c.kind).value, c.icon) << c.kind;
    }
    EXPECT_EQ(WaitingIcon(WaitingIcon::Case::code).symbol(), "chevron.left.forwardslash.chevron.right");
    EXPECT_EQ(WaitingIcon(WaitingIcon::Case::code).tint(), 0x7D7AFFu);
    EXPECT_EQ(WaitingIcon(WaitingIcon::Case::other).symbol(), "bell.fill");
    EXPECT_EQ(WaitingIcon(WaitingIcon::Case::other).tint(), 0xFF9500u);
    EXPECT_EQ(WaitingIcon(WaitingIcon::Case::email).tint(), 0x1A8CFFu);
    EXPECT_EQ(Glance::Waiting({"t", "mail"}).icon(), WaitingIcon(WaitingIcon::Case::email));
}

TEST(BriefRating, RawTextsAndJson) {
    EXPECT_EQ(rawValue(BriefRating::notUseful), "not_useful");
    EXPECT_EQ(json::encode(BriefRating::tooMuch), R"("too_much")");
    EXPECT_EQ(json::decode<BriefRating>(R"("useful")"), BriefRating::useful);
    EXPECT_THROW(json::decode<BriefRating>(R"("Useful")"), json::DecodeError);
    EXPECT_THROW(json::decode<BriefRating>("1"), json::DecodeError);
}

TEST(WidgetRefresh, Due) {
    const WallTime now = at(kNine);
    struct Case {
        std::optional<WallTime> lastFetch;
        std::optional<WallTime> lastAttempt;
        bool stale;
        double maxAge;
        bool due;
    };
    const Case cases[] = {
        {std::nullopt, now - 30s, true, 900, false},   {std::nullopt, now - 90s, true, 900, true},
        {std::nullopt, now - 60s, false, 900, true},   {now - 10min, std::nullopt, false, 900, false},
        {now - 10min, std::nullopt, false, 600, true}, {std::nullopt, std::nullopt, false, 900, true},
        {now + 1min, std::nullopt, false, 900, true},  {now - 1min, now + 10s, true, 900, true},
        {now - 1min, now + 10s, false, 900, false},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        EXPECT_EQ(WidgetRefresh::due(c.lastFetch, c.lastAttempt, c.stale, c.maxAge, now), c.due) << i;
    }
}

TEST(WidgetRefresh, IntervalByHour) {
    Calendar utc("UTC");
    struct Case {
        int hour;
        int minute;
        double interval;
    };
    const Case cases[] = {{5, 59, 3600}, {6, 0, 1200}, {22, 59, 1200}, {23, 0, 3600}, {0, 0, 3600}};
    for (const auto& c : cases) {
        EXPECT_EQ(WidgetRefresh::interval(*utc.date(2024, 3, 5, c.hour, c.minute), utc), c.interval)
            << c.hour;
    }
    // The hour is the calendar's: 05:30 UTC is 06:30 in Paris.
    EXPECT_EQ(WidgetRefresh::interval(*utc.date(2024, 3, 5, 5, 30), Calendar("Europe/Paris")), 1200);
}

TEST(WidgetRefresh, Status) {
    const WallTime now = at(kNine);
    EXPECT_EQ(WidgetRefresh::status("Working", true, true, now, now), "Holding changes");
    EXPECT_EQ(WidgetRefresh::status("Working", true, false, now, now), "Paused");
    EXPECT_EQ(WidgetRefresh::status("Working", false, false, now - 9min, now), "Working");
    EXPECT_EQ(WidgetRefresh::status("Working", false, false, now - 11min, now), "Running");
    EXPECT_EQ(WidgetRefresh::status("Working", false, false, now - 10min, now), "Running");
    EXPECT_EQ(WidgetRefresh::status("Working", false, false, std::nullopt, now), "Running");
    EXPECT_EQ(WidgetRefresh::status(std::nullopt, false, false, now, now), "Running");
    EXPECT_EQ(WidgetRefresh::status("Sleeping", false, false, now, now), "Running");
    EXPECT_EQ(WidgetRefresh::status("working", false, false, now, now), "Running");
}

TEST(WidgetRefresh, Counts) {
    using C = WidgetRefresh::Counts;
    EXPECT_EQ(WidgetRefresh::counts(3, 1, 4), (C{3, 6}));
    EXPECT_EQ(WidgetRefresh::counts(-2, 5, std::nullopt), (C{0, 0}));
    EXPECT_EQ(WidgetRefresh::counts(2, 5, 1), (C{2, 2}));
}

TEST(WidgetRefresh, Badge) {
    auto payload = [](const char* json) { return *JSONValue::parse(json).ifObject(); };
    struct Case {
        const char* payload;
        std::optional<std::int64_t> badge;
    };
    const Case cases[] = {
        {R"({"kind":"approval","aps":{"badge":4}})", 4},
        {R"({"kind":"message","aps":{"badge":4}})", std::nullopt},
        {R"({"kind":"approval","aps":{"badge":2.9}})", 2},
        {R"({"kind":"approval","aps":{"badge":-2.9}})", -2},
        {R"({"kind":"approval"})", std::nullopt},
        {R"({"kind":"approval","aps":{"badge":"4"}})", std::nullopt},
        {R"({"kind":"approval","aps":{"badge":true}})", std::nullopt},
        {R"({"kind":"approval","aps":{}})", std::nullopt},
        {R"({"aps":{"category":"approval","badge":7}})", 7},
        {R"({"refresh":"needs-you","aps":{"badge":1}})", 1},
        {R"({"refresh":"needs-you","aps":"x"})", std::nullopt},
        {R"({"kind":"Approval","aps":{"badge":1}})", std::nullopt},
        {R"({"kind":"approval","aps":{"badge":1e30}})", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WidgetRefresh::badge(payload(c.payload)), c.badge) << c.payload;
    }
}

TEST(MsDate, MillisecondsSince1970) {
    EXPECT_EQ(msDate(1500), WallTime{} + 1500ms);
    EXPECT_EQ(msDate(-1), WallTime{} - 1ms);
    EXPECT_EQ(millisecondsSince1970(WallTime{} + 2500ms), 2500);
    EXPECT_EQ(msDate(std::nan("")), WallTime{});
    EXPECT_EQ(msDate(1e300), WallTime::max());
}
