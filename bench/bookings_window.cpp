// links: tandro_TandroApp tandro_base
#include <benchmark/benchmark.h>

#include "TandroApp/bookings/bookings_model.hpp"
#include "base/async/test_world.hpp"
#include "base/time/iso8601.hpp"
#include "bench/support/goal_clock.hpp"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

// A week of 1,000 bookings (two lists of 500, a fifth of them in both) in one business zone: merging and
// ordering the two lists, grouping the shown ones into the week's days, and `shown` after the host filter
// changed. Each must stay under 4 ms, a quarter of a 60 Hz frame; "goal" below 1 meets it.

namespace {

using namespace tandro;
using tandro::bench::GoalClock;

constexpr double goalMs = 4.0;

std::vector<BookingsModel::Booking> list(int count, int offset, const std::string& tag) {
    std::vector<BookingsModel::Booking> out;
    const WallTime monday = *iso8601::parse("2026-10-05T07:00:00Z");
    for (int i = 0; i < count; ++i) {
        BookingsModel::Booking b{};
        const int n = i + offset;
        b.id = "b" + std::to_string(n);
        b.status = booking::Status(n % 10 == 0 ? "cancelled" : "confirmed");
        const WallTime start = monday + std::chrono::minutes((n * 37) % (7 * 24 * 60));
        b.startsAt = iso8601::format(start);
        b.endsAt = iso8601::format(start + std::chrono::minutes(30));
        b.name = "Customer " + tag + std::to_string(n);
        b.email = "c" + std::to_string(n) + "@example.com";
        b.type = {"s1", "Fit"};
        b.host = {n % 3 == 0 ? "h2" : "h1", "Host"};
        out.push_back(std::move(b));
    }
    return out;
}

void BookingsMergeAndSort(benchmark::State& state) {
    const auto upcoming = list(500, 0, "u");
    const auto past = list(500, 400, "p");
    GoalClock clock(state, goalMs);
    for (auto _ : state) {
        clock.time([&] { benchmark::DoNotOptimize(BookingsModel::merged(upcoming, past)); });
    }
}
BENCHMARK(BookingsMergeAndSort)->Unit(benchmark::kMillisecond);

void BookingsWeekDays(benchmark::State& state) {
    rt::test::World world;
    auto model = std::make_shared<BookingsModel>(nullptr, "org-1");
    model->timeZone = TimeZone("America/Toronto");
    model->locale = text::Locale("en_CA");
    model->mode = BookingsModel::Mode::week;
    model->anchor = *iso8601::parse("2026-10-07T15:00:00Z");
    model->bookings = BookingsModel::merged(list(500, 0, "u"), list(500, 500, "p"));
    GoalClock clock(state, goalMs);
    for (auto _ : state) {
        clock.time([&] { benchmark::DoNotOptimize(model->days()); });
    }
}
BENCHMARK(BookingsWeekDays)->Unit(benchmark::kMillisecond);

void BookingsShownAfterHostChange(benchmark::State& state) {
    rt::test::World world;
    auto model = std::make_shared<BookingsModel>(nullptr, "org-1");
    model->bookings = BookingsModel::merged(list(500, 0, "u"), list(500, 500, "p"));
    GoalClock clock(state, goalMs);
    bool second = false;
    for (auto _ : state) {
        second = !second;
        clock.time([&] {
            model->hostId = second ? std::optional<std::string>("h2") : std::nullopt;
            benchmark::DoNotOptimize(model->shown());
        });
    }
}
BENCHMARK(BookingsShownAfterHostChange)->Unit(benchmark::kMillisecond);

} // namespace
