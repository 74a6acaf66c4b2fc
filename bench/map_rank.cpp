// links: tandro_TandroApp tandro_ui tandro_api tandro_base
#include <benchmark/benchmark.h>

#include "TandroApp/marketing/map_rank_view.hpp"
#include "TandroApp/marketing/marketing_demo.hpp"
#include "TandroApp/marketing/marketing_model.hpp"
#include "api/adapters/memory_token_store.hpp"
#include "api/client/api_client.hpp"
#include "api/client/fake_http_transport.hpp"
#include "base/async/test_world.hpp"
#include "base/json/json.hpp"
#include "bench/support/goal_clock.hpp"
#include "ui/test/host.hpp"
#include "ui/ui.hpp"

#include <cmath>
#include <memory>
#include <string>

// The map-rank screen during a 9 by 9 check on the headless host: one point event applied to the check and
// the screen rebuilt. The goal is 4 ms, a quarter of a 60 Hz frame; "goal" below 1 meets it.

namespace {

using namespace tandro;
using tandro::bench::GoalClock;

// Completes at once whatever number it is given, so nothing in the client that awaits it takes
// real time.
rt::Task<void> noPause(double) {
    co_return;
}

// Writes the event as JSON text and decodes it. Rows run from north to south and columns from west
// to east, so r = 0, c = 8 becomes idx 8, 4 km north and 4 km east, dir "ne", km about 5.66. The
// middle spot, idx 40, has neither offset, and its empty direction is replaced by "here".
MapRankCheckEvent startOf81() {
    std::string points;
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 9; ++c) {
            // One kilometre per step, in keeping with the spacingKm of 1 and radiusKm of 4 in the
            // event below.
            const double north = 1.0 * (4 - r);
            const double east = 1.0 * (c - 4);
            std::string dir = std::string(north > 0   ? "n"
                                          : north < 0 ? "s"
                                                      : "") +
                              (east > 0   ? "e"
                               : east < 0 ? "w"
                                          : "");
            // The comma goes before every point but the first, the only time the string is still
            // empty. Kilometres are divided by the length of a degree, which for longitude is
            // shorter at this latitude: 111 × cos 49.28° is about 72.4.
            points += (points.empty() ? "" : ",") + std::string(R"({"idx":)") + std::to_string(9 * r + c) +
                      R"(,"lat":)" + std::to_string(49.28 + north / 111) + R"(,"lng":)" +
                      std::to_string(-123.12 + east / 72.4) + R"(,"km":)" +
                      std::to_string(std::hypot(north, east)) + R"(,"dir":")" + (dir.empty() ? "here" : dir) +
                      R"("})";
        }
    return json::decode<MapRankCheckEvent>(
        R"({"event":"start","data":{"scanId":"s","kind":"check_now","source":"places","words":"yoga studio","size":9,)"
        R"("radiusKm":4,"spacingKm":1,"center":{"lat":49.28,"lng":-123.12},"points":[)" +
        points + R"(],"at":"2026-12-12T10:00:00Z"}})");
}

MapRankCheckEvent pointAt(int idx, int rank) {
    return json::decode<MapRankCheckEvent>(R"({"event":"point","data":{"idx":)" + std::to_string(idx) +
                                           R"(,"rank":)" + std::to_string(rank) +
                                           R"(,"ok":true,"top":["a","b","c"],"above":["a"]}})");
}

void BM_OnePointOfANineByNineCheck(benchmark::State& state) {
    // Declared first so that it is destroyed last, after the client, the model and the host.
    rt::test::World world;
    auto client = std::make_shared<APIClient>(
        APIClient::Configuration("https://api.example.com", "ua"),
        std::make_shared<MemoryTokenStore>(
            StoredSession{"tok", "s1", "2030-01-01T00:00:00Z", "u1", "Ann", "ann@example.com", false}, "dev"),
        std::make_shared<FakeHttpTransport>(), [](double s) { return noPause(s); },
        [](double) { return 0.0; }, [] { return std::vector<std::string>{"en-US"}; });
    auto model = std::make_shared<MarketingModel>(client, "org-1");
    model->mapRank = MarketingDemo::mapRank();
    model->search = std::string("yoga studio");
    model->check = MapCheck("yoga studio");
    // The grid is started before the mount, so the first, untimed build already shows all 81
    // spots.
    model->apply(startOf81());
    ui::test::HostOptions options;
    options.windowSize = {1280, 1000};
    ui::test::Host host(options);
    host.mount(MapRankView{model, [](const std::string& path) { return "https://app.example.com" + path; }});
    host.settle();
    std::vector<MapRankCheckEvent> events;
    // Events are decoded ahead of the loop to keep JSON work out of the timing. Ranks stay within
    // 1 to 25 and differ between neighbours: spots 0, 1 and 4 get 1, 8 and 4.
    for (int i = 0; i < 81; ++i)
        events.push_back(pointAt(i, 1 + (i * 7) % 25));
    GoalClock clock(state, 4);
    std::size_t n = 0;
    for (auto _ : state) {
        // The check on n skips the first iteration, whose grid was started above; the restart then
        // comes at n = 81, 162 and so on.
        if (n > 0 && n % events.size() == 0) {
            // Every spot has landed: start the grid again, outside the timing.
            state.PauseTiming();
            model->apply(startOf81());
            host.settle();
            state.ResumeTiming();
        }
        const auto& event = events[n++ % events.size()];
        // Settling is timed together with the event, so the figure takes in the rebuilt screen and
        // not just the model's change.
        clock.time([&] {
            model->apply(event);
            host.settle();
        });
    }
}
BENCHMARK(BM_OnePointOfANineByNineCheck)->Unit(benchmark::kMillisecond);

} // namespace
