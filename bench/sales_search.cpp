// links: tandro_TandroApp tandro_api tandro_base
#include <benchmark/benchmark.h>

#include "TandroApp/app/money_confirming.hpp"
#include "TandroApp/sales/sales_demo.hpp"
#include "TandroApp/sales/sales_model.hpp"
#include "api/adapters/memory_token_store.hpp"
#include "api/client/api_client.hpp"
#include "api/client/fake_http_transport.hpp"
#include "api/client/stored_session.hpp"
#include "base/async/test_world.hpp"

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

// The order list's search over 10,000 loaded orders, as the person types: each keystroke reads
// `shownOrders` once. The goal is a quarter of a 60 Hz frame (4 ms); "goal" below 1 meets it.

namespace {

using namespace tandro;

// Fills one sales model with ten thousand orders made from the demo ones and times its search as a
// text is typed. The orders are put straight into the model, so no request is needed to load them.
// Every pass then sets a longer prefix of the text and reads the filtered list once, with a
// stopwatch around that read alone. The counters average over all keystrokes of all passes.
rt::Task<void> noPause(double) {
    co_return;
}

std::shared_ptr<SalesModel> tenThousandOrders() {
    auto client = std::make_shared<APIClient>(
        APIClient::Configuration("https://api.example.com", "ua"),
        std::make_shared<MemoryTokenStore>(
            StoredSession{"t", "s", "2030-01-01T00:00:00Z", "u", "A", "a@b.c", false}, "d"),
        std::make_shared<FakeHttpTransport>(), [](double s) { return noPause(s); },
        [](double) { return 0.0; }, [] { return std::vector<std::string>{"en-US"}; });
    auto model =
        std::make_shared<SalesModel>(client, "org-1", "America/New_York", "CAD",
                                     std::make_shared<FixedConfirm>(true), std::make_shared<demo::Ledger>());
    const auto demo = SalesDemo::orders();
    std::vector<SalesModel::Order> orders;
    orders.reserve(10'000);
    for (int i = 0; i < 10'000; ++i) {
        // The demo orders repeat in turn, so there must be at least one: with none, the remainder
        // would divide by zero.
        auto order = demo[i % demo.size()];
        order.id = "o" + std::to_string(i);
        order.number = std::to_string(10'000 + i);
        // The suffix varies the repeated names: order 100 gets " 3", since 100 % 97 is 3. An order
        // with no customer name stays without one.
        if (order.customerName)
            order.customerName = *order.customerName + " " + std::to_string(i % 97);
        orders.push_back(std::move(order));
    }
    model->orders = rt::shareEach(std::move(orders));
    return model;
}

void BM_ShownOrdersPerKeystroke(benchmark::State& state) {
    rt::test::World world;
    auto model = tenThousandOrders();
    const std::string typed = "#Jonas Alb";
    double totalMs = 0;
    std::int64_t keystrokes = 0;
    std::size_t shown = 0;
    for (auto _ : state) {
        // Starts at one character, so the empty search is not timed: "#", then "#J", up to all ten
        // characters.
        for (std::size_t n = 1; n <= typed.size(); ++n) {
            model->orderSearch = typed.substr(0, n);
            // Started after the assignment, so the cost of setting the search text stays out of
            // "ms".
            const auto start = std::chrono::steady_clock::now();
            shown = model->shownOrders().size();
            totalMs +=
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            ++keystrokes;
        }
        benchmark::DoNotOptimize(shown);
    }
    // The floor of 1 keeps the division defined when no keystroke was counted.
    const double perKeystroke = totalMs / static_cast<double>(std::max<std::int64_t>(keystrokes, 1));
    state.counters["ms"] = perKeystroke;
    state.counters["goal"] = perKeystroke / 4.0;
}

} // namespace

BENCHMARK(BM_ShownOrdersPerKeystroke)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
