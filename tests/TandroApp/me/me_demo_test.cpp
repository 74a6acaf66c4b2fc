/*
 * Checks the content that showDemo lays out: reminders, notes and events whose times are counted
 * from the moment passed in. The first test pins those times against the fixture's Tuesday
 * morning, and the second moves to a Sunday to see the week listing split. Both end by checking
 * that no request went out.
 */
#include "tests/TandroApp/me/me_feature.hpp"

using namespace tandro;
using namespace tandro::me_test;

namespace {

struct Demo : Fixture {};

TEST_F(Demo, ThePersonalSpaceIsLaidOutAroundNow) {
    model->showDemo(now); // Tuesday 10:00 in New York
    EXPECT_TRUE(model->demo.peek());
    EXPECT_TRUE(model->gate.peek().is<MeModel::Gate::open>());
    EXPECT_TRUE(model->remindersLoaded.peek() && model->notesLoaded.peek() && model->eventsLoaded.peek());
    const auto& r = model->reminders.peek();
    ASSERT_EQ(r.size(), 5u);
    // Times are UTC and New York is five hours behind in December. So r1 was due at 09:50, ten
    // minutes ago, r2 is due at 18:00 today, r3 at 10:00 tomorrow and r4 at 09:00 on Friday.
    const struct {
        const char* id;
        const char* dueAt;
        bool someday;
    } reminders[] = {
        {"r1", "2026-12-08T14:50:00.000Z", false}, {"r2", "2026-12-08T23:00:00.000Z", false},
        {"r3", "2026-12-09T15:00:00.000Z", false}, {"r4", "2026-12-11T14:00:00.000Z", false},
        {"r5", "2026-12-08T15:00:00.000Z", true},
    };
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(r[i].id, reminders[i].id);
        EXPECT_EQ(r[i].dueAt, reminders[i].dueAt) << r[i].id;
        EXPECT_EQ(r[i].someday, reminders[i].someday) << r[i].id;
        // Exactly one day before now.
        EXPECT_EQ(r[i].createdAt, "2026-12-07T15:00:00.000Z");
    }
    EXPECT_EQ(r[2].promise->rawValue, "i_owe");
    EXPECT_TRUE(r[2].person.has_value());
    EXPECT_EQ(r[3].promise->rawValue, "owed");
    // rfind with position 0 matches at the very start or not at all, so this is a prefix test.
    EXPECT_EQ(model->due(r[0]).rfind("Today ", 0), 0u);
    std::vector<std::string> notes;
    for (const auto& n : model->sortedNotes())
        notes.push_back(n.id);
    EXPECT_EQ(notes, (std::vector<std::string>{"n1", "n2", "n3"}));
    const auto& e = model->events.peek();
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(e[0].closed->from, "2026-12-08T18:30:00.000Z"); // 13:30 to 15:30 local
    EXPECT_EQ(e[0].closed->to, "2026-12-08T20:30:00.000Z");
    EXPECT_FALSE(e[1].closed.has_value());
    EXPECT_EQ(e[2].start, "2026-12-09T17:30:00.000Z");
    // Monday 7 December, midnight in New York, which is 05:00 UTC.
    EXPECT_EQ(model->weekStart.peek(), at("2026-12-07T05:00:00Z"));
    EXPECT_EQ(transport->requestCount(), 0u);
}

TEST_F(Demo, OnASundayTomorrowsEventLiesInTheNextWeek) {
    // Sunday 10:00 in New York, the last day of a week that starts on Monday.
    now = at("2026-12-13T15:00:00Z");
    model->showDemo(now);
    auto listed = [&] {
        std::size_t count = 0;
        for (const auto& d : model->days())
            count += d.events.size();
        return count;
    };
    // Two of the three events fall on this Sunday; tomorrow's shows up after the step to the next
    // week.
    EXPECT_EQ(listed(), 2u);
    run(model->step(1));
    EXPECT_EQ(listed(), 1u);
    EXPECT_EQ(transport->requestCount(), 0u);
}

} // namespace
