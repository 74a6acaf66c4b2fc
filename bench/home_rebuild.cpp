// links: tandro_TandroApp tandro_ui tandro_api tandro_base
#include <benchmark/benchmark.h>

#include "TandroApp/home/home_model.hpp"
#include "TandroApp/home/home_view.hpp"
#include "TandroApp/session/session_model.hpp"
#include "api/adapters/memory_token_store.hpp"
#include "api/client/api_client.hpp"
#include "api/client/fake_http_transport.hpp"
#include "base/async/test_world.hpp"
#include "base/settings/settings_store.hpp"
#include "base/time/iso8601.hpp"
#include "bench/support/bench_client.hpp"
#include "bench/support/goal_clock.hpp"
#include "ui/test/host.hpp"
#include "ui/ui.hpp"

#include <chrono>
#include <memory>
#include <string>

// Home for a full day (100 bookings, 50 reminders, 20 own events) on the headless host: building it, and
// rebuilding it after one reminder is marked done. The goal of a rebuild is 8 ms, half a 60 Hz frame;
// "goal" below 1 meets it.

namespace {

using namespace tandro;
using namespace std::chrono;
using tandro::bench::GoalClock;

// Writes the event and reminder times for the JSON below, with milliseconds.
std::string at(WallTime t) {
    return iso8601::format(t, iso8601::Fraction::milliseconds);
}

// The home's clock keeps a pointer to this object, so a Day has to stay where it was built for as
// long as its session is used.
struct Day {
    rt::test::World world;
    std::shared_ptr<FakeHttpTransport> transport = std::make_shared<FakeHttpTransport>();
    std::shared_ptr<SessionModel> session;
    WallTime now = *iso8601::parse("2026-01-15T15:00:00Z"); // 10:00 in Toronto

    // Fills the home directly from a decoded answer and a list of bookings, so the benchmarks
    // start with a full day and wait for no loading.
    Day() {
        auto client = bench::signedInClient(transport);
        session = SessionModel::make(AppEnvironment{}, client, SettingsStore::inMemory(),
                                     std::make_shared<MemoryTodayCache>(), {});
        session->setForDemo({Business{"org-1", "Acme Bikes", "owner", true}}, std::nullopt);
        // The home is dereferenced from here on, so the session must already have one.
        auto& home = *session->home;
        home.clock = [this] { return now; };
        // Midnight in Toronto, five hours behind UTC in January. All times below are counted from
        // it.
        const WallTime dayStart = *iso8601::parse("2026-01-15T05:00:00Z");

        std::string events, reminders;
        // Half-hour events every 35 minutes, from 7:00 to the last at 18:05. Every fourth one also
        // has closed hours reaching 15 minutes past it on both sides: event 4 runs from 9:20 to
        // 9:50 and closes 9:05 to 10:05.
        for (int i = 0; i < 20; ++i) {
            const WallTime s = dayStart + hours(7) + minutes(35 * i);
            events += (i ? "," : "") + std::string(R"({"id":"e)") + std::to_string(i) +
                      R"(","title":"Event )" + std::to_string(i) + R"(","start":")" + at(s) + R"(","end":")" +
                      at(s + minutes(30)) + R"(","allDay":false,"closed":)" +
                      (i % 4 == 0 ? R"({"from":")" + at(s - minutes(15)) + R"(","to":")" +
                                        at(s + minutes(45)) + "\"}"
                                  : std::string("null")) +
                      R"(,"opened":false})";
        }
        // Due every 17 minutes from 8:00 to 21:53. At the fixed time of 10:00, reminders 0 to 7
        // are past due (the last of them at 9:59) and the other 42 are still to come.
        for (int i = 0; i < 50; ++i) {
            const WallTime due = dayStart + hours(8) + minutes(17 * i);
            reminders += (i ? "," : "") + std::string(R"({"id":"r)") + std::to_string(i) +
                         R"(","text":"Reminder )" + std::to_string(i) + R"(","dueAt":")" + at(due) +
                         R"(","createdAt":")" + at(due - hours(30)) + "\"}";
        }
        // The events and reminders are joined in as array contents, their commas already between
        // them. The closing "]}}" ends the reminders, then "me", then the whole answer, so a field
        // added after them must go before the matching brace.
        const std::string json =
            R"({"day":"2026-01-15","timeZone":"America/Toronto","currency":"CAD","at":"2026-01-15T14:55:00Z",)"
            R"("money":{"total":184250,"fees":0,"till":{"amount":0,"count":0,"fees":0,"cash":0},"invoices":{"amount":0,"count":0,"fees":0,"methods":[]},"website":{"amount":0,"count":0,"fees":0}},)"
            R"("needs":{"orders":{"toSend":2,"toGetReady":1,"ready":3},"messages":{"needsReply":3},"overdueInvoices":{"count":2,"amount":48200,"customers":["Owen","Lena"]}},)"
            R"("bookings":{"today":100},"me":{"open":true,"timeZone":"America/Toronto","day":"2026-01-15","evening":false,"staleSince":null,"due":5,"events":[)" +
            events + R"(],"reminders":[)" + reminders + "]}}";
        home.orgId = std::string("org-1");
        home.today = json::decode<TodayOverviewResponse>(json);
        // Reads the answer stored on the line above, so the order of these two matters.
        home.takeMe(MeState::from(home.today.peek()->me));
        std::vector<DayBooking> bookings;
        // A booking starts every 8 minutes and lasts 45, so up to six run at once: at 7:40 the one
        // from 7:00 is still going. The count agrees with "today":100 in the JSON.
        for (int i = 0; i < 100; ++i) {
            const WallTime s = dayStart + hours(7) + minutes(8 * i);
            bookings.push_back(
                {"b" + std::to_string(i), s, s + minutes(45), "Customer " + std::to_string(i), "Tune-up"});
        }
        home.dayBookings = std::move(bookings);
    }

    ui::test::HostOptions options() const {
        ui::test::HostOptions o;
        o.environment.locale = "en_US";
        o.windowSize = {1100, 900};
        return o;
    }
};

// Each iteration gets a new host, so the mount is always a first build and never an update of an
// earlier tree.
void BM_BuildHome(benchmark::State& state) {
    Day day;
    GoalClock clock(state, 8);
    for (auto _ : state) {
        ui::test::Host host(day.options());
        clock.time([&] { host.mount(HomeView{day.session->home, day.session}); });
        state.PauseTiming();
        // Home is replaced by an empty view while the benchmark's timer is paused, so taking its
        // tree down isn't counted. The host that is destroyed at the end of the iteration then
        // holds next to nothing.
        host.mount(ui::Empty());
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BuildHome)->Unit(benchmark::kMillisecond);

void BM_RebuildAfterOneReminderDone(benchmark::State& state) {
    Day day;
    ui::test::Host host(day.options());
    host.mount(HomeView{day.session->home, day.session});
    GoalClock clock(state, 8);
    // Halved, the counter gives each reminder two iterations in a row: 0 marks r20 done, 1 brings
    // it back, 2 moves on to r21. The ids stay within r20 to r49, all due at 13:40 or later and so
    // still ahead of the fixed time.
    int n = 0;
    for (auto _ : state) {
        // Marked done and brought back in turn, so every iteration changes the day.
        const std::string id = "r" + std::to_string(20 + (n++ / 2) % 30);
        clock.time([&] {
            // The change goes through the session's personal reminders, not through the home
            // model. Finding the reminder by its id is part of the measured time.
            day.session->personal->reminders.mutate([&](auto& list) {
                for (auto& r : list)
                    if (r.id == id)
                        r.doneAt =
                            r.doneAt ? std::nullopt : std::optional<std::string>("2026-01-15T15:00:00.000Z");
            });
            // Without settling here, the rebuild that the change causes could fall outside the
            // timed block.
            host.settle();
        });
    }
}
BENCHMARK(BM_RebuildAfterOneReminderDone)->Unit(benchmark::kMillisecond);

} // namespace
