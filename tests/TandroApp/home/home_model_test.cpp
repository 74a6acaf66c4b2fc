/*
 * Checks the Home model from the outside: a test scripts the answers, starts a load or an action,
 * and reads the model's observable values, the cache and the requests sent. Where the state in
 * between matters, the answer is delayed and the task is spawned; running the world until idle
 * shows the first state and advancing the clock brings the outcome. The kept-copy tests use worlds
 * with real threads instead of the fixture, because they block a worker on purpose. The action
 * tests at the end start from a loaded business day and look at how a change appears at once and
 * is taken back on failure.
 */
#include "tests/TandroApp/home/home_feature.hpp"

#include "TandroApp/kit/tile_server.hpp"
#include "api/client/http_caching.hpp"
#include "api/wire/account/me_reminders.hpp"
#include "base/async/blocking.hpp"
#include "base/async/clock.hpp"
#include "base/async/spawn.hpp"
#include "base/json/json.hpp"
#include "base/time/iso8601.hpp"
#include "platform/image/fake_image_codec.hpp"
#include "tests/support/picture_files.hpp"

#include <filesystem>
#include <fstream>
#include <limits>
#include <random>

using namespace tandro;
using namespace tandro::home_test;

namespace {

// Gives an empty string when the address has no query, so a search in the result simply finds
// nothing.
std::string queryOf(const HttpRequest& r) {
    const auto q = r.url.find('?');
    return q == std::string::npos ? "" : r.url.substr(q + 1);
}

TodayOverviewResponse decoded(const std::string& json) {
    return json::decode<TodayOverviewResponse>(json);
}

} // namespace

// The stored word has to match exactly: "BIZ" in capitals, an empty value and an unknown word all
// fall back to showing everything.
TEST_F(HomeFixture, TheFilterIsReadFromTheDefaultsAndWrittenOnEveryAssignment) {
    struct Case {
        const char* stored;
        TodayShow show;
    };
    for (const Case& c : {Case{"biz", TodayShow::biz}, Case{"me", TodayShow::me}, Case{"BIZ", TodayShow::all},
                          Case{"", TodayShow::all}, Case{"x", TodayShow::all}}) {
        defaults->setString(HomeModel::showKey, c.stored);
        EXPECT_EQ(make(cache)->show.peek(), c.show) << c.stored;
        EXPECT_EQ(defaults->getString(HomeModel::showKey), c.stored); // construction writes nothing back
    }
    auto model = make(cache);
    // The model already shows everything, so this assignment changes no value. With the key
    // removed first, finding "all" afterwards proves that an unchanged choice is written as well.
    defaults->remove(HomeModel::showKey);
    model->setShow(TodayShow::all);
    EXPECT_EQ(defaults->getString(HomeModel::showKey), "all");
    model->setShow(TodayShow::biz);
    EXPECT_EQ(defaults->getString(HomeModel::showKey), "biz");
}

// Follows one load through its stages: the kept copy of the 14th at once, the answer of the 15th a
// second later, then the bookings of that day merged from two requests.
TEST_F(HomeFixture, LoadingABusinessShowsTheCopyThenTheAnswerAndAsksTwiceForTheBookings) {
    cache->save(decoded(overview("2026-01-14")), "org-1");
    answer("today", Step::json(200, overview()).after(1));
    answer("bookings", Step::json(200, page({})));
    // Of the six items two survive. "x" is cancelled, "bad" has an end that is no time, and b0 has
    // "Confirmed" with a capital, which doesn't count as confirmed. The second b2, "Dup", loses to
    // the one from the past view. Ann's b2 and Ben's b1 both start at 14:00Z, so the tie leaves
    // the past one first.
    routes["bookings"] = [](const HttpRequest& r) {
        if (queryOf(r).find("view=past") != std::string::npos)
            return Step::json(200,
                              page({item("b2", "2026-01-15T14:00:00Z", "2026-01-15T15:00:00Z"),
                                    item("x", "2026-01-15T13:00:00Z", "2026-01-15T14:00:00Z", "cancelled"),
                                    item("bad", "2026-01-15T13:00:00Z", "soon")}));
        return Step::json(
            200, page({item("b2", "2026-01-15T16:00:00Z", "2026-01-15T17:00:00Z", "confirmed", "Dup"),
                       item("b1", "2026-01-15T14:00:00Z", "2026-01-15T14:30:00Z", "confirmed", "Ben"),
                       item("b0", "2026-01-15T12:00:00Z", "2026-01-15T12:30:00Z", "Confirmed")}));
    };

    // Spawned rather than run to its end, so the state before the overview arrives can be looked
    // at.
    auto handle = rt::spawn(rt::mainQueue(), home->load(Space::business("org-1")));
    world.runUntilIdle();
    ASSERT_TRUE(home->today.peek());
    EXPECT_EQ(home->today.peek()->day, "2026-01-14"); // the kept copy at once
    // With a copy on screen the load isn't shown as loading, though the request is still open.
    EXPECT_FALSE(home->loading.peek());
    world.advance(rt::secs(1));
    ASSERT_TRUE(handle.done());

    EXPECT_EQ(home->today.peek()->day, "2026-01-15");
    EXPECT_EQ(cache->load("org-1")->day, "2026-01-15");
    EXPECT_EQ(sent("today")[0].header("X-Korvanel-Org"), "org-1");
    const auto bookings = sent("bookings");
    ASSERT_EQ(bookings.size(), 2u);
    // Toronto is five hours behind UTC in January, so its day of the 15th runs from 05:00Z to
    // 05:00Z on the 16th. The parameters stand in alphabetical order and the colons are encoded as
    // %3A; the past view is asked for first.
    EXPECT_EQ(queryOf(bookings[0]),
              "from=2026-01-15T05%3A00%3A00.000Z&limit=100&to=2026-01-16T05%3A00%3A00.000Z&view=past");
    EXPECT_EQ(queryOf(bookings[1]),
              "from=2026-01-15T05%3A00%3A00.000Z&limit=100&to=2026-01-16T05%3A00%3A00.000Z&view=upcoming");
    EXPECT_EQ(bookings[1].header("X-Korvanel-Org"), "org-1");
    ASSERT_TRUE(home->dayBookings.peek());
    std::vector<std::string> ids;
    for (const auto& b : *home->dayBookings.peek())
        ids.push_back(b.id + ":" + b.name);
    EXPECT_EQ(ids, (std::vector<std::string>{"b2:Ann", "b1:Ben"})); // "past" wins, by start, stable

    // The derived values of the day.
    EXPECT_EQ(home->moneyToday(), "CA$1,250.00");
    // The time comes from the overview's own "at", five minutes before the fixture's now.
    EXPECT_EQ(home->asOf(), at("2026-01-15T14:55:00.250Z"));
    EXPECT_EQ(HomeModel::needsCount(home->today.peek()->needs), 6);
    EXPECT_EQ(home->needsCount(), 7); // and the one reminder due
    EXPECT_EQ(home->zone().identifier(), "America/Toronto");
    const auto split = home->reminders();
    ASSERT_EQ(split.due.size(), 1u);
    ASSERT_EQ(split.later.size(), 1u);
    EXPECT_EQ(split.when, "today"); // the later one is due at 16:00
    EXPECT_TRUE(home->hasFilter());
}

// Walks the two filter flags through a business day, a closed personal day and no business at all.
// The state is written directly after the first load, so no request stands between a change and
// its check.
TEST_F(HomeFixture, TheFilterFlagsFollowTheSpaceAndThePersonalDay) {
    answer("today", Step::json(200, overview("2026-01-15", false)));
    run(home->load(Space::business("org-1")));
    EXPECT_FALSE(home->dayBookings.peek()); // no bookings part: none asked for
    EXPECT_TRUE(sent("bookings").empty());

    home->setShow(TodayShow::me);
    EXPECT_TRUE(home->showMe());
    EXPECT_FALSE(home->showBiz());
    home->setShow(TodayShow::biz);
    EXPECT_FALSE(home->showMe());
    // Under the business filter the personal parts read as empty though the day is still held, and
    // the needs count loses the one due reminder: 6 instead of 7.
    EXPECT_TRUE(home->meEvents().empty());
    EXPECT_TRUE(home->reminders().due.empty());
    EXPECT_EQ(home->reminders().when, "today");
    EXPECT_EQ(home->needsCount(), 6);

    // Without an open personal day there is nothing to choose between. The filter goes away and
    // its stored choice, still biz, no longer hides anything.
    home->me = MeState{MeState::Closed{"no_key"}};
    EXPECT_FALSE(home->hasFilter());
    EXPECT_TRUE(home->showMe());
    EXPECT_TRUE(home->showBiz());

    // Without a business the business part is hidden, again whatever the filter says.
    home->orgId = std::nullopt;
    EXPECT_TRUE(home->showMe());
    EXPECT_FALSE(home->showBiz());
}

// Both loads start at second 0. The business switched to answers at second 1 and the one left
// behind at second 2, so the late answer arrives when another day is already on screen.
TEST_F(HomeFixture, AStaleAnswerAfterASwitchChangesNothing) {
    routes["today"] = [](const HttpRequest& r) {
        if (r.header("X-Korvanel-Org") == "org-a")
            return Step::json(200, overview("A")).after(2);
        return Step::json(200, overview("B", false)).after(1);
    };
    auto a = rt::spawn(rt::mainQueue(), home->load(Space::business("org-a")));
    world.runUntilIdle();
    EXPECT_TRUE(home->loading.peek()); // nothing kept: loading
    auto b = rt::spawn(rt::mainQueue(), home->load(Space::business("org-b")));
    world.advance(rt::secs(1));
    EXPECT_EQ(home->today.peek()->day, "B");
    EXPECT_FALSE(home->loading.peek());
    world.advance(rt::secs(1));
    ASSERT_TRUE(a.done());
    EXPECT_EQ(home->orgId.peek(), "org-b");
    EXPECT_EQ(home->today.peek()->day, "B");
    EXPECT_FALSE(cache->load("org-a")); // the dropped answer is not kept either
    // The dropped overview had a bookings part, so acting on it would have sent requests here. The
    // one that was accepted has none.
    EXPECT_TRUE(sent("bookings").empty());
}

// Sorts the failures by what they leave behind, each time starting from a kept copy. A refused
// role clears the business day and its copy and turns to the personal day; a 404 or an unreadable
// answer keeps the day and reports a problem; a 401 keeps it silently; a 501 clears the screen
// without a problem.
TEST_F(HomeFixture, TheFailureTable) {
    struct Case {
        const char* name;
        Step step;
        bool roleRefused;
        bool problem;
        bool todayKept;
    };
    const auto refusal = [](std::int64_t status, const char* code) {
        return Step::json(status, serverError(code));
    };
    Case cases[] = {
        {"403", refusal(403, "nope"), true, false, false},
        {"\"forbidden\"", refusal(400, "forbidden"), true, false, false},
        {"\"not_a_member\"", refusal(409, "not_a_member"), true, false, false},
        {"404", refusal(404, "not_found"), false, true, true},
        {"signed out", refusal(401, "unauthorized"), false, false, true},
        {"not available", Step::json(501, ""), false, false, false},
        {"unreadable", Step::json(200, R"({"day":1})"), false, true, true},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        cache->save(decoded(overview("kept", false)), "org-1");
        // A new model for each case, and the routes are cleared below, so neither state nor
        // answers carry over.
        auto model = make(cache);
        routes.clear();
        answer("today", c.step);
        answer("me/today", Step::json(200, meDay()));
        run(model->load(Space::business("org-1")));
        EXPECT_EQ(model->notForThisRole.peek(), c.roleRefused);
        EXPECT_EQ(model->problem.peek().has_value(), c.problem);
        EXPECT_EQ(model->today.peek().has_value(), c.todayKept);
        // Showing saved data takes both a problem and a day on screen. The signed-out case keeps
        // the day but has no problem, so it doesn't count.
        EXPECT_EQ(model->showingSaved(), c.problem && c.todayKept);
        EXPECT_FALSE(model->loading.peek());
        // Only a refused role deletes the stored copy. After the 501 the screen is empty, yet the
        // copy is still in the cache.
        EXPECT_EQ(cache->load("org-1").has_value(), !c.roleRefused);
        if (c.roleRefused) {
            // The person's own day inside the business, asked in the host's zone.
            ASSERT_TRUE(model->meDay());
            EXPECT_EQ(model->orgId.peek(), "org-1");
            EXPECT_NE(queryOf(sent("me/today").back()).find("timeZone="), std::string::npos);
        }
    }
}

// Nothing was saved for this business, so the failure leaves an empty screen with a problem, and
// no claim to be showing saved data.
TEST_F(HomeFixture, AnOfflineFailureWithNothingOnScreenShowsTheProblem) {
    answer("today", Step::fail(-1009));
    run(home->load(Space::business("org-1")));
    ASSERT_TRUE(home->problem.peek());
    EXPECT_FALSE(home->today.peek());
    EXPECT_FALSE(home->showingSaved());
}

TEST_F(HomeFixture, ThePersonalSpaceLoadsOnlyThePersonsOwnDay) {
    answer("today", Step::json(200, overview()));
    answer("bookings", Step::json(200, page({})));
    run(home->load(Space::business("org-1")));
    // Delayed by a second so that the moment after the switch can be seen: the business is gone,
    // its personal day with it, and the new one isn't there yet.
    answer("me/today", Step::json(200, meDay()).after(1));
    auto h = rt::spawn(rt::mainQueue(), home->load(Space::me()));
    world.runUntilIdle();
    EXPECT_FALSE(home->today.peek());
    EXPECT_FALSE(home->me.peek()); // the business's own day is gone at once
    EXPECT_TRUE(home->loading.peek());
    world.advance(rt::secs(1));
    ASSERT_TRUE(home->meDay());
    EXPECT_FALSE(home->loading.peek());

    // A refresh keeps the day on screen; a 403 or 404 clears it without a problem.
    for (std::int64_t status : {403, 404}) {
        // The delay again leaves room to look while the day is still on screen, when a refresh
        // must not count as loading.
        answer("me/today", Step::json(status, serverError("x")).after(1));
        auto again = rt::spawn(rt::mainQueue(), home->load(Space::me()));
        world.runUntilIdle();
        EXPECT_FALSE(home->loading.peek());
        world.advance(rt::secs(1));
        EXPECT_FALSE(home->me.peek());
        EXPECT_FALSE(home->problem.peek());
        // Puts a day back on screen, so the second status starts from the same state as the first.
        answer("me/today", Step::json(200, meDay()));
        run(home->load(Space::me()));
    }
}

// The overview succeeds in every load here; only the bookings request fails, and the kind of
// failure decides whether the earlier bookings stay.
TEST_F(HomeFixture, BookingsFailuresKeepOrClearTheDay) {
    answer("today", Step::json(200, overview()));
    answer("bookings", Step::json(200, page({item("b1", "2026-01-15T14:00:00Z", "2026-01-15T15:00:00Z")})));
    run(home->load(Space::business("org-1")));
    ASSERT_EQ(home->dayBookings.peek()->size(), 1u);
    // A page whose item lacks a key cannot be read: the day stays.
    answer("bookings", Step::json(200, R"({"items":[{"id":"b"}]})"));
    run(home->load(Space::business("org-1")));
    EXPECT_EQ(home->dayBookings.peek()->size(), 1u);
    // A 404 empties the bookings, unlike the unreadable page before it, which left b1 standing.
    answer("bookings", Step::json(404, serverError("not_found")));
    run(home->load(Space::business("org-1")));
    EXPECT_FALSE(home->dayBookings.peek());
}

// The switch to tomorrow comes from the model's clock, as the answer itself says "evening":false.
// The range asked for moves on by a whole Toronto day, from 05:00Z on the 16th to 05:00Z on the
// 17th.
TEST_F(HomeFixture, InTheEveningTheBookingsOfTomorrowAreAsked) {
    // The clock has to be set before the load, which uses it to pick the day for the bookings.
    now = at("2026-01-15T22:00:00Z"); // 17:00
    answer("today", Step::json(200, overview()));
    answer("bookings", Step::json(200, page({})));
    run(home->load(Space::business("org-1")));
    EXPECT_EQ(queryOf(sent("bookings")[0]),
              "from=2026-01-16T05%3A00%3A00.000Z&limit=100&to=2026-01-17T05%3A00%3A00.000Z&view=past");
    EXPECT_EQ(home->reminders().when, "tonight");
}

namespace {

// A store whose reads take three seconds.
class SlowCache final : public TodayCaching {
public:
    std::optional<TodayOverviewResponse> copy;
    // Blocks the thread it is called on, so it has to run on the files queue while the main queue
    // goes on. The sleep follows the test world's clock and ends only when that is advanced.
    std::optional<TodayOverviewResponse> load(const std::string&) override {
        rt::blockingSleep(rt::secs(3));
        return copy;
    }
    void save(const TodayOverviewResponse&, const std::string&) override {}
    void remove(const std::string&) override {}
    void removeAll() override {}
};

} // namespace

// The wait for the copy has a limit of two seconds. The steps stop the clock just before it (1.9),
// just after it (2.1) and after the read has ended (3.1).
TEST(HomeKeptCopy, AReadThatTakesLongerThanTwoSecondsCountsAsNoCopy) {
    rt::test::World world(rt::test::World::Threads::real);
    auto transport = std::make_shared<FakeHttpTransport>();
    // No request is ever answered, so a day on screen could have come only from the kept copy.
    transport->setHandler([](const HttpRequest&) { return Step::never(); });
    auto client =
        clientOf("https://api.example.com", std::make_shared<MemoryTokenStore>(person(), "dev-1"), transport);
    auto cache = std::make_shared<SlowCache>();
    cache->copy = json::decode<TodayOverviewResponse>(overview("kept"));
    {
        // The inner scope takes down the model and its queue before the world they run in.
        auto files = std::make_shared<app::OffMain>(app::OffMain::filesLabel);
        auto home = std::make_shared<HomeModel>(client, std::make_shared<app::PersonalStore>(), cache,
                                                SettingsStore::inMemory(), files);
        auto h = rt::spawn(rt::mainQueue(), home->load(Space::business("org-1")));
        world.runUntilIdle();
        world.advance(rt::secs(1.9));
        EXPECT_TRUE(transport->requests().empty()); // still waiting for the copy
        world.advance(rt::secs(0.2));
        world.runUntilIdle();
        EXPECT_FALSE(home->today.peek());
        EXPECT_TRUE(home->loading.peek());
        EXPECT_EQ(transport->requestCount(), 1u); // the overview is asked for anyway
        // The overview request would never end by itself, so the load is cancelled before the late
        // read is let through.
        h.cancel();
        world.advance(rt::secs(1)); // the late read ends and is dropped
        world.runUntilIdle();
        EXPECT_FALSE(home->today.peek());
    }
}

namespace {

// The pointers and the tile are taken by value, so the coroutine's frame holds them for as long as
// the load is suspended. The result is stored through out once the tile has loaded.
rt::Task<void> tileInto(std::shared_ptr<kit::TileServer> tiles, ui::MapTile t,
                        std::shared_ptr<std::optional<ui::MapTiles::Picture>> out) {
    auto loading = tiles->tile(t);
    *out = co_await std::move(loading);
}

} // namespace

// The map's tiles have a queue of their own: a tile whose decoding hangs keeps Home's copy waiting not at
// all.
TEST(HomeKeptCopy, ATileThatHangsInDecodingNeverHoldsUpTheCopy) {
    // The decoding blocks its worker thread, so the map queue and the file queue need real threads
    // to show that one doesn't hold up the other.
    rt::test::World world(rt::test::World::Threads::real);
    // The random part keeps test runs at the same time out of each other's folder.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("tandro-home-tiles-" + std::to_string(std::random_device{}()));
    auto transport = std::make_shared<FakeHttpTransport>();
    // No request is answered, so both the tile and the day can come only from disk.
    transport->setHandler([](const HttpRequest&) { return Step::never(); });
    auto client =
        clientOf("https://api.example.com", std::make_shared<MemoryTokenStore>(person(), "dev-1"), transport);
    // The copy on disk, read on the file queue.
    auto cache = std::make_shared<FileTodayCache>(folder / "today");
    cache->save(json::decode<TodayOverviewResponse>(overview("kept")), "org-1");
    auto codec = std::make_shared<platform::FakeImageCodec>();
    // Reading the picture's format is the step that hangs, for a minute of the world's clock.
    codec->onFormatRead = [] { rt::blockingSleep(rt::secs(60)); };
    {
        // Declared before the tile server and the model, so the queues outlive both of them.
        app::OffMainRunners runners;
        auto tiles = std::make_shared<kit::TileServer>(
            kit::TileServer::Options{"http://127.0.0.1:1/{z}/{x}/{y}.png", "",
                                     kit::TileServer::standardCredit(), folder / "tiles"},
            transport, runners.maps, codec);
        // A fresh tile on disk, read and then decoded for a minute.
        const StoredAnswer kept{test::pngFile(4, 4), {}, std::numeric_limits<std::int64_t>::max(), false};
        // The folder has to exist first, because opening a file for writing doesn't create it.
        std::filesystem::create_directories(tiles->fileOf({1, 0, 0}).parent_path());
        // The stream is a temporary and closes at the end of this statement, so the whole file is
        // on disk before the tile is asked for.
        std::ofstream(tiles->fileOf({1, 0, 0}), std::ios::binary) << kept.file();
        auto picture = std::make_shared<std::optional<ui::MapTiles::Picture>>();
        auto tile = rt::spawn(rt::mainQueue(), tileInto(tiles, {1, 0, 0}, picture));
        // Real threads finish in their own time, so this looks up to ten times and then gives up
        // instead of hanging. Home may only start once the decoding is known to be stuck.
        for (int i = 0; i < 10 && codec->formatReads() == 0; ++i) {
            world.runUntilIdle();
            world.settle();
        }
        ASSERT_EQ(codec->formatReads(), 1);

        auto home = std::make_shared<HomeModel>(client, std::make_shared<app::PersonalStore>(), cache,
                                                SettingsStore::inMemory(), runners.files);
        auto h = rt::spawn(rt::mainQueue(), home->load(Space::business("org-1")));
        // The same bounded wait, without advancing the clock: the decoding stays stuck while the
        // copy is read.
        for (int i = 0; i < 10 && !home->today.peek(); ++i) {
            world.runUntilIdle();
            world.settle();
        }
        EXPECT_TRUE(home->today.peek()); // at once, the clock never moved
        EXPECT_FALSE(tile.done());
        h.cancel();
        // Lets the sleeping worker wake up, so that the tile's task can end before the queues are
        // taken down.
        world.advance(rt::secs(60)); // the decoding ends, past its limit
        world.settle();
        world.runUntilIdle();
        EXPECT_TRUE(tile.done());
    }
    std::error_code e;
    // With an error code passed in, a folder that can't be removed doesn't throw and fail the
    // test.
    std::filesystem::remove_all(folder, e);
}

namespace {

// Answers both adding a reminder and marking one done. Its id, r9, differs from those in the
// loaded day, so an added reminder can be told apart from r1 and r2.
const std::string created =
    R"({"reminder":{"id":"r9","text":"Call back","dueAt":"2026-01-15T23:00:00.000Z","someday":false,"promise":null,"person":null,"origin":"typed","notify":true,"doneAt":null,"nudgedAt":null,"createdAt":"2026-01-15T15:00:00.000Z"}})";

} // namespace

// Starts every test with a loaded business whose personal day is in the shared store: event e1 and
// reminders r1 and r2. The overview has no bookings part, so the load sends no bookings requests.
struct HomeActions : HomeFixture {
    void SetUp() override {
        HomeFixture::SetUp();
        answer("today", Step::json(200, overview("2026-01-15", false)));
        run(home->load(Space::business("org-1")));
    }
    /// The reminder as the shared store holds it.
    const app::PersonalStore::Reminder& stored(const std::string& id) {
        // The reference handed back points into the store's own list, so use it before the list
        // changes. An unknown id throws, which fails the test at that point instead of reading a
        // wrong reminder.
        for (const auto& r : personal->reminders.peek())
            if (r.id == id)
                return r;
        throw std::out_of_range(id);
    }
    // Gives the stored reminder with its times parsed, as a copy that stays valid when the store
    // changes; a time that can't be parsed throws.
    MeDay::Reminder reminder(const std::string& id) {
        const auto& r = stored(id);
        return {r.id, r.text, iso8601::parse(r.dueAt).value(), iso8601::parse(r.createdAt).value()};
    }
};

// The failure comes a second late, so r1 can be seen hidden first, with the needs count down from
// 7 to 6, and then back in the list.
TEST_F(HomeActions, MarkDoneHidesAtOnceAndComesBackOnFailure) {
    answer("me/reminders/r1", Step::json(500, serverError("x")).after(1));
    auto h = rt::spawn(rt::mainQueue(), home->markDone("r1"));
    world.runUntilIdle();
    EXPECT_TRUE(home->reminders().due.empty());
    EXPECT_EQ(home->needsCount(), 6);
    world.advance(rt::secs(1));
    EXPECT_EQ(home->reminders().due.size(), 1u);
    EXPECT_EQ(home->actionProblem.peek(), "That didn\u2019t work. Try again.");
    EXPECT_EQ(sent("me/reminders/r1").back().body, R"({"done":true})");

    // The same action again, now answered well, also clears the message that the failure left.
    answer("me/reminders/r1", Step::json(200, created));
    run(home->markDone("r1"));
    EXPECT_FALSE(home->actionProblem.peek());
    // The answer speaks of r9 and has no done time, so this mark on r1 comes from the model's own
    // change.
    EXPECT_TRUE(stored("r1").doneAt);
}

// The action's note says "Saving…" from the action's start, then its outcome in the same place, and goes
// as the page is left.
TEST_F(HomeActions, TheActionNoteSaysSavingThenTheOutcomeUntilThePageIsLeft) {
    // Turns a missing note into an empty string, so each stage can be checked with a plain
    // comparison.
    const auto said = [&] {
        const auto note = home->actionNote();
        return note ? note->headline : std::string();
    };
    for (const bool fails : {true, false}) {
        SCOPED_TRACE(fails);
        answer("me/reminders/r1",
               fails ? Step::json(500, serverError("x")).after(1) : Step::json(200, created).after(1));
        auto h = rt::spawn(rt::mainQueue(), home->markDone("r1"));
        world.runUntilIdle();
        EXPECT_EQ(said(), "Saving\u2026");
        world.advance(rt::secs(1));
        EXPECT_EQ(said(), fails ? "That didn\u2019t work. Try again." : "Saved.");
        // Called after the failure and after the success, so both kinds of outcome are shown to
        // go.
        home->leave();
        EXPECT_EQ(said(), "");
    }
}

TEST_F(HomeActions, SnoozeMovesTheReminderAndPutsItBackOnFailure) {
    // Kept to check that a failure restores the exact time, 14:00Z, and not just some earlier one.
    const WallTime before = reminder("r1").dueAt;
    answer("me/reminders/r1", Step::json(500, serverError("x")).after(1));
    auto h = rt::spawn(rt::mainQueue(), home->snooze("r1"));
    world.runUntilIdle();
    EXPECT_EQ(reminder("r1").dueAt, at("2026-01-15T23:00:00Z")); // 18:00 in Toronto
    // Moved to 18:00, r1 is no longer due and joins r2 among the later ones.
    EXPECT_EQ(home->reminders().later.size(), 2u);
    world.advance(rt::secs(1));
    EXPECT_EQ(reminder("r1").dueAt, before);
    EXPECT_EQ(home->actionProblem.peek(), "That didn\u2019t work. Try again.");
    EXPECT_EQ(sent("me/reminders/r1").back().body, R"({"at":"2026-01-15T23:00:00.000Z"})");

    // An id that is not in the day sends nothing and leaves the message.
    const auto count = transport->requestCount();
    run(home->snooze("nope"));
    EXPECT_EQ(transport->requestCount(), count);
    EXPECT_TRUE(home->actionProblem.peek());
}

// The event shows as opened while the request is on its way, and closed again once it has failed.
TEST_F(HomeActions, SetOpenShowsTheChoiceAndRemovesItOnFailure) {
    answer("me/events/e1/open", Step::json(500, serverError("x")).after(1));
    auto h = rt::spawn(rt::mainQueue(), home->setOpen("e1", true));
    world.runUntilIdle();
    EXPECT_TRUE(home->meEvents().at(0).opened);
    world.advance(rt::secs(1));
    EXPECT_FALSE(home->meEvents().at(0).opened);
    EXPECT_FALSE(personal->events.peek().at(0).opened) << "the store holds what the day sent";
    EXPECT_EQ(sent("me/events/e1/open").back().body, R"({"open":true})");
}

TEST_F(HomeActions, AddReminderTrimsWorksOutWhenAndAddsTheAnswer) {
    // Text that is blank after trimming is turned away before a request is made, with a message of
    // its own.
    EXPECT_FALSE(run(home->addReminder("   \n", RemindWhen::now)));
    EXPECT_EQ(home->actionProblem.peek(), "Say what to remind you of.");
    EXPECT_TRUE(sent("me/reminders").empty());

    struct Case {
        const char* now;
        RemindWhen when;
        const char* at;
    };
    // Times are counted in minutes from Toronto's midnight: 1080 for the evening and 480 for
    // tomorrow. From midnight at 05:00Z on 16 January, 480 minutes give 13:00Z. When the evening
    // time has passed, as at 19:30, the reminder is set for now.
    const Case cases[] = {
        {"2026-01-15T22:30:00Z", RemindWhen::evening, "2026-01-15T23:00:00.000Z"}, // 17:30 → 18:00
        {"2026-01-16T00:30:00Z", RemindWhen::evening, "2026-01-16T00:30:00.000Z"}, // 19:30 → now
        {"2026-01-15T15:00:00Z", RemindWhen::tomorrow, "2026-01-16T13:00:00.000Z"},
        {"2026-03-08T15:00:00Z", RemindWhen::evening,
         "2026-03-08T23:00:00.000Z"}, // 23-hour day: 1080 minutes
        {"2026-03-07T15:00:00Z", RemindWhen::tomorrow, "2026-03-08T13:00:00.000Z"},
    };
    answer("me/reminders", Step::json(201, created));
    for (const auto& c : cases) {
        now = at(c.now);
        EXPECT_TRUE(run(home->addReminder("  Call back\n", c.when)));
        // The body is put into canonical form first, so the comparison doesn't hang on the order
        // in which the keys were written. It also shows the text trimmed of its spaces and line
        // break.
        EXPECT_EQ(json::canonical<MeReminderAddBody>(*sent("me/reminders").back().body),
                  std::string(R"({"at":")") + c.at +
                      R"(","origin":"typed","text":"Call back","timeZone":"America/Toronto"})")
            << c.now;
    }
    EXPECT_FALSE(home->actionProblem.peek());
    EXPECT_EQ(reminder("r9").text, "Call back");
    EXPECT_TRUE(sent("me/reminders").back().header("Idempotency-Key"));

    // A failed save has other words than a failed change to an existing reminder.
    answer("me/reminders", Step::json(500, serverError("x")));
    EXPECT_FALSE(run(home->addReminder("Again", RemindWhen::now)));
    EXPECT_EQ(home->actionProblem.peek(), "That didn\u2019t save. Try again.");
}

TEST_F(HomeActions, AFailedActionsNoteGoesAtTheShownDaysTurnAndWhenTheDayIsReadAgain) {
    // The model's clock runs with the world's.
    const WallTime wallThen = world.wall();
    // Adds the time that the world has moved on to now, so advancing the world also brings the
    // model's day closer to its turn.
    home->clock = [this, wallThen] { return now + (world.wall() - wallThen); };
    // Makes an action fail at a chosen moment. The time already passed in the world is taken off,
    // because the clock adds it again; the model then reads exactly the given time.
    const auto failAt = [&](const char* iso) {
        now = at(iso) - (world.wall() - wallThen);
        answer("me/reminders", Step::json(500, serverError("x")));
        EXPECT_FALSE(run(home->addReminder("Call back", RemindWhen::now)));
        ASSERT_EQ(home->actionProblem.peek(), "That didn\u2019t save. Try again.") << iso;
    };
    // Half a minute before 17:00 and before midnight in Toronto: the note stays until the shown day turns,
    // whatever the text was.
    for (const char* iso : {"2026-01-15T21:59:30Z", "2026-01-16T04:59:30Z"}) {
        failAt(iso);
        // From 21:59:30Z, 28 seconds lead to 21:59:58Z, with the note still there; 4 more lead to
        // 22:00:02Z, past 17:00 in Toronto, and it is gone. The second start crosses midnight at
        // 05:00Z in the same way.
        world.advance(rt::secs(28));
        EXPECT_TRUE(home->actionProblem.peek()) << iso;
        world.advance(rt::secs(4));
        EXPECT_FALSE(home->actionProblem.peek()) << iso;
    }
    // A message set without a request follows the same rule. The clock stands at 00:00:02 in
    // Toronto, so half a minute changes nothing, and 17 hours more lead past 17:00.
    EXPECT_FALSE(run(home->addReminder("  ", RemindWhen::now)));
    world.advance(rt::secs(30));
    EXPECT_TRUE(home->actionProblem.peek());
    world.advance(rt::secs(17 * 3600));
    EXPECT_FALSE(home->actionProblem.peek());

    // A note set again watches its own turn.
    failAt("2026-01-15T21:59:30Z");
    // The first note was 30 seconds from the turn, the second, set 10 seconds later, only 10.
    // After 9 seconds it still stands and after 12 it is gone. That is 22 seconds after the first
    // note, so a wait timed from that one would have been too late.
    world.advance(rt::secs(10));
    failAt("2026-01-15T21:59:50Z");
    world.advance(rt::secs(9));
    EXPECT_TRUE(home->actionProblem.peek());
    world.advance(rt::secs(3));
    EXPECT_FALSE(home->actionProblem.peek());

    // Reading the day again (a refresh, "Try again") takes it away at once.
    failAt("2026-01-15T15:00:00Z");
    answer("today", Step::json(200, overview("2026-01-15", false)).after(1));
    auto reading = rt::spawn(rt::mainQueue(), home->load(Space::business("org-1")));
    world.runUntilIdle();
    // The answer is still a second away, so it is the start of the read that removes the note.
    EXPECT_FALSE(home->actionProblem.peek());
    world.advance(rt::secs(1));
    EXPECT_TRUE(reading.done());
    EXPECT_FALSE(home->actionProblem.peek());
}

TEST_F(HomeActions, ResetClearsTheDayAndTheCopiesButKeepsTheMessageAndFilter) {
    home->setShow(TodayShow::me);
    home->actionProblem = std::string("old");
    // Makes sure there is a copy to lose; otherwise its absence after the reset would prove
    // nothing.
    ASSERT_TRUE(cache->load("org-1"));
    home->reset();
    EXPECT_FALSE(home->today.peek());
    EXPECT_FALSE(home->me.peek());
    EXPECT_FALSE(home->orgId.peek());
    EXPECT_FALSE(cache->load("org-1"));
    EXPECT_EQ(home->actionProblem.peek(), "old");
    EXPECT_EQ(home->show.peek(), TodayShow::me);
}
