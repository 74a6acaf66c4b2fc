/*
 * Checks BookingsModel from its static record helpers to its window, loading, detail, writes and
 * demo day, with answers scripted by path in `routes`. The fixture's models read `today` through
 * the fixture, so assigning it moves their clock at once, while the anchor that the window is
 * built around is a copy and has to be moved separately. `run` takes a task to its end, whereas
 * `begin` starts one and returns while it may still be waiting, which lets a test overlap or
 * cancel operations and then advance the world's time.
 */
#include "tests/TandroApp/bookings/bookings_feature.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace tandro;
using namespace tandro::bookings_test;
using namespace std::chrono_literals;

namespace {

using Mode = BookingsModel::Mode;

struct BookingsModelTest : FeatureFixture {
    /// Monday 5 October 2026, 11:00 in London.
    WallTime today = at("2026-10-05T10:00:00Z");
    // modelFor copies `today` into the anchor, so `today` must be declared, and thus initialised,
    // before this member.
    std::shared_ptr<BookingsModel> model = modelFor("org-1");

    std::shared_ptr<BookingsModel> modelFor(std::optional<std::string> org,
                                            const std::string& zone = "Europe/London",
                                            const std::string& locale = "en_GB") {
        auto m = std::make_shared<BookingsModel>(client, std::move(org));
        m->timeZone = TimeZone(zone);
        m->locale = text::Locale(locale);
        // Reads the fixture's `today` at each call, so the model must not be used after the
        // fixture is gone.
        m->clock = [this] { return today; };
        m->anchor = today;
        return m;
    }
    /// The pages of one list.
    std::vector<HttpRequest> listed(const std::string& view) const {
        // Both lists share the path "bookings" and differ in the `view` item alone.
        std::vector<HttpRequest> out;
        for (auto& r : sent("bookings"))
            if (param(r, "view") == view)
                out.push_back(r);
        return out;
    }
    void answerTypes() { answer("booking-types", Step::json(200, typesJSON({typeJSON("s1", "Fit")}))); }
    rt::TaskHandle<void> begin(rt::Task<void> task) {
        // Keeps the fixture's `model` alive, whichever model the task belongs to; a task of
        // another model needs a spawn of its own.
        auto handle = rt::spawn(rt::mainQueue(), app::keepingAlive(model, std::move(task)));
        // Goes as far as possible without moving time, so a delayed answer is still outstanding on
        // return.
        world.runUntilIdle();
        return handle;
    }
};

// ---- Records ----

TEST(BookingRecords, TimesReadWithAndWithoutFractionAndNeedAZone) {
    using M = BookingsModel;
    // 09:30 at +01:00 is 08:30Z, the instant the readable cases are measured from; the fraction
    // .250 adds 250,000 microseconds.
    const M::Instant nineThirty = M::instant(at("2026-09-22T08:30:00Z"));
    const auto micro = [&](std::int64_t us) { return nineThirty + std::chrono::microseconds(us); };
    struct Case {
        std::string text;
        M::Instant expected;
    };
    // A missing zone, a space in place of the T, an empty text and a plain word each give
    // distantPast instead of an error.
    const std::vector<Case> cases{
        {"2026-09-22T09:30:00.250+01:00", micro(250'000)},
        {"2026-09-22T09:30:00+01:00", micro(0)},
        {"2026-09-22T08:30:00Z", micro(0)},
        {"2026-09-22T08:30:00", M::distantPast},
        {"2026-09-22 08:30:00Z", M::distantPast},
        {"", M::distantPast},
        {"soon", M::distantPast},
    };
    for (const auto& c : cases)
        EXPECT_EQ(M::readTime(c.text), c.expected) << c.text;
    EXPECT_LT(M::distantPast, M::instant(WallTime::min()));
    // 0001-01-01T00:00:00Z is 62135596800 seconds before the epoch.
    EXPECT_LE(M::distantPast.time_since_epoch(), -62'135'596'800s);
}

TEST(BookingRecords, EndFallsBackToStartAndUpcomingNeedsConfirmedAndNotOver) {
    using M = BookingsModel;
    // "later" cannot be read as a time, so the end falls back to the start. Once the start is
    // unreadable too, both are distantPast.
    auto b = bookingOf(bookingJSON("b", "2026-10-05T09:00:00Z", "later"));
    EXPECT_EQ(M::end(b), M::start(b));
    b.startsAt = "never";
    EXPECT_EQ(M::end(b), M::distantPast);

    auto d = json::decode<M::Detail>(detailJSON("d"));
    const WallTime end = at("2026-10-05T10:00:00Z");
    struct Case {
        std::string status;
        WallTime today;
        bool upcoming;
    };
    // The end itself is excluded: one second before it the booking is upcoming, at it no longer.
    // The status must match exactly, so "Confirmed" does not count.
    for (const auto& c : std::vector<Case>{{"confirmed", end - 1s, true},
                                           {"confirmed", end, false},
                                           {"Confirmed", end - 1h, false},
                                           {"cancelled", end - 1h, false}}) {
        d.status = booking::Status(c.status);
        EXPECT_EQ(M::isUpcoming(d, c.today), c.upcoming) << c.status;
    }
}

TEST(BookingRecords, DecodingKeepsOptionalsOptionalAndFailsOnWrongKinds) {
    using M = BookingsModel;
    std::string row = bookingJSON("b", "2026-10-05T09:00:00Z");
    EXPECT_FALSE(bookingOf(row).attendance);
    std::string absent = row;
    // Takes the member out altogether, where the row above has it as null; both decode to an empty
    // optional.
    absent.erase(absent.find(R"("attendance":null,)"), std::string(R"("attendance":null,)").size());
    EXPECT_FALSE(bookingOf(absent).attendance);
    std::string number = row;
    // 17 is the length of `"attendance":null`. A number there is the wrong kind and throws; it is
    // not read as absent.
    number.replace(number.find(R"("attendance":null)"), 17, R"("attendance":3)");
    EXPECT_ANY_THROW(bookingOf(number));
    std::string extra = row;
    // Position 1 is just after the opening brace. A member the record does not know is ignored.
    extra.insert(1, R"("colour":"red",)");
    EXPECT_EQ(bookingOf(extra).id, "b");

    std::string noAnswers = detailJSON("d");
    // Renaming the member keeps the JSON well formed but leaves the required `answers` missing.
    noAnswers.replace(noAnswers.find(R"("answers":{})"), 12, R"("answerz":{})");
    EXPECT_ANY_THROW(json::decode<M::Detail>(noAnswers));
    std::string nullGuests = detailJSON("d");
    // A required list may be empty but not null.
    nullGuests.replace(nullGuests.find(R"("guests":[])"), 11, R"("guests":null)");
    EXPECT_ANY_THROW(json::decode<M::Detail>(nullGuests));

    const M::Slot a{"2026-10-05T09:00:00Z", {"h1", "h2"}};
    EXPECT_EQ(a, (M::Slot{"2026-10-05T09:00:00Z", {"h1", "h2"}}));
    // The order of the hosts counts in the comparison.
    EXPECT_NE(a, (M::Slot{"2026-10-05T09:00:00Z", {"h2", "h1"}}));
}

TEST(BookingRecords, ModesHaveRawValuesAndTitles) {
    using M = BookingsModel;
    EXPECT_EQ(M::modeOf("week"), Mode::week);
    EXPECT_EQ(M::modeOf("Week"), std::nullopt);
    EXPECT_EQ(M::modeOf("month"), std::nullopt);
    std::vector<std::string> titles;
    for (Mode m : M::allModes)
        titles.push_back(M::title(m));
    EXPECT_EQ(titles, (std::vector<std::string>{"Day", "Week", "List"}));
}

// ---- The window ----

TEST_F(BookingsModelTest, ANewModelStartsOnTodayInTheHostZoneWithNothingLoaded) {
    // Built without modelFor, which would overwrite the very defaults this test looks at.
    auto m = std::make_shared<BookingsModel>(client, "org-1");
    EXPECT_EQ(m->mode.peek(), Mode::day);
    EXPECT_EQ(m->timeZone.peek(), TimeZone::current());
    EXPECT_FALSE(m->loaded.peek());
    EXPECT_FALSE(m->problem.peek());
    EXPECT_TRUE(m->bookings.peek().empty());
}

TEST_F(BookingsModelTest, WindowsHaveOneSevenAndFourteenDaysAndWeeksStartOnTheLocalesFirstDay) {
    // Wednesday 7 October 2026.
    today = at("2026-10-07T10:00:00Z");
    struct Case {
        Mode mode;
        std::string locale;
        std::string start;
        std::size_t days;
    };
    // Midnight in London is 23:00Z the day before. For Wednesday the 7th the en_GB week starts on
    // Monday the 5th (4 October, 23:00Z) and the en_US week on Sunday the 4th (3 October, 23:00Z).
    // The list starts on the day itself, not on the first day of its week.
    for (const auto& c : std::vector<Case>{{Mode::day, "en_GB", "2026-10-06T23:00:00.000Z", 1},
                                           {Mode::week, "en_GB", "2026-10-04T23:00:00.000Z", 7},
                                           {Mode::week, "en_US", "2026-10-03T23:00:00.000Z", 7},
                                           {Mode::list, "en_GB", "2026-10-06T23:00:00.000Z", 14}}) {
        auto m = modelFor("org-1", "Europe/London", c.locale);
        m->mode = c.mode;
        EXPECT_EQ(iso8601::format(m->range().start), c.start) << c.locale;
        EXPECT_EQ(m->days().size(), c.days);
    }
}

TEST_F(BookingsModelTest, DaysAcrossClockChangesAreTwentyThreeAndTwentyFiveHours) {
    // The week of 8 March 2026 (clocks forward) and of 1 November 2026 (back) in New York, Sunday first.
    for (const auto& [anchor, length] : std::vector<std::pair<std::string, std::chrono::hours>>{
             {"2026-03-09T15:00:00Z", 23h}, {"2026-11-02T15:00:00Z", 25h}}) {
        // Has to come before modelFor, which copies it into the anchor.
        today = at(anchor);
        auto m = modelFor("org-1", "America/New_York", "en_US");
        m->mode = Mode::week;
        const auto days = m->days();
        ASSERT_EQ(days.size(), 7u);
        // days[0] is the Sunday of the change. In March it runs from 05:00Z to 04:00Z the next
        // day, 23 hours; in November from 04:00Z to 05:00Z, 25 hours.
        EXPECT_EQ(days[1].day - days[0].day, length);
        // Each day must begin at local midnight, which adding 24 hours at a time would miss after
        // the change.
        for (const auto& d : days)
            EXPECT_EQ(m->timeZone.peek().calendar().components(d.day).hour, 0);
        // The range's end is the midnight after the last day, so the last day lies wholly inside
        // it.
        EXPECT_EQ(m->range().end - days[6].day, 24h);
    }
}

TEST_F(BookingsModelTest, StepsMoveByDaysWeeksAndFortnightsKeepingTheTimeOfDay) {
    struct Case {
        Mode mode;
        int count;
        std::string anchor;
    };
    for (const auto& c : std::vector<Case>{{Mode::day, 1, "2026-10-06T10:00:00.000Z"},
                                           {Mode::week, -1, "2026-09-28T10:00:00.000Z"},
                                           {Mode::list, -1, "2026-09-21T10:00:00.000Z"},
                                           {Mode::list, 1, "2026-10-19T10:00:00.000Z"}}) {
        // With no business the load that follows a step asks for nothing, which leaves just the
        // anchor's arithmetic to check.
        model = modelFor(std::nullopt);
        model->mode = c.mode;
        run(model->step(c.count));
        EXPECT_EQ(iso8601::format(model->anchor.peek()), c.anchor);
        EXPECT_TRUE(model->loaded.peek());
    }
    // Back in the spring: the local time of day is kept across the change.
    model = modelFor(std::nullopt, "America/New_York");
    // 15:00Z is 10:00 in New York before the change. A day later 10:00 is 14:00Z, so the step
    // covers 23 hours, not 24.
    model->anchor = at("2026-03-07T15:00:00Z");
    run(model->step(1));
    EXPECT_EQ(iso8601::format(model->anchor.peek()), "2026-03-08T14:00:00.000Z");
}

TEST_F(BookingsModelTest, ShownKeepsConfirmedBookingsOfTheHostAndDaysPlaceThemByStart) {
    model->mode = Mode::week;
    // Assigned directly, without a load, so the filtering and placing are tested alone. The week
    // starts on Monday the 5th, which makes days[0] Monday and days[1] Tuesday.
    model->bookings = std::vector<BookingsModel::Booking>{
        bookingOf(bookingJSON("never", "unreadable")),
        bookingOf(bookingJSON("midnight", "2026-10-05T23:00:00Z")), // Tue 00:00
        bookingOf(bookingJSON("theo", "2026-10-06T09:00:00Z", "", "confirmed", "h2")),
        bookingOf(bookingJSON("upper", "2026-10-06T09:00:00Z", "", "Confirmed")),
        bookingOf(bookingJSON("gone", "2026-10-06T09:00:00Z", "", "cancelled")),
    };
    const auto ids = [](const std::vector<BookingsModel::Booking>& list) {
        std::vector<std::string> out;
        for (const auto& b : list)
            out.push_back(b.id);
        return out;
    };
    // The filter looks at status and host, not at the time: "never" has an unreadable start and is
    // still shown, though it falls on no day below. "upper" is dropped because its status is
    // capitalised.
    EXPECT_EQ(ids(model->shown()), (std::vector<std::string>{"never", "midnight", "theo"}));
    const auto days = model->days();
    EXPECT_EQ(ids(days[0].bookings), std::vector<std::string>{});
    EXPECT_EQ(ids(days[1].bookings), (std::vector<std::string>{"midnight", "theo"}));
    // A host without bookings empties the days but does not remove them; clearing the filter
    // brings back bookings of all hosts.
    model->hostId = std::string("nobody");
    EXPECT_TRUE(model->shown().empty());
    for (const auto& d : model->days())
        EXPECT_TRUE(d.bookings.empty());
    model->hostId = std::nullopt;
    EXPECT_EQ(model->shown().size(), 3u);
    // Changing the mode, the filter or the window's days works on what is already held and sends
    // nothing.
    EXPECT_EQ(transport->requestCount(), 0u);
}

TEST_F(BookingsModelTest, TodayIsTheAnchorsDayOnlyAndZonesMoveTheWindow) {
    model->mode = Mode::week;
    EXPECT_TRUE(model->isToday());
    model->anchor = today + 24h;
    EXPECT_FALSE(model->isToday());
    model->anchor = today;
    EXPECT_EQ(model->range().start, at("2026-10-04T23:00:00Z"));
    // The anchor is the same instant, but its Monday now begins at midnight in Tokyo, nine hours
    // ahead of UTC: 15:00Z on the 4th.
    model->timeZone = TimeZone("Asia/Tokyo");
    EXPECT_EQ(model->range().start, at("2026-10-04T15:00:00Z"));
}

// ---- Loading ----

TEST_F(BookingsModelTest, DemoAndNoBusinessLoadWithoutAsking) {
    auto none = modelFor(std::nullopt);
    run(none->load());
    model->showDemo();
    run(model->load());
    EXPECT_EQ(transport->requestCount(), 0u);
    EXPECT_TRUE(none->loaded.peek());
    EXPECT_FALSE(none->loading.peek());
}

TEST_F(BookingsModelTest, ALoadAsksForTypesOnceAndBothListsOfTheWindow) {
    answerTypes();
    // "both" comes in each list with a different status to show which copy survives, and "x" has
    // an unreadable start to show where such a row sorts.
    routes["bookings"] = [](const HttpRequest& r) {
        if (param(r, "view") == "upcoming")
            return Step::json(200, pageJSON({bookingJSON("a", "2026-10-05T12:00:00Z"),
                                             bookingJSON("both", "2026-10-05T09:00:00Z", "", "confirmed")}));
        return Step::json(200, pageJSON({bookingJSON("both", "2026-10-05T09:00:00Z", "", "cancelled"),
                                         bookingJSON("p", "2026-10-05T09:00:00Z"), bookingJSON("x", "bad")}));
    };
    run(model->load());
    // The first load filled the services, so this one asks for the two lists alone.
    run(model->load());
    EXPECT_EQ(sent("booking-types").size(), 1u);
    ASSERT_EQ(listed("upcoming").size(), 2u);
    ASSERT_EQ(listed("past").size(), 2u);
    const auto r = listed("past")[0];
    EXPECT_EQ(param(r, "from"), "2026-10-04T23:00:00.000Z");
    EXPECT_EQ(param(r, "to"), "2026-10-05T23:00:00.000Z");
    EXPECT_EQ(param(r, "limit"), "100");
    EXPECT_EQ(param(r, "hostId"), "");
    EXPECT_EQ(r.header("X-Korvanel-Org"), "org-1");
    std::vector<std::string> order;
    for (const auto& b : model->bookings.peek())
        order.push_back(b.id + ":" + b.status.rawValue);
    // "x" sorts as distantPast and comes first. "both" and "p" tie at 09:00 and keep the merged
    // order, upcoming before past; "a" follows at 12:00. The status shows that the upcoming copy
    // of "both" was kept.
    EXPECT_EQ(order,
              (std::vector<std::string>{"x:confirmed", "both:confirmed", "p:confirmed", "a:confirmed"}));
    EXPECT_EQ(model->services.peek().size(), 1u);
    EXPECT_EQ(model->team.peek().at(0).name, "Maya");
    EXPECT_TRUE(model->loaded.peek());
    EXPECT_FALSE(model->loading.peek());
}

TEST_F(BookingsModelTest, EachListStopsAfterFivePagesWithTheirCursors) {
    answerTypes();
    routes["bookings"] = [](const HttpRequest& r) {
        const std::string cursor = param(r, "cursor");
        // Cursors look like "c3": the first request has none and counts as page 0, and substr(1)
        // drops the letter from the others.
        const int n = cursor.empty() ? 0 : std::stoi(cursor.substr(1));
        return Step::json(
            200, pageJSON({bookingJSON(param(r, "view") + std::to_string(n), "2026-10-05T09:00:00Z")},
                          "\"c" + std::to_string(n + 1) + "\""));
    };
    run(model->load());
    for (const std::string view : {"upcoming", "past"}) {
        const auto pages = listed(view);
        // Each answer offers a further cursor, so the count of five comes from the model's limit
        // and not from the end of the data.
        ASSERT_EQ(pages.size(), 5u) << view;
        EXPECT_EQ(param(pages[0], "cursor"), "");
        for (int i = 1; i < 5; ++i)
            EXPECT_EQ(param(pages[i], "cursor"), "c" + std::to_string(i));
    }
    EXPECT_EQ(model->bookings.peek().size(), 10u);
}

TEST_F(BookingsModelTest, AnEmptyCursorEndsTheListLikeAMissingOne) {
    answerTypes();
    // The first answer's cursor is an empty string. Should the model follow it, the second answer
    // would offer a real cursor and the count below would be more than one.
    routes["bookings"] = [](const HttpRequest& r) {
        const bool first = r.url.find("cursor") == std::string::npos;
        return Step::json(200, pageJSON({bookingJSON(param(r, "view"), "2026-10-05T09:00:00Z")},
                                        first ? "\"\"" : "\"again\""));
    };
    run(model->load());
    for (const std::string view : {"upcoming", "past"}) {
        ASSERT_EQ(listed(view).size(), 1u) << view;
        // Searches the URL itself, since param gives "" for a missing cursor and an empty one
        // alike.
        EXPECT_EQ(listed(view)[0].url.find("cursor"), std::string::npos) << view;
    }
    EXPECT_EQ(model->bookings.peek().size(), 2u);
}

TEST_F(BookingsModelTest, TheBusinessZoneIsAdoptedAndTheWindowAskedOnceMoreAtMostOnce) {
    answerTypes();
    // Each answer names another zone: the load follows it once, not again and again.
    routes["bookings"] = [&](const HttpRequest& r) {
        // The first round asks from London's midnight and is told New York; the second asks from
        // another start and is told Paris, which the model must not follow.
        const bool london = param(r, "from") == "2026-10-04T23:00:00.000Z";
        return Step::json(200, pageJSON({}, "null", london ? "America/New_York" : "Europe/Paris"));
    };
    run(model->load());
    // Two lists in each of two rounds. Index 2 is the first request of the second round, starting
    // at New York's midnight, 04:00Z.
    EXPECT_EQ(sent("bookings").size(), 4u);
    EXPECT_EQ(param(sent("bookings")[2], "from"), "2026-10-05T04:00:00.000Z");
    EXPECT_TRUE(model->loaded.peek());
    EXPECT_FALSE(model->loading.peek());

    // An unknown zone is ignored.
    auto other = modelFor("org-2");
    routes["bookings"] = [](const HttpRequest&) {
        return Step::json(200, pageJSON({}, "null", "Etc/Unknown"));
    };
    run(other->load());
    EXPECT_EQ(other->timeZone.peek(), TimeZone("Europe/London"));
}

TEST_F(BookingsModelTest, FailuresBecomeTheProblemButASignedOutSessionLeavesIt) {
    answerTypes();
    // The answer lacks `timeZone`, so it fails to decode although its status is 200.
    routes["bookings"] = [](const HttpRequest&) {
        return Step::json(200, R"({"items":[],"nextCursor":null})");
    };
    run(model->load());
    EXPECT_EQ(model->problem.peek(), Problem::didntGoThrough());
    EXPECT_TRUE(model->loaded.peek());
    // The problem of the load before is still in place, and a signed-out answer must neither clear
    // it nor put its own there.
    routes["bookings"] = [](const HttpRequest&) {
        return Step::json(401, R"({"error":{"code":"unauthorized","message":""}})");
    };
    run(model->load());
    EXPECT_EQ(model->problem.peek(), Problem::didntGoThrough());
    EXPECT_FALSE(model->loading.peek());
}

TEST_F(BookingsModelTest, WhenUpcomingFailsPastIsCancelledAndBookingsStay) {
    answerTypes();
    model->bookings =
        std::vector<BookingsModel::Booking>{bookingOf(bookingJSON("kept", "2026-10-05T09:00:00Z"))};
    // The upcoming list fails at 1, well before the past list would answer at 10, so the past
    // request is still open when the load gives up.
    routes["bookings"] = [](const HttpRequest& r) {
        if (param(r, "view") == "upcoming")
            return refusal(500, "oops").after(1);
        return Step::json(200, pageJSON({})).after(10);
    };
    run(model->load());
    EXPECT_EQ(model->problem.peek(), Problem::didntGoThrough());
    EXPECT_EQ(model->bookings.peek().at(0).id, "kept");
    EXPECT_EQ(listed("past").size(), 1u);
    // Nothing is left open: the past request was cancelled, not waited for or abandoned.
    EXPECT_EQ(transport->active(), 0);
}

TEST_F(BookingsModelTest, AnAnswerForAWindowLeftMeanwhileIsDropped) {
    answerTypes();
    // The window left behind answers at 5 and the new one at 1, so the stale answer arrives last
    // and would overwrite "new" if it were not dropped.
    routes["bookings"] = [](const HttpRequest& r) {
        const bool first = param(r, "from") == "2026-10-04T23:00:00.000Z";
        return Step::json(200, pageJSON({bookingJSON(first ? "old" : "new", first ? "2026-10-05T09:00:00Z"
                                                                                  : "2026-10-06T09:00:00Z")}))
            .after(first ? 5 : 1);
    };
    begin(model->load());
    // Moves the anchor to the 6th and starts a second load while the first is still waiting.
    begin(model->step(1));
    world.advance(rt::secs(10));
    ASSERT_EQ(model->bookings.peek().size(), 1u);
    EXPECT_EQ(model->bookings.peek()[0].id, "new");
    EXPECT_FALSE(model->loading.peek());
}

TEST_F(BookingsModelTest, ACancelledLoadClearsLoadingAndShowsNoProblem) {
    answerTypes();
    routes["bookings"] = [](const HttpRequest&) { return Step::never(); };
    auto handle = begin(model->load());
    EXPECT_TRUE(model->loading.peek());
    handle.cancel();
    world.runUntilIdle();
    EXPECT_FALSE(model->loading.peek());
    EXPECT_FALSE(model->problem.peek());
    // Unlike a load that failed, a cancelled one does not count as loaded.
    EXPECT_FALSE(model->loaded.peek());
}

// ---- The detail and free times ----

TEST_F(BookingsModelTest, SelectFetchesTheDetailAndDropsStaleAnswers) {
    // "a" is asked first but answers last, so a model that took the latest arrival would end up
    // showing the wrong booking.
    routes["bookings/a"] = [](const HttpRequest&) { return Step::json(200, detailJSON("a")).after(5); };
    routes["bookings/b"] = [](const HttpRequest&) { return Step::json(200, detailJSON("b")).after(1); };
    begin(model->select("a"));
    begin(model->select("b"));
    world.advance(rt::secs(10));
    ASSERT_TRUE(model->detail.peek());
    EXPECT_EQ(model->detail.peek()->id, "b");

    // The detail of "b" has to go at once, not when the answer for "a" arrives.
    begin(model->select("a"));
    EXPECT_FALSE(model->detail.peek());
    // Clears the selection while "a" is still on its way; the late answer must bring back neither
    // a detail nor a problem.
    begin(model->select(std::nullopt));
    world.advance(rt::secs(10));
    EXPECT_FALSE(model->detail.peek());
    EXPECT_FALSE(model->detailProblem.peek());
    // Two requests for "a" and one for "b"; selecting nothing sends none.
    EXPECT_EQ(transport->requestCount(), 3u);
}

TEST_F(BookingsModelTest, ADetailThatFailsOrIsRefusedShowsItsProblemAndACancelledOneNothing) {
    // Only the id is there, so decoding fails on the missing members.
    routes["bookings/a"] = [](const HttpRequest&) { return Step::json(200, R"({"id":"a"})"); };
    // A signed-out answer does become a problem here, in contrast to the loading of the lists,
    // where it leaves things as they were.
    routes["bookings/b"] = [](const HttpRequest&) {
        return Step::json(401, R"({"error":{"code":"unauthorized","message":""}})");
    };
    routes["bookings/c"] = [](const HttpRequest&) { return Step::never(); };
    for (const std::string id : {"a", "b"}) {
        run(model->select(id));
        EXPECT_FALSE(model->detail.peek());
        EXPECT_EQ(model->detailProblem.peek(), Problem::didntGoThrough()) << id;
    }
    // The fixture's model still holds a problem from the loop, so a new one is needed to show that
    // cancelling sets none.
    auto fresh = modelFor("org-1");
    // Spawned here and not through `begin`, which would keep the fixture's model alive instead of
    // this one.
    auto handle = rt::spawn(rt::mainQueue(), app::keepingAlive(fresh, fresh->select("c")));
    world.runUntilIdle();
    handle.cancel();
    world.runUntilIdle();
    // Cancelling the fetch does not undo the selection.
    EXPECT_EQ(fresh->selectedId.peek(), "c");
    EXPECT_FALSE(fresh->detailProblem.peek());
}

TEST_F(BookingsModelTest, SlotsAskForTheBusinessDayAndKeepOnlyFutureTimes) {
    // The clock reads 10:00Z. The slot at 09:00 is past, the one at exactly 10:00 is dropped as
    // well, and "noon" is unreadable, which leaves 12:00.
    routes["bookings/slots"] = [](const HttpRequest&) {
        return Step::json(200, R"({"timeZone":"Europe/London","slots":[)"
                               R"({"start":"2026-10-05T09:00:00.000Z","hostIds":["h1"]},)"
                               R"({"start":"2026-10-05T10:00:00.000Z","hostIds":["h1"]},)"
                               R"({"start":"2026-10-05T12:00:00Z","hostIds":["h1","h2"]},)"
                               R"({"start":"noon","hostIds":[]}]})");
    };
    // Any time within the day will do: 15:00Z is widened to the London day from 23:00Z to 23:00Z.
    const auto got = run(model->slots(std::nullopt, at("2026-10-05T15:00:00Z"), std::nullopt));
    ASSERT_EQ(got.slots.size(), 1u);
    EXPECT_EQ(got.slots[0].start, "2026-10-05T12:00:00Z");
    const auto r = sent("bookings/slots").at(0);
    EXPECT_EQ(param(r, "from"), "2026-10-04T23:00:00.000Z");
    EXPECT_EQ(param(r, "to"), "2026-10-05T23:00:00.000Z");
    // Absent arguments are left out of the query, not sent empty, so the URL is searched for the
    // bare names.
    EXPECT_EQ(r.url.find("typeId"), std::string::npos);
    EXPECT_EQ(r.url.find("bookingId"), std::string::npos);

    (void)run(model->slots("s1", at("2026-10-05T15:00:00Z"), "b9"));
    EXPECT_EQ(param(sent("bookings/slots").at(1), "bookingId"), "b9");
    // Without `slots` the answer fails to decode. The failure comes back inside the result; it is
    // not thrown.
    routes["bookings/slots"] = [](const HttpRequest&) { return Step::json(200, R"({"timeZone":"UTC"})"); };
    EXPECT_EQ(run(model->slots("s1", today, std::nullopt)).problem, Problem::didntGoThrough());
    // No business gives an empty result with no problem and no request, so the count below stays
    // at three.
    EXPECT_EQ(run(modelFor(std::nullopt)->slots("s1", today, std::nullopt)), BookingsModel::Slots{});
    EXPECT_EQ(sent("bookings/slots").size(), 3u);
}

// ---- The writes ----

TEST_F(BookingsModelTest, WritesSendTrimmedBodiesWithTheCallersKeyThenReload) {
    model->showDemo(); // the writes still go out in demo
    // The same path serves the lists and the creation; in demo the reload asks for nothing, so
    // this answer goes to the two creates.
    routes["bookings"] = [](const HttpRequest&) { return Step::json(201, detailJSON("n")); };
    routes["bookings/demo-b2/reschedule"] = [](const HttpRequest&) {
        return Step::json(200, detailJSON("demo-b2"));
    };
    routes["bookings/demo-b2/cancel"] = [](const HttpRequest&) {
        return Step::json(200, detailJSON("demo-b2"));
    };
    const BookingsModel::Slot slot{"2026-10-06T09:00:00.000Z", {"h1", "h2"}};
    // No customer id, so the name and email identify the person.
    EXPECT_EQ(run(model->create("s1", slot, " Ann\n", "  Ann@Example.COM\t", "\n\n", std::nullopt, "Key-A")),
              std::nullopt);
    EXPECT_EQ(run(model->create("s1", slot, "Ann", "ann@example.com", " Side door ", "cus-1", "Key-B")),
              std::nullopt);
    EXPECT_EQ(run(model->move("demo-b2", slot, "Key-C")), std::nullopt);
    EXPECT_EQ(run(model->cancel("demo-b2", " \n ", "Key-D")), std::nullopt);
    const auto posts = transport->requests();
    ASSERT_EQ(posts.size(), 4u);
    // The name loses its leading space but keeps its line break, the email is trimmed and
    // lower-cased, and a note made of line breaks alone is left out.
    EXPECT_EQ(
        json::decode<json::Value>(*posts[0].body),
        json::decode<json::Value>(
            R"({"typeId":"s1","start":"2026-10-06T09:00:00.000Z","name":"Ann\n","email":"ann@example.com"})"));
    // With a customer id the name and email are not sent at all, and the note arrives trimmed.
    EXPECT_EQ(
        json::decode<json::Value>(*posts[1].body),
        json::decode<json::Value>(
            R"({"typeId":"s1","start":"2026-10-06T09:00:00.000Z","customerId":"cus-1","note":"Side door"})"));
    EXPECT_EQ(json::decode<json::Value>(*posts[2].body),
              json::decode<json::Value>(R"({"start":"2026-10-06T09:00:00.000Z"})"));
    // A blank reason counts as none, so the member is missing and not an empty string.
    EXPECT_EQ(*posts[3].body, "{}");
    // The caller's keys go out unchanged and in order, which lets a caller repeat a write under
    // the same key.
    const std::vector<std::string> keys{"Key-A", "Key-B", "Key-C", "Key-D"};
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(posts[i].header("Idempotency-Key"), keys[i]);
    EXPECT_FALSE(model->busy.peek());
    // After the move and the cancel the demo detail was made again.
    EXPECT_EQ(model->selectedId.peek(), "demo-b2");
    ASSERT_TRUE(model->detail.peek());
}

TEST_F(BookingsModelTest, ASuccessfulMoveReloadsThenSelectsAgainBeforeItEnds) {
    answerTypes();
    routes["bookings/b1/reschedule"] = [](const HttpRequest&) { return Step::json(200, detailJSON("b1")); };
    routes["bookings"] = [](const HttpRequest&) { return Step::json(200, pageJSON({})); };
    routes["bookings/b1"] = [](const HttpRequest&) { return Step::json(200, detailJSON("b1")); };
    // The task ends after the reload and the new selection, so everything can be checked without
    // advancing time. Of the slot only the start is sent; its hosts may be empty.
    EXPECT_EQ(run(model->move("b1", {"2026-10-06T09:00:00.000Z", {}}, "k")), std::nullopt);
    std::vector<std::string> order;
    for (const auto& r : transport->requests())
        order.push_back(pathOf(r));
    // The write comes first, then a full load with the types and both lists, and the detail last.
    EXPECT_EQ(order, (std::vector<std::string>{"bookings/b1/reschedule", "booking-types", "bookings",
                                               "bookings", "bookings/b1"}));
    EXPECT_TRUE(model->detail.peek());
    EXPECT_FALSE(model->busy.peek());
}

TEST_F(BookingsModelTest, RefusedWritesAreWordedForPeopleAndReloadNothing) {
    struct Case {
        Step answer;
        bool cancel;
        Problem expected;
    };
    // A conflict on a move keeps a fixed headline and puts the server's words below it, while on a
    // cancel those words become the headline. The words of a 422 are shown too, but those of a 403
    // give way to the general problem.
    const std::vector<Case> cases{
        {refusal(409, "conflict", ""),
         false,
         {"That time was just taken.", "Pick another time.", Problem::Tone::attention}},
        {refusal(409, "conflict", "Taken by Bo."),
         false,
         {"That time was just taken.", "Taken by Bo.", Problem::Tone::attention}},
        {refusal(409, "conflict", ""), true, {"That can\u2019t be done now.", "", Problem::Tone::attention}},
        {refusal(409, "conflict", "Already over."), true, {"Already over.", "", Problem::Tone::attention}},
        {refusal(422, "invalid", "Pick a later day."), true, {"Pick a later day.", "", Problem::Tone::bad}},
        {refusal(403, "forbidden", "No."), false, Problem::didntGoThrough()},
        {Step::fail(-1009),
         false,
         {"You\u2019re offline.", "Connect to the internet, then try again.", Problem::Tone::attention,
          std::nullopt, true}},
    };
    for (const auto& c : cases) {
        // The routes hold `c` by reference, so they are good for this pass of the loop alone; each
        // pass replaces them, and nothing is sent after the last.
        routes["bookings/b1/cancel"] = [&](const HttpRequest&) { return c.answer; };
        routes["bookings/b1/reschedule"] = [&](const HttpRequest&) { return c.answer; };
        const auto got =
            c.cancel ? run(model->cancel("b1", "", "k")) : run(model->move("b1", {"x", {}}, "k"));
        EXPECT_EQ(got, c.expected) << c.expected.headline;
        EXPECT_FALSE(model->busy.peek());
    }
    // No list was asked for, so a refused write does not reload.
    EXPECT_EQ(sent("bookings").size(), 0u);
    // The problem goes back to the caller and is not put on the model, where it would appear as a
    // failure to load.
    EXPECT_FALSE(model->problem.peek());
    const auto before = transport->requestCount();
    auto none = modelFor(std::nullopt);
    // With no business the result is the same as for a success, so callers cannot tell the two
    // apart from it.
    EXPECT_EQ(run(none->cancel("b1", "", "k")), std::nullopt);
    EXPECT_EQ(transport->requestCount(), before);
    EXPECT_FALSE(none->busy.peek());
}

// ---- Demo ----

TEST_F(BookingsModelTest, TheDemoHoldsThreeBookingsTodayInTheModelsZone) {
    model = modelFor("org-1", "Africa/Johannesburg"); // two hours ahead of UTC
    model->showDemo();
    const auto days = model->days();
    ASSERT_EQ(days.size(), 1u);
    std::vector<std::string> ids;
    for (const auto& b : days[0].bookings)
        ids.push_back(b.id);
    // Home's demo day: Owen at 9, Lena at 10:30, Sam at 4.
    EXPECT_EQ(ids, (std::vector<std::string>{"demo-b2", "demo-b3", "demo-b4"}));
    // 9:00 at two hours ahead of UTC is 07:00Z. The visit at 10:30 lasts a quarter of an hour and
    // so ends at 08:45Z.
    EXPECT_EQ(model->bookings.peek()[0].startsAt, "2026-10-05T07:00:00.000Z");
    EXPECT_EQ(model->bookings.peek()[1].endsAt, "2026-10-05T08:45:00.000Z");
    EXPECT_TRUE(model->loaded.peek());
    EXPECT_FALSE(model->loading.peek());
    EXPECT_EQ(model->team.peek().size(), 2u);
    EXPECT_EQ(model->services.peek().at(1).durationMin, 15);

    run(model->select(std::string(BookingsModel::demoBookingId)));
    ASSERT_TRUE(model->detail.peek());
    // The demo detail carries the machine's own zone, not the Johannesburg zone of the model.
    EXPECT_EQ(model->detail.peek()->timeZone, TimeZone::current().identifier());
    EXPECT_EQ(model->detail.peek()->location.rawValue, "in_person");
    // An unknown id in demo leaves the detail empty without a problem and without asking the
    // server.
    run(model->select("zz"));
    EXPECT_FALSE(model->detail.peek());
    EXPECT_FALSE(model->detailProblem.peek());
    EXPECT_EQ(transport->requestCount(), 0u);

    auto b = model->bookings.peek()[0];
    // `b` is a copy, so the model's row is unchanged. The demo detail leaves the customer out even
    // when the row names one.
    b.customerId = std::optional<std::string>("c1");
    EXPECT_FALSE(BookingsModel::demoDetail(b)->customerId);
    EXPECT_FALSE(BookingsModel::demoDetail(std::nullopt));
}

// The visits lie on the day Home names alone, under the same ids whatever the day; a refill takes the open
// visit again from the new list.
TEST_F(BookingsModelTest, TheDemoDayIsHomesAndARefillTakesTheOpenVisitAgain) {
    // Reads the model afresh at each call, so the same helper serves after each refill and step.
    const auto ids = [&] {
        std::vector<std::string> out;
        for (const auto& b : model->shown())
            out.push_back(b.id);
        return out;
    };
    const std::vector<std::string> three{"demo-b2", "demo-b3", "demo-b4"};
    today = at("2026-10-05T15:30:00Z"); // 16:30 in London
    model->anchor = today;
    model->showDemo();
    run(model->select("demo-b2"));
    ASSERT_TRUE(model->detail.peek());
    // 9:00 in London, an hour ahead of UTC.
    EXPECT_EQ(model->detail.peek()->startsAt, "2026-10-05T08:00:00.000Z");
    // From 17:00 the visits are the next day's: the clock's day holds none, and the open one closes.
    today = at("2026-10-05T16:00:00Z");
    model->showDemo();
    EXPECT_TRUE(ids().empty());
    EXPECT_FALSE(model->selectedId.peek());
    EXPECT_FALSE(model->detail.peek());
    // The anchor moves to the 6th, the day the visits now lie on.
    run(model->step(1));
    EXPECT_EQ(ids(), three);
    run(model->select("demo-b3"));
    // Past midnight the calendar's day is the clock's: the same visit, made anew on it.
    today = at("2026-10-06T00:00:01Z");
    // The clock reads 01:00:01 in London on the 6th, the day the step above already reached. The
    // selection survives by its id, and the detail is built again from the new row: 10:30 in
    // London is 09:30Z.
    model->showDemo();
    EXPECT_EQ(ids(), three);
    EXPECT_EQ(model->selectedId.peek(), "demo-b3");
    ASSERT_TRUE(model->detail.peek());
    EXPECT_EQ(model->detail.peek()->startsAt, "2026-10-06T09:30:00.000Z");
    EXPECT_FALSE(model->detail.peek()->answers.empty());
    // One step forward is the 7th, and two back from there is the 5th; neither day holds a visit.
    run(model->step(1));
    EXPECT_TRUE(ids().empty());
    run(model->step(-2));
    EXPECT_TRUE(ids().empty());
    EXPECT_EQ(transport->requestCount(), 0u);
}

TEST_F(BookingsModelTest, TheDemoKeepsItsClockTimesOnTheDayTheClocksGoForward) {
    // A Sunday: the bakery is open, and its visits keep their clock times.
    today = at("2026-03-08T15:00:00Z");
    // Made after `today` is set, since modelFor copies it into the anchor: 11:00 in New York,
    // hours after the clocks changed.
    model = modelFor(std::string(demo::bakeryId), "America/New_York");
    model->showDemo();
    std::vector<int> hours;
    for (const auto& b : model->bookings.peek())
        for (const auto& t : {b.startsAt, b.endsAt}) {
            const auto c = model->timeZone.peek().calendar().components(*iso8601::parse(t));
            // Packs the local time into one number, so 8:30 becomes 830.
            hours.push_back(c.hour * 100 + c.minute);
        }
    // Starts and ends in pairs: 8:30 to 8:45, 11:00 to 11:30, 12:30 to 12:45. Counting elapsed
    // hours from midnight on this day of 23 hours would make each an hour late.
    EXPECT_EQ(hours, (std::vector<int>{830, 845, 1100, 1130, 1230, 1245}));
}

TEST_F(BookingsModelTest, SetupIsMadeOnceAndInDemoWhenTheBookingsAreInDemo) {
    // Made before the demo starts. Later calls return this same object, and it stays out of demo
    // even after the bookings enter it.
    auto plain = model->setup();
    EXPECT_EQ(model->setup(), plain);
    model->showDemo();
    EXPECT_FALSE(model->setup()->demo.peek());
    auto demo = modelFor("org-1");
    // The order matters: the set-up takes its demo state when it is first made, so the demo has to
    // start before setup is called.
    demo->showDemo();
    EXPECT_TRUE(demo->setup()->demo.peek());
    // The set-up shows the services the demo's day and new-booking sheet book.
    EXPECT_EQ(demo->setup()->services.peek(), demo->services.peek());
    EXPECT_EQ(demo->setup()->hours.peek()->team.size(), 2u);
}

} // namespace
