/*
 * Tests how MeModel shows one week of events: which Monday midnight a moment belongs to, where the
 * local days begin and end, and how loading, stepping, adding and opening events change what is
 * shown. Most tests put `weekStart` or `events` into the model, queue scripted answers on the
 * fixture's transport, call the model, and then read back its fields and the requests sent. `run`
 * serves where the finished result matters; `start` with `world.advance` serves where the state
 * before a delayed answer matters too. Queued answers are taken in order, so they must be queued
 * before the calls that use them.
 */
#include "tests/TandroApp/me/me_feature.hpp"

#include <chrono>

using namespace tandro;
using namespace tandro::me_test;

namespace {

// `moment` and `monday` are instants written with an offset or Z; `zone` alone decides which local
// day they fall on, so one moment can have two right answers.
struct MondayCase {
    const char* moment;
    const char* zone;
    const char* monday;
};

TEST(MeMonday, EveryMomentOfAWeekMapsToItsMondayMidnight) {
    // 02:00Z on 14 December is 21:00 on Sunday in New York, so its week began on the 7th at
    // 05:00Z. In Berlin it is 03:00 on Monday, so the week has just begun, at 23:00Z on the 13th.
    // In the two clock-change rows the moment and its Monday have different offsets: noon on 8
    // March is at -04:00 but midnight on 2 March at -05:00, so going back by whole 24-hour days
    // would miss by an hour.
    const MondayCase cases[] = {
        {"2026-12-13T23:59:00-05:00", "America/New_York", "2026-12-07T05:00:00Z"}, // Sunday 23:59
        {"2026-12-07T00:00:00-05:00", "America/New_York", "2026-12-07T05:00:00Z"}, // Monday 00:00
        {"2026-12-14T02:00:00Z", "America/New_York", "2026-12-07T05:00:00Z"},      // still Sunday there
        {"2026-12-14T02:00:00Z", "Europe/Berlin", "2026-12-13T23:00:00Z"},         // already Monday there
        {"2026-03-08T12:00:00-04:00", "America/New_York", "2026-03-02T05:00:00Z"}, // the day clocks go on
        {"2026-11-01T23:00:00-05:00", "America/New_York", "2026-10-26T04:00:00Z"}, // the day clocks go back
    };
    for (const auto& c : cases)
        EXPECT_EQ(MeModel::monday(at(c.moment), TimeZone(c.zone)), at(c.monday))
            << c.moment << " in " << c.zone;
}

struct WeekFixture : Fixture {
    // Measures each day from its own start to the start of the next. The last day has no successor
    // and is closed by `weekEnd()`, so a wrong week end shows up here as a wrong seventh length.
    std::vector<double> dayHours() const {
        std::vector<double> out;
        const auto days = model->days();
        for (std::size_t i = 0; i < days.size(); ++i) {
            const WallTime end = i + 1 < days.size() ? days[i + 1].day : model->weekEnd();
            out.push_back(std::chrono::duration<double, std::ratio<3600>>(end - days[i].day).count());
        }
        return out;
    }
};

TEST_F(WeekFixture, ANewModelShowsTheCurrentWeekWithNothingLoaded) {
    auto fresh = std::make_shared<MeModel>(client, personal);
    EXPECT_TRUE(fresh->gate.peek().is<MeModel::Gate::unknown>());
    EXPECT_FALSE(fresh->remindersLoaded.peek() || fresh->notesLoaded.peek() || fresh->eventsLoaded.peek());
    // The expected week is worked out from the same clock and the model's own zone, so the check
    // doesn't depend on where the test runs.
    EXPECT_EQ(fresh->weekStart.peek(), MeModel::monday(rt::clock().wall(), fresh->zone));
}

TEST_F(WeekFixture, DaysRunFromLocalMidnightsAcrossDaylightSavingChanges) {
    // Midnight in New York is 05:00Z before the change on Sunday 8 March and 04:00Z after it. The
    // seventh day therefore has 23 hours and the week 167, which is why the end can't be found by
    // adding 7 * 24 hours.
    model->weekStart = at("2026-03-02T05:00:00Z");
    EXPECT_EQ(dayHours(), (std::vector<double>{24, 24, 24, 24, 24, 24, 23}));
    EXPECT_EQ(model->days()[6].day, at("2026-03-08T05:00:00Z"));
    EXPECT_EQ(model->weekEnd(), at("2026-03-09T04:00:00Z"));
    // The autumn week is the reverse: it starts at 04:00Z, ends at 05:00Z and lasts 169 hours.
    model->weekStart = at("2026-10-26T04:00:00Z");
    EXPECT_EQ(dayHours(), (std::vector<double>{24, 24, 24, 24, 24, 24, 25}));
    EXPECT_EQ(model->weekEnd(), at("2026-11-02T05:00:00Z"));
}

TEST_F(WeekFixture, TheWeekIsAskedForInUTCWithMilliseconds) {
    model->weekStart = at("2025-03-03T05:00:00Z");
    transport->enqueue(Step::json(200, R"({"events":[],"staleSince":null})"));
    run(model->loadWeek());
    ASSERT_EQ(sent("me/events").size(), 1u);
    // The clocks go forward on 9 March 2025, so `from` is at 05:00Z and `to` at 04:00Z, both local
    // midnights. The colons must arrive percent-encoded.
    EXPECT_EQ(query(sent("me/events")[0]),
              "from=2025-03-03T05%3A00%3A00.000Z&to=2025-03-10T04%3A00%3A00.000Z");
    EXPECT_TRUE(model->eventsLoaded.peek());
}

TEST_F(WeekFixture, EventsAreListedOnEveryDayTheyTouchAllDayFirstThenByStartText) {
    model->weekStart = at("2026-12-07T05:00:00Z"); // Monday in New York
    // The events sit on the edges of the rules: "late" crosses a midnight, "toMidnight" ends
    // exactly on one, the twins share a start, "dateOnly" has no time of day, and "nextWeek" lies
    // after the week's end.
    model->events = {
        event(eventJSON("late", "2026-12-07T23:00:00-05:00", "2026-12-08T01:00:00-05:00")),
        event(eventJSON("toMidnight", "2026-12-09T09:00:00-05:00", "2026-12-10T00:00:00-05:00")),
        event(eventJSON("seven", "2026-12-08T12:00:00Z", "2026-12-08T13:00:00Z")),
        event(eventJSON("allDay", "2026-12-08T05:00:00Z", "2026-12-09T05:00:00Z", true)),
        event(eventJSON("twinA", "2026-12-11T15:00:00.000Z", "2026-12-11T16:00:00Z")),
        event(eventJSON("twinB", "2026-12-11T15:00:00.000Z", "2026-12-11T16:00:00Z")),
        event(eventJSON("dateOnly", "2026-12-11", "2026-12-12")),
        event(eventJSON("nextWeek", "2026-12-14T15:00:00Z", "2026-12-14T16:00:00Z")),
    };
    const auto days = model->days();
    ASSERT_EQ(days.size(), 7u);
    auto ids = [&](int i) {
        std::vector<std::string> out;
        for (const auto& e : days[static_cast<std::size_t>(i)].events)
            out.push_back(e.id);
        return out;
    };
    EXPECT_EQ(ids(0), std::vector<std::string>{"late"});
    // "allDay" leads although the start text of "late" is smaller. The other two follow by that
    // text: "2026-12-07T23" comes before "2026-12-08T12". "late" is also in Monday's list, since
    // it runs until 01:00 on Tuesday.
    EXPECT_EQ(ids(1), (std::vector<std::string>{"allDay", "late", "seven"}));
    EXPECT_EQ(ids(2), std::vector<std::string>{"toMidnight"}); // the all-day event ends at its midnight
    // Thursday is empty because an event's end is exclusive: "toMidnight" stops at the instant
    // Thursday starts.
    EXPECT_TRUE(ids(3).empty());
    // Equal starts keep the order they have in `events`. "dateOnly" is missing from its own
    // Friday.
    EXPECT_EQ(ids(4), (std::vector<std::string>{"twinA", "twinB"}));
    EXPECT_TRUE(ids(6).empty());
}

TEST_F(WeekFixture, StepClearsTheLoadedFlagAndThisWeekComesBack) {
    model->eventsLoaded = true;
    transport->setHandler(
        [](const HttpRequest&) { return Step::json(200, R"({"events":[],"staleSince":null})"); });
    model->weekStart = MeModel::monday(now, model->zone);
    // This answer takes a second, which leaves a gap in which the cleared flag can be seen. The
    // handler above answers at once and serves requests that find nothing queued.
    transport->enqueue(Step::json(200, R"({"events":[],"staleSince":null})").after(1));
    start(model->step(1));
    EXPECT_FALSE(model->eventsLoaded.peek());
    EXPECT_EQ(model->weekStart.peek(), at("2026-12-14T05:00:00Z"));
    world.advance(rt::secs(1));
    EXPECT_TRUE(model->eventsLoaded.peek());
    transport->enqueue(Step::json(200, R"({"events":[],"staleSince":null})").after(1));
    start(model->thisWeek());
    EXPECT_EQ(model->weekStart.peek(), at("2026-12-07T05:00:00Z"));
    EXPECT_TRUE(model->eventsLoaded.peek()); // thisWeek leaves the flag as it was
    // Steps count whole weeks from the week shown, not from today's: 7 December less 21 days is 16
    // November.
    run(model->step(-3));
    EXPECT_EQ(model->weekStart.peek(), at("2026-11-16T05:00:00Z"));
}

TEST_F(WeekFixture, AnAnswerForAWeekNoLongerShownIsDropped) {
    model->weekStart = at("2026-12-07T05:00:00Z");
    // The answer for the first week takes two seconds and the one for the next week takes one, so
    // they arrive in reverse order. Without a check of the week on arrival, "old" would overwrite
    // "new" at the second advance.
    transport->enqueue(
        Step::json(200, list("events", {eventJSON("old", "2026-12-08T15:00:00Z", "2026-12-08T16:00:00Z")}))
            .after(2));
    transport->enqueue(
        Step::json(200, list("events", {eventJSON("new", "2026-12-15T15:00:00Z", "2026-12-15T16:00:00Z")}))
            .after(1));
    start(model->loadWeek());
    start(model->step(1));
    world.advance(rt::secs(1));
    ASSERT_EQ(model->events.peek().size(), 1u);
    EXPECT_EQ(model->events.peek()[0].id, "new");
    world.advance(rt::secs(1));
    EXPECT_EQ(model->events.peek()[0].id, "new");
}

TEST_F(WeekFixture, StaleSinceReadsBothFormsAndClearsWhenAbsent) {
    const struct {
        const char* field;
        std::optional<WallTime> want;
    } cases[] = {
        {R"("2025-03-05T14:03:22Z")", at("2025-03-05T14:03:22Z")},
        {R"("2025-03-05T14:03:22.517Z")", at("2025-03-05T14:03:22.517Z")},
        {R"("last Tuesday")", std::nullopt},
        {"null", std::nullopt},
    };
    for (const auto& c : cases) {
        // An old value is put in first, so an empty result proves that the answer cleared it. Text
        // that can't be read as a time counts the same as null.
        model->staleSince = at("2020-01-01T00:00:00Z");
        transport->enqueue(Step::json(200, std::string(R"({"events":[],"staleSince":)") + c.field + "}"));
        run(model->loadWeek());
        EXPECT_EQ(model->staleSince.peek(), c.want) << c.field;
    }
}

TEST_F(WeekFixture, AddingAnEventSendsTrimmedTitleAndMovesToItsWeek) {
    transport->enqueue(Step::json(201, R"({"id":"ev9"})"));
    // A successful add is followed by a load of the new event's week, so two answers are needed.
    transport->enqueue(Step::json(200, R"({"events":[],"staleSince":null})"));
    const WallTime startAt = at("2026-12-29T15:00:00Z"); // three weeks ahead
    EXPECT_TRUE(run(model->addEvent("  Dentist \n", startAt, 90, true)));
    const auto add = sent("me/events").at(0);
    EXPECT_EQ(add.method, "POST");
    EXPECT_EQ(
        *add.body,
        R"({"title":"Dentist","start":"2026-12-29T15:00:00.000Z","end":"2026-12-29T16:30:00.000Z","blocks":true})");
    EXPECT_TRUE(add.header("Idempotency-Key").has_value());
    // 29 December is a Tuesday, so the week shown moves to Monday the 28th. The POST and the load
    // after it share one path, hence the count of two below.
    EXPECT_EQ(model->weekStart.peek(), at("2026-12-28T05:00:00Z"));
    EXPECT_EQ(sent("me/events").size(), 2u);
}

TEST_F(WeekFixture, AnEmptyTitleSendsNothingAndZeroMinutesEndsAtTheStart) {
    // The title is trimmed before it is tested, so blanks alone count as empty and the call
    // returns false without a request.
    EXPECT_FALSE(run(model->addEvent(" \t ", now, 60, false)));
    EXPECT_EQ(transport->requestCount(), 0u);
    transport->enqueue(Step::json(201, R"({"id":"ev9"})"));
    transport->enqueue(Step::json(200, R"({"events":[],"staleSince":null})"));
    EXPECT_TRUE(run(model->addEvent("Call", now, 0, false)));
    EXPECT_NE(sent("me/events")
                  .at(0)
                  .body->find(R"("start":"2026-12-08T15:00:00.000Z","end":"2026-12-08T15:00:00.000Z")"),
              std::string::npos);
}

TEST_F(WeekFixture, ARefusedAddKeepsTheWeekAndSaysWhy) {
    // The date asked for is in another week, so moving there before the server agreed would show
    // up as a changed `weekStart`.
    const WallTime before = model->weekStart.peek();
    transport->enqueue(refusal(409, "conflict", "That time is taken."));
    EXPECT_FALSE(run(model->addEvent("Dentist", at("2027-02-01T15:00:00Z"), 60, true)));
    EXPECT_EQ(model->weekStart.peek(), before);
    EXPECT_EQ(model->problem.peek(), (Problem{"That time is taken.", "", Problem::Tone::attention}));
}

TEST_F(WeekFixture, ARefusedOpenSetsTheOppositeOfWhatWasAsked) {
    const std::string closed = R"({"from":"2026-12-08T14:30:00Z","to":"2026-12-08T16:30:00Z"})";
    // `opened` starts as false and false is asked for. Going back to the earlier value would also
    // give false, so this is the case that tells "opposite of the ask" apart from "as it was".
    model->events = {
        event(eventJSON("e1", "2026-12-08T15:00:00Z", "2026-12-08T16:00:00Z", false, closed, false))};
    transport->enqueue(refusal(403, "forbidden").after(1));
    // Asking for "closed" while it already is: the refusal leaves it open, the opposite of the ask.
    start(model->setOpen(model->events.peek()[0], false));
    EXPECT_FALSE(model->events.peek()[0].opened);
    world.advance(rt::secs(1));
    EXPECT_TRUE(model->events.peek()[0].opened);
    EXPECT_EQ(model->problem.peek()->headline, "Your role can\u2019t do that here.");
    EXPECT_EQ(*sent("me/events/e1/open").at(0).body, R"({"open":false})");
}

TEST_F(WeekFixture, OpeningAnEventThatIsNotListedSendsNothingAndDemoSendsNothing) {
    // This event has a valid shape but is not in `model->events`, which is what stops the request.
    // In demo the event is listed, and the change is made locally with nothing sent.
    run(model->setOpen(event(eventJSON("gone", "2026-12-08T15:00:00Z", "2026-12-08T16:00:00Z")), true));
    EXPECT_EQ(transport->requestCount(), 0u);
    model->showDemo(now);
    run(model->setOpen(model->events.peek()[0], true));
    EXPECT_TRUE(model->events.peek()[0].opened);
    EXPECT_EQ(transport->requestCount(), 0u);
}

} // namespace
