// links: tandro_TandroApp tandro_ui tandro_api tandro_base
#include <benchmark/benchmark.h>

#include "TandroApp/bookings/bookings_model.hpp"
#include "TandroApp/bookings/bookings_view.hpp"
#include "base/async/test_world.hpp"
#include "base/time/iso8601.hpp"
#include "bench/support/goal_clock.hpp"
#include "ui/test/host.hpp"

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

// A week grid holding 300 bookings, overlapping up to four lanes deep, on the headless host: rebuilding it
// after the selection moved to another booking. The goal is 8 ms, half a 60 Hz frame; "goal" below 1 meets
// it.

namespace {

using namespace tandro;
using namespace std::chrono;
using tandro::bench::GoalClock;

// Also the modulus when the benchmark picks an id, so every id it builds belongs to a booking made
// here.
constexpr int count = 300;

// The world is the first member: it exists before the model is made and outlives it.
struct Week {
    rt::test::World world;
    std::shared_ptr<BookingsModel> model = std::make_shared<BookingsModel>(nullptr, "org-1");
    std::vector<WallTime> days;

    Week() {
        const WallTime monday = *iso8601::parse("2026-10-05T04:00:00Z"); // midnight in Toronto
        // 59 hours after Monday's midnight: Wednesday at 11:00, inside the week shown.
        const WallTime now = monday + hours(24 * 2 + 11);
        model->timeZone = TimeZone("America/Toronto");
        model->locale = text::Locale("en_US");
        // The time is captured by value, so the clock stays fixed and doesn't depend on the
        // constructor's local.
        model->clock = [now] { return now; };
        model->mode = BookingsModel::Mode::week;
        model->anchor = now;
        std::vector<BookingsModel::Booking> list;
        // Each day from 8:00: groups of four starting ten minutes apart, 45 minutes each.
        for (int i = 0; i < count; ++i) {
            // 43 bookings a day for six days and 42 on the seventh. Booking 50 has day 1 and k 7,
            // so it starts on Tuesday at 9:30.
            const int day = i / 43, k = i % 43;
            // A group's starts at :00, :10, :20 and :30 all fall before its first end at :45,
            // which gives four lanes. The last two end at :05 and :15 of the next hour, so they
            // run into the next group and the overlaps chain through the day without going past
            // four.
            const WallTime start = monday + hours(24 * day + 8) + minutes(60 * (k / 4) + 10 * (k % 4));
            BookingsModel::Booking b{};
            b.id = "b" + std::to_string(i);
            b.status = booking::Status("confirmed");
            b.startsAt = iso8601::format(start);
            b.endsAt = iso8601::format(start + minutes(45));
            b.name = "Customer " + std::to_string(i);
            b.email = "c" + std::to_string(i) + "@example.com";
            b.type = {"s1", "Tune-up"};
            b.host = {"h1", "Maya"};
            list.push_back(std::move(b));
        }
        model->bookings = std::move(list);
        // Read only once the zone, mode and anchor are set, so the grid is mounted with the days
        // of the model's own week.
        for (const auto& d : model->days())
            days.push_back(d.day);
    }

    static ui::test::HostOptions options() {
        ui::test::HostOptions o;
        o.environment.locale = "en_US";
        o.windowSize = {1100, 900};
        return o;
    }
};

void BM_WeekGridRebuildAfterSelection(benchmark::State& state) {
    Week week;
    ui::test::Host host(Week::options());
    // The first build and its settling come before the clock, so only rebuilds are timed.
    host.mount(DayGrid{week.model, week.days, 48, 52});
    host.settle();
    GoalClock clock(state, 8);
    int n = 0;
    for (auto _ : state) {
        // 37 and 300 share no factor, so the ids run b0, b37, b74 and so on through all 300 before
        // one repeats. The selection therefore moves in every iteration.
        const std::string id = "b" + std::to_string((n++ * 37) % count);
        clock.time([&] {
            week.model->selectedId = id;
            // Settling belongs inside the timed block: it lets the work that follows the new
            // selection finish before the time is taken.
            host.settle();
        });
    }
    state.counters["bookings"] = static_cast<double>(week.model->shown().size());
    // The deepest lane count over the week, worked out after the loop so that it costs no measured
    // time. It shows whether the data still overlaps as deeply as intended.
    state.counters["lanes"] = [&] {
        int most = 0;
        for (const auto& d : week.model->days())
            for (const auto& [id, lane] : DayGrid::lanesFor(d.bookings))
                most = std::max(most, lane.second);
        return static_cast<double>(most);
    }();
}
BENCHMARK(BM_WeekGridRebuildAfterSelection)->Unit(benchmark::kMillisecond);

} // namespace
