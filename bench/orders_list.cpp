// links: tandro_TandroApp tandro_ui tandro_api tandro_base
#include <benchmark/benchmark.h>

#include "TandroApp/app/money_confirming.hpp"
#include "TandroApp/sales/sales_demo.hpp"
#include "TandroApp/sales/sales_model.hpp"
#include "TandroApp/sales/sales_view.hpp"
#include "api/adapters/memory_token_store.hpp"
#include "api/client/api_client.hpp"
#include "api/client/fake_http_transport.hpp"
#include "api/client/stored_session.hpp"
#include "base/async/test_world.hpp"
#include "bench/support/goal_clock.hpp"
#include "ui/test/host.hpp"
#include "ui/ui.hpp"

#include <memory>
#include <string>
#include <vector>

// The wide Orders tab with 10,000 orders loaded, on the headless host: rebuilding it after a row was chosen
// (two rows change and the detail opens; goal 2 ms) and after every row changed (a new answer for the same
// orders; goal 16 ms). "goal" below 1 meets it: the ratio of the time to its goal, measured in the same run.

namespace {

using namespace tandro;
using tandro::bench::GoalClock;

// Ends without waiting, whatever number it is given.
rt::Task<void> noPause(double) {
    co_return;
}

// Holds what both benchmarks start from. The world is declared before the model, so it is built
// first and destroyed after it.
struct Orders {
    rt::test::World world;
    std::shared_ptr<SalesModel> model;

    Orders() {
        auto client = std::make_shared<APIClient>(
            APIClient::Configuration("https://api.example.com", "ua"),
            std::make_shared<MemoryTokenStore>(
                StoredSession{"t", "s", "2030-01-01T00:00:00Z", "u", "A", "a@b.c", false}, "d"),
            std::make_shared<FakeHttpTransport>(), [](double s) { return noPause(s); },
            [](double) { return 0.0; }, [] { return std::vector<std::string>{"en-US"}; });
        model = std::make_shared<SalesModel>(client, "org-1", "America/New_York", "CAD",
                                             std::make_shared<FixedConfirm>(true),
                                             std::make_shared<demo::Ledger>());
        // A fixed locale, the same one options() gives the host, keeps the machine's own settings
        // out of the formatted text.
        model->locale = text::Locale("en_US");
        model->showDemo();
        // Assigned after showDemo so that the 10,000 generated orders are the ones left in the
        // model.
        model->orders = rt::shareEach(make(0));
    }

    // Repeats the demo orders in a cycle, so there must be at least one, and gives each copy its
    // own id and number. Only the total depends on the generation: with generation 3, order 7 is
    // "o7", number "10007", its total raised by 3. Ids thus stay the same between generations
    // while every row's content changes.
    static std::vector<SalesModel::Order> make(int generation) {
        const auto demo = SalesDemo::orders();
        std::vector<SalesModel::Order> orders;
        orders.reserve(10'000);
        for (int i = 0; i < 10'000; ++i) {
            auto order = demo[static_cast<std::size_t>(i) % demo.size()];
            order.id = "o" + std::to_string(i);
            order.number = std::to_string(10'000 + i);
            order.total += generation;
            orders.push_back(std::move(order));
        }
        return orders;
    }

    ui::test::HostOptions options() const {
        ui::test::HostOptions o;
        o.environment.locale = "en_US";
        o.windowSize = {1280, 900};
        return o;
    }
};

void BM_ChoosingARow(benchmark::State& state) {
    Orders orders;
    ui::test::Host host(orders.options());
    host.mount(OrdersSplit{orders.model, {}});
    host.settle();
    GoalClock clock(state, 2);
    int n = 0;
    for (auto _ : state) {
        // Steps through o0, o1 and on, wrapping after 10,000, so each iteration chooses a
        // different row from the last and both the old and the new one change. The string is made
        // before the clock starts.
        const std::string id = "o" + std::to_string(n++ % 10'000);
        clock.time([&] {
            // The selection goes through the test world first, and the host settles afterwards, so
            // both count towards the time.
            orders.world.run(orders.model->selectOrder(id));
            host.settle();
        });
    }
}
BENCHMARK(BM_ChoosingARow)->Unit(benchmark::kMillisecond);

void BM_EveryRowChanged(benchmark::State& state) {
    Orders orders;
    ui::test::Host host(orders.options());
    host.mount(OrdersSplit{orders.model, {}});
    host.settle();
    GoalClock clock(state, 16);
    int n = 0;
    for (auto _ : state) {
        // Counting starts at 1 because the constructor loaded generation 0; the first new list
        // already differs in every total. Building 10,000 orders stays outside the clock, and the
        // move leaves just the assignment and the rebuild inside it.
        auto next = rt::shareEach(Orders::make(++n));
        clock.time([&] {
            orders.model->orders = std::move(next);
            host.settle();
        });
    }
}
BENCHMARK(BM_EveryRowChanged)->Unit(benchmark::kMillisecond);

} // namespace
